/*
 * Gives callers one interface for mapping between u, v parameters and points in space, whatever
 * the concrete surface is. The types derived from it supply the implementation; this class adds no
 * data members and only reaches that object through surfaceImpl().
 */
#pragma once
// Public handle of parametric surfaces.

#include "geometry/math/OdGeArrays.h"
#include "geometry/entity/OdGeEntity3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeParamInterval.h"

class OdGePointOnSurface;
class OdGeSurfaceImpl;

class OdGeSurface : public OdGeEntity3d {
 public:
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  using OdGeEntity3d::isOn;
  // The using declaration above is needed because this overload would otherwise hide the inherited
  // isOn versions.
  bool isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Attaches the result to this surface first.
  void getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result,
                         const OdGeTolerance& tol = geDefaultTolerance) const;
  double distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool normalIsReversed() const;
  OdGeSurface& flipNormal();
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const;
  bool isClosedInU(const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isClosedInV(const OdGeTolerance& tol = geDefaultTolerance) const;
  // The returned value is the point itself; derivatives and normal are outputs alongside it.
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives) const;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const;
  bool footPointOf(const OdGePoint3d& point, OdGePoint3d& result, const OdGeTolerance& tol = geDefaultTolerance) const;

  OdGeSurfaceImpl* surfaceImpl() const;

 protected:
  // Protected, so a plain surface cannot be created on its own: only a derived class knows which
  // implementation to attach.
  OdGeSurface() = default;
  OdGeSurface(const OdGeSurface& other) = default;
};
