#pragma once
// Traits of a web light.

#include "gi/interfaces/OdGiPointLightTraits.h"

class OdGiWebLightTraits : public OdGiPointLightTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiWebLightTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiWebLightTraits, OdGiPointLightTraits, OD_T("OdGiWebLightTraits"))

using OdGiWebLightTraitsPtr = OdSmartPtr<OdGiWebLightTraits>;
