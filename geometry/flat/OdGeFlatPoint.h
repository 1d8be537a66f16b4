/*
 * Keeps positions apart from displacements: a point plus or minus a vector gives a point, and the
 * difference of two points gives a vector. Setters and transforms change the point in place and
 * return it, so calls can be chained.
 */
#pragma once
// 2d point: two doubles, a plain value record.

#include "geometry/flat/OdGeFlatVector.h"

class OdGeFlatMatrix;

struct OdGeFlatPoint {
  double x;
  double y;

  constexpr OdGeFlatPoint() : x(0.0), y(0.0) {}
  constexpr OdGeFlatPoint(double xx, double yy) : x(xx), y(yy) {}

  OdGeFlatPoint& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  OdGeFlatPoint operator+(const OdGeFlatVector& v) const { return OdGeFlatPoint(x + v.x, y + v.y); }
  OdGeFlatPoint operator-(const OdGeFlatVector& v) const { return OdGeFlatPoint(x - v.x, y - v.y); }
  OdGeFlatVector operator-(const OdGeFlatPoint& p) const { return OdGeFlatVector(x - p.x, y - p.y); }

  double distanceTo(const OdGeFlatPoint& p) const;
  // The limit itself counts as equal. A NaN coordinate makes the distance NaN, the comparison
  // false and the points unequal, even to themselves.
  bool isEqualTo(const OdGeFlatPoint& p, const OdGeTolerance& tol = geDefaultTolerance) const {
    return distanceTo(p) <= tol.pointTolerance;
  }
  bool isNotEqualTo(const OdGeFlatPoint& p) const { return !isEqualTo(p, geDefaultTolerance); }
  // Row 2 of the matrix is not used: no division.
  OdGeFlatPoint& transformBy(const OdGeFlatMatrix& m);
  OdGeFlatPoint& setToProduct(const OdGeFlatMatrix& m, const OdGeFlatPoint& p);
  OdGeFlatPoint& rotateAbout(double angle, const OdGeFlatPoint& centre);
  OdGeFlatPoint& clearToOrigin() {
    x = y = 0.0;
    return *this;
  }
};

inline constexpr OdGeFlatPoint geFlatOriginPoint{0.0, 0.0};
