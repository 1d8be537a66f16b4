#pragma once
// Traits of a distant light.

#include "gi/interfaces/OdGiStandardLightTraits.h"

class OdGiDistantLightTraits : public OdGiStandardLightTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiDistantLightTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiDistantLightTraits, OdGiStandardLightTraits, OD_T("OdGiDistantLightTraits"))

using OdGiDistantLightTraitsPtr = OdSmartPtr<OdGiDistantLightTraits>;
