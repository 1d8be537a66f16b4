#pragma once
// Public handle of every 3d geometric object: one owned pointer to its implementation.

#include <cstddef>

#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/base/OdTypes.h"

class OdGeEntity3dImpl;
class OdGePlane;

// Storage of the public geometry handles, from the memory hooks; std::bad_alloc when they give none.
void* allocateOrThrow(std::size_t size);

class OdGeEntity3d {
 public:
  ~OdGeEntity3d();

  bool matchesKind(OdUInt32 kind) const;
  OdUInt32 entityKind() const;
  OdUInt32 type() const { return entityKind(); }
  bool isKindOf(OdUInt32 kind) const { return matchesKind(kind); }
  // A new handle holding a copy of the implementation.
  OdGeEntity3d* copy() const;
  // False without asking the implementations when their kinds differ.
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGeEntity3d& transformBy(const OdGeMatrix3d& m);
  OdGeEntity3d& moveBy(const OdGeVector3d& v);
  OdGeEntity3d& rotateAbout(double angle, const OdGeVector3d& axis, const OdGePoint3d& basePoint = geOriginPoint);
  OdGeEntity3d& reflectIn(const OdGePlane& plane);
  OdGeEntity3d& scaleAbout(double factor, const OdGePoint3d& basePoint = geOriginPoint);
  bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;

  OdGeEntity3d& operator=(const OdGeEntity3d& other);

  // Replaces the implementation (the previous one is released unless it is the same object).
  void attachImpl(OdGeEntity3dImpl* impl);
  // Stores the pointer without releasing a previous one.
  void setImplPointer(OdGeEntity3dImpl* impl) { m_pImpl = impl; }
  // A new handle owning the implementation; null for null.
  static OdGeEntity3d* adoptImpl(OdGeEntity3dImpl* impl);

  // The implementation; raises OdError 20 for a handle without one rather than touching null.
  OdGeEntity3dImpl* impl() const;
  OdGeEntity3dImpl* implOrNull() const { return m_pImpl; }

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

 protected:
  constexpr OdGeEntity3d() : m_pImpl(nullptr) {}
  OdGeEntity3d(const OdGeEntity3d& other);

  OdGeEntity3dImpl* m_pImpl;
};

// Implementation pointer of a handle, for forwarders that hand other handles to implementations.
inline OdGeEntity3dImpl* odgeImplOf(const OdGeEntity3d& handle) { return handle.impl(); }
