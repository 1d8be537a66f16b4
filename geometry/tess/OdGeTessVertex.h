#pragma once
// The ring node of both tessellators. The edge value belongs to the edge from this vertex to its
// successor; the edges a tessellator makes (bridges, diagonals) carry 0. The owner supplies the point
// array and whether it holds 2d points.

#include "runtime/base/OdTypes.h"

template <class Contour>
struct OdGeTessVertex {
  Contour* owner;
  OdGeTessVertex* next;
  OdGeTessVertex* prev;
  OdInt32 pointIndex;
  OdInt32 edgeValue;
};
