#pragma once
// The viewport a drawable is drawn in.

#include "runtime/OdRxClass.h"

class OdGiViewport : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiViewport);
};

ODRX_DEFINE_RTTI_INLINE(OdGiViewport, OdRxObject, OD_T("OdGiViewport"))

using OdGiViewportPtr = OdSmartPtr<OdGiViewport>;
