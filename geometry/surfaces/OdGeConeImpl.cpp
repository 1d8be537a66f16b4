#include "geometry/surfaces/OdGeConeImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/math/OdGeAxisFrame.h"
#include "platform/Turn.h"

void odgeConeHeightRange(const OdGeParamInterval& given, double h, OdGeParamInterval& height) {
  if (!given.isBoundedBelow() && !given.isBoundedAbove() && given.tolerance() == 1e-12 && given.lowerLimit() == 0.0 &&
      given.upperLimit() == 0.0) {
    height = OdGeParamInterval(std::fmin(h, 0.0), std::fmax(h, 0.0), 1e-12);
    return;
  }
  if (!given.hasBothBounds()) return;
  double lo = given.lowerLimit(), hi = given.upperLimit();
  if (h < 0.0) {
    if (lo < h) lo = h;
    if (hi < h) hi = h;
  } else {
    if (lo > h) lo = h;
    if (hi > h) hi = h;
  }
  height = given;
  height.setBounds(hi < lo ? hi : lo, hi < lo ? lo : hi);
}

OdGeVector3d odgeConeNormal(const OdGePoint3d& point, const OdGePoint3d& apex, const OdGePoint3d& base,
                            const OdGeVector3d& axis, bool outer) {
  if (point.isEqualTo(apex, geDefaultTolerance)) return axis;
  const OdGeVector3d n = odgeUnitOrZero((point - apex).crossProduct(base - apex));
  OdGeVector3d normal = n.crossProduct(apex - point);
  if (!outer) normal.negate();
  return odgeUnitOrZero(normal);
}

OdGeConeImpl::OdGeConeImpl(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double radius,
                           const OdGeVector3d& axis, const OdGeVector3d& refAxis, const OdGeParamInterval& height,
                           double startAngle, double endAngle) {
  setFull(cosAngle, sinAngle, baseCenter, radius, axis, refAxis, height, startAngle, endAngle);
}

bool OdGeConeImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kCone || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGeConeImpl::entityKind() const { return OdGe::kCone; }
OdGeEntity3dImpl* OdGeConeImpl::copy() const { return new OdGeConeImpl(*this); }

bool OdGeConeImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const OdGeConeImpl& o = *static_cast<const OdGeConeImpl*>(other);
  const double t = tol.pointTolerance;
  return std::fabs(m_sin - o.m_sin) <= t && std::fabs(m_cos - o.m_cos) <= t && std::fabs(m_radius - o.m_radius) <= t &&
         std::fabs(m_startAngle - o.m_startAngle) <= t && std::fabs(m_endAngle - o.m_endAngle) <= t &&
         std::fabs(m_height.lowerLimit() - o.m_height.lowerLimit()) <= t &&
         std::fabs(m_height.upperLimit() - o.m_height.upperLimit()) <= t && m_axis.isEqualTo(o.m_axis, tol) &&
         m_refAxis.isEqualTo(o.m_refAxis, tol) && m_base.isEqualTo(o.m_base, tol);
}

OdGeVector3d OdGeConeImpl::radialDirection(double v) const {
  return m_refAxis * std::cos(v) + m_axis.crossProduct(m_refAxis) * std::sin(v);
}

double OdGeConeImpl::angleOfRadial(const OdGeVector3d& q, const OdGeTolerance& tol) const {
  if (q.isNegligible(tol)) return 0.0;
  double v = m_refAxis.angleAround(q, m_axis);
  if (v > std::numbers::pi) v -= kTurn;
  return v;
}

OdGeFlatPoint OdGeConeImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  const double a = (point - m_base).dot(m_axis);
  const double u = a / m_radius / m_cos;
  const double f = u * m_sin + 1.0;
  if (std::fabs(f) <= 1e-10) return OdGeFlatPoint(u, 0.0);
  const OdGeVector3d q = ((point - m_base) / m_radius - m_axis * (u * m_cos)) / f;
  return OdGeFlatPoint(u, angleOfRadial(q, tol));
}

void OdGeConeImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  const double scale = m_radius * m_cos;
  double lo = m_height.isBoundedBelow() ? m_height.lowerLimit() / scale : 0.0;
  double hi = m_height.isBoundedAbove() ? m_height.upperLimit() / scale : 0.0;
  if (!m_height.hasBothBounds()) lo = hi = 0.0;
  u = OdGeParamInterval(std::fmin(lo, hi), std::fmax(lo, hi), 1e-12);
  v = OdGeParamInterval(m_startAngle, m_endAngle, 1e-12);
}

bool OdGeConeImpl::isClosedInU(const OdGeTolerance&) const { return false; }
bool OdGeConeImpl::isClosedInV(const OdGeTolerance&) const { return isFullTurn(); }

OdGePoint3d OdGeConeImpl::evalPoint(const OdGeFlatPoint& param) const {
  const OdGeVector3d dir = radialDirection(param.y);
  return m_base + dir * m_radius + (dir * m_sin + m_axis * m_cos) * (param.x * m_radius);
}

OdGePoint3d OdGeConeImpl::evalPoint(const OdGeFlatPoint& param, int, OdGeVector3dArray& derivatives,
                                    OdGeVector3d& normal) const {
  const OdGePoint3d p = evalPoint(param);
  normal = odgeConeNormal(p, apexPoint(), m_base, m_axis, hasOuterNormal());
  derivatives.eraseAll();
  return p;
}

bool OdGeConeImpl::footPointOf(const OdGePoint3d& point, OdGePoint3d& result, const OdGeTolerance&) const {
  const OdGePoint3d apex = apexPoint();
  if (point.isEqualTo(apex, geDefaultTolerance)) {
    result = point;
    return true;
  }
  const OdGeFlatPoint uv = paramOf(point, geDefaultTolerance);
  OdGeVector3d g = evalPoint(uv) - apex;
  if (g.isNegligible(geDefaultTolerance)) {
    const double v = angleOfRadial((point - m_base) / m_radius, geDefaultTolerance);
    g = evalPoint(OdGeFlatPoint(0.0, v)) - apex;
  }
  g.makeUnitLength(geDefaultTolerance);
  const double t = (point - apex).dot(g);
  if (t < 0.0) return false;
  result = apex + g * t;
  return true;
}

double OdGeConeImpl::radiusValue() const { return m_radius; }
OdGePoint3d OdGeConeImpl::originPoint() const { return m_base; }
void OdGeConeImpl::angleRange(double& start, double& end) const {
  start = m_startAngle;
  end = m_endAngle;
}
double OdGeConeImpl::halfAngle() const { return std::asin(m_sin); }
void OdGeConeImpl::halfAngleCosSin(double& cosAngle, double& sinAngle) const {
  cosAngle = m_cos;
  sinAngle = m_sin;
}
OdGeParamInterval OdGeConeImpl::heightRange() const { return m_height; }
double OdGeConeImpl::heightForParameter(double u) const { return m_radius * u * m_cos; }
OdGeVector3d OdGeConeImpl::symmetryAxis() const { return m_axis; }
OdGeVector3d OdGeConeImpl::referenceAxis() const { return m_refAxis; }
OdGePoint3d OdGeConeImpl::apexPoint() const { return m_base - m_axis * (m_radius * m_cos / m_sin); }
bool OdGeConeImpl::isFullTurn() const { return m_endAngle - m_startAngle >= kTurn; }
bool OdGeConeImpl::hasOuterNormal() const { return m_normalReversed ? m_cos < 0.0 : m_cos >= 0.0; }

OdGeConeImpl& OdGeConeImpl::setRadiusValue(double radius) {
  m_radius = std::fabs(radius);
  return *this;
}
OdGeConeImpl& OdGeConeImpl::setAngleRange(double a, double b) {
  odgeOrderedRange(a, b, m_startAngle, m_endAngle);
  return *this;
}
OdGeConeImpl& OdGeConeImpl::setHeightRange(const OdGeParamInterval& height) {
  odgeConeHeightRange(height, -(m_radius * m_cos / m_sin), m_height);
  return *this;
}

OdGeConeImpl& OdGeConeImpl::setFull(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double radius,
                                    const OdGeVector3d& axis, const OdGeVector3d& refAxis,
                                    const OdGeParamInterval& height, double startAngle, double endAngle) {
  m_cos = cosAngle;
  m_sin = sinAngle;
  m_base = baseCenter;
  setRadiusValue(radius);
  setHeightRange(height);
  setAngleRange(startAngle, endAngle);
  m_refAxis = refAxis;
  odgeAdjustAxisToReference(axis, m_refAxis, m_axis);
  return *this;
}

OdGeConeImpl& OdGeConeImpl::setByAxis(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double radius,
                                      const OdGeVector3d& axis) {
  return setFull(cosAngle, sinAngle, baseCenter, radius, axis, axis.perpendicular(), OdGeParamInterval(1e-12),
                 -std::numbers::pi, std::numbers::pi);
}

bool OdGeConeImpl::intersectWith(const OdGeLinearEnt3dImpl*, int&, OdGePoint3d&, OdGePoint3d&,
                                 const OdGeTolerance&) const {
  notImplemented("OdGeConeImpl::intersectWith");
  return false;
}
