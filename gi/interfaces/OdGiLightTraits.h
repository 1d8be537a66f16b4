#pragma once
// Traits of a light.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiLightTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiLightTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiLightTraits, OdGiDrawableTraits, OD_T("OdGiLightTraits"))

using OdGiLightTraitsPtr = OdSmartPtr<OdGiLightTraits>;
