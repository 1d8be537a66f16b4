/*
 * Defines the unbounded plane from different inputs and intersects two such planes. The
 * constructors that take geometry delegate to the setters of the same shape. setThroughPoints()
 * works through setOriginAndAxes(), which derives the normal from the axes, while set() goes the
 * other way and derives the axes from the normal. On either path origin, axes and normal change
 * together.
 */
#include "geometry/surfaces/OdGePlaneImpl.h"

#include <cmath>

#include "geometry/curves/OdGeLine3d.h"
#include "geometry/surfaces/OdGePlane.h"

OdGePlaneImpl::OdGePlaneImpl() : OdGePlanarEntImpl(OdGePoint3d(0, 0, 0), geAxisX, geAxisY, geAxisZ) {}

OdGePlaneImpl::OdGePlaneImpl(const OdGePoint3d& point, const OdGeVector3d& normal) { set(point, normal); }

OdGePlaneImpl::OdGePlaneImpl(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third) {
  setThroughPoints(first, second, third);
}

OdGePlaneImpl::OdGePlaneImpl(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v) {
  setOriginAndAxes(origin, u, v);
}

// Accepts its own kind and then asks the base, so a plane also matches the kinds that
// OdGePlanarEntImpl accepts.
bool OdGePlaneImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kPlane || OdGePlanarEntImpl::matchesKind(kind);
}
OdUInt32 OdGePlaneImpl::entityKind() const { return OdGe::kPlane; }
OdGeEntity3dImpl* OdGePlaneImpl::copy() const { return new OdGePlaneImpl(*this); }

bool OdGePlaneImpl::intersectWith(const OdGePlanarEnt&, OdGeLineSeg3d&, const OdGeTolerance&) const {
  notImplemented("OdGePlaneImpl::intersectWith");
  return false;
}

bool OdGePlaneImpl::intersectWith(const OdGePlaneImpl* q, OdGeLine3d& line, const OdGeTolerance& tol) const {
  const OdGeVector3d dir = m_normal.crossProduct(q->m_normal);
  // Parallel planes, coincident ones included, give a negligible cross product, and line stays
  // untouched.
  if (dir.isNegligible(tol)) return false;
  // w lies in this plane at right angles to the common line, so walking along it from m_origin
  // must reach the other plane. For the xy plane and a plane through (5, 0, 0) with normal x, dir
  // is y, w is -x, the factor is 5 / -1 = -5 and the point is (5, 0, 0).
  const OdGeVector3d w = m_normal.crossProduct(dir).normal(geDefaultTolerance);
  const OdGePoint3d point = m_origin + w * ((q->m_origin - m_origin).dot(q->m_normal) / q->m_normal.dot(w));
  line.set(point, dir);
  return true;
}

OdGePlaneImpl& OdGePlaneImpl::setOriginAndAxes(const OdGePoint3d& origin, const OdGeVector3d& u,
                                               const OdGeVector3d& v) {
  m_origin = origin;
  m_uAxis = u;
  m_vAxis = v;
  // Both axes are normalised first so that their lengths do not affect the normal, while the
  // members keep the lengths given.
  m_normal = u.normal(geDefaultTolerance).crossProduct(v.normal(geDefaultTolerance));
  return *this;
}

OdGePlaneImpl& OdGePlaneImpl::setCoefficients(double a, double b, double c, double d) {
  const OdGeVector3d n(a, b, c);
  return set(OdGePoint3d(0, 0, 0) + n * d, n);
}

OdGePlaneImpl& OdGePlaneImpl::setThroughPoints(const OdGePoint3d& first, const OdGePoint3d& second,
                                               const OdGePoint3d& third) {
  return setOriginAndAxes(second, first - second, third - second);
}

OdGePlaneImpl& OdGePlaneImpl::set(const OdGePoint3d& point, const OdGeVector3d& normal) {
  m_origin = point;
  m_normal = normal.normal(geDefaultTolerance);
  // The u axis is the unnormalised perpendicular of the arbitrary-axis rule.
  const OdGeVector3d& n = m_normal;
  // Near the z axis the cross product of z with n shrinks towards zero, so y is crossed with n
  // instead. n = (0, 0, 1) gives u = (1, 0, 0), while n = (1, 0, 0) takes the other branch and
  // gives u = (0, 1, 0).
  if (std::fabs(n.x) < 1.0 / 64.0 && std::fabs(n.y) < 1.0 / 64.0)
    m_uAxis.set(n.z, 0.0, -n.x);
  else
    m_uAxis.set(-n.y, n.x, 0.0);
  m_vAxis = normal.crossProduct(m_uAxis);
  return *this;
}
