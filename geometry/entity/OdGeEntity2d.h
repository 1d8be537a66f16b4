#pragma once
// Public handle of every 2d geometric object: one owned pointer to its implementation.

#include <cstddef>

#include "geometry/flat/OdGeFlatMatrix.h"
#include "runtime/base/OdTypes.h"

class OdGeEntity2dImpl;
class OdGeLinearEnt2d;

class OdGeEntity2d {
 public:
  ~OdGeEntity2d();

  bool matchesKind(OdUInt32 kind) const;
  OdUInt32 entityKind() const;
  OdGeEntity2d* copy() const;
  // False without asking the implementations when their kinds differ.
  bool isEqualTo(const OdGeEntity2d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGeEntity2d& transformBy(const OdGeFlatMatrix& m);
  OdGeEntity2d& moveBy(const OdGeFlatVector& v);
  OdGeEntity2d& rotateAbout(double angle, const OdGeFlatPoint& basePoint = geFlatOriginPoint);
  OdGeEntity2d& reflectIn(const OdGeLinearEnt2d& line);
  OdGeEntity2d& scaleAbout(double factor, const OdGeFlatPoint& basePoint = geFlatOriginPoint);
  bool isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGeEntity2d& operator=(const OdGeEntity2d& other);

  void attachImpl(OdGeEntity2dImpl* impl);
  void setImplPointer(OdGeEntity2dImpl* impl) { m_pImpl = impl; }
  static OdGeEntity2d* adoptImpl(OdGeEntity2dImpl* impl);
  // The implementation; raises OdError 20 for a handle without one.
  OdGeEntity2dImpl* impl() const;
  OdGeEntity2dImpl* implOrNull() const { return m_pImpl; }

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

 protected:
  constexpr OdGeEntity2d() : m_pImpl(nullptr) {}
  OdGeEntity2d(const OdGeEntity2d& other);

  OdGeEntity2dImpl* m_pImpl;
};
