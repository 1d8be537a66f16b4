#pragma once
// How faces are shown.

#include "runtime/OdRxClass.h"

class OdGiFaceStyle : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiFaceStyle);
};

ODRX_DEFINE_RTTI_INLINE(OdGiFaceStyle, OdRxObject, OD_T("OdGiFaceStyle"))

using OdGiFaceStylePtr = OdSmartPtr<OdGiFaceStyle>;
