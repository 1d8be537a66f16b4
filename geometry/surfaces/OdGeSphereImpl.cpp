/*
 * Computes sphere patches from a centre, a radius and two axes. Evaluation turns latitude and
 * longitude into a point, and paramOf undoes this in a local frame built from the same axes, so
 * the sign of the third axis must stay the same in both. Simple construction runs through
 * assignRadiusAndCenter into assignAll, which fills every field declared in this class. The signed
 * radius matters only for the direction of the normal; distances use its absolute value or its
 * square.
 */
#include "geometry/surfaces/OdGeSphereImpl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "platform/Turn.h"

namespace {}

OdGeSphereImpl::OdGeSphereImpl() { assignRadiusAndCenter(1.0, OdGePoint3d(0, 0, 0)); }
OdGeSphereImpl::OdGeSphereImpl(double radius, const OdGePoint3d& center) { assignRadiusAndCenter(radius, center); }

bool OdGeSphereImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kSphere || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGeSphereImpl::entityKind() const { return OdGe::kSphere; }

// Assignment also carries over the base-class state, such as the reversed normal. The caller
// receives a new object.
OdGeEntity3dImpl* OdGeSphereImpl::copy() const {
  OdGeSphereImpl* result = new OdGeSphereImpl();
  *result = *this;
  return result;
}

bool OdGeSphereImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const OdGeSphereImpl* s = static_cast<const OdGeSphereImpl*>(other);
  // One tolerance serves for lengths and angles alike. Ranges are compared as numbers, so
  // longitudes 0 to 2 pi and -pi to pi count as different although they cover the same sphere.
  const double t = tol.equalPoint();
  return std::fabs(m_radius - s->m_radius) <= t && std::fabs(m_latitudeStart - s->m_latitudeStart) <= t &&
         std::fabs(m_latitudeEnd - s->m_latitudeEnd) <= t && std::fabs(m_longitudeStart - s->m_longitudeStart) <= t &&
         std::fabs(m_longitudeEnd - s->m_longitudeEnd) <= t && m_center.isEqualTo(s->m_center, tol) &&
         m_northAxis.isEqualTo(s->m_northAxis, tol) && m_referenceAxis.isEqualTo(s->m_referenceAxis, tol);
}

// Works for points off the sphere too: the point is moved into the local frame and scaled to unit
// length, so only its direction from the centre counts. The patch's own ranges are not consulted,
// so the answer may lie outside them.
OdGeFlatPoint OdGeSphereImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance&) const {
  const OdGeVector3d third = m_referenceAxis.crossProduct(m_northAxis);
  OdGeMatrix3d frame;
  frame.setFromAxes(m_center, m_referenceAxis, m_northAxis, third);
  OdGePoint3d local = point;
  local.transformBy(frame.inverse());
  OdGeVector3d q = local.asVector();
  q.makeUnitLength(geDefaultTolerance);
  // Guard asin against rounding just past the poles.
  const double u = std::asin(std::clamp(q.y, -1.0, 1.0));
  const double w = std::sqrt(q.x * q.x + q.z * q.z);
  double v = 0.0;
  // On the axis through the poles the longitude is undefined and the division by w would fail, so
  // v stays 0.
  if (w > 1e-10) {
    // acos gives only 0 to pi, so the sign comes from z. With the default axes the point (0, 0,
    // -1) has a = pi/2 and z < 0, giving v = pi/2, which evalPoint maps back to the same point. On
    // the seam at (-1, 0, 0), a becomes -pi and is negated, so v is +pi.
    double a = std::acos(std::clamp(q.x / w, -1.0, 1.0));
    if (a >= std::numbers::pi - 1e-10) a -= kTurn;
    v = q.z < -1e-10 ? a : -a;
  }
  return OdGeFlatPoint(u, v);
}

void OdGeSphereImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  u = OdGeParamInterval(m_latitudeStart, m_latitudeEnd, 1e-12);
  v = OdGeParamInterval(m_longitudeStart, m_longitudeEnd, 1e-12);
}

// Latitude runs from pole to pole and does not come back to its start.
bool OdGeSphereImpl::isClosedInU(const OdGeTolerance&) const { return false; }
// The tolerance is ignored: a range even slightly short of a full turn is open.
bool OdGeSphereImpl::isClosedInV(const OdGeTolerance&) const { return m_longitudeEnd - m_longitudeStart >= kTurn; }

OdGePoint3d OdGeSphereImpl::evalPoint(const OdGeFlatPoint& param, int, OdGeVector3dArray& derivatives,
                                      OdGeVector3d& normal) const {
  const OdGePoint3d p = evalPoint(param);
  derivatives.setLogicalLength(0);
  normal = hasOuterNormal() ? (p - m_center) : (m_center - p);
  normal.makeUnitLength(geDefaultTolerance);
  return p;
}

OdGePoint3d OdGeSphereImpl::evalPoint(const OdGeFlatPoint& param) const {
  // A negative radius only turns the normal, so the size is taken without its sign. The third axis
  // is subtracted below, to match the sign choice in paramOf.
  const double r = std::fabs(m_radius);
  const double u = param.x;
  const double v = param.y;
  const OdGeVector3d third = m_referenceAxis.crossProduct(m_northAxis);
  return m_center + m_referenceAxis * (r * std::cos(u) * std::cos(v)) + m_northAxis * (r * std::sin(u)) -
         third * (r * std::cos(u) * std::sin(v));
}

// The reversal flag and a negative stored radius cancel out: -3 with the flag set reads as 3, an
// outward normal.
double OdGeSphereImpl::signedRadius() const { return m_normalReversed ? -m_radius : m_radius; }
OdGePoint3d OdGeSphereImpl::sphereCenter() const { return m_center; }
void OdGeSphereImpl::latitudeRange(double& start, double& end) const {
  start = m_latitudeStart;
  end = m_latitudeEnd;
}
void OdGeSphereImpl::longitudeRange(double& start, double& end) const {
  start = m_longitudeStart;
  end = m_longitudeEnd;
}
OdGeVector3d OdGeSphereImpl::northAxisDirection() const { return m_northAxis; }
OdGeVector3d OdGeSphereImpl::referenceAxisDirection() const { return m_referenceAxis; }
// The absolute radius keeps the north pole on the north axis side even when the normal points
// inwards.
OdGePoint3d OdGeSphereImpl::northPolePoint() const { return m_center + m_northAxis * std::fabs(m_radius); }
OdGePoint3d OdGeSphereImpl::southPolePoint() const { return m_center - m_northAxis * std::fabs(m_radius); }
bool OdGeSphereImpl::hasOuterNormal() const { return signedRadius() > 0.0; }
bool OdGeSphereImpl::isClosedSurface(const OdGeTolerance& tol) const { return isClosedInV(tol); }

OdGeSphereImpl& OdGeSphereImpl::assignRadius(double radius) {
  m_radius = radius;
  return *this;
}
// Stored as given, neither sorted nor clamped; the same holds for the longitudes.
OdGeSphereImpl& OdGeSphereImpl::assignLatitudeRange(double start, double end) {
  m_latitudeStart = start;
  m_latitudeEnd = end;
  return *this;
}
OdGeSphereImpl& OdGeSphereImpl::assignLongitudeRange(double start, double end) {
  m_longitudeStart = start;
  m_longitudeEnd = end;
  return *this;
}

OdGeSphereImpl& OdGeSphereImpl::assignAll(double radius, const OdGePoint3d& center, const OdGeVector3d& northAxis,
                                          const OdGeVector3d& referenceAxis, double latitudeStart, double latitudeEnd,
                                          double longitudeStart, double longitudeEnd) {
  m_radius = radius;
  m_center = center;
  // Both axes are scaled to unit length but not made perpendicular. The caller must pass
  // perpendicular ones, or evaluated points would leave the sphere.
  m_northAxis = northAxis;
  m_northAxis.makeUnitLength(geDefaultTolerance);
  m_referenceAxis = referenceAxis;
  m_referenceAxis.makeUnitLength(geDefaultTolerance);
  assignLatitudeRange(latitudeStart, latitudeEnd);
  assignLongitudeRange(longitudeStart, longitudeEnd);
  return *this;
}

OdGeSphereImpl& OdGeSphereImpl::assignRadiusAndCenter(double radius, const OdGePoint3d& center) {
  return assignAll(radius, center, OdGeVector3d(0, 1, 0), OdGeVector3d(1, 0, 0), -std::numbers::pi / 2,
                   std::numbers::pi / 2, -std::numbers::pi, std::numbers::pi);
}

// Solves for the distance along the line, which needs d to be of unit length. The whole sphere and
// the unbounded line are used; the angular ranges play no part. Example: radius 5 at the origin,
// base (3, 0, -10), direction +z gives e = -10, disc = 100 - (109 - 25) = 16 and s = 4, so the
// points are (3, 0, 4) and (3, 0, -4).
bool OdGeSphereImpl::intersectWithLine(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& first,
                                       OdGePoint3d& second, const OdGeTolerance& tol) const {
  count = 0;
  const OdGePoint3d p0 = line->basePoint();
  const OdGeVector3d d = line->direction();
  const OdGeVector3d w = p0 - m_center;
  const double e = d.dot(w);
  const double r = signedRadius();
  const double disc = e * e - (w.dot(w) - r * r);
  if (disc <= -tol.equalPoint()) return false;
  // A tangent line: disc, the square of half the chord, is nearly zero or slightly negative, so
  // the root is skipped and the line's nearest point to the centre is returned.
  if (std::fabs(disc) <= tol.equalPoint()) {
    count = 1;
    first = p0 - d * e;
    return true;
  }
  const double s = std::sqrt(disc);
  count = 2;
  first = p0 + d * (s - e);
  second = p0 + d * (-e - s);
  return true;
}
