#include "geometry/entity/OdGeEntity3d.h"

#include "geometry/entity/OdGeEntity3dImpl.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"

OdGeEntity3d::OdGeEntity3d(const OdGeEntity3d& other) : m_pImpl(nullptr) {
  if (other.m_pImpl) m_pImpl = other.m_pImpl->copy();
}

OdGeEntity3d::~OdGeEntity3d() { delete m_pImpl; }

OdGeEntity3dImpl* OdGeEntity3d::impl() const {
  if (!m_pImpl) throw OdError(eNullObjectPointer);
  return m_pImpl;
}

void OdGeEntity3d::attachImpl(OdGeEntity3dImpl* newImpl) {
  if (m_pImpl && m_pImpl != newImpl) delete m_pImpl;
  m_pImpl = newImpl;
}

OdGeEntity3d* OdGeEntity3d::adoptImpl(OdGeEntity3dImpl* newImpl) {
  if (!newImpl) return nullptr;
  OdGeEntity3d* handle = new OdGeEntity3d();
  handle->m_pImpl = newImpl;
  return handle;
}

void* allocateOrThrow(std::size_t size) { return kitAllocOrThrow(size); }

void* OdGeEntity3d::operator new(std::size_t size) { return allocateOrThrow(size); }
void OdGeEntity3d::operator delete(void* block) { freeMemory(block); }

bool OdGeEntity3d::matchesKind(OdUInt32 kind) const { return impl()->matchesKind(kind); }
OdUInt32 OdGeEntity3d::entityKind() const { return impl()->entityKind(); }

OdGeEntity3d* OdGeEntity3d::copy() const {
  OdGeEntity3dImpl* c = impl()->copy();
  if (!c) return nullptr;
  try {
    return adoptImpl(c);
  } catch (...) {
    delete c;
    throw;
  }
}

bool OdGeEntity3d::isEqualTo(const OdGeEntity3d& other, const OdGeTolerance& tol) const {
  OdGeEntity3dImpl* a = impl();
  OdGeEntity3dImpl* b = other.impl();
  if (a->entityKind() != b->entityKind()) return false;
  return a->isEqualTo(b, tol);
}

OdGeEntity3d& OdGeEntity3d::transformBy(const OdGeMatrix3d& m) {
  impl()->transformBy(m);
  return *this;
}

OdGeEntity3d& OdGeEntity3d::moveBy(const OdGeVector3d& v) {
  impl()->moveBy(v);
  return *this;
}

OdGeEntity3d& OdGeEntity3d::rotateAbout(double angle, const OdGeVector3d& axis, const OdGePoint3d& basePoint) {
  impl()->rotateAbout(angle, axis, basePoint);
  return *this;
}

OdGeEntity3d& OdGeEntity3d::reflectIn(const OdGePlane& plane) {
  impl()->reflectIn(plane);
  return *this;
}

OdGeEntity3d& OdGeEntity3d::scaleAbout(double factor, const OdGePoint3d& basePoint) {
  impl()->scaleAbout(factor, basePoint);
  return *this;
}

bool OdGeEntity3d::isOn(const OdGePoint3d& point, const OdGeTolerance& tol) const { return impl()->isOn(point, tol); }

OdGeEntity3d& OdGeEntity3d::operator=(const OdGeEntity3d& other) {
  if (this == &other) return *this;
  OdGeEntity3dImpl* c = other.impl()->copy();
  if (m_pImpl != c) delete m_pImpl;
  m_pImpl = c;
  return *this;
}
