#pragma once
// Per-vertex data of a mesh or shell; a null array is data not given. The arrays are the caller's
// and live only for the drawing call.

#include "runtime/OdCmRawColor.h"
#include "runtime/OdTypes.h"

struct OdGeVector3d;

struct OdGiVertexData {
  const OdGeVector3d* normals = nullptr;
  const OdCmRawColor* trueColors = nullptr;
  // Orientation of the faces' vertex order: 0 none given, 1 clockwise, 2 counter-clockwise.
  OdInt32 orientation = 0;
};
