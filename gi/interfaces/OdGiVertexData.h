#pragma once
// Per-vertex data of a mesh or shell; a null array is data not given. The arrays are the caller's
// and live only for the drawing call.

#include "runtime/base/OdCmRawColor.h"
#include "runtime/base/OdTypes.h"

struct OdGeVector3d;

struct OdGiVertexData {
  const OdGeVector3d* normals = nullptr;
  // Orientation of the faces' vertex order: 0 none given, 1 clockwise, 2 counter-clockwise;
  // -1 marks normals that the simplifier computed.
  OdInt32 orientation = 0;
  // Passed on unchanged.
  const OdCmRawColor* trueColors = nullptr;
};

// The name the conveyor uses for the record.
using OdGiVertexAttributes = OdGiVertexData;
