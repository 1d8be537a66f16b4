/*
 * Implements the abstract level of 3d point entities and the position, which stores one point.
 * Callers can read through pointValue, which forwards to the virtual point3d, so a subclass
 * overrides one method to serve both.
 */
#include "geometry/curves/OdGePointEnt3dImpl.h"

bool OdGePointEnt3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kPointEnt3d || OdGeEntity3dImpl::matchesKind(kind);
}
OdUInt32 OdGePointEnt3dImpl::entityKind() const { return OdGe::kPointEnt3d; }

OdGeEntity3dImpl* OdGePointEnt3dImpl::copy() const {
  notImplemented("OdGePointEnt3dImpl::copy");
  return nullptr;
}

OdGePoint3d& OdGePointEnt3dImpl::point3d(OdGePoint3d& result) const {
  notImplemented("OdGePointEnt3dImpl::point3d");
  // The output is set to the origin, so the caller's variable does not keep an old value if
  // control gets this far.
  result.set(0, 0, 0);
  return result;
}

OdGePoint3d& OdGePointEnt3dImpl::pointValue(OdGePoint3d& result) const { return point3d(result); }

bool OdGePosition3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kPosition3d || OdGePointEnt3dImpl::matchesKind(kind);
}
OdUInt32 OdGePosition3dImpl::entityKind() const { return OdGe::kPosition3d; }
OdGeEntity3dImpl* OdGePosition3dImpl::copy() const { return new OdGePosition3dImpl(*this); }

bool OdGePosition3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  // Rejects null and other kinds first, because the cast below relies on the kind.
  if (!other || other->entityKind() != entityKind()) return false;
  return m_point.isEqualTo(static_cast<const OdGePosition3dImpl*>(other)->m_point, tol);
}

OdGePoint3d& OdGePosition3dImpl::point3d(OdGePoint3d& result) const {
  result = m_point;
  return result;
}

OdGePosition3dImpl& OdGePosition3dImpl::set(double x, double y, double z) {
  m_point.set(x, y, z);
  return *this;
}

OdGePosition3dImpl& OdGePosition3dImpl::set(const OdGePoint3d& point) {
  m_point = point;
  return *this;
}
