#pragma once
// Drawing context for view-dependent geometry.

#include "gi/OdGiCommonDraw.h"

class OdGiViewportDraw : public OdGiCommonDraw {
public:
  ODRX_DECLARE_MEMBERS(OdGiViewportDraw);
};

ODRX_DEFINE_RTTI_INLINE(OdGiViewportDraw, OdGiCommonDraw, OD_T("OdGiViewportDraw"))

using OdGiViewportDrawPtr = OdSmartPtr<OdGiViewportDraw>;
