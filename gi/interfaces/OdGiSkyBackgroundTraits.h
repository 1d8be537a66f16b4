#pragma once
// Traits of a sky background.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiSkyBackgroundTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiSkyBackgroundTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiSkyBackgroundTraits, OdGiDrawableTraits, OD_T("OdGiSkyBackgroundTraits"))

using OdGiSkyBackgroundTraitsPtr = OdSmartPtr<OdGiSkyBackgroundTraits>;
