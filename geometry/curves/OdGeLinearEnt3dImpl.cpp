/*
 * Computes with straight curves held as a base point plus a multiple of a direction that need not
 * be unit length. Parameters therefore count direction lengths, and projections divide by the
 * squared length to match. The general class measures against the carrier line and consults
 * getInterval where a closest point must be clamped, while OdGeLine3dImpl supplies an unbounded
 * interval, its own point test and its own closest-point search. Line-to-line intersection leans
 * on isParallelTo and isOn, so a change to how either treats a negligible direction changes
 * intersections too.
 */
#include "geometry/curves/OdGeLinearEnt3dImpl.h"

#include <cmath>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/surfaces/OdGePlanarEntImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/curves/OdGePointOnCurve3d.h"

bool OdGeLinearEnt3dImpl::matchesKind(OdUInt32 kind) const {
  // A kind matches if it names this level or one further up, so a line answers true for kLine3d,
  // for kLinearEnt3d and for whatever OdGeCurve3dImpl accepts.
  return kind == OdGe::kLinearEnt3d || OdGeCurve3dImpl::matchesKind(kind);
}
OdUInt32 OdGeLinearEnt3dImpl::entityKind() const { return OdGe::kLinearEnt3d; }

OdGeEntity3dImpl* OdGeLinearEnt3dImpl::copy() const {
  notImplemented("OdGeLinearEnt3dImpl::copy");
  return nullptr;
}

bool OdGeLinearEnt3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  // Equal kinds are required before the cast. The comparison is of stored data, not of point sets:
  // the same infinite line held with two different base points is unequal.
  if (!other || other->entityKind() != entityKind()) return false;
  const auto* o = static_cast<const OdGeLinearEnt3dImpl*>(other);
  // Directions are compared at the default tolerance whatever is passed.
  return m_basePoint.isEqualTo(o->m_basePoint, tol) && m_direction.isEqualTo(o->m_direction, geDefaultTolerance);
}

OdGeEntity3dImpl& OdGeLinearEnt3dImpl::transformBy(const OdGeMatrix3d& m) {
  m_basePoint.transformBy(m);
  // The direction is not made unit again, so under a scaling matrix its length changes with the
  // geometry and a point keeps its parameter.
  m_direction.transformBy(m);
  return *this;
}

bool OdGeLinearEnt3dImpl::isOn(const OdGePoint3d& p, const OdGeTolerance& tol) const {
  // A negligible direction leaves just the base point, and the cross product test below would then
  // compare two values near zero.
  if (m_direction.isNegligible(tol)) return p.isEqualTo(m_basePoint, tol);
  if (p.isEqualTo(m_basePoint, tol)) return true;
  const OdGeVector3d w = p - m_basePoint;
  const double pt = tol.pointTolerance;
  // The distance to the carrier is |w x d| / |d|; squaring and multiplying out avoids both the
  // root and the division. With w = (3, 0.5, 0) and d = (2, 0, 0) the cross product has length 1,
  // so the distance is 0.5. The interval is not looked at here.
  return w.crossProduct(m_direction).lengthSqrd() <= pt * pt * m_direction.lengthSqrd();
}

OdGePoint3d OdGeLinearEnt3dImpl::closestPointTo(const OdGePoint3d& p, const OdGeTolerance& tol) const {
  if (m_direction.isNegligible(tol)) return m_basePoint;
  double t = (p - m_basePoint).dot(m_direction) / m_direction.lengthSqrd();
  OdGeParamInterval interval(1e-12);
  getInterval(interval);
  // The projection may fall outside a bounded entity, so it is pulled to the nearer end. On an
  // interval from 0 to 1, t = 1.4 becomes 1 and t = -0.2 becomes 0.
  if (!interval.contains(t)) {
    if (interval.isBoundedAbove() && interval.upperLimit() < t)
      t = interval.upperLimit();
    else
      t = interval.lowerLimit();
  }
  return m_basePoint + m_direction * t;
}

OdGeBoundBlock3d OdGeLinearEnt3dImpl::orthoBoundBlock() const {
  OdGeBoundBlock3d block;
  // The block spans the points at parameters 0 and 1.
  block.extend(m_basePoint);
  block.extend(m_basePoint + m_direction);
  return block;
}

// Goes through the virtual point test, so a subclass that narrows that test narrows this one as
// well.
bool OdGeLinearEnt3dImpl::isOn(double param, const OdGeTolerance& tol) const { return isOn(evalPoint(param), tol); }

bool OdGeLinearEnt3dImpl::isOn(const OdGePoint3d& point, double& param, const OdGeTolerance& tol) const {
  const bool on = isOn(point, tol);
  // The parameter is written on failure too, as 0, so callers must look at the result before using
  // it.
  param = on ? paramOf(point, tol) : 0.0;
  return on;
}

double OdGeLinearEnt3dImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance&) const {
  if (m_direction.isNegligible(geDefaultTolerance)) return 0.0;
  // Yields direction lengths, not distance: with direction (2, 0, 0), a point 4 units along gives
  // 8 / 4 = 2. The value is not clamped to the interval.
  return (point - m_basePoint).dot(m_direction) / m_direction.lengthSqrd();
}

bool OdGeLinearEnt3dImpl::isClosed(const OdGeTolerance&) const { return false; }

bool OdGeLinearEnt3dImpl::liesInPlane(OdGePlane& plane, const OdGeTolerance&) const {
  // Infinitely many planes hold a straight line; this picks the one whose normal is the vector
  // that perpendicular() returns.
  plane.set(m_basePoint, m_direction.perpendicular());
  return true;
}

bool OdGeLinearEnt3dImpl::liesOnLine(OdGeLine3d& line, const OdGeTolerance&) const {
  line.set(m_basePoint, m_direction);
  return true;
}

double OdGeLinearEnt3dImpl::paramAtArc(double datum, double arcLength, bool positive, double) const {
  // Arc length is divided by the direction length to become a parameter step. With length 2, an
  // arc of 4 from datum 1 ends at 3 going forward and at -1 going back.
  const double len = m_direction.length();
  return positive ? datum + arcLength / len : datum - arcLength / len;
}

OdGePoint3d OdGeLinearEnt3dImpl::evalPoint(double param, int n, OdGeVector3dArray& derivatives) const {
  // With n of zero or less the caller's array is left as it was. Otherwise the first derivative is
  // the direction and the higher ones are zero, written explicitly so that values from an earlier
  // use do not survive.
  if (n > 0) {
    derivatives.resize(static_cast<unsigned>(n), OdGeVector3d());
    derivatives[0] = m_direction;
    for (int i = 1; i < n; ++i) derivatives[static_cast<unsigned>(i)] = OdGeVector3d();
  }
  return evalPoint(param);
}

OdGePoint3d OdGeLinearEnt3dImpl::evalPoint(double param) const { return m_basePoint + m_direction * param; }

bool OdGeLinearEnt3dImpl::intersectWith(const OdGePlanarEntImpl* plane, OdGePoint3d& point,
                                        const OdGeTolerance& tol) const {
  return plane->intersectWith(this, point, tol);
}

namespace {
// The meeting point of the carrier lines counts when each entity is an unbounded line or holds it.
bool onBothLinearEntities(const OdGeLinearEnt3dImpl* a, const OdGeLinearEnt3dImpl* b, const OdGePoint3d& point,
                          const OdGeTolerance& tol) {
  const bool onA = a->entityKind() == OdGe::kLine3d || a->isOn(point, tol);
  return onA && (b->entityKind() == OdGe::kLine3d || b->isOn(point, tol));
}
}  // namespace

bool OdGeLinearEnt3dImpl::intersectWith(const OdGeLinearEnt3dImpl* other, OdGePoint3d& point,
                                        const OdGeTolerance& tol) const {
  // Coincident lines leave here as well, since they share no single point. A negligible direction
  // is not reported as parallel and goes on to the next test.
  if (isParallelTo(other, tol)) return false;
  // Handles a degenerate other entity lying on this one, and spares the frame computation when the
  // base point is already the answer.
  if (isOn(other->m_basePoint, tol)) {
    point = other->m_basePoint;
    return true;
  }
  if (m_direction.isNegligible(tol) || other->m_direction.isNegligible(tol)) return false;
  const OdGeVector3d n = m_direction.normal().crossProduct(other->m_direction.normal()).normal(geDefaultTolerance);
  // n is the unit common normal, so this is the gap between the two carriers; skew lines stop
  // here.
  if (std::fabs((other->m_basePoint - m_basePoint).dot(n)) > tol.pointTolerance) return false;
  // In the frame of the two directions the lines are the x axis and a line along y.
  OdGeMatrix3d frame;
  // The axes are the raw directions, so coordinates in this frame are parameters. Take this line
  // as (0,0,0) + (2,0,0)s and the other as (3,4,0) + (0,1,0)r: the other base becomes (1.5, 4, 0)
  // and its direction (0, 1, 0). Then r = -4 and s = 1.5, which maps back to (3, 0, 0).
  frame.setFromAxes(m_basePoint, m_direction, other->m_direction, n);
  const OdGeMatrix3d inverse = frame.inverse();
  const OdGePoint3d otherBase = OdGeMatrix3d::transformPoint(inverse, other->m_basePoint);
  const OdGeVector3d otherDir = OdGeMatrix3d::transformVector(inverse, other->m_direction);
  // x axis (0,0)+(1,0)s meets (bx,by)+(dx,dy)r: solved in the plane.
  const double det = otherDir.y;  // cross of (1,0) with (dx,dy)
  if (std::fabs(det) <= tol.vectorTolerance) return false;
  const double r = -otherBase.y / det;
  const double s = otherBase.x + otherDir.x * r;
  point = OdGeMatrix3d::transformPoint(frame, OdGePoint3d(s, 0.0, 0.0));
  // The solution so far concerns the unbounded carriers, so a bounded entity must still confirm
  // that it reaches the point.
  return onBothLinearEntities(this, other, point, tol);
}

bool OdGeLinearEnt3dImpl::isOn(const OdGePlanarEnt&, const OdGeTolerance&) const {
  notImplemented("OdGeLinearEnt3dImpl::isOn");
  return false;
}

bool OdGeLinearEnt3dImpl::projIntersectWith(const OdGeLinearEnt3d&, const OdGeVector3d&, OdGePoint3d&, OdGePoint3d&,
                                            const OdGeTolerance&) const {
  notImplemented("OdGeLinearEnt3dImpl::projIntersectWith");
  return false;
}

bool OdGeLinearEnt3dImpl::isParallelTo(const OdGePlanarEnt&, const OdGeTolerance&) const {
  notImplemented("OdGeLinearEnt3dImpl::isParallelTo");
  return false;
}

bool OdGeLinearEnt3dImpl::isPerpendicularTo(const OdGePlanarEnt&, const OdGeTolerance&) const {
  notImplemented("OdGeLinearEnt3dImpl::isPerpendicularTo");
  return false;
}

bool OdGeLinearEnt3dImpl::overlap(const OdGeLinearEnt3d&, OdGeLineSeg3d*&, const OdGeTolerance&) const {
  notImplemented("OdGeLinearEnt3dImpl::overlap");
  return false;
}

bool OdGeLinearEnt3dImpl::isParallelTo(const OdGeLinearEnt3dImpl* other, const OdGeTolerance& tol) const {
  OdGeVector3d a = m_direction, b = other->m_direction;
  int sa = 0, sb = 0;
  a.normalizeWithStatus(tol, sa);
  b.normalizeWithStatus(tol, sb);
  // A direction too short to normalize has no orientation and counts as parallel to nothing.
  if (sa != 0 || sb != 0) return false;
  // The difference vanishes for equal directions and the sum for opposite ones: (2, 0, 0) and (-5,
  // 0, 0) normalize to vectors whose sum is zero.
  return (a - b).length() <= tol.vectorTolerance || (a + b).length() <= tol.vectorTolerance;
}

bool OdGeLinearEnt3dImpl::isPerpendicularTo(const OdGeLinearEnt3d& other, const OdGeTolerance& tol) const {
  return m_direction.isPerpendicularTo(other.direction(), tol);
}

bool OdGeLinearEnt3dImpl::isColinearTo(const OdGeLinearEnt3d&, const OdGeTolerance&) const {
  notImplemented("OdGeLinearEnt3dImpl::isColinearTo");
  return false;
}

OdGePlane& OdGeLinearEnt3dImpl::perpendicularPlaneThrough(const OdGePoint3d& point, OdGePlane& plane) const {
  return plane.set(point, m_direction);
}

OdGePoint3d OdGeLinearEnt3dImpl::basePoint() const { return m_basePoint; }

OdGeVector3d OdGeLinearEnt3dImpl::direction() const {
  if (m_direction.isNegligible(geDefaultTolerance)) return m_direction;
  return m_direction.normal(geDefaultTolerance);
}

// Hands over the unit direction, unlike liesOnLine, which passes the stored one; parameters on the
// two resulting lines may therefore differ.
OdGeLine3d& OdGeLinearEnt3dImpl::toInfiniteLine(OdGeLine3d& line) const { return line.set(basePoint(), direction()); }

// 3d line

bool OdGeLine3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kLine3d || OdGeLinearEnt3dImpl::matchesKind(kind);
}
OdUInt32 OdGeLine3dImpl::entityKind() const { return OdGe::kLine3d; }
OdGeEntity3dImpl* OdGeLine3dImpl::copy() const { return new OdGeLine3dImpl(*this); }

bool OdGeLine3dImpl::isOn(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  const OdGeVector3d d = m_direction.normal(geDefaultTolerance);
  const OdGeVector3d w = point - m_basePoint;
  // With a unit d the cross product length is the distance itself, so no scaling by the direction
  // length is needed.
  return d.crossProduct(w).lengthSqrd() <= tol.pointTolerance * tol.pointTolerance;
}

void OdGeLine3dImpl::getInterval(OdGeParamInterval& interval) const { interval.setUnbounded(); }

void OdGeLine3dImpl::getClosestPointTo(const OdGeCurve3d& other, OdGePointOnCurve3d& a, OdGePointOnCurve3d& b,
                                       const OdGeTolerance& tol) const {
  const OdGeEntity3dImpl* otherImpl = other.impl();
  // The closed-form solution below needs two infinite lines, and the kind check also makes the
  // cast valid; other curves take the general search.
  if (otherImpl->entityKind() != OdGe::kLine3d) {
    OdGeLinearEnt3dImpl::getClosestPointTo(other, a, b, tol);
    return;
  }
  const auto* c = static_cast<const OdGeLine3dImpl*>(otherImpl);
  // A degenerate other line is a point: its parameter is fixed at 0 and its base is projected onto
  // this line.
  if (c->m_direction.length() < tol.vectorTolerance) {
    b.setParameter(0.0);
    getClosestPointTo(c->m_basePoint, a, tol);
    return;
  }
  // Parallel lines have no unique closest pair, so this base point is chosen and projected onto
  // the other line. The same route serves when this line is the degenerate one.
  if (m_direction.length() < tol.vectorTolerance || isParallelTo(c, tol)) {
    a.setParameter(0.0);
    other.getClosestPointTo(m_basePoint, b, tol);
    return;
  }
  const OdGeVector3d u = (m_basePoint + m_direction) - m_basePoint;
  const OdGeVector3d v = (c->m_basePoint + c->m_direction) - c->m_basePoint;
  const OdGeVector3d w = c->m_basePoint - m_basePoint;
  // These are the coefficients of the two equations saying that the connecting segment is
  // perpendicular to both directions. For a base at the origin with direction (1, 0, 0), and (3,
  // 4, 5) with (0, 1, 0): aa = 1, bb = 0, cc = 1, d = 3, e = 4, den = -1. The parameters are 3 and
  // -4, giving (3, 0, 0) and (3, 0, 5).
  const double aa = u.dot(u), bb = u.dot(v), cc = v.dot(v), d = u.dot(w), e = v.dot(w);
  const double den = bb * bb - aa * cc;
  // Nearly parallel directions can pass the earlier test and still make the divisor vanish.
  if (std::fabs(den) < 1e-16) {
    b.setParameter(0.0);
    getClosestPointTo(c->m_basePoint, a, tol);
    return;
  }
  a.setParameter((bb * e - cc * d) / den);
  b.setParameter((aa * e - bb * d) / den);
}

void OdGeLine3dImpl::getClosestPointTo(const OdGePoint3d& point, OdGePointOnCurve3d& pointOnCurve,
                                       const OdGeTolerance&) const {
  const OdGeVector3d v = point - m_basePoint;
  const double a = v.length(), b = m_direction.length();
  double param = 0.0;
  // The length a cancels, leaving dot / b squared: direction (2, 0, 0) and v = (6, 3, 0) give 12 /
  // 4 = 3. The guard avoids dividing by zero when the point is the base or the direction has no
  // length, and the parameter stays 0.
  if (!(std::fabs(a) <= 1e-10 || std::fabs(b) <= 1e-10)) param = a * ((m_direction.dot(v)) / (b * a)) / b;
  pointOnCurve.setParameter(param);
}

bool OdGeLine3dImpl::isClosed(const OdGeTolerance&) const { return false; }
bool OdGeLine3dImpl::hasStartPoint(OdGePoint3d&) const { return false; }
bool OdGeLine3dImpl::hasEndPoint(OdGePoint3d&) const { return false; }

void OdGeLine3dImpl::appendSamplesByDeviation(double from, double to, double, OdGePoint3dArray& points,
                                              OdGeDoubleArray* params) const {
  // Two ends describe a straight piece exactly, so the permitted deviation plays no part.
  points.append(evalPoint(from));
  points.append(evalPoint(to));
  if (params) {
    params->append(from);
    params->append(to);
  }
}

OdGeLine3dImpl& OdGeLine3dImpl::setThroughPoints(const OdGePoint3d& first, const OdGePoint3d& second) {
  return set(first, second - first);
}

OdGeLine3dImpl& OdGeLine3dImpl::set(const OdGePoint3d& point, const OdGeVector3d& direction) {
  m_basePoint = point;
  m_direction = direction;
  return *this;
}
