#pragma once
// Traits of render settings.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiRenderSettingsTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiRenderSettingsTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiRenderSettingsTraits, OdGiDrawableTraits, OD_T("OdGiRenderSettingsTraits"))

using OdGiRenderSettingsTraitsPtr = OdSmartPtr<OdGiRenderSettingsTraits>;
