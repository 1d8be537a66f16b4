#pragma once
// Drawing context for view-independent geometry.

#include "gi/OdGiCommonDraw.h"

class OdGiWorldDraw : public OdGiCommonDraw {
public:
  ODRX_DECLARE_MEMBERS(OdGiWorldDraw);
};

ODRX_DEFINE_RTTI_INLINE(OdGiWorldDraw, OdGiCommonDraw, OD_T("OdGiWorldDraw"))

using OdGiWorldDrawPtr = OdSmartPtr<OdGiWorldDraw>;
