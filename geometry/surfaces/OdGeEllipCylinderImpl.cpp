/*
 * Maps between points and the (height, angle) parameters of an elliptical cylinder. set stores
 * frame, ranges and radii, paramOf turns a point into parameters, evalPoint turns parameters into
 * a point, and boundedFootPointOf chains the two. Both directions use the magnitude of the major
 * radius; its sign, together with m_normalReversed, picks the side of the normal.
 */
#include "geometry/surfaces/OdGeEllipCylinderImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/math/OdGeAxisFrame.h"
#include "platform/Turn.h"

OdGeEllipCylinderImpl::OdGeEllipCylinderImpl(double minorRadius, double majorRadius, const OdGePoint3d& origin,
                                             const OdGeVector3d& axis, const OdGeVector3d& majorAxis,
                                             const OdGeParamInterval& height, double startAngle, double endAngle) {
  set(minorRadius, majorRadius, origin, axis, majorAxis, height, startAngle, endAngle);
}

bool OdGeEllipCylinderImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kEllipCylinder || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGeEllipCylinderImpl::entityKind() const { return OdGe::kEllipCylinder; }
OdGeEntity3dImpl* OdGeEllipCylinderImpl::copy() const { return new OdGeEllipCylinderImpl(*this); }

// Dividing by the radii turns the ellipse into a unit circle, so both must be non-zero. With major
// 4 along x, minor 2 along y and the axis along z, the point (4, 2, 5) gives x = 1 and y = 1,
// hence u = 5 and v = pi/4.
OdGeFlatPoint OdGeEllipCylinderImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance&) const {
  const OdGeVector3d d = point - m_origin;
  const double u = d.dot(m_axis);
  // The base ellipse's own parameter of the point projected along the axis.
  const double x = d.dot(m_majorAxis) / std::fabs(m_majorRadius);
  const double y = d.dot(minorAxis()) / m_minorRadius;
  double v = std::atan2(y, x);
  if (v > std::numbers::pi) v -= kTurn;
  return OdGeFlatPoint(u, v);
}

void OdGeEllipCylinderImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  u = m_height;
  v = OdGeParamInterval(m_startAngle, m_endAngle, 1e-12);
}

bool OdGeEllipCylinderImpl::isClosedInU(const OdGeTolerance&) const { return false; }
bool OdGeEllipCylinderImpl::isClosedInV(const OdGeTolerance&) const {
  // The 1e-10 absorbs rounding in the two angles, so a span just short of kTurn still counts as
  // closed.
  return (m_endAngle - m_startAngle) - kTurn >= -1e-10;
}

OdGePoint3d OdGeEllipCylinderImpl::evalPoint(const OdGeFlatPoint& param) const {
  return m_origin + m_majorAxis * (std::fabs(m_majorRadius) * std::cos(param.y)) +
         minorAxis() * (m_minorRadius * std::sin(param.y)) + m_axis * param.x;
}

OdGePoint3d OdGeEllipCylinderImpl::evalPoint(const OdGeFlatPoint& param, int, OdGeVector3dArray& derivatives,
                                             OdGeVector3d& normal) const {
  const OdGePoint3d p = evalPoint(param);
  const OdGePoint3d q = m_origin + m_axis * param.x;
  // A negative radius and a reversed normal cancel out. A stored -4 without reversal makes this
  // false, and the vector then runs from the surface to the axis.
  const bool outward = m_normalReversed ? m_majorRadius < 0.0 : m_majorRadius >= 0.0;
  normal = odgeUnitOrZero(outward ? p - q : q - p);
  derivatives.eraseAll();
  return p;
}

bool OdGeEllipCylinderImpl::boundedFootPointOf(const OdGePoint3d& point, OdGePoint3d& result) const {
  // The point slides along its ray from the axis onto the ellipse, which is in general not the
  // nearest point: (4, 2, 5) in the example at paramOf goes to about (2.83, 1.41, 5). The angle is
  // not compared with the angle range.
  const OdGeFlatPoint uv = paramOf(point, geDefaultTolerance);
  if (!m_height.contains(uv.x)) return false;
  result = evalPoint(uv);
  return true;
}

void OdGeEllipCylinderImpl::set(double minorRadius, double majorRadius, const OdGePoint3d& origin,
                                const OdGeVector3d& axis, const OdGeVector3d& majorAxis,
                                const OdGeParamInterval& height, double startAngle, double endAngle) {
  m_origin = origin;
  m_minorRadius = std::fabs(minorRadius);
  const double major = std::fabs(majorRadius);
  // A new object holds 0.0, which counts as non-negative, so a first set with 4 stores -4 and a
  // second one 4. With m_normalReversed on, the old sign is kept instead.
  if (m_normalReversed)
    m_majorRadius = m_majorRadius < 0.0 ? -major : major;
  else
    m_majorRadius = m_majorRadius >= 0.0 ? -major : major;
  setHeightRange(height);
  odgeOrderedRange(startAngle, endAngle, m_startAngle, m_endAngle);
  m_majorAxis = majorAxis;
  // Takes the major axis stored just above, so that assignment must stay first.
  odgeAdjustAxisToReference(axis, m_majorAxis, m_axis);
}

void OdGeEllipCylinderImpl::setHeightRange(const OdGeParamInterval& height) { m_height = odgeOrderedInterval(height); }

void OdGeEllipCylinderImpl::assignOuterNormal(bool outer) {
  // Sets the sign outright rather than flipping it, so a repeated call changes nothing.
  m_majorRadius = outer ? std::fabs(m_majorRadius) : -std::fabs(m_majorRadius);
}
