#pragma once
// Traits of a material.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiMaterialTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiMaterialTraits, OdGiDrawableTraits, OD_T("OdGiMaterialTraits"))

using OdGiMaterialTraitsPtr = OdSmartPtr<OdGiMaterialTraits>;
