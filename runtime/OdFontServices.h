#pragma once
// The service through which text styles find fonts.

#include "runtime/OdRxClass.h"

class OdFontServices : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdFontServices);
};

ODRX_DEFINE_RTTI_INLINE(OdFontServices, OdRxObject, OD_T("OdFontServices"))

using OdFontServicesPtr = OdSmartPtr<OdFontServices>;
