/*
 * Turns three factors into a scaling matrix about the origin and reads them back from the lengths
 * of a matrix's axis columns.
 */
#include "geometry/math/OdGeScaleFactors.h"

#include <cmath>

void OdGeScaleFactors::toMatrix(OdGeMatrix3d& matrix) const {
  matrix = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(sx, sy, sz), OdGePoint3d(0, 0, 0));
}

OdGeMatrix3d& OdGeScaleFactors::setMatrix(OdGeMatrix3d& matrix) const {
  return matrix.setToScalingAbout(OdGeVector3d(sx, sy, sz), OdGePoint3d(0, 0, 0));
}

OdGeScaleFactors& OdGeScaleFactors::extractFrom(const OdGeMatrix3d& matrix) {
  sx = matrix.axisX().length();
  sy = matrix.axisY().length();
  sz = matrix.axisZ().length();
  return *this;
}

OdGeScaleFactors& OdGeScaleFactors::extractAndRemove(OdGeMatrix3d& matrix) {
  extractFrom(matrix);
  // Lengths lose the sign, so one factor has to carry the mirror: diag(2, 3, -4) gives -2, 3, 4
  // and leaves diag(-1, 1, -1), which no longer mirrors.
  if (!(matrix.determinantOf3x3() > 0.0)) sx = -sx;
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  matrix.getAxes(origin, x, y, z);
  // A zero factor leaves its axis as it is rather than filling it with non-numbers.
  if (sx != 0.0) x = x / sx;
  if (sy != 0.0) y = y / sy;
  if (sz != 0.0) z = z / sz;
  matrix.setFromAxes(origin, x, y, z);
  return *this;
}

bool OdGeScaleFactors::isProportional(double tolerance) const {
  // Signs are ignored, so (-2, 2, 2) passes; sx and sz may differ by up to twice the tolerance.
  return std::fabs(std::fabs(sx) - std::fabs(sy)) <= tolerance && std::fabs(std::fabs(sy) - std::fabs(sz)) <= tolerance;
}
