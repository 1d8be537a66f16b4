#pragma once
// The transparency a layer found in its extended data, kept so that drawing many entities on the
// layer does not walk the extended data again.

#include "runtime/rx/OdRxObject.h"
#include "runtime/base/OdTypes.h"

class OdDbLayerTableRecordImplTransparencyContainer : public OdRxObject {
 public:
  OdUInt32 m_transparency = 0;  // method byte and alpha
};
