/*
 * Declares a handle for a bounding volume that is either an axis-aligned box or a parallelepiped.
 * Callers build it from two corners or from a base and three sides, grow it with extend or swell,
 * then query it with contains and isDisjoint. The work is done by the forward-declared
 * implementation, reached through blockImpl.
 */
#pragma once
// Public handle of the 3d bound block.

#include "geometry/entity/OdGeEntity3d.h"

class OdGeBoundBlock3dImpl;

class OdGeBoundBlock3d : public OdGeEntity3d {
 public:
  OdGeBoundBlock3d();
  // p1 is meant as the lower corner and p2 as the upper; they are not sorted.
  OdGeBoundBlock3d(const OdGePoint3d& p1, const OdGePoint3d& p2);
  OdGeBoundBlock3d(const OdGePoint3d& base, const OdGeVector3d& side1, const OdGeVector3d& side2,
                   const OdGeVector3d& side3);
  OdGeBoundBlock3d(const OdGeBoundBlock3d& other);
  OdGeBoundBlock3d& operator=(const OdGeBoundBlock3d& other) { return assign(other); }
  // In place when both hold bound blocks, else the general handle assignment.
  OdGeBoundBlock3d& assign(const OdGeBoundBlock3d& other);

  OdGePoint3d lowCorner() const;
  OdGePoint3d highCorner() const;
  OdGePoint3d center() const;
  void getMinMaxPoints(OdGePoint3d& minimum, OdGePoint3d& maximum) const;
  void getBaseAndSides(OdGePoint3d& base, OdGeVector3d& side1, OdGeVector3d& side2, OdGeVector3d& side3) const;
  OdGeBoundBlock3d& setBaseAndSides(const OdGePoint3d& base, const OdGeVector3d& side1, const OdGeVector3d& side2,
                                    const OdGeVector3d& side3);
  OdGeBoundBlock3d& set(const OdGePoint3d& p1, const OdGePoint3d& p2);
  OdGeBoundBlock3d& extend(const OdGePoint3d& point);
  OdGeBoundBlock3d& swell(double distance);
  bool contains(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isDisjoint(const OdGeBoundBlock3d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isBox() const;
  // Passing true to a parallelepiped replaces it by its enclosing box; passing false afterwards
  // does not bring the old sides back.
  OdGeBoundBlock3d& setToBox(bool toBox);

  OdGeBoundBlock3dImpl* blockImpl() const;
};
