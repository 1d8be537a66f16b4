// Operations of the 2d value records (vector, point, matrix, box).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/flat/OdGeFlatMatrix.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "platform/Turn.h"
#include "runtime/errors/OdResult.h"

const OdGeFlatMatrix geFlatIdentityMatrix;

// Scales by the larger component before squaring, so that large components do not overflow:
// (3e200, 4e200) gives m = 4e200, quotients 0.75 and 1, and 1.25 * m = 5e200.
double OdGeFlatVector::length() const {
  const double ax = std::fabs(x), ay = std::fabs(y);
  const double m = ax > ay ? ax : ay;
  if (m == 0.0) return 0.0;
  const double qx = x / m, qy = y / m;
  return std::sqrt(qx * qx + qy * qy) * m;
}

OdGeFlatVector& OdGeFlatVector::turnBy(double a) {
  const double c = std::cos(a), s = std::sin(a);
  // Kept aside because the next line still needs the old x.
  const double nx = c * x - s * y;
  y = s * x + c * y;
  x = nx;
  return *this;
}

bool OdGeFlatVector::isEqualTo(const OdGeFlatVector& v, const OdGeTolerance& tol) const {
  return (*this - v).length() <= tol.vectorTolerance;
}

OdGeFlatVector& OdGeFlatVector::normalizeWithStatus(const OdGeTolerance& tol, int& status) {
  const double len = length();
  if (len > tol.vectorTolerance) {
    divideBy(len);
    status = 0;
  } else {
    status = 1;
  }
  return *this;
}

// With a threshold of zero or more, a result of 0.0 means the vector was left as it was; otherwise
// the length from before the division is returned.
double OdGeFlatVector::normalizeReturningLength(double threshold) {
  const double len = length();
  if (len > threshold) {
    divideBy(len);
    return len;
  }
  return 0.0;
}

// A vector that is too short is reported and keeps its length, so normal() can hand back a vector
// that is not of unit length.
OdGeFlatVector& OdGeFlatVector::makeUnitLength(const OdGeTolerance& tol) {
  const double len = length();
  if (len > tol.vectorTolerance)
    divideBy(len);
  else
    OdGeGlobalHooks::reportError(eInvalidInput);
  return *this;
}

OdGeFlatVector OdGeFlatVector::normal(const OdGeTolerance& tol) const {
  OdGeFlatVector v(*this);
  v.makeUnitLength(tol);
  return v;
}

bool OdGeFlatVector::isPerpendicularTo(const OdGeFlatVector& v, const OdGeTolerance& tol) const {
  return std::fabs(dot(v)) <= tol.vectorTolerance;
}

bool OdGeFlatVector::isSameDirectionAs(const OdGeFlatVector& v, const OdGeTolerance& tol) const {
  const OdGeFlatVector a = normal(tol);
  const OdGeFlatVector b = v.normal(tol);
  return (a - b).length() <= tol.vectorTolerance;
}

bool OdGeFlatVector::isParallelTo(const OdGeFlatVector& v, const OdGeTolerance& tol) const {
  if (isNegligible(tol) && v.isNegligible(tol)) return true;
  const OdGeFlatVector a = normal(tol);
  const OdGeFlatVector b = v.normal(tol);
  if ((a - b).length() <= tol.vectorTolerance) return true;
  return (a + b).length() <= tol.vectorTolerance;
}

bool OdGeFlatVector::isParallelTo(const OdGeFlatVector& v, const OdGeTolerance& tol, int& status) const {
  // This vector is tested first, so two negligible ones give false with status 1, where the form
  // without a status gives true.
  if (isNegligible(tol)) {
    status = 1;
    return false;
  }
  if (v.isNegligible(tol)) {
    status = 2;
    return false;
  }
  status = 0;
  return isParallelTo(v, tol);
}

double OdGeFlatVector::angle() const {
  const double a = std::atan2(y, x);
  // atan2 answers from -pi to pi; the negative half is moved up by a turn, so (0, -1) gives 3 pi /
  // 2 instead of -pi / 2.
  if (a < 0.0) return a + kTurn;
  if (a > 0.0) return a;
  if (x > 1e-10) return 0.0;
  if (x < -1e-10) return std::numbers::pi;
  return y > 1e-10 ? std::numbers::pi / 2.0 : 3.0 * std::numbers::pi / 2.0;
}

double OdGeFlatVector::angleBetween(const OdGeFlatVector& v) const {
  const OdGeFlatVector a = normal(geZeroTolerance);
  const OdGeFlatVector b = v.normal(geZeroTolerance);
  const double q = a.dot(b);
  // Rounding can carry the dot product of two unit vectors slightly past 1 or -1, where acos would
  // return NaN.
  if (q >= 1.0) return 0.0;
  if (q <= -1.0) return std::numbers::pi;
  return std::acos(q);
}

double OdGeFlatVector::signedAngleTo(const OdGeFlatVector& v) const {
  const double a = angleBetween(v);
  // The cross product gives the sign: positive when v lies counterclockwise. It is zero for
  // exactly opposite vectors, so (1, 0) to (-1, 0) gives -pi.
  return (x * v.y - y * v.x > 0.0) ? a : -a;
}

double OdGeFlatPoint::distanceTo(const OdGeFlatPoint& p) const {
  const double dx = x - p.x, dy = y - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

OdGeFlatPoint& OdGeFlatPoint::transformBy(const OdGeFlatMatrix& m) { return setToProduct(m, *this); }

OdGeFlatPoint& OdGeFlatPoint::setToProduct(const OdGeFlatMatrix& m, const OdGeFlatPoint& p) {
  const auto& e = m.entry;
  // Both results are computed before x is written, since transformBy passes this same point as p.
  const double nx = e[0][0] * p.x + e[0][1] * p.y + e[0][2];
  const double ny = e[1][0] * p.x + e[1][1] * p.y + e[1][2];
  x = nx;
  y = ny;
  return *this;
}

OdGeFlatPoint& OdGeFlatPoint::rotateAbout(double a, const OdGeFlatPoint& centre) {
  const double c = std::cos(a), s = std::sin(a);
  const double dx = x - centre.x, dy = y - centre.y;
  x = centre.x + (c * dx - s * dy);
  y = centre.y + (s * dx + c * dy);
  return *this;
}

OdGeFlatMatrix& OdGeFlatMatrix::setToIdentity() {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) entry[i][j] = (i == j) ? 1.0 : 0.0;
  return *this;
}

OdGeFlatMatrix& OdGeFlatMatrix::setToTranslation(const OdGeFlatVector& v) {
  setToIdentity();
  entry[0][2] = v.x;
  entry[1][2] = v.y;
  return *this;
}

OdGeFlatMatrix& OdGeFlatMatrix::setToRotationAbout(double a, const OdGeFlatPoint& ctr) {
  const double c = std::cos(a), s = std::sin(a);
  setToIdentity();
  entry[0][0] = c;
  entry[0][1] = -s;
  // The translation keeps the centre fixed. A quarter turn about (1, 0) has c = 0 and s = 1, so
  // the column is (1, -1) and (1, 0) maps to itself.
  entry[0][2] = ctr.x - c * ctr.x + s * ctr.y;
  entry[1][0] = s;
  entry[1][1] = c;
  entry[1][2] = ctr.y - s * ctr.x - c * ctr.y;
  return *this;
}

OdGeFlatMatrix OdGeFlatMatrix::rotationAbout(double angle, const OdGeFlatPoint& centre) {
  OdGeFlatMatrix m;
  return m.setToRotationAbout(angle, centre);
}

// Writes only four entries and relies on a new matrix being the identity for the rest. With f = 2
// about (3, 1) the translation is (-3, -1), and 2 * 3 - 3 gives 3 again.
OdGeFlatMatrix OdGeFlatMatrix::makeScaling(double f, const OdGeFlatPoint& c) {
  OdGeFlatMatrix m;
  m.entry[0][0] = f;
  m.entry[1][1] = f;
  m.entry[0][2] = c.x - f * c.x;
  m.entry[1][2] = c.y - f * c.y;
  return m;
}

// The axes become the columns as given, neither normalised nor checked for being perpendicular, so
// getAxesAndOrigin reads the same values back.
OdGeFlatMatrix& OdGeFlatMatrix::setFromAxesAndOrigin(const OdGeFlatPoint& origin, const OdGeFlatVector& xAxis,
                                                     const OdGeFlatVector& yAxis) {
  setToIdentity();
  entry[0][0] = xAxis.x;
  entry[1][0] = xAxis.y;
  entry[0][1] = yAxis.x;
  entry[1][1] = yAxis.y;
  entry[0][2] = origin.x;
  entry[1][2] = origin.y;
  return *this;
}

const OdGeFlatPoint& OdGeFlatMatrix::getAxesAndOrigin(OdGeFlatPoint& origin, OdGeFlatVector& xAxis,
                                                      OdGeFlatVector& yAxis) const {
  origin.set(entry[0][2], entry[1][2]);
  xAxis.set(entry[0][0], entry[1][0]);
  yAxis.set(entry[0][1], entry[1][1]);
  return origin;
}

OdGeFlatMatrix& OdGeFlatMatrix::assignProduct(const OdGeFlatMatrix& l, const OdGeFlatMatrix& r) {
  // The product is built aside, so l or r may be this matrix itself.
  double t[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      t[i][j] = l.entry[i][0] * r.entry[0][j] + l.entry[i][1] * r.entry[1][j] + l.entry[i][2] * r.entry[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) entry[i][j] = t[i][j];
  return *this;
}

OdGeFlatMatrix OdGeFlatMatrix::operator*(const OdGeFlatMatrix& other) const {
  OdGeFlatMatrix m;
  return m.assignProduct(*this, other);
}

OdGeFlatMatrix& OdGeFlatMatrix::inverted(OdGeFlatMatrix& result) const {
  const auto& m = entry;
  // Only the determinant of the upper left 2x2 part counts: row 2 is taken to be 0, 0, 1 and is
  // not read.
  const double d = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  OdGeFlatMatrix r;
  if (-1e-100 <= d && d <= 1e-100) {
    // A caller that goes on after the report holds the identity, not the old content of result.
    result = r;
    OdGeGlobalHooks::reportError(eInvalidInput);
    return result;
  }
  r.entry[0][0] = m[1][1] / d;
  r.entry[0][1] = -m[0][1] / d;
  r.entry[0][2] = (m[1][2] * m[0][1] - m[1][1] * m[0][2]) / d;
  r.entry[1][0] = -m[1][0] / d;
  r.entry[1][1] = m[0][0] / d;
  r.entry[1][2] = -(m[0][0] * m[1][2] - m[1][0] * m[0][2]) / d;
  result = r;
  return result;
}

// The translation column is left out, since a vector has no position. The result may be the same
// object as v.
OdGeFlatVector& OdGeFlatMatrix::transformVector(OdGeFlatVector& result, const OdGeFlatMatrix& m,
                                                const OdGeFlatVector& v) {
  const double nx = m.entry[0][0] * v.x + m.entry[0][1] * v.y;
  const double ny = m.entry[1][0] * v.x + m.entry[1][1] * v.y;
  result.set(nx, ny);
  return result;
}

double OdGeFlatMatrix::largestAxisScale() const {
  const double a = OdGeFlatVector(entry[0][0], entry[1][0]).length();
  const double b = OdGeFlatVector(entry[0][1], entry[1][1]).length();
  return a > b ? a : b;
}

// A mirroring passes too, as the sign of the determinant is not looked at. The perpendicular test
// takes the columns unnormalised, so it gets stricter as the scale grows.
bool OdGeFlatMatrix::isOrthogonalUniformScale(const OdGeTolerance& tol) const {
  const OdGeFlatVector c0(entry[0][0], entry[1][0]), c1(entry[0][1], entry[1][1]);
  if (c0.isNegligible(tol) || c1.isNegligible(tol) || !c0.isPerpendicularTo(c1, tol)) return false;
  return std::fabs(c0.length() - c1.length()) <= tol.vectorTolerance;
}

OdGeFlatExtents& OdGeFlatExtents::includePoint(const OdGeFlatPoint& p) {
  // The first point of an empty box must replace both corners; merging it would drag in the corner
  // values of the empty box.
  if (isNonEmpty()) {
    m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y));
    m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y));
  } else {
    m_min = m_max = p;
  }
  return *this;
}
