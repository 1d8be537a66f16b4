#pragma once
// Finds an image file named by a drawing through the drawing's host file search and decodes it
// through the raster services module. Attached to the database context's class.

#include "gi/raster/OdGiRasterImageLoader.h"

class OdGiRasterImageLoaderForDbDatabase : public OdGiRasterImageLoaderPE {
 public:
  // The process-wide loader.
  static OdGiRasterImageLoaderForDbDatabase& instance();

  // Null when the file is not found or there are no raster services.
  OdGiRasterImagePtr loadImage(const OdString& fileName, OdRxObject* database, OdUInt32 searchHint) override;
};
