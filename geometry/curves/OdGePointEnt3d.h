#pragma once
// Public handle of 3d point entities.

#include "geometry/entity/OdGeEntity3d.h"

class OdGePointEnt3d : public OdGeEntity3d {
 public:
  OdGePoint3d point3d() const;

 protected:
  OdGePointEnt3d() = default;
  OdGePointEnt3d(const OdGePointEnt3d& other) = default;
};
