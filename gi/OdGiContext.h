#pragma once
// The context in which drawables are drawn: the drawing, settings and text services.

#include "runtime/OdRxClass.h"

class OdGiContext : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiContext);
};

ODRX_DEFINE_RTTI_INLINE(OdGiContext, OdRxObject, OD_T("OdGiContext"))

using OdGiContextPtr = OdSmartPtr<OdGiContext>;
