/*
 * Builds, combines, inverts and applies 4x4 transforms of column vectors: the first three columns
 * hold the images of the axes, column 3 the translation, and a product applies its right factor
 * first. The static makers copy the identity and hand over to a member that fills the matrix and
 * returns it for chaining. Rotations and frame changes are composed from setFromAxes, inverted and
 * assignProduct; the last two compute into locals, so source and target may be one matrix.
 * Inversion takes row 3 as (0, 0, 0, 1), while transformPoint divides by it.
 */
#include "geometry/math/OdGeMatrix3d.h"

#include <cmath>

#include "geometry/entity/OdGeGlobalHooks.h"
#include "runtime/errors/OdResult.h"

// The default constructor has to give the identity: makeTranslationMatrix copies this constant and
// then writes column 3 alone.
const OdGeMatrix3d geIdentityMatrix;

OdGeMatrix3d& OdGeMatrix3d::setToIdentity() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) entry[i][j] = (i == j) ? 1.0 : 0.0;
  return *this;
}

OdGeMatrix3d& OdGeMatrix3d::makeTranslation(const OdGeVector3d& v) {
  setToIdentity();
  return setTranslation(v);
}

OdGeMatrix3d OdGeMatrix3d::makeTranslationMatrix(const OdGeVector3d& v) {
  OdGeMatrix3d m(geIdentityMatrix);
  return m.setTranslation(v);
}

// Writes column 3 only, so a rotation or scale already in the matrix is kept; makeTranslation
// resets the matrix first for that reason.
OdGeMatrix3d& OdGeMatrix3d::setTranslation(const OdGeVector3d& v) {
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

// The axes become columns as they are, neither normalised nor checked, so lengths other than 1
// scale. All 16 entries are written and the former content does not matter.
OdGeMatrix3d& OdGeMatrix3d::setFromAxes(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                                        const OdGeVector3d& zAxis) {
  const OdGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
  for (int j = 0; j < 3; ++j) {
    entry[0][j] = axes[j]->x;
    entry[1][j] = axes[j]->y;
    entry[2][j] = axes[j]->z;
  }
  entry[0][3] = origin.x;
  entry[1][3] = origin.y;
  entry[2][3] = origin.z;
  entry[3][0] = entry[3][1] = entry[3][2] = 0.0;
  entry[3][3] = 1.0;
  return *this;
}

void OdGeMatrix3d::getAxes(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis, OdGeVector3d& zAxis) const {
  origin.set(entry[0][3], entry[1][3], entry[2][3]);
  xAxis = axisX();
  yAxis = axisY();
  zAxis = axisZ();
}

OdGeMatrix3d& OdGeMatrix3d::setToUniformScaling(double factor, const OdGePoint3d& centre) {
  return setToScalingAbout(OdGeVector3d(factor, factor, factor), centre);
}

OdGeMatrix3d OdGeMatrix3d::makeUniformScaling(double factor, const OdGePoint3d& centre) {
  OdGeMatrix3d m(geIdentityMatrix);
  return m.setToUniformScaling(factor, centre);
}

// The translation c - f*c keeps the centre fixed: with factor 2 and centre 3 it is -3, so 3 maps
// to 2*3 - 3 = 3 and 5 maps to 7. The factors apply along the world axes.
OdGeMatrix3d& OdGeMatrix3d::setToScalingAbout(const OdGeVector3d& f, const OdGePoint3d& c) {
  setToIdentity();
  entry[0][0] = f.x;
  entry[1][1] = f.y;
  entry[2][2] = f.z;
  entry[0][3] = c.x - f.x * c.x;
  entry[1][3] = c.y - f.y * c.y;
  entry[2][3] = c.z - f.z * c.z;
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::makeAxisScaling(const OdGeVector3d& factors, const OdGePoint3d& centre) {
  OdGeMatrix3d m(geIdentityMatrix);
  return m.setToScalingAbout(factors, centre);
}

// Composes T(centre) * F * Rz * F^-1 * T(-centre), read from the right: move the centre to the
// origin, turn there, move back. A quarter turn about z with centre (1,0,0) takes (2,0,0) to
// (1,0,0), then (0,1,0), then (1,1,0). Both early returns leave the identity.
OdGeMatrix3d& OdGeMatrix3d::makeRotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& centre) {
  setToIdentity();
  if (std::fabs(angle) < 1e-10) return *this;
  if (std::fabs(angle) > 1e10) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return *this;
  }
  OdGeMatrix3d rz;
  const double c = std::cos(angle), s = std::sin(angle);
  rz.entry[0][0] = c;
  rz.entry[1][1] = c;
  rz.entry[1][0] = s;
  rz.entry[0][1] = -s;
  const OdGeVector3d toCentre = centre.asVector();
  OdGeMatrix3d result = makeTranslationMatrix(toCentre);
  // For other axes, F is a frame whose z column is the axis, so its inverse brings the axis onto
  // z, rz turns about z, and F brings it back. The frame normalises the axis, so its length has no
  // effect on the turn.
  if (axis != geAxisZ) {
    OdGeMatrix3d frame;
    frame.orthonormalFrameFrom(axis);
    OdGeMatrix3d frameInverse;
    frame.inverted(frameInverse);
    result = result * frame * rz * frameInverse;
  } else {
    result = result * rz;
  }
  result = result * makeTranslationMatrix(-toCentre);
  *this = result;
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::makeRotationMatrix(double angle, const OdGeVector3d& axis, const OdGePoint3d& centre) {
  OdGeMatrix3d m(geIdentityMatrix);
  return m.makeRotation(angle, axis, centre);
}

// A right-handed frame with the unit normal as z, fully determined by the normal, so equal normals
// give equal frames. (0,0,1) gives the world axes; (1,0,0) gives x = (0,1,0) and y = (0,0,1).
OdGeMatrix3d& OdGeMatrix3d::orthonormalFrameFrom(const OdGeVector3d& normal) {
  const OdGeVector3d n = normal.normal(geDefaultTolerance);
  constexpr double kLimit = 1.0 / 64.0;
  // Close to the z axis, z x n would be almost zero and its direction unreliable, so y takes over.
  // Coordinates stored relative to such a frame depend on this limit: changing it turns the frames
  // of normals near it.
  const OdGeVector3d reference = (std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit) ? geAxisY : geAxisZ;
  OdGeVector3d xAxis = reference.crossProduct(n);
  xAxis.makeUnitLength(geDefaultTolerance);
  const OdGeVector3d yAxis = n.crossProduct(xAxis);
  return setFromAxes(geOriginPoint, xAxis, yAxis, n);
}

OdGeMatrix3d OdGeMatrix3d::normalFrameToWorld(const OdGeVector3d& normal) {
  OdGeMatrix3d m(geIdentityMatrix);
  return m.orthonormalFrameFrom(normal);
}

OdGeMatrix3d& OdGeMatrix3d::setToWorldToNormalFrame(const OdGeVector3d& normal) {
  orthonormalFrameFrom(normal);
  return invertInPlace();
}

OdGeMatrix3d OdGeMatrix3d::worldToNormalFrame(const OdGeVector3d& normal) {
  OdGeMatrix3d m(geIdentityMatrix);
  return m.setToWorldToNormalFrame(normal);
}

OdGeMatrix3d OdGeMatrix3d::makeFrameToFrame(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromX,
                                            const OdGeVector3d& fromY, const OdGeVector3d& fromZ,
                                            const OdGePoint3d& toOrigin, const OdGeVector3d& toX,
                                            const OdGeVector3d& toY, const OdGeVector3d& toZ) {
  OdGeMatrix3d m(geIdentityMatrix);
  return m.setToFrameToFrame(fromOrigin, fromX, fromY, fromZ, toOrigin, toX, toY, toZ);
}

// from^-1 turns a world point into coordinates of the first frame, and `to` places these
// coordinates in the second. With equal axes and origins (1,0,0) and (0,5,0), the point (1,0,0)
// becomes (0,0,0) and then (0,5,0).
OdGeMatrix3d& OdGeMatrix3d::setToFrameToFrame(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromX,
                                              const OdGeVector3d& fromY, const OdGeVector3d& fromZ,
                                              const OdGePoint3d& toOrigin, const OdGeVector3d& toX,
                                              const OdGeVector3d& toY, const OdGeVector3d& toZ) {
  OdGeMatrix3d from, to, fromInverse;
  from.setFromAxes(fromOrigin, fromX, fromY, fromZ);
  to.setFromAxes(toOrigin, toX, toY, toZ);
  from.inverted(fromInverse);
  return assignProduct(to, fromInverse);
}

OdGeMatrix3d& OdGeMatrix3d::assignProduct(const OdGeMatrix3d& left, const OdGeMatrix3d& right) {
  // The product is gathered here first because either factor may be this matrix, as in
  // multiplyFromLeft and multiplyFromRight; writing entries directly would change factors still to
  // be read.
  double t[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += left.entry[i][k] * right.entry[k][j];
      t[i][j] = s;
    }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) entry[i][j] = t[i][j];
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& other) const {
  OdGeMatrix3d r;
  return r.assignProduct(*this, other);
}

// From the left, `other` acts after the present transform; from the right, before it.
OdGeMatrix3d& OdGeMatrix3d::multiplyFromLeft(const OdGeMatrix3d& other) { return assignProduct(other, *this); }
OdGeMatrix3d& OdGeMatrix3d::multiplyFromRight(const OdGeMatrix3d& other) { return assignProduct(*this, other); }

// The signed volume spanned by the axis columns: negative for a mirroring matrix, and independent
// of the translation.
double OdGeMatrix3d::determinantOf3x3() const {
  const auto& m = entry;
  return m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] + m[0][2] * m[1][0] * m[2][1] -
         m[0][2] * m[1][1] * m[2][0] - m[0][1] * m[1][0] * m[2][2] - m[0][0] * m[1][2] * m[2][1];
}

// Inverts an affine matrix: the 3x3 part by cofactors over the determinant, then the translation
// as -(inverse * t). Scale 2 with translation 6 gives 0.5 and -3. Row 3 is neither read nor
// written, so the caller supplies it in `result`. On false, `result` is untouched.
bool OdGeMatrix3d::invertInto(OdGeMatrix3d& result, double determinantThreshold) const {
  const double d = determinantOf3x3();
  if (std::fabs(d) < determinantThreshold) return false;
  const auto& m = entry;
  double inv[3][3];
  inv[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d;
  inv[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d;
  inv[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d;
  inv[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d;
  inv[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d;
  inv[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d;
  inv[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d;
  inv[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d;
  inv[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d;
  double t[3];
  for (int i = 0; i < 3; ++i) t[i] = -(inv[i][0] * m[0][3] + inv[i][1] * m[1][3] + inv[i][2] * m[2][3]);
  // Written only now: the result may be this matrix.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) result.entry[i][j] = inv[i][j];
    result.entry[i][3] = t[i];
  }
  return true;
}

OdGeMatrix3d& OdGeMatrix3d::inverted(OdGeMatrix3d& result) const {
  OdGeMatrix3d r;  // identity; row 3 is never written by the inverse
  // The threshold only excludes determinants that are practically zero: a uniform scale of 1e-50
  // has determinant 1e-150 and is still inverted. Otherwise the result is made the identity before
  // the error is reported, also for invertInPlace, where it replaces the matrix itself.
  if (!invertInto(r, 1e-300)) {
    result.setToIdentity();
    OdGeGlobalHooks::reportError(eDegenerateGeometry);
    return result;
  }
  result = r;
  return result;
}

OdGeMatrix3d& OdGeMatrix3d::invertInPlace() { return inverted(*this); }

OdGeMatrix3d& OdGeMatrix3d::transposedInto(OdGeMatrix3d& result) const {
  // Filled apart from `result`, which is this matrix when called from transposeInPlace.
  OdGeMatrix3d t;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t.entry[i][j] = entry[j][i];
  result = t;
  return result;
}

OdGeMatrix3d& OdGeMatrix3d::transposeInPlace() { return transposedInto(*this); }

// Compares squared lengths so that one root is enough. It is the longest image of a unit axis, not
// a bound for other directions: columns (1,0,0), (1,1,0), (0,0,1) give 1.414, yet the direction
// (1,1,0) is stretched by 1.58.
double OdGeMatrix3d::largestAxisScale() const {
  double best = axisX().lengthSqrd();
  const double ly = axisY().lengthSqrd(), lz = axisZ().lengthSqrd();
  if (ly > best) best = ly;
  if (lz > best) best = lz;
  return std::sqrt(best);
}

// The tolerance is an absolute difference per entry, the same for translations as for axes.
// Written as a negated <= so that a NaN entry makes the matrices unequal.
bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& other, const OdGeTolerance& tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!(std::fabs(entry[i][j] - other.entry[i][j]) <= tol.vectorTolerance)) return false;
  return true;
}

// Looks at the first three entries of row 3, the ones that make w vary from point to point;
// entry[3][3] is not tested.
bool OdGeMatrix3d::hasPerspective(const OdGeTolerance& tol) const {
  for (int j = 0; j < 3; ++j)
    if (entry[3][j] < -tol.vectorTolerance || entry[3][j] > tol.vectorTolerance) return true;
  return false;
}

bool OdGeMatrix3d::hasDegenerateAxes(const OdGeTolerance& tol) const {
  const OdGeVector3d a[3] = {axisX(), axisY(), axisZ()};
  for (const OdGeVector3d& v : a)
    if (v.isNegligible(tol)) return true;
  // The three calls cover each pair of axes once.
  return a[0].isParallelTo(a[1], tol) || a[1].isParallelTo(a[2], tol) || a[2].isParallelTo(a[0], tol);
}

bool OdGeMatrix3d::hasPerpendicularAxes(const OdGeTolerance& tol) const {
  const OdGeVector3d a[3] = {axisX(), axisY(), axisZ()};
  return a[0].isPerpendicularTo(a[1], tol) && a[1].isPerpendicularTo(a[2], tol) && a[2].isPerpendicularTo(a[0], tol);
}

// Axis lengths are compared with one another, not with 1, so any common scale passes. Handedness
// is not tested: a mirror such as diag(1, 1, -1) passes too.
bool OdGeMatrix3d::isOrthogonalUniformScale(const OdGeTolerance& tol) const {
  const double l0 = axisX().length(), l1 = axisY().length(), l2 = axisZ().length();
  const double t = tol.vectorTolerance;
  if (!(std::fabs(l0 - l1) <= t && std::fabs(l1 - l2) <= t && std::fabs(l2 - l0) <= t)) return false;
  return hasPerpendicularAxes(tol);
}

// Covers the whole matrix, translation and row 3 included, and the bounds are inclusive: an entry
// equal to the tolerance becomes 0.
OdGeMatrix3d& OdGeMatrix3d::snapSmallEntriesToZero(const OdGeTolerance& tol) {
  const double p = tol.pointTolerance;
  for (auto& row : entry)
    for (double& e : row)
      if (-p <= e && e <= p) e = 0.0;
  return *this;
}

// Directions ignore the translation and row 3, and the result is not normalised.
OdGeVector3d OdGeMatrix3d::transformVector(const OdGeMatrix3d& m, const OdGeVector3d& v) {
  const auto& e = m.entry;
  return OdGeVector3d(e[0][0] * v.x + e[0][1] * v.y + e[0][2] * v.z, e[1][0] * v.x + e[1][1] * v.y + e[1][2] * v.z,
                      e[2][0] * v.x + e[2][1] * v.y + e[2][2] * v.z);
}

OdGePoint3d OdGeMatrix3d::transformPoint(const OdGeMatrix3d& m, const OdGePoint3d& p) {
  const auto& e = m.entry;
  // 1 when row 3 is (0, 0, 0, 1), so the divisions then change nothing. With perspective, points
  // where w is 0 have no finite image.
  const double w = e[3][0] * p.x + e[3][1] * p.y + e[3][2] * p.z + e[3][3];
  return OdGePoint3d((e[0][0] * p.x + e[0][1] * p.y + e[0][2] * p.z + e[0][3]) / w,
                     (e[1][0] * p.x + e[1][1] * p.y + e[1][2] * p.z + e[1][3]) / w,
                     (e[2][0] * p.x + e[2][1] * p.y + e[2][2] * p.z + e[2][3]) / w);
}
