#pragma once
// Traits of a gradient background.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiGradientBackgroundTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiGradientBackgroundTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiGradientBackgroundTraits, OdGiDrawableTraits, OD_T("OdGiGradientBackgroundTraits"))

using OdGiGradientBackgroundTraitsPtr = OdSmartPtr<OdGiGradientBackgroundTraits>;
