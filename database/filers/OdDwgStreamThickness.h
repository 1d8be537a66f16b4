#pragma once
// Thickness and extrusion of entities through any DWG filer: from R2000 on a leading bit marks the
// default (thickness 0, extrusion 0,0,1) and the value follows only when it is not the default.

#include "database/filers/OdDbDwgFiler.h"

double readDwgThickness(OdDbDwgFiler* filer);
void writeDwgThickness(OdDbDwgFiler* filer, double thickness);
void readDwgExtrusion(OdDbDwgFiler* filer, OdGeVector3d& extrusion);
void writeDwgExtrusion(OdDbDwgFiler* filer, const OdGeVector3d& extrusion);
// A vector along z becomes 0,0,1 or 0,0,-1 (by the sign of z; zero counts as negative).
void readNormalizedExtrusion(OdDbDwgFiler* filer, OdGeVector3d& extrusion);
void writeNormalizedExtrusion(OdDbDwgFiler* filer, const OdGeVector3d& extrusion);
// The same from a file object stream, the values taken inline.
double readDwgThickness(class OdDwgFileSplitStream* stream);
void readDwgExtrusion(class OdDwgFileSplitStream* stream, OdGeVector3d& extrusion);
