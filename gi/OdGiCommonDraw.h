#pragma once
// What world and viewport drawing contexts share.

#include "runtime/OdRxClass.h"

class OdGiCommonDraw : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiCommonDraw);
};

ODRX_DEFINE_RTTI_INLINE(OdGiCommonDraw, OdRxObject, OD_T("OdGiCommonDraw"))

using OdGiCommonDrawPtr = OdSmartPtr<OdGiCommonDraw>;
