#pragma once
// Records of the hatch sweep: the segments swept, the tolerances, edge pairs and the fill output.

#include "geometry/math/OdGeArrays.h"
#include "runtime/base/OdTypes.h"

// One sweep segment, its left end first; the slope is the largest double for a segment along the
// sweep line, which then takes no part.
struct SwLnSegment {
  double x0, y0;
  double x1, y1;
  double slope;
};

// tolA is compared with slopes and sines of angles, tolD with coordinate differences.
struct SwLnTolerances {
  double tolA;
  double tolD;
};

// A lower and an upper edge: indexes into the sweep segments (or, as stroke sources, into the input).
struct EdgePair {
  OdInt32 lower;
  OdInt32 upper;
};

// Triangles covering a hatch: vertices (z = 0), a face list of (3, a, b, c) entries and one byte per
// face edge, 1 where the edge lies on the hatch boundary and is drawn.
// A fill shell holds at most this many triangles (about 70 bytes each): one past it is beyond what a
// fill can be drawn in, and the sweep raises OdError 5.
inline constexpr unsigned kMaxFillTriangles = 4000000;

struct SwLnFillShell {
  OdGePoint3dArray vertices;
  OdGeIntArray faces;
  OdArray<OdUInt8> edgeVisibility;
};

using SwLnSegmentArray = OdArray<SwLnSegment>;
