#pragma once
// A view of a graphics device.

#include "runtime/OdRxClass.h"

class OdGsView : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGsView);
};

ODRX_DEFINE_RTTI_INLINE(OdGsView, OdRxObject, OD_T("OdGsView"))

using OdGsViewPtr = OdSmartPtr<OdGsView>;
