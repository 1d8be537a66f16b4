#pragma once
// Public 2d bound block: an axis-aligned box or a parallelogram.

#include "geometry/entity/OdGeEntity2d.h"

class OdGeBoundBlock2dImpl;

class OdGeBoundBlock2d : public OdGeEntity2d {
 public:
  // The box with both corners at the origin.
  OdGeBoundBlock2d();
  OdGeBoundBlock2d(const OdGeBoundBlock2d& other);
  OdGeBoundBlock2d& operator=(const OdGeBoundBlock2d& other);

  // Box mode; the corners are kept as given, not ordered.
  OdGeBoundBlock2d& set(const OdGeFlatPoint& p1, const OdGeFlatPoint& p2);
  OdGeBoundBlock2d& set(const OdGeFlatPoint& base, const OdGeFlatVector& side1, const OdGeFlatVector& side2);
  void getMinMaxPoints(OdGeFlatPoint& minimum, OdGeFlatPoint& maximum) const;
  void getBaseAndSides(OdGeFlatPoint& base, OdGeFlatVector& side1, OdGeFlatVector& side2) const;
  OdGeBoundBlock2d& extend(const OdGeFlatPoint& point);

  OdGeBoundBlock2dImpl* blockImpl() const;
};
