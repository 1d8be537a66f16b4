/*
 * Computes torus geometry from an embedded major circle, which carries the v range, and a tube of
 * the minor radius swept along it. Evaluation finds the tube centre at v on the circle, then steps
 * around the tube by u; paramOf runs the same path backwards. Both take the origin of u from
 * tubeDirection and must keep doing so to stay inverse to each other. Line intersection solves a
 * quartic in the torus's own frame and passes its roots through paramOf to apply the angle ranges.
 */
#include "geometry/surfaces/OdGeTorusImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/math/OdGeAxisFrame.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/math/OdGePolynomialRoots.h"
#include "platform/Turn.h"

namespace {
// An absolute band on the difference of the two radii, not scaled by their size. Within it the
// radii count as equal.
constexpr double kShapeBand = 1e-10;
}  // namespace

// The u members default to an empty range (0, 0), so the full turn has to be set here for the tube
// and for the circle.
OdGeTorusImpl::OdGeTorusImpl() : m_uStart(-std::numbers::pi), m_uEnd(std::numbers::pi) {
  m_majorCircle.setStartEndAngles(-std::numbers::pi, std::numbers::pi);
}

OdGeTorusImpl::OdGeTorusImpl(double majorRadius, double minorRadius, const OdGePoint3d& center,
                             const OdGeVector3d& axis) {
  setByAxis(majorRadius, minorRadius, center, axis);
}

bool OdGeTorusImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kTorus || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGeTorusImpl::entityKind() const { return OdGe::kTorus; }
OdGeEntity3dImpl* OdGeTorusImpl::copy() const { return new OdGeTorusImpl(*this); }

bool OdGeTorusImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  // Requires the very same kind, which also makes the cast below valid.
  if (!other || other->entityKind() != entityKind()) return false;
  const OdGeTorusImpl& o = *static_cast<const OdGeTorusImpl*>(other);
  // One tolerance serves the radius and the u angles. The stored radii are compared with their
  // signs, so 0.5 and -0.5 differ by 1 and are not equal.
  const double t = tol.pointTolerance;
  return m_majorCircle.isEqualTo(&o.m_majorCircle, tol) && std::fabs(m_minorRadius - o.m_minorRadius) <= t &&
         std::fabs(m_uStart - o.m_uStart) <= t && std::fabs(m_uEnd - o.m_uEnd) <= t;
}

// Gives the direction of u = 0 at a tube centre: away from the torus centre, or towards it on an
// inner spindle. The vector is as long as the circle's radius, not a unit vector.
OdGeVector3d OdGeTorusImpl::tubeDirection(const OdGePoint3d& onMajorCircle) const {
  OdGeVector3d d = onMajorCircle - m_majorCircle.center();
  if (isInnerSpindle()) d.negate();
  return d;
}

OdGeFlatPoint OdGeTorusImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  // v must come first, because the tube circle that yields u exists only at a given v.
  const double v = m_majorCircle.paramOf(point, tol);
  const OdGePoint3d c = m_majorCircle.evalPoint(v);
  const OdGeVector3d d = tubeDirection(c);
  // With axis d x normal and reference d, the tube angle grows from d towards the torus normal,
  // which matches the cosine and sine terms of evalPoint. Swapping the cross product would negate
  // u.
  const OdGeCircArc3dImpl tube(c, d.crossProduct(m_majorCircle.normal()), d, std::fabs(m_minorRadius), m_uStart,
                               m_uEnd);
  return OdGeFlatPoint(tube.paramOf(point, tol), v);
}

void OdGeTorusImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  u = OdGeParamInterval(m_uStart, m_uEnd, 1e-12);
  v = OdGeParamInterval(m_majorCircle.angleAtStart(), m_majorCircle.angleAtEnd(), 1e-12);
}

bool OdGeTorusImpl::isClosedInU(const OdGeTolerance& tol) const {
  // Judged by the span alone, wherever the range starts. A range with end below start is not
  // closed.
  return m_uEnd - m_uStart > kTurn - tol.vectorTolerance;
}
bool OdGeTorusImpl::isClosedInV(const OdGeTolerance& tol) const {
  return m_majorCircle.angleAtEnd() - m_majorCircle.angleAtStart() > kTurn - tol.vectorTolerance;
}

OdGePoint3d OdGeTorusImpl::evalPoint(const OdGeFlatPoint& param) const {
  const OdGePoint3d c = m_majorCircle.evalPoint(param.y);
  OdGeVector3d d = tubeDirection(c);
  // Without this the tube offset would be scaled by the major radius as well. With radii 1 and
  // 0.5, u = 0 lies 1.5 from the centre and u = pi lies 0.5 from it.
  d.makeUnitLength(geDefaultTolerance);
  return c + (d * std::cos(param.x) + m_majorCircle.normal() * std::sin(param.x)) * std::fabs(m_minorRadius);
}

OdGePoint3d OdGeTorusImpl::evalPoint(const OdGeFlatPoint& param, int, OdGeVector3dArray& derivatives,
                                     OdGeVector3d& normal) const {
  const OdGePoint3d p = evalPoint(param);
  const OdGePoint3d c = m_majorCircle.evalPoint(param.y);
  // p - c points out of the tube. The sign of the minor radius affects only this choice, since
  // evalPoint places the point with the absolute value.
  normal = odgeUnitOrZero(hasOuterNormal() ? p - c : c - p);
  derivatives.eraseAll();
  return p;
}

double OdGeTorusImpl::majorRadiusValue() const { return m_majorCircle.radius(); }
double OdGeTorusImpl::minorRadiusValue() const { return m_normalReversed ? -m_minorRadius : m_minorRadius; }
void OdGeTorusImpl::angleRangeInU(double& start, double& end) const {
  start = m_uStart;
  end = m_uEnd;
}
void OdGeTorusImpl::angleRangeInV(double& start, double& end) const {
  start = m_majorCircle.angleAtStart();
  end = m_majorCircle.angleAtEnd();
}
OdGePoint3d OdGeTorusImpl::centerPoint() const { return m_majorCircle.center(); }
OdGeVector3d OdGeTorusImpl::symmetryAxis() const { return m_majorCircle.normal(); }
OdGeVector3d OdGeTorusImpl::referenceAxis() const { return m_majorCircle.referenceVector(); }
// A negative stored radius and a set flag cancel out: -0.5 with the normal reversed reads as 0.5,
// so the normal points outwards. Zero counts as outward.
bool OdGeTorusImpl::hasOuterNormal() const { return minorRadiusValue() >= 0.0; }

OdGeTorusImpl& OdGeTorusImpl::setMajorRadiusValue(double radius) {
  m_majorCircle.setRadius(radius);
  return *this;
}
OdGeTorusImpl& OdGeTorusImpl::setMinorRadiusValue(double radius) {
  // Stored without regard to the flag, so while the normal is reversed a value of 0.5 set here
  // reads back as -0.5 from minorRadiusValue.
  m_minorRadius = radius;
  return *this;
}
OdGeTorusImpl& OdGeTorusImpl::setAngleRangeInU(double start, double end) {
  m_uStart = start;
  m_uEnd = end;
  return *this;
}
OdGeTorusImpl& OdGeTorusImpl::setAngleRangeInV(double start, double end) {
  m_majorCircle.setStartEndAngles(start, end);
  return *this;
}

OdGeTorusImpl& OdGeTorusImpl::setFull(double majorRadius, double minorRadius, const OdGePoint3d& center,
                                      const OdGeVector3d& axis, const OdGeVector3d& refAxis, double uStart, double uEnd,
                                      double vStart, double vEnd) {
  m_majorCircle.set(center, axis, refAxis, majorRadius, vStart, vEnd);
  m_minorRadius = minorRadius;
  return setAngleRangeInU(uStart, uEnd);
}

OdGeTorusImpl& OdGeTorusImpl::setByAxis(double majorRadius, double minorRadius, const OdGePoint3d& center,
                                        const OdGeVector3d& axis) {
  m_majorCircle.set(center, axis, majorRadius);
  m_minorRadius = minorRadius;
  // Set after the circle's own set call, so that the full turn holds whatever range that call
  // leaves.
  m_majorCircle.setStartEndAngles(-std::numbers::pi, std::numbers::pi);
  return setAngleRangeInU(-std::numbers::pi, std::numbers::pi);
}

bool OdGeTorusImpl::intersectWith(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                                  OdGePoint3d& p3, OdGePoint3d& p4, const OdGeTolerance& tol) const {
  // Outputs are cleared before the null test, so a call without a line still leaves zero points
  // and defined values.
  count = 0;
  p1 = p2 = p3 = p4 = OdGePoint3d();
  if (!line) return false;
  const OdGePoint3d centre = m_majorCircle.center();
  // The line is moved into a frame with the torus centre as origin and its axis as z, where the
  // torus equation has its simple form.
  const OdGeVector3d xAxis = odgeUnitOrZero(m_majorCircle.referenceVector());
  const OdGeVector3d zAxis = odgeUnitOrZero(m_majorCircle.normal());
  const OdGeVector3d yAxis = zAxis.crossProduct(xAxis);
  const OdGeVector3d rel = line->basePoint() - centre;
  const OdGeVector3d dir = line->storedDirection();
  const OdGeVector3d p(rel.dot(xAxis), rel.dot(yAxis), rel.dot(zAxis));
  const OdGeVector3d d(dir.dot(xAxis), dir.dot(yAxis), dir.dot(zAxis));
  const double R = majorRadiusValue(), r = m_minorRadius;
  // In this frame a point q lies on the torus when (|q|^2 - (r^2 + R^2))^2 = 4R^2(r^2 - z^2).
  // Putting q = p + t d gives a quartic in t, whose coefficients are appended from the constant
  // term up. The direction need not have unit length, as dd carries its square. Example: R = 1, r
  // = 0.5 and the x axis as line give k = -1.25 and t^4 - 2.5t^2 + 0.5625 = 0, so t is 1.5, 0.5,
  // -0.5 and -1.5.
  const double k = p.dot(p) - (r * r + R * R);
  const double pd = p.dot(d), dd = d.dot(d);
  OdGeDoubleArray coefficients;
  coefficients.append(k * k - 4.0 * R * R * (r * r - p.z * p.z));
  coefficients.append(8.0 * R * R * d.z * p.z + 4.0 * pd * k);
  coefficients.append(2.0 * dd * k + 4.0 * pd * pd + 4.0 * R * R * d.z * d.z);
  coefficients.append(4.0 * dd * pd);
  coefficients.append(dd * dd);
  OdGeDoubleArray roots;
  polynomialRoots(coefficients, roots);

  // Ordered by fmin and fmax, because the setters accept a start above the end.
  OdGeParamInterval uRange(std::fmin(m_uStart, m_uEnd), std::fmax(m_uStart, m_uEnd), tol.vectorTolerance);
  OdGeParamInterval vRange;
  m_majorCircle.getInterval(vRange);
  // paramOf may return an angle one turn away from the stored range. For a range (pi, 3pi), the
  // angle -pi/2 is accepted as 3pi/2.
  auto inRange = [](const OdGeParamInterval& range, double a) {
    return range.contains(a) || range.contains(a + kTurn) || range.contains(a - kTurn);
  };
  OdGePoint3d* outputs[4] = {&p1, &p2, &p3, &p4};
  for (const double t : roots) {
    if (count == 4) break;
    const OdGeVector3d local = d * t + p;
    const OdGePoint3d world = centre + xAxis * local.x + yAxis * local.y + zAxis * local.z;
    const OdGeFlatPoint uv = paramOf(world, tol);
    // The quartic treats the line as infinite and the torus as complete, so each root must pass
    // both angle ranges and the line's own isOn, which can reject points beyond a bounded line's
    // ends.
    if (inRange(uRange, uv.x) && inRange(vRange, uv.y) && line->isOn(world, tol)) *outputs[count++] = world;
  }
  return count > 0;
}

bool OdGeTorusImpl::isInnerSpindle() const {
  const double major = majorRadiusValue();
  // Needs a negative major radius. The band lets equal sizes through: -1 with 1 is an inner
  // spindle and a horn at once.
  return major < 0.0 && std::fabs(minorRadiusValue()) + kShapeBand > std::fabs(major);
}
bool OdGeTorusImpl::isOuterSpindle() const {
  const double major = majorRadiusValue();
  // Strict and without a band, so equal radii such as 1 and 1 are a horn but not an outer spindle.
  return std::fabs(minorRadiusValue()) > major && major > 0.0;
}
bool OdGeTorusImpl::isHornShape() const {
  return std::fabs(std::fabs(majorRadiusValue()) - std::fabs(minorRadiusValue())) <= kShapeBand;
}
bool OdGeTorusImpl::isRingShape() const {
  // Works on absolute values, so a major radius of -1 with minor 0.5 still counts as a ring.
  return std::fabs(minorRadiusValue()) + kShapeBand < std::fabs(majorRadiusValue());
}
bool OdGeTorusImpl::isNotPlainRing() const {
  const double minor = minorRadiusValue();
  // True for a minor radius that is negative or within the band of zero, and for a tube that
  // reaches the axis. Any negative major radius also gives true, as the right side is then below
  // zero.
  return minor - kShapeBand < 0.0 || std::fabs(minor) + kShapeBand > majorRadiusValue();
}
bool OdGeTorusImpl::isRingShapeAgain() const { return isRingShape(); }
