#pragma once
// A light of the graphics system.

#include "runtime/rx/OdRxClass.h"

class OdGsLight : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGsLight);
};

ODRX_DEFINE_RTTI_INLINE(OdGsLight, OdRxObject, OD_T("OdGsLight"))

using OdGsLightPtr = OdSmartPtr<OdGsLight>;
