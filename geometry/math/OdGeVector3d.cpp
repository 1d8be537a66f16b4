/*
 * Measures, normalizes, compares and transforms 3d vectors. Normalizing and the direction tests
 * take the scaled length() and compare it with a tolerance before dividing, so a vector too short
 * to have a direction gets its own answer. The parallel and same-direction tests share one helper
 * and differ only in whether the opposite sense counts. Transformations go through OdGeMatrix3d,
 * and the choice of a perpendicular is left to a global hook.
 */
#include "geometry/math/OdGeVector3d.h"

#include <cmath>
#include <numbers>

#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "platform/Turn.h"
#include "runtime/errors/OdResult.h"

double OdGeVector3d::length() const {
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  double m = ax > ay ? ax : ay;
  if (az > m) m = az;
  // Leaves early because the divisions below would be 0/0.
  if (m == 0.0) return 0.0;
  // Dividing by the largest component keeps the squares near 1. For (3e200, 4e200, 0) the
  // quotients are 0.75 and 1, the root is 1.25 and the result 5e200, where squaring directly would
  // overflow.
  const double qx = x / m, qy = y / m, qz = z / m;
  return std::sqrt(qx * qx + qy * qy + qz * qz) * m;
}

bool OdGeVector3d::isEqualTo(const OdGeVector3d& v, const OdGeTolerance& tol) const {
  const double t = tol.vectorTolerance;
  return std::fabs(x - v.x) <= t && std::fabs(y - v.y) <= t && std::fabs(z - v.z) <= t;
}

OdGeVector3d& OdGeVector3d::normalizeWithStatus(const OdGeTolerance& tol, int& status) {
  const double len = length();
  if (len > tol.vectorTolerance) {
    x /= len;
    y /= len;
    z /= len;
    status = 0;
  } else {
    status = 1;
  }
  return *this;
}

double OdGeVector3d::normalizeReturningLength(double threshold) {
  const double len = length();
  if (len > threshold) {
    x /= len;
    y /= len;
    z /= len;
    return len;
  }
  // Zero says the vector was left unchanged; its real length may be anything up to the threshold.
  return 0.0;
}

OdGeVector3d& OdGeVector3d::makeUnitLength(const OdGeTolerance& tol) {
  const double len = length();
  if (len > tol.vectorTolerance) {
    x /= len;
    y /= len;
    z /= len;
  } else {
    OdGeGlobalHooks::reportError(eInvalidInput);
  }
  return *this;
}

OdGeVector3d OdGeVector3d::normal(const OdGeTolerance& tol) const {
  OdGeVector3d v(*this);
  v.makeUnitLength(tol);
  return v;
}

namespace {
// Shared by the parallel and same-direction tests; works on copies.
bool parallelTest(const OdGeVector3d& a, const OdGeVector3d& b, const OdGeTolerance& tol, int& status,
                  bool eitherSense) {
  const double l1 = a.length();
  const double l2 = b.length();
  // Written as a negated comparison so that a NaN length counts as too short. Two short vectors
  // are parallel, a short and a usable one are not.
  if (!(l1 > tol.vectorTolerance)) {
    status = 1;
    return !(l2 > tol.vectorTolerance);
  }
  if (!(l2 > tol.vectorTolerance)) {
    status = 2;
    return false;
  }
  status = 0;
  const OdGeVector3d ua = a / l1;
  const OdGeVector3d ub = b / l2;
  // Unit vectors are compared, so size plays no part: (2, 0, 0) and (-5, 0, 0) become (1, 0, 0)
  // and (-1, 0, 0), which match only with eitherSense.
  if (ua.isEqualTo(ub, tol)) return true;
  return eitherSense && ua.isEqualTo(-ub, tol);
}
}  // namespace

bool OdGeVector3d::isParallelTo(const OdGeVector3d& v, const OdGeTolerance& tol) const {
  int status = 0;
  return parallelTest(*this, v, tol, status, true);
}

bool OdGeVector3d::isParallelTo(const OdGeVector3d& v, const OdGeTolerance& tol, int& status) const {
  return parallelTest(*this, v, tol, status, true);
}

bool OdGeVector3d::isSameDirectionAs(const OdGeVector3d& v, const OdGeTolerance& tol) const {
  int status = 0;
  return parallelTest(*this, v, tol, status, false);
}

bool OdGeVector3d::isSameDirectionAs(const OdGeVector3d& v, const OdGeTolerance& tol, int& status) const {
  return parallelTest(*this, v, tol, status, false);
}

bool OdGeVector3d::isPerpendicularTo(const OdGeVector3d& v, const OdGeTolerance& tol, int& status) const {
  const double l1 = length();
  // A vector too short to have a direction counts as perpendicular to everything, unlike in the
  // parallel test.
  if (!(l1 > tol.vectorTolerance)) {
    status = 1;
    return true;
  }
  const double l2 = v.length();
  if (!(l2 > tol.vectorTolerance)) {
    status = 2;
    return true;
  }
  status = 0;
  return std::fabs((*this / l1).dot(v / l2)) <= tol.vectorTolerance;
}

bool OdGeVector3d::isPerpendicularTo(const OdGeVector3d& v, const OdGeTolerance& tol) const {
  int status = 0;
  return isPerpendicularTo(v, tol, status);
}

double OdGeVector3d::angleBetween(const OdGeVector3d& v) const {
  const double p = std::sqrt(lengthSqrd() * v.lengthSqrd());
  if (!(p > 0.0)) return 0.0;
  const double q = dot(v) / p;
  // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
  if (q > 1.0) return 0.0;
  if (q < -1.0) return std::numbers::pi;
  return std::acos(q);
}

double OdGeVector3d::angleAround(const OdGeVector3d& v, const OdGeVector3d& reference) const {
  const double a = angleBetween(v);
  // The plain angle only covers 0 to pi, so a cross product pointing against the reference selects
  // the angle the other way round. The small margin keeps nearly parallel vectors, whose cross
  // product is mostly rounding noise, on the small angle.
  if (crossProduct(v).dot(reference) < -1e-10) return kTurn - a;
  return a;
}

OdGeVector3d OdGeVector3d::perpendicular() const {
  OdGeVector3d result(0.0, 0.0, 0.0);
  OdGeGlobalHooks::pickPerpendicular(*this, result);
  return result;
}

OdGeVector3d& OdGeVector3d::transformBy(const OdGeMatrix3d& m) {
  *this = OdGeMatrix3d::transformVector(m, *this);
  return *this;
}

OdGeVector3d& OdGeVector3d::setToProduct(const OdGeMatrix3d& m, const OdGeVector3d& v) {
  *this = OdGeMatrix3d::transformVector(m, v);
  return *this;
}

OdGeVector3d& OdGeVector3d::rotateAbout(double angle, const OdGeVector3d& axis) {
  OdGeMatrix3d m;
  m.makeRotation(angle, axis, geOriginPoint);
  return transformBy(m);
}

OdGeVector3d OdGeVector3d::withoutComponentAlong(const OdGeVector3d& direction) const {
  const OdGeVector3d d = direction.normal(geDefaultTolerance);
  // Subtracts the projection on the unit direction: (3, 4, 0) along (2, 0, 0) gives d = (1, 0, 0),
  // a dot product of 3 and the result (0, 4, 0).
  return *this - d * dot(d);
}

OdGeMatrix3d OdGeVector3d::asTranslationMatrix() const { return OdGeMatrix3d::makeTranslationMatrix(*this); }
