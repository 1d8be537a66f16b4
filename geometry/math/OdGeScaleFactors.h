#pragma once
// Three scale factors along x, y and z, as block references and tables keep them, with their
// matrix conversions.

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeScale3d.h"

struct OdGeScaleFactors {
  double sx = 1.0;
  double sy = 1.0;
  double sz = 1.0;

  constexpr OdGeScaleFactors() = default;
  constexpr OdGeScaleFactors(double x, double y, double z) : sx(x), sy(y), sz(z) {}
  constexpr explicit OdGeScaleFactors(const OdGeScale3d& s) : sx(s.sx), sy(s.sy), sz(s.sz) {}
  constexpr OdGeScale3d asScale3d() const { return OdGeScale3d(sx, sy, sz); }

  // Each factor multiplied by the factor.
  OdGeScaleFactors scaledBy(double factor) const { return OdGeScaleFactors(sx * factor, sy * factor, sz * factor); }
  // The scaling about the origin.
  void toMatrix(OdGeMatrix3d& matrix) const;
  OdGeMatrix3d& setMatrix(OdGeMatrix3d& matrix) const;
  // Each factor is the length of the matrix's axis column.
  OdGeScaleFactors& extractFrom(const OdGeMatrix3d& matrix);
  // As extractFrom, with the x factor negated for a matrix that mirrors (determinant not positive);
  // the axes are then divided by their factors, so that the matrix keeps no scaling.
  OdGeScaleFactors& extractAndRemove(OdGeMatrix3d& matrix);
  // The absolute factors agree within the tolerance.
  bool isProportional(double tolerance = 1e-10) const;
};
