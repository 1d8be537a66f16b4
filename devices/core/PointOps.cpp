/*
 * Holds the point operations that need the matrix type or the default tolerance.
 */
#include "devices/core/PointOps.h"

#include "geometry/math/OdGeMatrix3d.h"

OdGeFlatPoint& transformToFlat(OdGeFlatPoint& result, const OdGeMatrix3d& m, const OdGePoint3d& p) {
  OdGePoint3d moved;
  moved.setToProduct(m, p);
  return result.set(moved.x, moved.y);
}

// Direction counts: (-1, 0, 0) does not match the x axis, nor does a longer vector along it.
bool isUnitAxisPair(const OdGeVector3d& u, const OdGeVector3d& v) {
  static constexpr OdGeVector3d kAxisX(1.0, 0.0, 0.0);
  static constexpr OdGeVector3d kAxisY(0.0, 1.0, 0.0);
  return (u.isEqualTo(kAxisX, geDefaultTolerance) && v.isEqualTo(kAxisY, geDefaultTolerance)) ||
         (u.isEqualTo(kAxisY, geDefaultTolerance) && v.isEqualTo(kAxisX, geDefaultTolerance));
}
