#pragma once
// Per-edge data of a mesh or shell; a null array is data not given. The arrays are the caller's
// and live only for the drawing call.

#include "runtime/base/OdCmRawColor.h"
#include "runtime/base/OdTypes.h"

class OdDbIdStub;

struct OdGiEdgeData {
  const OdUInt16* colors = nullptr;
  const OdCmRawColor* trueColors = nullptr;
  OdDbIdStub* const* layers = nullptr;
  OdDbIdStub* const* linetypes = nullptr;
  const OdInt32* selectionMarkers = nullptr;
  // 0 invisible, 1 visible, 2 silhouette (drawn where the edge is a silhouette from the view).
  const OdUInt8* visibilities = nullptr;
};

// The name the conveyor uses for the record.
using OdGiEdgeAttributes = OdGiEdgeData;
