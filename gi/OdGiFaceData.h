#pragma once
// Per-face data of a mesh or shell; a null array is data not given. The arrays are the caller's
// and live only for the drawing call.

#include "runtime/OdCmRawColor.h"
#include "runtime/OdTypes.h"

class OdDbIdStub;
struct OdGeVector3d;

struct OdGiFaceData {
  const OdUInt16* colors = nullptr;
  const OdCmRawColor* trueColors = nullptr;
  OdDbIdStub* const* layers = nullptr;
  const OdInt32* selectionMarkers = nullptr;
  const OdGeVector3d* normals = nullptr;
  // Non-zero: the face is drawn.
  const OdUInt8* visibilities = nullptr;
  OdDbIdStub* const* materials = nullptr;
};
