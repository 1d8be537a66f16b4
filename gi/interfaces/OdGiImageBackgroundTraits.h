#pragma once
// Traits of an image background.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiImageBackgroundTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiImageBackgroundTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiImageBackgroundTraits, OdGiDrawableTraits, OD_T("OdGiImageBackgroundTraits"))

using OdGiImageBackgroundTraitsPtr = OdSmartPtr<OdGiImageBackgroundTraits>;
