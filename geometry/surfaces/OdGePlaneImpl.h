/*
 * Adds to the planar base the kind, the copy, the plane-to-plane intersection and the setters that
 * define the plane from axes, coefficients, points or a normal. The public OdGePlane forwards to
 * these methods.
 */
#pragma once
// The unbounded plane.

#include "geometry/surfaces/OdGePlanarEntImpl.h"

class OdGeLine3d;
class OdGeLineSeg3d;
class OdGePlanarEnt;

class OdGePlaneImpl : public OdGePlanarEntImpl {
  ODGE_POOLED_IMPL(OdGePlaneImpl)
 public:
  // A copy of the standard xy plane.
  OdGePlaneImpl();
  constexpr OdGePlaneImpl(const OdGePlaneImpl&) = default;
  // OdGePlane::operator= uses this to overwrite a plane in place when both handles hold one.
  OdGePlaneImpl& operator=(const OdGePlaneImpl& other) = default;
  OdGePlaneImpl(const OdGePoint3d& point, const OdGeVector3d& normal);
  OdGePlaneImpl(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third);
  OdGePlaneImpl(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v);
  // Stores the normal as given without checking it against the axes, so the caller must pass one
  // that agrees with u cross v. Being constexpr, it lets the standard planes be
  // constant-initialised.
  constexpr OdGePlaneImpl(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGeVector3d& normal)
      : OdGePlanarEntImpl(origin, u, v, normal) {}

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;

  using OdGePlanarEntImpl::intersectWith;
  // The segment shared with a bounded plane: not provided (not implemented).
  virtual bool intersectWith(const OdGePlanarEnt& boundedPlane, OdGeLineSeg3d& segment,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  // Leaves line unset and returns false when the planes do not cross.
  virtual bool intersectWith(const OdGePlaneImpl* other, OdGeLine3d& line,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGePlaneImpl& setOriginAndAxes(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v);
  virtual OdGePlaneImpl& setCoefficients(double a, double b, double c, double d);
  virtual OdGePlaneImpl& setThroughPoints(const OdGePoint3d& first, const OdGePoint3d& second,
                                          const OdGePoint3d& third);
  // Picks the axes itself; setOriginAndAxes() is the one to call when the directions of u and v
  // matter.
  virtual OdGePlaneImpl& set(const OdGePoint3d& point, const OdGeVector3d& normal);
};
