#include "geometry/entity/OdGeGlobalHooks.h"

#include <cmath>

#include "geometry/math/OdGeVector3d.h"
#include "runtime/errors/OdError.h"

namespace {

[[noreturn]] void throwGeometryError(OdInt32 code) { throw OdError(static_cast<OdResult>(code)); }

// The arbitrary-axis rule: the y axis crossed with n near the z axis, else the z axis crossed with n.
void pickArbitraryPerpendicular(const OdGeVector3d& input, OdGeVector3d& output) {
  const OdGeVector3d n = input.normal(geDefaultTolerance);
  constexpr double kLimit = 1.0 / 64.0;
  if (std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit)
    output.set(n.z, 0.0, -n.x);
  else
    output.set(-n.y, n.x, 0.0);
  output.makeUnitLength(geDefaultTolerance);
}

}  // namespace

void (*OdGeGlobalHooks::reportError)(OdInt32) = &throwGeometryError;
void (*OdGeGlobalHooks::pickPerpendicular)(const OdGeVector3d&, OdGeVector3d&) = &pickArbitraryPerpendicular;
