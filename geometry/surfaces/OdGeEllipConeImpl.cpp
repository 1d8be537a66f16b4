/*
 * Implements an elliptical cone whose cross-section at height u is the base ellipse scaled
 * linearly, down to nothing at the apex. evalPoint builds a point from that scaled ellipse, and
 * paramOf recovers the height and the ellipse parameter. The apex is recomputed from the radius,
 * angle and frame whenever needed; the height limits, normals and foot points all depend on it.
 * Height clamping and normals use helpers shared with the circular cone.
 */
#include "geometry/surfaces/OdGeEllipConeImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/math/OdGeAxisFrame.h"
#include "geometry/surfaces/OdGeConeImpl.h"
#include "platform/Turn.h"

OdGeEllipConeImpl::OdGeEllipConeImpl(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter,
                                     double minorRadius, double majorRadius, const OdGeVector3d& axis,
                                     const OdGeVector3d& majorAxis, const OdGeParamInterval& height, double startAngle,
                                     double endAngle) {
  set(cosAngle, sinAngle, baseCenter, minorRadius, majorRadius, axis, majorAxis, height, startAngle, endAngle);
}

bool OdGeEllipConeImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kEllipCone || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGeEllipConeImpl::entityKind() const { return OdGe::kEllipCone; }
OdGeEntity3dImpl* OdGeEllipConeImpl::copy() const { return new OdGeEllipConeImpl(*this); }

OdGePoint3d OdGeEllipConeImpl::apexPoint() const {
  // Major radius 3 with cosine 0.8 and sine 0.6 puts the apex 4 below the base centre. The sine
  // must not be zero.
  return m_base - m_axis * (m_majorRadius * std::fabs(m_cos) / m_sin);
}

OdGeFlatPoint OdGeEllipConeImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance&) const {
  const OdGeVector3d d = point - m_base;
  const double u = d.dot(m_axis);
  if (point.isEqualTo(m_base, geDefaultTolerance)) return OdGeFlatPoint(u, 0.0);
  // Dividing by the radii yields the ellipse parameter that evalPoint expects, not the geometric
  // angle: with radii 4 and 2, components 2.83 and 1.41 give pi/4. The base radii serve at any
  // height, since both radii shrink in the same ratio.
  double v = std::atan2(d.dot(minorAxis()) / m_minorRadius, d.dot(m_majorAxis) / m_majorRadius);
  if (v > std::numbers::pi) v -= kTurn;
  if (v < -std::numbers::pi) v += kTurn;
  return OdGeFlatPoint(u, v);
}

void OdGeEllipConeImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  // u is already a length here, so the interval needs no scaling, unlike the cylinder's.
  u = m_height;
  v = OdGeParamInterval(m_startAngle, m_endAngle, 1e-12);
}

bool OdGeEllipConeImpl::isClosedInU(const OdGeTolerance&) const { return false; }
bool OdGeEllipConeImpl::isClosedInV(const OdGeTolerance&) const { return m_endAngle - m_startAngle >= kTurn; }

OdGePoint3d OdGeEllipConeImpl::evalPoint(const OdGeFlatPoint& param) const {
  const OdGePoint3d centre = m_base + m_axis * param.x;
  // The slope uses the absolute cosine, so orientation does not alter the shape. With radius 3,
  // sine 0.6 and cosine 0.8, u = -4 gives 0, the apex.
  const double major = m_majorRadius + param.x * m_sin / std::fabs(m_cos);
  if (std::fabs(major) <= 1e-10) return centre;
  const double minor = major * m_minorRadius / m_majorRadius;
  return centre + m_majorAxis * (major * std::cos(param.y)) + minorAxis() * (minor * std::sin(param.y));
}

OdGePoint3d OdGeEllipConeImpl::evalPoint(const OdGeFlatPoint& param, int, OdGeVector3dArray& derivatives,
                                         OdGeVector3d& normal) const {
  const OdGePoint3d p = evalPoint(param);
  normal = odgeConeNormal(p, apexPoint(), m_base, m_axis, hasOuterNormal());
  // No derivatives are computed, whatever order is asked for; clearing the array keeps old entries
  // from passing as results.
  derivatives.eraseAll();
  return p;
}

// Picks the generator matching the point's radial direction and projects the point onto it. Height
// and angle limits are not consulted. Points on the axis fail, except the apex, which is its own
// foot.
bool OdGeEllipConeImpl::footPointOf(const OdGePoint3d& point, OdGePoint3d& result, const OdGeTolerance&) const {
  const OdGePoint3d apex = apexPoint();
  if (point.isEqualTo(apex, geDefaultTolerance)) {
    result = point;
    return true;
  }
  const OdGeVector3d d = point - apex;
  OdGeVector3d w = d - m_axis * d.dot(m_axis);
  if (w.isNegligible(geDefaultTolerance)) return false;
  w.makeUnitLength(geDefaultTolerance);
  // n points opposite to minorAxis(), but b is measured along the same n, so the sign cancels in
  // q.
  const OdGeVector3d n = odgeUnitOrZero(m_majorAxis.crossProduct(m_axis));
  double a = w.dot(m_majorAxis), b = w.dot(n);
  // Beyond the apex a generator continues on the opposite side of the axis, so the base point is
  // taken from the mirrored direction.
  if (d.dot(m_axis) < 0.0) {
    a = -a;
    b = -b;
  }
  const OdGePoint3d q = m_base + m_majorAxis * (a * m_majorRadius) + n * (b * m_minorRadius);
  const OdGeVector3d g = odgeUnitOrZero(q - apex);
  result = apex + g * g.dot(d);
  return true;
}

void OdGeEllipConeImpl::set(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double minorRadius,
                            double majorRadius, const OdGeVector3d& axis, const OdGeVector3d& majorAxis,
                            const OdGeParamInterval& height, double startAngle, double endAngle) {
  m_cos = cosAngle;
  m_sin = sinAngle;
  m_minorRadius = minorRadius;
  m_majorRadius = majorRadius;
  m_base = baseCenter;
  odgeOrderedRange(startAngle, endAngle, m_startAngle, m_endAngle);
  m_majorAxis = majorAxis;
  odgeAdjustAxisToReference(axis, m_majorAxis, m_axis);
  // Must come last: the limits depend on the apex, which needs the base, axis, major radius and
  // angle already stored.
  setHeightRange(height);
}

void OdGeEllipConeImpl::setHeightRange(const OdGeParamInterval& height) {
  // Passes the apex height as a signed distance from the base. With the apex at -4, an unbounded
  // interval becomes -4 to 0.
  odgeConeHeightRange(height, (apexPoint() - m_base).dot(m_axis), m_height);
}
