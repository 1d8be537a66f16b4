#pragma once
// Traits of a spot light.

#include "gi/interfaces/OdGiStandardLightTraits.h"

class OdGiSpotLightTraits : public OdGiStandardLightTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiSpotLightTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiSpotLightTraits, OdGiStandardLightTraits, OD_T("OdGiSpotLightTraits"))

using OdGiSpotLightTraitsPtr = OdSmartPtr<OdGiSpotLightTraits>;
