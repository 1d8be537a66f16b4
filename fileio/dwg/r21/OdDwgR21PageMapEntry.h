#pragma once

#include "runtime/base/OdTypes.h"

// One page of the R21 page map; indexed by the absolute page id. A negative id marks free space.
struct OdDwgR21PageMapEntry {
  OdInt64 id = 0;
  OdUInt64 offset = 0;  // from 0x480
  OdUInt64 size = 0;
};
