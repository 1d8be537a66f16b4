#pragma once
// Traits of a solid background.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiSolidBackgroundTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiSolidBackgroundTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiSolidBackgroundTraits, OdGiDrawableTraits, OD_T("OdGiSolidBackgroundTraits"))

using OdGiSolidBackgroundTraitsPtr = OdSmartPtr<OdGiSolidBackgroundTraits>;
