#pragma once
// What a device is told about a view before it makes it: the viewport it shows, its flags and its
// contextual attributes.

#include "runtime/base/OdTypes.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/rx/OdRxObject.h"

class OdDbIdStub;

struct OdGsClientViewInfo {
  // Flag value of the overall (paper) view.
  static constexpr OdUInt32 kOverallView = 2;

  OdInt32 viewportNumber = -1;
  // Its low 16 bits are the view's number as its viewport answers it.
  OdInt32 reservedA = 0;
  OdInt32 reservedB = 0;
  OdDbIdStub* viewportId = nullptr;
  OdUInt32 flags = 0;
  // The view's contextual colours, when the drawing context gives views their own.
  OdRxObjectPtr contextualAttributes;
};
