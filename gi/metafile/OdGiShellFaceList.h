#pragma once
// Counting the items of a shell's face list: a loop count n (negative for a hole of the face
// before) followed by |n| vertex indices.

#include <cstdlib>

#include "runtime/errors/OdError.h"
#include "runtime/base/OdTypes.h"

struct OdGiShellItemCounts {
  OdInt64 edges = 0;  // the sum of the absolute loop counts
  OdInt64 faces = 0;  // the loops with a positive count
};

// OdError 28 when a loop runs past the end of the list.
inline OdGiShellItemCounts countShellItems(OdInt32 faceListSize, const OdInt32* faceList) {
  OdGiShellItemCounts counts;
  for (OdInt64 i = 0; i < faceListSize;) {
    const OdInt64 n = std::llabs(static_cast<OdInt64>(faceList[i]));
    if (i + 1 + n > faceListSize) throw OdError(eInvalidIndex);
    counts.edges += n;
    if (faceList[i] > 0) ++counts.faces;
    i += n + 1;
  }
  return counts;
}

// A mesh of rows x columns vertices.
inline OdInt64 meshEdgeCount(OdInt32 rows, OdInt32 columns) {
  if (rows < 1 || columns < 1) return 0;
  return OdInt64(rows - 1) * columns + OdInt64(columns - 1) * rows;
}
inline OdInt64 meshFaceCount(OdInt32 rows, OdInt32 columns) {
  if (rows < 1 || columns < 1) return 0;
  return OdInt64(rows - 1) * (columns - 1);
}
