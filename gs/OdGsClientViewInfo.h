#pragma once
// What a device is told about a view before it makes it: the viewport it shows and its flags.

#include "runtime/base/OdTypes.h"

class OdDbIdStub;

struct OdGsClientViewInfo {
  // Flag value of the overall (paper) view.
  static constexpr OdUInt32 kOverallView = 2;

  OdInt32 viewportNumber = -1;
  OdInt32 reservedA = 0;
  OdInt32 reservedB = 0;
  OdDbIdStub* viewportId = nullptr;
  OdUInt32 flags = 0;
};
