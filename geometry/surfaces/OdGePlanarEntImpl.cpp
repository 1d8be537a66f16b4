/*
 * Computes on a plane held as an origin, two axes and a separate normal. Parameters scale the
 * axes, while distances, feet and coefficients go through the normal, which must have unit length
 * for them to be true lengths. The point queries treat the plane as unbounded; the envelope is
 * only stored, copied and returned.
 */
#include "geometry/surfaces/OdGePlanarEntImpl.h"

#include <cmath>

#include "geometry/surfaces/OdGePlanarEnt.h"
#include "runtime/errors/OdResult.h"

OdGePlanarEntImpl& OdGePlanarEntImpl::operator=(const OdGePlanarEntImpl& other) {
  if (this == &other) return *this;
  OdGeSurfaceImpl::operator=(other);
  m_origin = other.m_origin;
  m_uAxis = other.m_uAxis;
  m_vAxis = other.m_vAxis;
  m_normal = other.m_normal;
  m_uEnvelope = other.m_uEnvelope;
  m_vEnvelope = other.m_vEnvelope;
  return *this;
}

bool OdGePlanarEntImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kPlanarEnt || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGePlanarEntImpl::entityKind() const { return OdGe::kPlanarEnt; }

OdGeEntity3dImpl* OdGePlanarEntImpl::copy() const {
  notImplemented("OdGePlanarEntImpl::copy");
  return nullptr;
}

// Compares the stored frame, not the point set: the same plane with another origin or turned axes
// is unequal here, though isCoplanarTo accepts it. The kind check must come before the cast.
bool OdGePlanarEntImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const auto* o = static_cast<const OdGePlanarEntImpl*>(other);
  return m_origin.isEqualTo(o->m_origin, tol) && m_uAxis.isEqualTo(o->m_uAxis, tol) &&
         m_vAxis.isEqualTo(o->m_vAxis, tol) && m_normal.isEqualTo(o->m_normal, tol);
}

OdGeEntity3dImpl& OdGePlanarEntImpl::transformBy(const OdGeMatrix3d& m) {
  m_origin.transformBy(m);
  m_uAxis.transformBy(m);
  m_vAxis.transformBy(m);
  // Rebuilt from the moved axes, because uneven scaling or shear would leave a directly
  // transformed normal no longer perpendicular to the plane.
  m_normal = m_uAxis.crossProduct(m_vAxis).normal(geDefaultTolerance);
  return *this;
}

bool OdGePlanarEntImpl::isOn(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return std::fabs(signedDistanceOf(point)) <= tol.pointTolerance;
}

// Dividing by the squared length undoes the axis scale: with a u axis of length 2, a point 4 along
// it gives 8 / 4 = 2, and evalPoint turns 2 back into 4. The projections are independent, so this
// round trip needs perpendicular, non-zero axes.
OdGeFlatPoint OdGePlanarEntImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance&) const {
  const OdGeVector3d w = point - m_origin;
  return OdGeFlatPoint(w.dot(m_uAxis) / m_uAxis.lengthSqrd(), w.dot(m_vAxis) / m_vAxis.lengthSqrd());
}

bool OdGePlanarEntImpl::normalIsReversed() const {
  return m_normal != m_uAxis.crossProduct(m_vAxis).normal(geDefaultTolerance);
}

// Leaves the axes alone, so normalIsReversed can detect the flip by comparing with their cross
// product. Signed distances and coefficients change sign; foot points do not, since the normal
// enters them twice.
OdGeSurfaceImpl& OdGePlanarEntImpl::flipNormal() {
  m_normal.negate();
  return *this;
}

void OdGePlanarEntImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  u = m_uEnvelope;
  v = m_vEnvelope;
}

bool OdGePlanarEntImpl::isClosedInU(const OdGeTolerance&) const { return false; }
bool OdGePlanarEntImpl::isClosedInV(const OdGeTolerance&) const { return false; }

OdGePoint3d OdGePlanarEntImpl::evalPoint(const OdGeFlatPoint& param, int, OdGeVector3dArray& derivatives,
                                         OdGeVector3d& normal) const {
  OdGeVector3d n = m_normal;
  if (normalIsReversed()) n.negate();
  const double len = n.length();
  if (len > 0.0) n = n / len;
  normal = n;
  derivatives.eraseAll();
  return evalPoint(param);
}

OdGePoint3d OdGePlanarEntImpl::evalPoint(const OdGeFlatPoint& param) const {
  return m_origin + m_uAxis * param.x + m_vAxis * param.y;
}

bool OdGePlanarEntImpl::footPointOf(const OdGePoint3d& point, OdGePoint3d& result, const OdGeTolerance&) const {
  result = point + m_normal * (m_origin - point).dot(m_normal);
  return true;
}

OdGePoint3d OdGePlanarEntImpl::closestPointToPlanar(const OdGePlanarEntImpl* q, OdGePoint3d& pointOnOther,
                                                    const OdGeTolerance& tol) const {
  double a, b, c, dn, qa, qb, qc, dm;
  getCoefficients(a, b, c, dn);
  q->getCoefficients(qa, qb, qc, dm);
  const OdGeVector3d n(a, b, c), mv(qa, qb, qc);
  const double e = n.dot(n), l = mv.dot(mv), bb = n.dot(mv);
  const double m = e * l - bb * bb;
  // For unit normals m is the squared sine of the angle between the planes. Above the limit they
  // cross, and p is the point of the common line nearest the world origin, so it serves both
  // planes. For x = 2 and y = 3, dn = -2, dm = -3 and m = 1 give s = -2, r = -3 and p = (2, 3, 0).
  if (std::fabs(m) > tol.pointTolerance) {
    const double s = (l * dn - bb * dm) / m;
    const double r = (e * dm - bb * dn) / m;
    const OdGePoint3d p = OdGePoint3d() - (n * s + mv * r);
    pointOnOther = p;
    return p;
  }
  // With nearly parallel normals the division by m is unusable, so the answer pairs one plane's
  // origin with its foot on the other.
  const double A = std::fabs(signedDistanceOf(q->m_origin));
  const double t = A - std::fabs(q->signedDistanceOf(m_origin));
  if (t < -tol.pointTolerance) {
    q->footPointOf(m_origin, pointOnOther);
    return m_origin;
  }
  pointOnOther = q->m_origin;
  OdGePoint3d foot;
  footPointOf(q->m_origin, foot);
  return foot;
}

bool OdGePlanarEntImpl::isParallelTo(const OdGePlanarEntImpl* other, const OdGeTolerance& tol) const {
  return m_normal.isParallelTo(other->m_normal, tol);
}

bool OdGePlanarEntImpl::isPerpendicularTo(const OdGePlanarEnt& other, const OdGeTolerance& tol) const {
  return m_normal.isPerpendicularTo(other.normal(), tol);
}

bool OdGePlanarEntImpl::isCoplanarTo(const OdGePlanarEnt& other, const OdGeTolerance& tol) const {
  return m_normal.isParallelTo(other.normal(), tol) &&
         std::fabs(signedDistanceOf(other.originPoint())) <= tol.pointTolerance;
}

void OdGePlanarEntImpl::getAxisPoints(OdGePoint3d& onU, OdGePoint3d& origin, OdGePoint3d& onV) const {
  onU = m_origin + m_uAxis;
  origin = m_origin;
  onV = m_origin + m_vAxis;
}

void OdGePlanarEntImpl::getOriginAndAxes(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const {
  origin = m_origin;
  u = m_uAxis;
  v = m_vAxis;
}

OdGePoint3d OdGePlanarEntImpl::originPoint() const { return m_origin; }
OdGeVector3d OdGePlanarEntImpl::normal() const { return m_normal; }

// Chosen so that ax + by + cz + d equals signedDistanceOf: origin (0, 0, 5) with normal +z gives d
// = -5, and a point at z = 7 yields 2.
void OdGePlanarEntImpl::getCoefficients(double& a, double& b, double& c, double& d) const {
  a = m_normal.x;
  b = m_normal.y;
  c = m_normal.z;
  d = -m_normal.dot(m_origin.asVector());
}

// The second axis comes from the normal, not from m_vAxis, so the frame stays right-handed with
// the normal; after a flip it points away from v.
void OdGePlanarEntImpl::getCoordSystem(OdGePoint3d& origin, OdGeVector3d& axis1, OdGeVector3d& axis2) const {
  origin = m_origin;
  axis1 = m_uAxis.normal(geDefaultTolerance);
  axis2 = m_normal.crossProduct(axis1);
}

void OdGePlanarEntImpl::setEnvelope(const OdGeParamInterval& u, const OdGeParamInterval& v) {
  m_uEnvelope = u;
  m_vEnvelope = v;
}

double OdGePlanarEntImpl::signedDistanceOf(const OdGePoint3d& point) const { return (point - m_origin).dot(m_normal); }

bool OdGePlanarEntImpl::projectAlong(const OdGePoint3d& p, const OdGeVector3d& dir, OdGePoint3d& result,
                                     const OdGeTolerance& tol) const {
  const double d = m_normal.dot(dir);
  // A direction nearly within the plane has no usable hit, and result is left untouched. The test
  // depends on the length of dir, so a very short direction is also refused.
  if (std::fabs(d) < tol.vectorTolerance) return false;
  // The factor may be negative, so planes behind the point are reached too. From (0, 0, 4) along
  // (1, 0, -2) onto z = 0 it is -4 / -2 = 2, giving (2, 0, 0).
  result = p + dir * ((m_origin - p).dot(m_normal) / d);
  return true;
}
