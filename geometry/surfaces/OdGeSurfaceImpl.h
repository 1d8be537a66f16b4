/*
 * Declares the virtual operations that concrete surfaces override, together with the one piece of
 * state they share, the normal flag. Parameters travel as an OdGeFlatPoint holding u in x and v in
 * y in the torus implementation, and ranges as a pair of intervals, u first. The class can be
 * instantiated, so an operation that is not overridden fails when it is called and not when it is
 * compiled.
 */
#pragma once
// Implementation base of every parametric surface: 25 shared operations and the reversed-normal flag.

#include "geometry/math/OdGeArrays.h"
#include "geometry/entity/OdGeEntity3dImpl.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/entity/OdGeImplPool.h"
#include "geometry/math/OdGeParamInterval.h"

class OdGePointOnSurface;

class OdGeSurfaceImpl : public OdGeEntity3dImpl {
  ODGE_POOLED_IMPL(OdGeSurfaceImpl)
 public:
  constexpr OdGeSurfaceImpl() = default;
  constexpr OdGeSurfaceImpl(const OdGeSurfaceImpl&) = default;
  OdGeSurfaceImpl& operator=(const OdGeSurfaceImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;

  virtual OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  using OdGeEntity3dImpl::isOn;
  // Declaring this overload would hide the inherited isOn forms, hence the using line above it.
  // The tolerance has no default here, so callers must pass one.
  virtual bool isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol) const;
  virtual OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result,
                                 const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual double distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool normalIsReversed() const;
  virtual OdGeSurfaceImpl& flipNormal();
  virtual void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const;
  virtual bool isClosedInU(const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isClosedInV(const OdGeTolerance& tol = geDefaultTolerance) const;
  // The evalPoint overloads share one name: a derived class that overrides some of them needs a
  // using declaration to keep the others callable, and those still run the base version.
  virtual OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                                OdGeVector3d& normal) const;
  virtual OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives) const;
  virtual OdGePoint3d evalPoint(const OdGeFlatPoint& param) const;
  // The point of the parameter pair of P (asked with the default tolerance); always true.
  virtual bool footPointOf(const OdGePoint3d& point, OdGePoint3d& result,
                           const OdGeTolerance& tol = geDefaultTolerance) const;

 protected:
  // Copied along with the object by the defaulted copy operations, so a copied surface keeps its
  // orientation.
  bool m_normalReversed = false;
};
