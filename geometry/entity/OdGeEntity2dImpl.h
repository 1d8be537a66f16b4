#pragma once
// Root of the 2d implementation tree; every 2d implementation class starts with these operations.

#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/flat/OdGeFlatMatrix.h"

class OdGeLinearEnt2d;

class OdGeEntity2dImpl {
 public:
  virtual ~OdGeEntity2dImpl() = default;
  virtual bool matchesKind(OdUInt32 kind) const;
  virtual OdUInt32 entityKind() const;
  virtual OdGeEntity2dImpl* copy() const;
  // False without a report unless a class compares its own kind.
  virtual bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeEntity2dImpl& transformBy(const OdGeFlatMatrix& m);
  virtual OdGeEntity2dImpl& moveBy(const OdGeFlatVector& v);
  virtual OdGeEntity2dImpl& rotateAbout(double angle, const OdGeFlatPoint& basePoint = geFlatOriginPoint);
  virtual OdGeEntity2dImpl& reflectIn(const OdGeLinearEnt2d& line);
  virtual OdGeEntity2dImpl& scaleAbout(double factor, const OdGeFlatPoint& basePoint = geFlatOriginPoint);
  virtual bool isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;

 protected:
  constexpr OdGeEntity2dImpl() = default;
  constexpr OdGeEntity2dImpl(const OdGeEntity2dImpl&) = default;
  OdGeEntity2dImpl& operator=(const OdGeEntity2dImpl&) = default;
  void notImplemented(const char* qualifiedMethod) const;
};
