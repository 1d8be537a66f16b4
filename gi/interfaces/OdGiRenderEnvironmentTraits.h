#pragma once
// Traits of a render environment.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiRenderEnvironmentTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiRenderEnvironmentTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiRenderEnvironmentTraits, OdGiDrawableTraits, OD_T("OdGiRenderEnvironmentTraits"))

using OdGiRenderEnvironmentTraitsPtr = OdSmartPtr<OdGiRenderEnvironmentTraits>;
