#pragma once
// Traits of the parts of a drawable.

#include "gi/OdGiDrawableTraits.h"

class OdGiSubEntityTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiSubEntityTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiSubEntityTraits, OdGiDrawableTraits, OD_T("OdGiSubEntityTraits"))

using OdGiSubEntityTraitsPtr = OdSmartPtr<OdGiSubEntityTraits>;
