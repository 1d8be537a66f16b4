/*
 * Wraps a single 3d point as a point entity, starting at the origin unless given one and movable
 * later through either set overload.
 */
#pragma once
// Public handle of a free-standing 3d position.

#include "geometry/curves/OdGePointEnt3d.h"

class OdGePosition3dImpl;

class OdGePosition3d : public OdGePointEnt3d {
 public:
  explicit OdGePosition3d(const OdGePoint3d& point = OdGePoint3d());
  OdGePosition3d(const OdGePosition3d& other);
  OdGePosition3d& operator=(const OdGePosition3d& other) = default;

  OdGePosition3d& set(double x, double y, double z);
  OdGePosition3d& set(const OdGePoint3d& point);
};
