/*
 * Carries plane vector arithmetic and the comparisons built on it. Forms such as negated, scaledBy
 * and dividedBy return a new vector, while negate, scaleBy and divideBy change this one and return
 * it for chaining. The normalising methods differ in how a vector that is too short shows: by a
 * status, a zero length or an error report. isSameDirectionAs, isParallelTo and angleBetween go
 * through normal(), so they share that report.
 */
#pragma once
// 2d vector: two doubles, a plain value record.

#include "geometry/math/OdGeTolerance.h"

struct OdGeFlatVector {
  double x;
  double y;

  constexpr OdGeFlatVector() : x(0.0), y(0.0) {}
  constexpr OdGeFlatVector(double xx, double yy) : x(xx), y(yy) {}

  OdGeFlatVector& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }

  double length() const;
  double lengthSquared() const { return x * x + y * y; }
  double dot(const OdGeFlatVector& v) const { return x * v.x + y * v.y; }
  OdGeFlatVector operator+(const OdGeFlatVector& v) const { return OdGeFlatVector(x + v.x, y + v.y); }
  OdGeFlatVector operator-(const OdGeFlatVector& v) const { return OdGeFlatVector(x - v.x, y - v.y); }
  OdGeFlatVector operator-() const { return negated(); }
  OdGeFlatVector operator*(double f) const { return scaledBy(f); }
  OdGeFlatVector negated() const { return OdGeFlatVector(-x, -y); }
  OdGeFlatVector& negate() {
    x = -x;
    y = -y;
    return *this;
  }
  OdGeFlatVector scaledBy(double f) const { return OdGeFlatVector(x * f, y * f); }
  OdGeFlatVector& scaleBy(double f) {
    x *= f;
    y *= f;
    return *this;
  }
  OdGeFlatVector dividedBy(double d) const { return OdGeFlatVector(x / d, y / d); }
  // There is no check for zero here: the normalising methods compare the length with a tolerance
  // before they divide.
  OdGeFlatVector& divideBy(double d) {
    x /= d;
    y /= d;
    return *this;
  }
  // A quarter turn counterclockwise without sine or cosine, hence without rounding: (1, 0) gives
  // (0, 1).
  OdGeFlatVector turnedLeft() const { return OdGeFlatVector(-y, x); }
  OdGeFlatVector& turnBy(double angle);

  // Compares squares, so no root is taken; a length equal to the tolerance still counts as
  // negligible.
  bool isNegligible(const OdGeTolerance& tol = geDefaultTolerance) const {
    return lengthSquared() <= tol.vectorTolerance * tol.vectorTolerance;
  }
  // By distance, not componentwise.
  bool isEqualTo(const OdGeFlatVector& v, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Both operators work within the default tolerance, so equality is not transitive: a may equal b
  // and b equal c while a and c differ.
  bool operator!=(const OdGeFlatVector& v) const { return !isEqualTo(v, geDefaultTolerance); }
  bool operator==(const OdGeFlatVector& v) const { return isEqualTo(v, geDefaultTolerance); }

  OdGeFlatVector& normalizeWithStatus(const OdGeTolerance& tol, int& status);
  double normalizeReturningLength(double threshold);
  OdGeFlatVector& makeUnitLength(const OdGeTolerance& tol = geDefaultTolerance);
  OdGeFlatVector normal(const OdGeTolerance& tol = geDefaultTolerance) const;
  // The vectors as they are, not normalised.
  bool isPerpendicularTo(const OdGeFlatVector& v, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isSameDirectionAs(const OdGeFlatVector& v, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Exactly one zero vector reports 5; the status form answers false with status 1 or 2 instead.
  bool isParallelTo(const OdGeFlatVector& v, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isParallelTo(const OdGeFlatVector& v, const OdGeTolerance& tol, int& status) const;
  double angle() const;
  double angleBetween(const OdGeFlatVector& v) const;
  double signedAngleTo(const OdGeFlatVector& v) const;
};

inline OdGeFlatVector operator*(double f, const OdGeFlatVector& v) { return v.scaledBy(f); }

inline constexpr OdGeFlatVector geFlatAxisX{1.0, 0.0};
inline constexpr OdGeFlatVector geFlatAxisY{0.0, 1.0};
