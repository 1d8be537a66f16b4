#pragma once
// Per-face data of a mesh or shell; a null array is data not given. The arrays are the caller's
// and live only for the drawing call. Faces are numbered in face-list order (holes do not count);
// mesh faces row by row.

#include "runtime/base/OdCmRawColor.h"
#include "runtime/base/OdTypes.h"

class OdDbIdStub;
struct OdGeVector3d;
struct OdGiMapper;

struct OdGiFaceData {
  const OdUInt16* colors = nullptr;
  const OdCmRawColor* trueColors = nullptr;
  OdDbIdStub* const* layers = nullptr;
  const OdInt32* selectionMarkers = nullptr;
  // 0: the face is not drawn.
  const OdUInt8* visibilities = nullptr;
  const OdGeVector3d* normals = nullptr;
  OdDbIdStub* const* materials = nullptr;
  const OdGiMapper* mappers = nullptr;
  const OdUInt32* transparencies = nullptr;
};

// The name the conveyor uses for the record.
using OdGiFaceAttributes = OdGiFaceData;
