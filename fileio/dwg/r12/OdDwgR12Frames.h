#pragma once
// The entity coordinate systems of R12 records: points of circles, arcs, traces, solids and inserts
// are stored in the frame of the entity's normal.

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

namespace r12frame {

inline const OdGeVector3d kZAxis(0.0, 0.0, 1.0);

inline bool isZAxis(const OdGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 1.0; }

// The point moved from the normal's frame to world coordinates (toWorld) or back.
inline OdGePoint3d moved(const OdGePoint3d& p, const OdGeVector3d& normal, bool toWorld) {
  if (isZAxis(normal)) return p;
  OdGePoint3d q = p;
  q.transformBy(toWorld ? OdGeMatrix3d::normalFrameToWorld(normal) : OdGeMatrix3d::worldToNormalFrame(normal));
  return q;
}

}  // namespace r12frame
