#pragma once
// One page of the page map of a paged DWG file, indexed by its page number.

#include "runtime/base/OdTypes.h"

struct OdDwgPageMapEntry {
  OdInt32 pageNumber = 0;
  OdUInt32 pageSize = 0;
  OdUInt64 filePosition = 0;
};
