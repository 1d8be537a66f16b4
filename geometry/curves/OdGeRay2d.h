#pragma once
// Public handle of the 2d ray.

#include "geometry/curves/OdGeLinearEnt2d.h"

class OdGeRay2dImpl;

class OdGeRay2d : public OdGeLinearEnt2d {
 public:
  OdGeRay2d();
  OdGeRay2d(const OdGeFlatPoint& basePoint, const OdGeFlatVector& direction);
  OdGeRay2d(const OdGeRay2d& other);

  OdGeRay2dImpl* rayImpl() const;
};
