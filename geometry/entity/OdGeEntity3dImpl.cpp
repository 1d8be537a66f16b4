#include "geometry/entity/OdGeEntity3dImpl.h"

#include "geometry/entity/OdError_GeNotImplemted.h"

void OdGeEntity3dImpl::notImplemented(const char* qualifiedMethod) const {
  geReportNotImplemented(qualifiedMethod, entityKind());
}

bool OdGeEntity3dImpl::matchesKind(OdUInt32 kind) const { return kind == OdGe::kEntity3d; }
OdUInt32 OdGeEntity3dImpl::entityKind() const { return OdGe::kEntity3d; }

OdGeEntity3dImpl* OdGeEntity3dImpl::copy() const {
  notImplemented("OdGeEntity3dImpl::copy");
  return nullptr;
}

bool OdGeEntity3dImpl::isEqualTo(const OdGeEntity3dImpl*, const OdGeTolerance&) const {
  notImplemented("OdGeEntity3dImpl::isEqualTo");
  return false;
}

OdGeEntity3dImpl& OdGeEntity3dImpl::transformBy(const OdGeMatrix3d&) {
  notImplemented("OdGeEntity3dImpl::transformBy");
  return *this;
}

OdGeEntity3dImpl& OdGeEntity3dImpl::moveBy(const OdGeVector3d& v) {
  return transformBy(OdGeMatrix3d::makeTranslationMatrix(v));
}

OdGeEntity3dImpl& OdGeEntity3dImpl::rotateAbout(double angle, const OdGeVector3d& axis, const OdGePoint3d& base) {
  return transformBy(OdGeMatrix3d::makeRotationMatrix(angle, axis, base));
}

OdGeEntity3dImpl& OdGeEntity3dImpl::reflectIn(const OdGePlane& plane) {
  return transformBy(OdGeMatrix3d::makeReflectionInPlane(plane));
}

OdGeEntity3dImpl& OdGeEntity3dImpl::scaleAbout(double factor, const OdGePoint3d& base) {
  return transformBy(OdGeMatrix3d::makeUniformScaling(factor, base));
}

bool OdGeEntity3dImpl::isOn(const OdGePoint3d&, const OdGeTolerance&) const {
  notImplemented("OdGeEntity3dImpl::isOn");
  return false;
}
