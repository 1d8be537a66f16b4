#pragma once
// A font of the text services.

#include "runtime/OdRxClass.h"

class OdFont : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdFont);
};

ODRX_DEFINE_RTTI_INLINE(OdFont, OdRxObject, OD_T("OdFont"))

using OdFontPtr = OdSmartPtr<OdFont>;
