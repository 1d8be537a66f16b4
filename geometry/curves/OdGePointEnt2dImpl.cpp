/*
 * Supplies the defaults for a 2d point entity that has no coordinates: it identifies its kind,
 * compares unequal to everything, and leaves copying and the point value to derived classes.
 */
#include "geometry/curves/OdGePointEnt2dImpl.h"

bool OdGePointEnt2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kPointEnt2d || OdGeEntity2dImpl::matchesKind(kind);
}
OdUInt32 OdGePointEnt2dImpl::entityKind() const { return OdGe::kPointEnt2d; }

OdGeEntity2dImpl* OdGePointEnt2dImpl::copy() const {
  notImplemented("OdGePointEnt2dImpl::copy");
  return nullptr;
}

bool OdGePointEnt2dImpl::isEqualTo(const OdGeEntity2dImpl*, const OdGeTolerance&) const { return false; }

OdGeFlatPoint OdGePointEnt2dImpl::point2d() const {
  notImplemented("OdGePointEnt2dImpl::point2d");
  return OdGeFlatPoint();
}
