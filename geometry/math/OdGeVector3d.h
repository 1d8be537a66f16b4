/*
 * Declares the vector value type with its inline arithmetic, the tolerance-based comparisons and
 * the three axis constants. Operators that return a vector leave their operands alone, while the
 * compound operators and the methods returning a reference to this object change it in place and
 * can be chained. Comparisons and normalization take an OdGeTolerance and read its
 * vectorTolerance, which serves both as a bound on component differences and as the length below
 * which a vector has no usable direction.
 */
#pragma once
// 3d vector: three doubles, a plain value record.

#include "geometry/math/OdGeTolerance.h"

class OdGeMatrix3d;
class OdGePlanarEnt;
struct OdGeFlatVector;

// Holds no invariant: a vector may have any length, so code needing a unit vector must normalize
// first.
struct OdGeVector3d {
  double x;
  double y;
  double z;

  constexpr OdGeVector3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr OdGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  OdGeVector3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }

  OdGeVector3d operator+(const OdGeVector3d& v) const { return OdGeVector3d(x + v.x, y + v.y, z + v.z); }
  OdGeVector3d operator-(const OdGeVector3d& v) const { return OdGeVector3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d operator-() const { return OdGeVector3d(-x, -y, -z); }
  OdGeVector3d operator*(double f) const { return OdGeVector3d(x * f, y * f, z * f); }
  // The divisor is not tested; callers compare a length with the tolerance before dividing by it.
  OdGeVector3d operator/(double f) const { return OdGeVector3d(x / f, y / f, z / f); }
  OdGeVector3d& operator+=(const OdGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  OdGeVector3d& operator-=(const OdGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  OdGeVector3d& operator*=(double f) {
    x *= f;
    y *= f;
    z *= f;
    return *this;
  }
  OdGeVector3d& negate() {
    x = -x;
    y = -y;
    z = -z;
    return *this;
  }

  double dot(const OdGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  // Cheaper than length() but unscaled: a component of 1e200 gives infinity here, while length()
  // still returns 1e200.
  double lengthSqrd() const { return x * x + y * y + z * z; }
  // Scaled length: finite for components near the double range.
  double length() const;

  bool isNegligible(const OdGeTolerance& tol = geDefaultTolerance) const {
    // Both sides are squared, which avoids the square root.
    return lengthSqrd() <= tol.vectorTolerance * tol.vectorTolerance;
  }
  bool isEqualTo(const OdGeVector3d& v, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Equality is tolerant and so not transitive: a may equal b and b equal c while a and c differ.
  // Do not build hashing or strict ordering on it.
  bool operator==(const OdGeVector3d& v) const { return isEqualTo(v, geDefaultTolerance); }
  bool operator!=(const OdGeVector3d& v) const { return !isEqualTo(v, geDefaultTolerance); }

  // result = this x other
  OdGeVector3d& cross(const OdGeVector3d& other, OdGeVector3d& result) const {
    // The product is complete before the assignment, so result may be the same object as either
    // operand.
    result = crossProduct(other);
    return result;
  }
  OdGeVector3d crossProduct(const OdGeVector3d& v) const {
    // Right-handed order: geAxisX with geAxisY gives (0, 0, 1), and swapping the operands flips
    // the sign.
    return OdGeVector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }

  // Status 0 when normalised, 1 when the length is not above the vector tolerance.
  OdGeVector3d& normalizeWithStatus(const OdGeTolerance& tol, int& status);
  // Takes a bare threshold in place of a tolerance and returns the length from before the scaling.
  double normalizeReturningLength(double threshold);
  OdGeVector3d& makeUnitLength(const OdGeTolerance& tol = geDefaultTolerance);
  OdGeVector3d normal(const OdGeTolerance& tol = geDefaultTolerance) const;

  // Status: 0 both usable, 1 this one too short, 2 the other too short.
  bool isParallelTo(const OdGeVector3d& v, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isParallelTo(const OdGeVector3d& v, const OdGeTolerance& tol, int& status) const;
  bool isSameDirectionAs(const OdGeVector3d& v, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isSameDirectionAs(const OdGeVector3d& v, const OdGeTolerance& tol, int& status) const;
  bool isPerpendicularTo(const OdGeVector3d& v, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isPerpendicularTo(const OdGeVector3d& v, const OdGeTolerance& tol, int& status) const;

  // Between 0 and pi, with 0 also returned when either vector has zero length.
  double angleBetween(const OdGeVector3d& v) const;
  double angleAround(const OdGeVector3d& v, const OdGeVector3d& reference) const;
  OdGeVector3d perpendicular() const;

  OdGeVector3d& transformBy(const OdGeMatrix3d& m);
  // Overwrites this vector with the transformed v; its former value plays no part.
  OdGeVector3d& setToProduct(const OdGeMatrix3d& m, const OdGeVector3d& v);
  OdGeVector3d& rotateAbout(double angle, const OdGeVector3d& axis);
  OdGeVector3d withoutComponentAlong(const OdGeVector3d& direction) const;
  OdGeFlatVector convertToPlaneAxes(const OdGePlanarEnt& plane) const;
  double angleInPlaneAxes(const OdGePlanarEnt& plane) const;
  OdGeMatrix3d asTranslationMatrix() const;
};

inline OdGeVector3d operator*(double f, const OdGeVector3d& v) { return OdGeVector3d(v.x * f, v.y * f, v.z * f); }
inline OdGeVector3d scaledBy(double f, const OdGeVector3d& v) { return f * v; }

inline constexpr OdGeVector3d geAxisX{1.0, 0.0, 0.0};
inline constexpr OdGeVector3d geAxisY{0.0, 1.0, 0.0};
inline constexpr OdGeVector3d geAxisZ{0.0, 0.0, 1.0};
