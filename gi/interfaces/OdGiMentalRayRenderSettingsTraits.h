#pragma once
// Traits of ray-traced render settings.

#include "gi/interfaces/OdGiRenderSettingsTraits.h"

class OdGiMentalRayRenderSettingsTraits : public OdGiRenderSettingsTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiMentalRayRenderSettingsTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiMentalRayRenderSettingsTraits, OdGiRenderSettingsTraits, OD_T("OdGiMentalRayRenderSettingsTraits"))

using OdGiMentalRayRenderSettingsTraitsPtr = OdSmartPtr<OdGiMentalRayRenderSettingsTraits>;
