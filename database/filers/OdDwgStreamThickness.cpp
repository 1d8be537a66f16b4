// Thickness and extrusion fields of the DWG filers.
#include "database/filers/OdDwgStreamThickness.h"

namespace {
// Inclusive at both ends: from R2000 on, a thickness of 1e-10 is written as the default bit alone
// and reads back as exactly 0.0.
constexpr double kZeroThickness = 1e-10;

bool compactForm(OdDbDwgFiler* filer) { return filer->fileVersion() >= OdDb::kDwgVersionAC1500; }

OdGeVector3d alongZ(double z) { return OdGeVector3d(0.0, 0.0, z > 0.0 ? 1.0 : -1.0); }
}  // namespace

double readDwgThickness(OdDbDwgFiler* filer) {
  // The bit is consumed only in the compact form; older versions go straight to the double.
  if (compactForm(filer) && filer->readBool()) return 0.0;
  return filer->readDouble();
}

void writeDwgThickness(OdDbDwgFiler* filer, double thickness) {
  if (compactForm(filer)) {
    // A NaN fails both comparisons, so it is written in full.
    const bool isDefault = thickness <= kZeroThickness && thickness >= -kZeroThickness;
    filer->writeBool(isDefault);
    if (isDefault) return;
  }
  filer->writeDouble(thickness);
}

void readDwgExtrusion(OdDbDwgFiler* filer, OdGeVector3d& extrusion) {
  if (compactForm(filer) && filer->readBool()) {
    extrusion = OdGeVector3d(0.0, 0.0, 1.0);
    return;
  }
  readNormalizedExtrusion(filer, extrusion);
}

void writeDwgExtrusion(OdDbDwgFiler* filer, const OdGeVector3d& extrusion) {
  if (compactForm(filer)) {
    // Compared exactly, without a tolerance: 0,0,2 gets a false bit, then goes out in full as
    // 0,0,1.
    const bool isDefault = extrusion.x == 0.0 && extrusion.y == 0.0 && extrusion.z == 1.0;
    filer->writeBool(isDefault);
    if (isDefault) return;
  }
  writeNormalizedExtrusion(filer, extrusion);
}

void readNormalizedExtrusion(OdDbDwgFiler* filer, OdGeVector3d& extrusion) {
  extrusion = filer->readVector3d();
  // Only vectors exactly along z change, 0,0,5 to 0,0,1; others keep their length, so 3,0,4 does
  // not become a unit vector.
  if (extrusion.x == 0.0 && extrusion.y == 0.0) extrusion = alongZ(extrusion.z);
}

void writeNormalizedExtrusion(OdDbDwgFiler* filer, const OdGeVector3d& extrusion) {
  if (extrusion.x != 0.0 || extrusion.y != 0.0) {
    filer->writeVector3d(extrusion);
  } else {
    filer->writeVector3d(alongZ(extrusion.z));
  }
}
