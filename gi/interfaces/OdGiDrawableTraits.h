#pragma once
// Traits that a drawable sets before it draws.

#include "runtime/rx/OdRxClass.h"

class OdGiDrawableTraits : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDrawableTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiDrawableTraits, OdRxObject, OD_T("OdGiDrawableTraits"))

using OdGiDrawableTraitsPtr = OdSmartPtr<OdGiDrawableTraits>;
