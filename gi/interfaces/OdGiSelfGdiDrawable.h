#pragma once
// A drawable that draws itself on a device context.

#include "runtime/rx/OdRxClass.h"

class OdGiSelfGdiDrawable : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSelfGdiDrawable);
};

ODRX_DEFINE_RTTI_INLINE(OdGiSelfGdiDrawable, OdRxObject, OD_T("OdGiSelfGdiDrawable"))

using OdGiSelfGdiDrawablePtr = OdSmartPtr<OdGiSelfGdiDrawable>;
