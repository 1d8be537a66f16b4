/*
 * Measures distances and moves points by handing the arithmetic to the matrix class's
 * transformPoint.
 */
#include "geometry/math/OdGePoint3d.h"

#include <cmath>

#include "geometry/math/OdGeMatrix3d.h"

double OdGePoint3d::distanceTo(const OdGePoint3d& p) const {
  const double dx = x - p.x, dy = y - p.y, dz = z - p.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

OdGePoint3d& OdGePoint3d::transformBy(const OdGeMatrix3d& m) {
  *this = OdGeMatrix3d::transformPoint(m, *this);
  return *this;
}

// The product is returned by value before the assignment, so p may be this very point.
OdGePoint3d& OdGePoint3d::setToProduct(const OdGeMatrix3d& m, const OdGePoint3d& p) {
  *this = OdGeMatrix3d::transformPoint(m, p);
  return *this;
}

// Builds a fresh matrix on every call; for many points, make the matrix once and use
// transformPointRange.
OdGePoint3d& OdGePoint3d::rotateAbout(double angle, const OdGeVector3d& axis, const OdGePoint3d& centre) {
  return transformBy(OdGeMatrix3d::makeRotationMatrix(angle, axis, centre));
}

// An empty range does nothing. The reference returned is the argument itself, so do not keep it
// when a temporary was passed.
const OdGeMatrix3d& transformPointRange(OdGePoint3d* first, OdGePoint3d* last, const OdGeMatrix3d& m) {
  for (; first != last; ++first) first->transformBy(m);
  return m;
}
