#pragma once
// 3x3 affine matrix for the plane, row-major; column 2 is the translation.

#include "geometry/flat/OdGeFlatPoint.h"

class OdGeLinearEnt2d;

class OdGeFlatMatrix {
 public:
  double entry[3][3];

  OdGeFlatMatrix() { setToIdentity(); }
  OdGeFlatMatrix& setToIdentity();

  OdGeFlatMatrix& setToTranslation(const OdGeFlatVector& v);
  OdGeFlatMatrix& setToRotationAbout(double angle, const OdGeFlatPoint& centre = geFlatOriginPoint);
  static OdGeFlatMatrix rotationAbout(double angle, const OdGeFlatPoint& centre = geFlatOriginPoint);
  static OdGeFlatMatrix makeScaling(double factor, const OdGeFlatPoint& centre = geFlatOriginPoint);
  // Mirror matrix about the line (its direction as the line gives it, not made unit).
  static OdGeFlatMatrix makeReflectionInLine(const OdGeLinearEnt2d& line);
  OdGeFlatMatrix& setFromAxesAndOrigin(const OdGeFlatPoint& origin, const OdGeFlatVector& xAxis,
                                       const OdGeFlatVector& yAxis);
  const OdGeFlatPoint& getAxesAndOrigin(OdGeFlatPoint& origin, OdGeFlatVector& xAxis, OdGeFlatVector& yAxis) const;
  OdGeFlatMatrix& assignProduct(const OdGeFlatMatrix& left, const OdGeFlatMatrix& right);
  OdGeFlatMatrix operator*(const OdGeFlatMatrix& other) const;
  // Reports 5 for |det| <= 1e-100; the result is then the identity.
  OdGeFlatMatrix& inverted(OdGeFlatMatrix& result) const;
  static OdGeFlatVector& transformVector(OdGeFlatVector& result, const OdGeFlatMatrix& m, const OdGeFlatVector& v);
  double largestAxisScale() const;
  bool isOrthogonalUniformScale(const OdGeTolerance& tol = geDefaultTolerance) const;
};

extern const OdGeFlatMatrix geFlatIdentityMatrix;
