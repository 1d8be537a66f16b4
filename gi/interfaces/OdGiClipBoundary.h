#pragma once
// A clip for the geometry that follows: a polygon in the clip plane, optionally limited by front
// and back planes. Filled by the object that owns the clip (a block's spatial filter).

#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

struct OdGiClipBoundary {
  OdGeVector3d normal{0.0, 0.0, 0.0};
  OdGePoint3d origin{0.0, 0.0, 0.0};
  // The boundary polygon in the clip plane.
  OdGeFlatPointArray points;
  OdGeMatrix3d toClipSpace;
  OdGeMatrix3d inverseBlockTransform;
  // 1e300: no plane.
  double frontClipDistance = 1e300;
  double backClipDistance = 1e300;
  bool frontClipOn = false;
  bool drawBoundary = false;
  bool backClipOn = false;
};
