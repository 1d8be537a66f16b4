#pragma once
// Triangles of a polygon with holes in the plane that use only the polygon's own points: the
// holes are bridged into the outer loop, and ears are cut off one by one.

#include <cstddef>
#include <vector>

#include "geometry/flat/OdGeFlatPoint.h"

// loops: the outer loop and its holes, in any orientation (the largest one is the outer). The
// output holds three indices per triangle into the loops' points numbered loop after loop. False
// (nothing written) when the polygon is too large or the ears run out (a self-crossing boundary).
bool wrTriangulatePolygon(const std::vector<std::vector<OdGeFlatPoint>>& loops, std::vector<int>& triangles);

// Polygons with more points than this are left to the strip tessellation.
inline constexpr size_t kWrMaxEarClipPoints = 20000;
