#pragma once
// A value of a visual style property.

#include "runtime/OdRxClass.h"

class OdGiVariant : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiVariant);
};

ODRX_DEFINE_RTTI_INLINE(OdGiVariant, OdRxObject, OD_T("OdGiVariant"))

using OdGiVariantPtr = OdSmartPtr<OdGiVariant>;
