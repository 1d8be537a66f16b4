#pragma once
// Traits of a point light.

#include "gi/interfaces/OdGiStandardLightTraits.h"

class OdGiPointLightTraits : public OdGiStandardLightTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiPointLightTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiPointLightTraits, OdGiStandardLightTraits, OD_T("OdGiPointLightTraits"))

using OdGiPointLightTraitsPtr = OdSmartPtr<OdGiPointLightTraits>;
