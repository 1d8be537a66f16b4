#pragma once
// Further traits of a point light.

#include "gi/interfaces/OdGiPointLightTraits.h"

class OdGiPointLightTraits2 : public OdGiPointLightTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiPointLightTraits2);
};

ODRX_DEFINE_RTTI_INLINE(OdGiPointLightTraits2, OdGiPointLightTraits, OD_T("OdGiPointLightTraits2"))

using OdGiPointLightTraits2Ptr = OdSmartPtr<OdGiPointLightTraits2>;
