/*
 * Gives callers the operations on straight 3d curves, while the geometry itself sits in an
 * OdGeLinearEnt3dImpl reached through linearImpl.
 */
#pragma once
// Public handle of straight 3d curves.

#include "geometry/curves/OdGeCurve3d.h"

class OdGeLinearEnt3dImpl;
class OdGePlanarEnt;

class OdGeLinearEnt3d : public OdGeCurve3d {
 public:
  bool intersectWith(const OdGePlanarEnt& plane, OdGePoint3d& point,
                     const OdGeTolerance& tol = geDefaultTolerance) const;
  bool intersectWith(const OdGeLinearEnt3d& other, OdGePoint3d& point,
                     const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isParallelTo(const OdGeLinearEnt3d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isPerpendicularTo(const OdGeLinearEnt3d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGePoint3d basePoint() const;
  OdGeVector3d direction() const;
  OdGeLine3d& toInfiniteLine(OdGeLine3d& line) const;
  OdGePlane& perpendicularPlaneThrough(const OdGePoint3d& point, OdGePlane& plane) const;

  OdGeLinearEnt3dImpl* linearImpl() const;

 protected:
  // Both constructors are protected, so outside code can neither create nor copy a bare linear
  // entity; a derived handle does that for its own kind.
  constexpr OdGeLinearEnt3d() = default;
  OdGeLinearEnt3d(const OdGeLinearEnt3d& other) = default;
};
