#pragma once
// Per-edge data of a mesh or shell; a null array is data not given. The arrays are the caller's
// and live only for the drawing call.

#include "runtime/OdCmRawColor.h"
#include "runtime/OdTypes.h"

class OdDbIdStub;

struct OdGiEdgeData {
  const OdUInt16* colors = nullptr;
  const OdCmRawColor* trueColors = nullptr;
  OdDbIdStub* const* layers = nullptr;
  OdDbIdStub* const* linetypes = nullptr;
  const OdInt32* selectionMarkers = nullptr;
  // Non-zero: the edge is drawn.
  const OdUInt8* visibilities = nullptr;
};
