#pragma once
// A material mapper: projection, tiling and automatic-transform codes and the mapper transform.

#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/base/OdTypes.h"

struct OdGiMapper {
  OdInt32 projection = 1;
  OdInt32 uTiling = 1;
  OdInt32 vTiling = 1;
  OdInt32 autoTransform = 1;
  OdGeMatrix3d transform;

  bool operator==(const OdGiMapper& other) const {
    return projection == other.projection && uTiling == other.uTiling && vTiling == other.vTiling &&
           autoTransform == other.autoTransform && transform.isEqualTo(other.transform, geZeroTolerance);
  }
};
