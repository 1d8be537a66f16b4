#pragma once
// How a drawing is shown.

#include "runtime/OdRxClass.h"

class OdGiDisplayStyle : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiDisplayStyle);
};

ODRX_DEFINE_RTTI_INLINE(OdGiDisplayStyle, OdRxObject, OD_T("OdGiDisplayStyle"))

using OdGiDisplayStylePtr = OdSmartPtr<OdGiDisplayStyle>;
