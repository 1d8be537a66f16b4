/*
 * Gives surfaces their fallback behaviour: most geometric queries report themselves through
 * notImplemented and, if that returns, hand back a neutral value such as false, zero or a default
 * point. The kind queries, the reversed-normal flag and footPointOf work as they stand.
 * footPointOf is put together from the virtual paramOf and evalPoint, so a derived surface that
 * overrides both gets it without further code.
 */
#include "geometry/surfaces/OdGeSurfaceImpl.h"

bool OdGeSurfaceImpl::matchesKind(OdUInt32 kind) const {
  // Tests its own kind first and then asks the base class, so a derived surface that chains the
  // same way also answers to the kinds above it.
  return kind == OdGe::kSurface || OdGeEntity3dImpl::matchesKind(kind);
}
OdUInt32 OdGeSurfaceImpl::entityKind() const { return OdGe::kSurface; }

OdGeEntity3dImpl* OdGeSurfaceImpl::copy() const {
  notImplemented("OdGeSurfaceImpl::copy");
  return nullptr;
}

OdGeFlatPoint OdGeSurfaceImpl::paramOf(const OdGePoint3d&, const OdGeTolerance&) const {
  notImplemented("OdGeSurfaceImpl::paramOf");
  return OdGeFlatPoint();
}

bool OdGeSurfaceImpl::isOn(const OdGePoint3d&, OdGeFlatPoint&, const OdGeTolerance&) const {
  notImplemented("OdGeSurfaceImpl::isOn");
  return false;
}

OdGePoint3d OdGeSurfaceImpl::closestPointTo(const OdGePoint3d&, const OdGeTolerance&) const {
  notImplemented("OdGeSurfaceImpl::closestPointTo");
  return OdGePoint3d();
}

void OdGeSurfaceImpl::getClosestPointTo(const OdGePoint3d&, OdGePointOnSurface&, const OdGeTolerance&) const {
  notImplemented("OdGeSurfaceImpl::getClosestPointTo");
}

double OdGeSurfaceImpl::distanceTo(const OdGePoint3d&, const OdGeTolerance&) const {
  notImplemented("OdGeSurfaceImpl::distanceTo");
  return 0.0;
}

bool OdGeSurfaceImpl::normalIsReversed() const { return m_normalReversed; }

OdGeSurfaceImpl& OdGeSurfaceImpl::flipNormal() {
  // A toggle, so two calls restore the first state. Points and parameters are untouched here; a
  // derived class decides what the flag means for its normal, as the torus does through the sign
  // of its minor radius.
  m_normalReversed = !m_normalReversed;
  return *this;
}

void OdGeSurfaceImpl::getEnvelope(OdGeParamInterval&, OdGeParamInterval&) const {
  notImplemented("OdGeSurfaceImpl::getEnvelope");
}

bool OdGeSurfaceImpl::isClosedInU(const OdGeTolerance&) const {
  notImplemented("OdGeSurfaceImpl::isClosedInU");
  return false;
}

bool OdGeSurfaceImpl::isClosedInV(const OdGeTolerance&) const {
  notImplemented("OdGeSurfaceImpl::isClosedInV");
  return false;
}

OdGePoint3d OdGeSurfaceImpl::evalPoint(const OdGeFlatPoint&, int, OdGeVector3dArray&, OdGeVector3d&) const {
  notImplemented("OdGeSurfaceImpl::evalPoint");
  return OdGePoint3d();
}

OdGePoint3d OdGeSurfaceImpl::evalPoint(const OdGeFlatPoint&, int, OdGeVector3dArray&) const {
  notImplemented("OdGeSurfaceImpl::evalPoint");
  return OdGePoint3d();
}

OdGePoint3d OdGeSurfaceImpl::evalPoint(const OdGeFlatPoint&) const {
  notImplemented("OdGeSurfaceImpl::evalPoint");
  return OdGePoint3d();
}

bool OdGeSurfaceImpl::footPointOf(const OdGePoint3d& point, OdGePoint3d& result, const OdGeTolerance&) const {
  result = evalPoint(paramOf(point, geDefaultTolerance));
  return true;
}
