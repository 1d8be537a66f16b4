/*
 * Gives 2d entities value behaviour over a polymorphic implementation: the handle owns one
 * OdGeEntity2dImpl, copies it through its virtual copy and deletes it. Calls on the handle go
 * through impl(), which throws for an empty handle, and then to the implementation. The base
 * implementation reports operations that a derived class has not supplied.
 */
#include "geometry/entity/OdGeEntity2d.h"

#include "geometry/entity/OdError_GeNotImplemted.h"
#include "geometry/entity/OdGeEntity2dImpl.h"
#include "geometry/entity/OdGeEntity3d.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"

// entityKind is virtual, so the report names the kind of the actual object, not the base.
void OdGeEntity2dImpl::notImplemented(const char* qualifiedMethod) const {
  geReportNotImplemented(qualifiedMethod, entityKind());
}

// Ends the chain of matchesKind calls that derived classes pass upwards.
bool OdGeEntity2dImpl::matchesKind(OdUInt32 kind) const { return kind == OdGe::kEntity2d; }
OdUInt32 OdGeEntity2dImpl::entityKind() const { return OdGe::kEntity2d; }
OdGeEntity2dImpl* OdGeEntity2dImpl::copy() const {
  notImplemented("OdGeEntity2dImpl::copy");
  // Reached only if the error hook returns, so callers of copy must cope with null.
  return nullptr;
}
bool OdGeEntity2dImpl::isEqualTo(const OdGeEntity2dImpl*, const OdGeTolerance&) const { return false; }
OdGeEntity2dImpl& OdGeEntity2dImpl::transformBy(const OdGeFlatMatrix&) {
  notImplemented("OdGeEntity2dImpl::transformBy");
  return *this;
}
// Moving, rotating and scaling each build a matrix and go through the virtual transformBy, so a
// class that overrides transformBy gets all three.
OdGeEntity2dImpl& OdGeEntity2dImpl::moveBy(const OdGeFlatVector& v) {
  OdGeFlatMatrix m;
  return transformBy(m.setToTranslation(v));
}
OdGeEntity2dImpl& OdGeEntity2dImpl::rotateAbout(double angle, const OdGeFlatPoint& basePoint) {
  return transformBy(OdGeFlatMatrix::rotationAbout(angle, basePoint));
}
OdGeEntity2dImpl& OdGeEntity2dImpl::scaleAbout(double factor, const OdGeFlatPoint& basePoint) {
  return transformBy(OdGeFlatMatrix::makeScaling(factor, basePoint));
}
bool OdGeEntity2dImpl::isOn(const OdGeFlatPoint&, const OdGeTolerance&) const {
  notImplemented("OdGeEntity2dImpl::isOn");
  return false;
}

// Copying an empty handle gives an empty handle, whereas assigning from one throws.
OdGeEntity2d::OdGeEntity2d(const OdGeEntity2d& other) : m_pImpl(nullptr) {
  if (other.m_pImpl) m_pImpl = other.m_pImpl->copy();
}
OdGeEntity2d::~OdGeEntity2d() { delete m_pImpl; }

OdGeEntity2dImpl* OdGeEntity2d::impl() const {
  if (!m_pImpl) throw OdError(eNullObjectPointer);
  return m_pImpl;
}

// Takes ownership of newImpl and deletes the previous implementation. Attaching the pointer
// already held is harmless, as it is not deleted.
void OdGeEntity2d::attachImpl(OdGeEntity2dImpl* newImpl) {
  if (m_pImpl && m_pImpl != newImpl) delete m_pImpl;
  m_pImpl = newImpl;
}

// Ownership passes to the new handle only on success; if allocating the handle throws, the caller
// still owns newImpl.
OdGeEntity2d* OdGeEntity2d::adoptImpl(OdGeEntity2dImpl* newImpl) {
  if (!newImpl) return nullptr;
  OdGeEntity2d* handle = new OdGeEntity2d();
  handle->m_pImpl = newImpl;
  return handle;
}

void* OdGeEntity2d::operator new(std::size_t size) { return allocateOrThrow(size); }
void OdGeEntity2d::operator delete(void* block) { freeMemory(block); }

bool OdGeEntity2d::matchesKind(OdUInt32 kind) const { return impl()->matchesKind(kind); }
OdUInt32 OdGeEntity2d::entityKind() const { return impl()->entityKind(); }
OdGeEntity2d* OdGeEntity2d::copy() const {
  OdGeEntity2dImpl* c = impl()->copy();
  if (!c) return nullptr;
  try {
    return adoptImpl(c);
  } catch (...) {
    // The handle could not be created, so the cloned implementation has no owner yet and must be
    // freed here.
    delete c;
    throw;
  }
}
bool OdGeEntity2d::isEqualTo(const OdGeEntity2d& other, const OdGeTolerance& tol) const {
  // Both handles must hold an implementation; an empty one throws instead of comparing unequal.
  OdGeEntity2dImpl* a = impl();
  OdGeEntity2dImpl* b = other.impl();
  if (a->entityKind() != b->entityKind()) return false;
  return a->isEqualTo(b, tol);
}
OdGeEntity2d& OdGeEntity2d::transformBy(const OdGeFlatMatrix& m) {
  impl()->transformBy(m);
  return *this;
}
OdGeEntity2d& OdGeEntity2d::moveBy(const OdGeFlatVector& v) {
  impl()->moveBy(v);
  return *this;
}
OdGeEntity2d& OdGeEntity2d::rotateAbout(double angle, const OdGeFlatPoint& basePoint) {
  impl()->rotateAbout(angle, basePoint);
  return *this;
}
OdGeEntity2d& OdGeEntity2d::scaleAbout(double factor, const OdGeFlatPoint& basePoint) {
  impl()->scaleAbout(factor, basePoint);
  return *this;
}
bool OdGeEntity2d::isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol) const { return impl()->isOn(point, tol); }
OdGeEntity2d& OdGeEntity2d::operator=(const OdGeEntity2d& other) {
  if (this == &other) return *this;
  // The copy is made before the old implementation is deleted, so if copying throws, this handle
  // keeps its value.
  OdGeEntity2dImpl* c = other.impl()->copy();
  if (m_pImpl != c) delete m_pImpl;
  m_pImpl = c;
  return *this;
}
