/*
 * Reads and writes the coordinate groups of old DXF records one group at a time, so callers can
 * offer a code to several points in turn until one accepts it. The version test here also decides
 * whether z is written.
 */
#include "entities/planar/OdDbPlanarR12Dxf.h"

#include <cmath>

#include "database/filers/OdDbDxfFiler.h"

namespace entfile {

bool readR12Coordinate(OdDbDxfFiler* filer, int code, int xCode, OdGePoint3d& point, bool& zRead) {
  if (code == xCode) {
    if (isBagFiler(filer))
      point = filer->readPoint3d();
    else
      point.x = filer->readDouble();
    return true;
  }
  if (code == xCode + 10) {
    point.y = filer->readDouble();
    return true;
  }
  if (code == xCode + 20) {
    point.z = filer->readDouble();
    zRead = true;
    return true;
  }
  return false;
}

bool readR12Coordinate(OdDbDxfFiler* filer, int code, int xCode, OdGeVector3d& vector) {
  // Starting from the present vector keeps the components that other groups have already filled,
  // since one call usually reads just one of the three.
  OdGePoint3d p(vector.x, vector.y, vector.z);
  bool zRead = false;
  if (!readR12Coordinate(filer, code, xCode, p, zRead)) return false;
  vector = p.asVector();
  return true;
}

void applyR12Extrusion(OdDb2dEntityImpl* impl, const OdGeVector3d& extrusion, const OdDbFiler* filer) {
  // Callers start from the zero vector, so zero here means that no extrusion was read and the
  // present normal stays.
  if (extrusion.x != 0.0 || extrusion.y != 0.0 || extrusion.z != 0.0)
    impl->m_normal = normalized(extrusion, filer, impl);
}

bool isR12Elevation(double elevation) { return std::fabs(elevation) > 1e-10; }

bool writesR12FlatPoints(const OdDbFiler* filer) { return versionOf(filer) < 12; }

void writeR12Point(OdDbDxfFiler* filer, int groupCode, const OdGePoint3d& point) {
  if (writesR12FlatPoints(filer))
    filer->writePoint2d(groupCode, OdGeFlatPoint(point.x, point.y));
  else
    filer->writePoint3d(groupCode, point);
}

}  // namespace entfile
