#pragma once
// Public handle of straight 2d curves.

#include "geometry/curves/OdGeCurve2d.h"

class OdGeLine2d;
class OdGeLinearEnt2dImpl;

class OdGeLinearEnt2d : public OdGeCurve2d {
 public:
  // Answers false for parallel entities without writing the point; otherwise the crossing of the
  // carrier lines is written even when one of the entities does not contain it.
  bool intersectWith(const OdGeLinearEnt2d& other, OdGeFlatPoint& point,
                     const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isParallelTo(const OdGeLinearEnt2d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isPerpendicularTo(const OdGeLinearEnt2d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGeLine2d& perpendicularLineThrough(const OdGeFlatPoint& point, OdGeLine2d& line) const;
  OdGeFlatPoint basePoint() const;
  OdGeFlatVector direction() const;
  OdGeLine2d& toInfiniteLine(OdGeLine2d& line) const;

  OdGeLinearEnt2dImpl* linearImpl() const;

 protected:
  constexpr OdGeLinearEnt2d() = default;
  OdGeLinearEnt2d(const OdGeLinearEnt2d& other) = default;
};
