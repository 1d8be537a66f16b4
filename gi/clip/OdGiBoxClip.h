#pragma once
// Cuts polylines and polygons to an upright box in x and y, in double precision, for outputs that
// hold coordinates in a narrower range (pixels in floats, fixed point or 16-bit metafile units):
// a point far outside the box would be rounded or clamped there and the line drawn wrong.

#include <functional>

#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/base/OdTypes.h"
#include "runtime/containers/OdArray.h"

struct OdGiClipBox {
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;

  // False for a point outside the box or with a coordinate that is no number.
  bool holds(const OdGePoint3d& p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
  bool holdsAll(OdInt32 count, const OdGePoint3d* points) const;
};

// Hands each run of the polyline that lies in the box (two points or more, z interpolated) to the
// piece callback, in order; segments with coordinates that are no finite numbers are left out.
void odgiClipPolylineToBox(const OdGiClipBox& box, OdInt32 count, const OdGePoint3d* points,
                           const std::function<void(OdInt32, const OdGePoint3d*)>& piece);

// The part of the polygon (closed, convex or not) inside the box, as one polygon whose added edges
// run along the box; empty when less than a triangle is left.
void odgiClipPolygonToBox(const OdGiClipBox& box, OdInt32 count, const OdGePoint3d* points, OdGePoint3dArray& out);
