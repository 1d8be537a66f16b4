#pragma once
// Thickness and extrusion of entities through any DWG filer: from R2000 on a leading bit marks the
// default (thickness 0, extrusion 0,0,1) and the value follows only when it is not the default.

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "geometry/math/OdGeVector3d.h"

double readDwgThickness(OdDbDwgFiler* filer);
void writeDwgThickness(OdDbDwgFiler* filer, double thickness);
void readDwgExtrusion(OdDbDwgFiler* filer, OdGeVector3d& extrusion);
void writeDwgExtrusion(OdDbDwgFiler* filer, const OdGeVector3d& extrusion);
// A vector along z becomes 0,0,1 or 0,0,-1 (by the sign of z; zero counts as negative).
void readNormalizedExtrusion(OdDbDwgFiler* filer, OdGeVector3d& extrusion);
void writeNormalizedExtrusion(OdDbDwgFiler* filer, const OdGeVector3d& extrusion);
// The same from a file object stream of the given file version, the values taken inline.
inline double readDwgThickness(OdDwgFileSplitStream* stream, int version) {
  if (version >= OdDb::kDwgVersionAC1500 && stream->plainBool()) return 0.0;
  return stream->plainBitDouble();
}
inline void readDwgExtrusion(OdDwgFileSplitStream* stream, int version, OdGeVector3d& extrusion) {
  if (version >= OdDb::kDwgVersionAC1500 && stream->plainBool()) {
    extrusion = OdGeVector3d(0.0, 0.0, 1.0);
    return;
  }
  readNormalizedExtrusion(stream, extrusion);
}
