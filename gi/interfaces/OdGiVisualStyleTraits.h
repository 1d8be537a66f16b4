#pragma once
// Traits of a visual style.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiVisualStyleTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiVisualStyleTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiVisualStyleTraits, OdGiDrawableTraits, OD_T("OdGiVisualStyleTraits"))

using OdGiVisualStyleTraitsPtr = OdSmartPtr<OdGiVisualStyleTraits>;
