#pragma once
// Public 2d bound block. Only the handle exists so far: a default block holds no implementation,
// so any query on it raises OdError 20 until the 2d box implementation is built.

#include "geometry/OdGeEntity2d.h"

class OdGeBoundBlock2d : public OdGeEntity2d {
 public:
  constexpr OdGeBoundBlock2d() = default;
  OdGeBoundBlock2d(const OdGeBoundBlock2d& other) = default;
  OdGeBoundBlock2d& operator=(const OdGeBoundBlock2d& other) = default;
};
