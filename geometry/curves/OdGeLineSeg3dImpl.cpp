/*
 * Represents a segment by a base point, a direction and a parameter interval, and finds its ends
 * by evaluating the inherited line at the interval's limits. Trimming with setInterval thus moves
 * startPoint, endPoint and midPoint while the base point and direction stay put. Setting new
 * geometry goes through setPointAndVector, which also restores the interval to [0, 1]; the copy
 * constructor uses the same route.
 */
#include "geometry/curves/OdGeLineSeg3dImpl.h"

#include "geometry/curves/OdGeLinearEnt3d.h"
#include "geometry/surfaces/OdGePlane.h"

OdGeLineSeg3dImpl::OdGeLineSeg3dImpl(const OdGeLineSeg3dImpl& other) : OdGeLinearEnt3dImpl() {
  // The copy is rebuilt from the ends, so a trimmed source is re-parametrised: base (0,0,0),
  // direction (10,0,0) and interval [0.2, 0.5] become base (2,0,0), direction (3,0,0) and interval
  // [0, 1].
  const OdGePoint3d start = other.startPoint();
  setPointAndVector(start, other.endPoint() - start);
}

bool OdGeLineSeg3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kLineSeg3d || OdGeLinearEnt3dImpl::matchesKind(kind);
}
OdUInt32 OdGeLineSeg3dImpl::entityKind() const { return OdGe::kLineSeg3d; }
OdGeEntity3dImpl* OdGeLineSeg3dImpl::copy() const { return new OdGeLineSeg3dImpl(*this); }

OdGeEntity3dImpl& OdGeLineSeg3dImpl::transformBy(const OdGeMatrix3d& m) {
  m_basePoint.transformBy(m);
  // A negligible direction, as in a segment shrunk to a point, is left alone and just the base
  // point moves.
  if (!m_direction.isNegligible(geDefaultTolerance)) m_direction.transformBy(m);
  return *this;
}

bool OdGeLineSeg3dImpl::isOn(const OdGePoint3d& p, const OdGeTolerance& tol) const {
  if (!OdGeLinearEnt3dImpl::isOn(p, tol)) return false;
  const OdGePoint3d s = startPoint(), e = endPoint();
  if (p.isEqualTo(s, tol) || p.isEqualTo(e, tol)) return true;
  return (p - s).dot(p - e) < 0.0;
}

void OdGeLineSeg3dImpl::getInterval(OdGeParamInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const {
  getInterval(interval);
  start = startPoint();
  end = endPoint();
}

void OdGeLineSeg3dImpl::getInterval(OdGeParamInterval& interval) const { interval = m_interval; }

OdGeCurve3dImpl& OdGeLineSeg3dImpl::reverseParam() {
  // endPoint() depends on the direction, so it has to be read before the negation.
  m_basePoint = endPoint();
  m_direction.negate();
  return *this;
}

bool OdGeLineSeg3dImpl::setInterval(const OdGeParamInterval& interval) {
  m_interval = interval;
  return true;
}

OdGeCurve3dImpl& OdGeLineSeg3dImpl::setInterval() {
  m_interval.setBounds(0.0, 1.0);
  return *this;
}

double OdGeLineSeg3dImpl::distanceTo(const OdGePoint3d& p, const OdGeTolerance&) const {
  const double len2 = m_direction.lengthSqrd();
  // A zero direction gives t = 0, which avoids the division and measures to the base point.
  const double t = len2 > 0.0 ? (p - m_basePoint).dot(m_direction) / len2 : 0.0;
  OdGePoint3d nearest;
  if (t < 0.0)
    nearest = m_basePoint;
  else if (t > 1.0)
    nearest = m_basePoint + m_direction;
  else
    nearest = m_basePoint + m_direction * t;
  return nearest.distanceTo(p);
}

bool OdGeLineSeg3dImpl::isClosed(const OdGeTolerance&) const { return false; }
// Follows the interval: a direction of length 10 over [0.2, 0.5] measures 3.
double OdGeLineSeg3dImpl::length(const OdGeTolerance&) const { return (endPoint() - startPoint()).length(); }
double OdGeLineSeg3dImpl::length(double from, double to, double) const { return m_direction.length() * (to - from); }

bool OdGeLineSeg3dImpl::hasStartPoint(OdGePoint3d& point) const {
  point = startPoint();
  return true;
}

bool OdGeLineSeg3dImpl::hasEndPoint(OdGePoint3d& point) const {
  point = endPoint();
  return true;
}

void OdGeLineSeg3dImpl::appendSamplesByDeviation(double from, double to, double, OdGePoint3dArray& points,
                                                 OdGeDoubleArray* params) const {
  // A straight piece has no deviation, so its two limits suffice; params, when given, grows in
  // step with points.
  points.append(evalPoint(from));
  points.append(evalPoint(to));
  if (params) {
    params->append(from);
    params->append(to);
  }
}

bool OdGeLineSeg3dImpl::overlap(const OdGeLinearEnt3d& other, OdGeLineSeg3d*&, const OdGeTolerance& tol) const {
  const OdGePoint3d s = startPoint(), e = endPoint();
  if (s.isEqualTo(e, tol)) return false;
  const OdGeVector3d otherDir = other.direction();
  if (otherDir.isNegligible(tol) || !direction().isParallelTo(otherDir, tol)) return false;
  if (other.isOn(s, tol) || other.isOn(e, tol)) return true;
  // Reached when neither end of this segment is on the other. The other may still lie wholly
  // inside, as 3 to 5 does in 0 to 10, and then its base point is on this one.
  return isOn(other.basePoint(), tol);
}

OdGeVector3d OdGeLineSeg3dImpl::direction() const {
  const double len = m_direction.length();
  // Unit length, except that a zero direction is returned unchanged.
  return len > 0.0 ? m_direction / len : m_direction;
}

OdGePlane& OdGeLineSeg3dImpl::perpendicularBisector(OdGePlane& plane) const {
  return plane.set(midPoint(), direction());
}

OdGePoint3d OdGeLineSeg3dImpl::pointAtFraction(double f) const { return m_basePoint + (endPoint() - m_basePoint) * f; }

OdGePoint3d OdGeLineSeg3dImpl::startPoint() const { return evalPoint(m_interval.lowerLimit()); }
OdGePoint3d OdGeLineSeg3dImpl::midPoint() const {
  return evalPoint((m_interval.lowerLimit() + m_interval.upperLimit()) * 0.5);
}
OdGePoint3d OdGeLineSeg3dImpl::endPoint() const { return evalPoint(m_interval.upperLimit()); }

OdGeLineSeg3dImpl& OdGeLineSeg3dImpl::set(const OdGeCurve3d&, const OdGeCurve3d&, double&, double&, bool&) {
  notImplemented("OdGeLineSeg3dImpl::set");
  return *this;
}

OdGeLineSeg3dImpl& OdGeLineSeg3dImpl::set(const OdGeCurve3d&, const OdGePoint3d&, double&, bool&) {
  notImplemented("OdGeLineSeg3dImpl::set");
  return *this;
}

OdGeLineSeg3dImpl& OdGeLineSeg3dImpl::set(const OdGePoint3d& start, const OdGePoint3d& end) {
  return setPointAndVector(start, end - start);
}

OdGeLineSeg3dImpl& OdGeLineSeg3dImpl::setPointAndVector(const OdGePoint3d& point, const OdGeVector3d& vector) {
  m_basePoint = point;
  m_direction = vector;
  // Without this reset an earlier trim would still apply, and endPoint() would not be point +
  // vector.
  setInterval();
  return *this;
}
