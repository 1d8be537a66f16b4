#pragma once
// Root of the 3d implementation tree. Every 3d implementation class starts with these eleven
// operations in this order; a derived class answers by overriding or inheriting.

#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeMatrix3d.h"

class OdGePlane;

class OdGeEntity3dImpl {
 public:
  virtual ~OdGeEntity3dImpl() = default;
  virtual bool matchesKind(OdUInt32 kind) const;
  virtual OdUInt32 entityKind() const;
  virtual OdGeEntity3dImpl* copy() const;
  virtual bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m);
  virtual OdGeEntity3dImpl& moveBy(const OdGeVector3d& v);
  virtual OdGeEntity3dImpl& rotateAbout(double angle, const OdGeVector3d& axis,
                                        const OdGePoint3d& basePoint = geOriginPoint);
  virtual OdGeEntity3dImpl& reflectIn(const OdGePlane& plane);
  virtual OdGeEntity3dImpl& scaleAbout(double factor, const OdGePoint3d& basePoint = geOriginPoint);
  virtual bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;

 protected:
  constexpr OdGeEntity3dImpl() = default;
  constexpr OdGeEntity3dImpl(const OdGeEntity3dImpl&) = default;
  OdGeEntity3dImpl& operator=(const OdGeEntity3dImpl&) = default;
  // The not-implemented body, named after the class that holds the default.
  void notImplemented(const char* qualifiedMethod) const;
};
