/*
 * Implements a circular cylinder from an origin, an axis, a reference axis and a signed radius.
 * Sizes use the magnitude of the radius, while its sign only takes part in choosing the normal's
 * side. paramOf and evalPoint are inverses on the surface: u is height divided by radius, v the
 * angle from the reference axis. The height interval is kept in length units, so code that starts
 * from u multiplies by the radius before testing against it. Construction and setByAxis both go
 * through setFull.
 */
#include "geometry/surfaces/OdGeCylinderImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/math/OdGeAxisFrame.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "platform/Turn.h"

OdGeCylinderImpl::OdGeCylinderImpl(double radius, const OdGePoint3d& origin, const OdGeVector3d& axis,
                                   const OdGeVector3d& refAxis, const OdGeParamInterval& height, double startAngle,
                                   double endAngle) {
  setFull(radius, origin, axis, refAxis, height, startAngle, endAngle);
}

bool OdGeCylinderImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kCylinder || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGeCylinderImpl::entityKind() const { return OdGe::kCylinder; }
OdGeEntity3dImpl* OdGeCylinderImpl::copy() const { return new OdGeCylinderImpl(*this); }

bool OdGeCylinderImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  // The kind must match before the downcast below is valid.
  if (!other || other->entityKind() != entityKind()) return false;
  const OdGeCylinderImpl& o = *static_cast<const OdGeCylinderImpl*>(other);
  const double t = tol.pointTolerance;
  // Radii are compared with their sign, so two cylinders of equal size with opposite signs differ.
  // Angles are compared as stored: 0 to a full turn does not equal minus half a turn to half a
  // turn.
  return std::fabs(m_radius - o.m_radius) <= t && std::fabs(m_startAngle - o.m_startAngle) <= t &&
         std::fabs(m_endAngle - o.m_endAngle) <= t && std::fabs(m_height.lowerLimit() - o.m_height.lowerLimit()) <= t &&
         std::fabs(m_height.upperLimit() - o.m_height.upperLimit()) <= t &&
         m_axis.isEqualTo(o.m_axis, geDefaultTolerance) && m_refAxis.isEqualTo(o.m_refAxis, geDefaultTolerance) &&
         m_origin.isEqualTo(o.m_origin, geDefaultTolerance);
}

// Splits the offset from the origin into a part along the axis and a radial rest. With radius 2, a
// point at height 6 gets u = 3. The radius must not be zero. A point on the axis has no radial
// direction and gets angle 0.
OdGeFlatPoint OdGeCylinderImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance&) const {
  const OdGeVector3d d = point - m_origin;
  const double h = d.dot(m_axis);
  const OdGeVector3d r = d - m_axis * h;
  const double u = h / std::fabs(m_radius);
  double a = 0.0;
  const double rl = r.length();
  if (rl > 0.0) {
    const double c = m_refAxis.dot(r) / rl;
    // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN, hence the
    // clamping.
    a = c > 1.0 ? 0.0 : (c < -1.0 ? std::numbers::pi : std::acos(c));
  }
  // acos cannot tell the two sides of the reference axis apart, so the cross product decides. At
  // three quarters of a turn acos gives pi/2, this line makes it 3pi/2, and the next one brings it
  // to -pi/2.
  if (m_refAxis.crossProduct(r).dot(m_axis) < -1e-10) a = kTurn - a;
  if (a > std::numbers::pi) a -= kTurn;
  return OdGeFlatPoint(u, a);
}

void OdGeCylinderImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  const double r = std::fabs(m_radius);
  // Heights become u values by dividing by the radius: heights 0 to 10 with radius 2 give u from 0
  // to 5. If either bound is missing, u is reported as unbounded.
  if (m_height.hasBothBounds())
    u = OdGeParamInterval(m_height.lowerLimit() / r, m_height.upperLimit() / r, 1e-12);
  else
    u = OdGeParamInterval(1e-12);
  v = OdGeParamInterval(m_startAngle, m_endAngle, 1e-12);
}

bool OdGeCylinderImpl::isClosedInU(const OdGeTolerance&) const { return false; }
bool OdGeCylinderImpl::isClosedInV(const OdGeTolerance& tol) const { return isFullTurn(tol); }

// Unit length only while the axis and the reference axis are perpendicular unit vectors; evalPoint
// relies on this to land at the right radius.
OdGeVector3d OdGeCylinderImpl::radialDirection(double v) const {
  return m_refAxis * std::cos(v) + m_axis.crossProduct(m_refAxis) * std::sin(v);
}

OdGePoint3d OdGeCylinderImpl::evalPoint(const OdGeFlatPoint& param) const {
  const double r = std::fabs(m_radius);
  // The radius scales the axial term too, because u counts in radii: u = 3 with radius 2 moves 6
  // along the axis and 2 outwards.
  return m_origin + (m_axis * param.x + radialDirection(param.y)) * r;
}

OdGePoint3d OdGeCylinderImpl::evalPoint(const OdGeFlatPoint& param, int, OdGeVector3dArray&,
                                        OdGeVector3d& normal) const {
  OdGeVector3d n = radialDirection(param.y) * std::fabs(m_radius);
  if (!hasOuterNormal()) n.negate();
  normal = odgeUnitOrZero(n);
  return evalPoint(param);
}

bool OdGeCylinderImpl::footPointOf(const OdGePoint3d& point, OdGePoint3d& result, const OdGeTolerance&) const {
  const OdGeVector3d d = point - m_origin;
  const double h = d.dot(m_axis);
  // h is a length, like the stored interval, so it is tested directly and not as a u value.
  if (!m_height.contains(h)) return false;
  OdGeVector3d r = d - m_axis * h;
  // On the axis every direction is equally near, so there is no single foot point.
  if (r.isNegligible(geDefaultTolerance)) return false;
  r.makeUnitLength(geDefaultTolerance);
  result = m_origin + m_axis * h + r * std::fabs(m_radius);
  return true;
}

double OdGeCylinderImpl::radiusValue() const { return std::fabs(m_radius); }
OdGePoint3d OdGeCylinderImpl::originPoint() const { return m_origin; }
void OdGeCylinderImpl::angleRange(double& start, double& end) const {
  start = m_startAngle;
  end = m_endAngle;
}
OdGeParamInterval OdGeCylinderImpl::heightRange() const { return m_height; }
double OdGeCylinderImpl::heightForParameter(double u) const { return std::fabs(m_radius) * u; }
OdGeVector3d OdGeCylinderImpl::symmetryAxis() const { return m_axis; }
OdGeVector3d OdGeCylinderImpl::referenceAxis() const { return m_refAxis; }
// The flag inverts the meaning of the sign: radius -2 gives an inner normal without it and an
// outer one with it.
bool OdGeCylinderImpl::hasOuterNormal() const { return m_normalReversed ? m_radius < 0.0 : m_radius >= 0.0; }
// The small slack lets a range that falls just short of a turn through rounding still count as
// closed.
bool OdGeCylinderImpl::isFullTurn(const OdGeTolerance&) const { return (m_endAngle - m_startAngle) - kTurn >= -1e-10; }

OdGeCylinderImpl& OdGeCylinderImpl::setRadiusValue(double radius) {
  // The sign of the argument is dropped: with -2 held, passing 5 or -5 stores -5. Switching sides
  // takes assignOuterNormal.
  m_radius = m_radius < 0.0 ? -std::fabs(radius) : std::fabs(radius);
  return *this;
}
OdGeCylinderImpl& OdGeCylinderImpl::setAngleRange(double a, double b) {
  odgeOrderedRange(a, b, m_startAngle, m_endAngle);
  return *this;
}
OdGeCylinderImpl& OdGeCylinderImpl::setHeightRange(const OdGeParamInterval& height) {
  m_height = odgeOrderedInterval(height);
  return *this;
}

OdGeCylinderImpl& OdGeCylinderImpl::setFull(double radius, const OdGePoint3d& origin, const OdGeVector3d& axis,
                                            const OdGeVector3d& refAxis, const OdGeParamInterval& height,
                                            double startAngle, double endAngle) {
  m_origin = origin;
  setRadiusValue(radius);
  setHeightRange(height);
  setAngleRange(startAngle, endAngle);
  m_refAxis = refAxis;
  // Needs m_refAxis stored first, since the axis is adjusted against it.
  odgeAdjustAxisToReference(axis, m_refAxis, m_axis);
  return *this;
}

OdGeCylinderImpl& OdGeCylinderImpl::setByAxis(double radius, const OdGePoint3d& origin, const OdGeVector3d& axis) {
  // These exact limits are the ones intersectWith recognises as a full turn.
  return setFull(radius, origin, axis, axis.perpendicular(), OdGeParamInterval(1e-12), -std::numbers::pi,
                 std::numbers::pi);
}

void OdGeCylinderImpl::assignOuterNormal(bool outer) { m_radius = outer ? std::fabs(m_radius) : -std::fabs(m_radius); }

// Solves for the line in the cylinder's own frame, then keeps the solutions that pass the height,
// angle and line tests. Returns true if at least one point is kept; unused outputs stay at the
// default point.
bool OdGeCylinderImpl::intersectWith(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& first,
                                     OdGePoint3d& second, const OdGeTolerance& tol) const {
  count = 0;
  first = second = OdGePoint3d();
  if (!line) return false;
  const OdGeVector3d d = line->storedDirection();
  const OdGePoint3d p0 = line->basePoint();
  const OdGeVector3d xAxis = m_refAxis;
  const OdGeVector3d yAxis = odgeUnitOrZero(m_axis.crossProduct(m_refAxis));
  const OdGeVector3d& zAxis = m_axis;
  const double dl = d.length();
  if (!(dl > 0.0)) return false;
  // w is the unit direction in frame coordinates, while k turns a distance along it into a
  // multiple of the stored direction d, which need not have unit length.
  OdGeVector3d w = odgeUnitOrZero(OdGeVector3d(d.dot(xAxis), d.dot(yAxis), d.dot(zAxis)));
  const double k = 1.0 / dl;
  const OdGeVector3d rel = p0 - m_origin;
  const double e = rel.dot(xAxis), f = rel.dot(yAxis), t = rel.dot(zAxis);
  const double rr = m_radius * m_radius;
  OdGeParamInterval angles(m_startAngle, m_endAngle, 1e-12);
  // For the full range the angle test is lifted, so rounding at the seam cannot reject a point.
  if (m_startAngle == -std::numbers::pi && m_endAngle == std::numbers::pi) angles = OdGeParamInterval(1e-12);
  OdGePoint3d* outputs[2] = {&first, &second};
  auto accept = [&](const OdGePoint3d& candidate) {
    // isOn applies the line entity's own test to the point; accepted points fill first, then
    // second.
    if (count < 2 && line->isOn(candidate, tol)) *outputs[count++] = candidate;
  };

  // Near-parallel lines are handled apart because c below would approach zero and is a divisor.
  if (std::fabs(w.z) >= 1.0 - tol.vectorTolerance) {
    // Along the axis: the line lies in the surface or misses it; its ends are the height's bounds.
    if (e * e + f * f != rr || !m_height.hasBothBounds()) return false;
    // With lower bound 0, t = 5 and d of length 2 along the axis, the factor is -5 * 0.5 = -2.5,
    // which moves the point back by 5.
    const OdGePoint3d low = p0 + d * ((m_height.lowerLimit() - t) * k / w.z);
    // Both ends lie on the same generator, so one angle test serves for both.
    if (!angles.contains(paramOf(low).y)) return false;
    accept(low);
    accept(p0 + d * ((m_height.upperLimit() - t) * k / w.z));
    return count > 0;
  }
  const double c = w.x * w.x + w.y * w.y;
  const double b = e * w.x + f * w.y;
  // Quadratic c*s*s + 2*b*s + (e*e + f*f - rr) = 0 with the factor 2 cancelled. For radius 5, a
  // start at (-10, 3) and direction x: c = 1, b = -10, disc = 16, so s is 6 or 14 and x is -4 or
  // 4.
  const double disc = b * b - c * (e * e + f * f - rr);
  double params[2];
  int n = 0;
  // A discriminant within the tolerance of zero, on either side, counts as a tangent line with one
  // point.
  if (disc < -tol.pointTolerance) return false;
  if (disc > tol.pointTolerance) {
    params[n++] = (-b - std::sqrt(disc)) / c * k;
    params[n++] = (-b + std::sqrt(disc)) / c * k;
  } else {
    params[n++] = -b / c * k;
  }
  const double r = std::fabs(m_radius);
  for (int i = 0; i < n; ++i) {
    const OdGePoint3d candidate = p0 + d * params[i];
    const OdGeFlatPoint uv = paramOf(candidate);
    // u is turned back into a height before it meets the stored interval.
    if (m_height.contains(uv.x * r) && angles.contains(uv.y)) accept(candidate);
  }
  return count > 0;
}
