#pragma once
// The picture files that a drawing's raster images name are read before the drawing is drawn, so
// that each image draws its picture in place (rotated and clipped as the image is); an image whose
// file is missing or unreadable keeps only its frame.

class OdDbDatabase;

// Loads every image definition of the drawing; returns how many pictures were read. A definition
// that cannot be opened or read is passed over.
int loadAttachedPictures(OdDbDatabase* database);
