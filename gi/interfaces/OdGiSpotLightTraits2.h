#pragma once
// Further traits of a spot light.

#include "gi/interfaces/OdGiSpotLightTraits.h"

class OdGiSpotLightTraits2 : public OdGiSpotLightTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiSpotLightTraits2);
};

ODRX_DEFINE_RTTI_INLINE(OdGiSpotLightTraits2, OdGiSpotLightTraits, OD_T("OdGiSpotLightTraits2"))

using OdGiSpotLightTraits2Ptr = OdSmartPtr<OdGiSpotLightTraits2>;
