#pragma once
// Traits of a ground-plane background.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiGroundPlaneBackgroundTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiGroundPlaneBackgroundTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiGroundPlaneBackgroundTraits, OdGiDrawableTraits, OD_T("OdGiGroundPlaneBackgroundTraits"))

using OdGiGroundPlaneBackgroundTraitsPtr = OdSmartPtr<OdGiGroundPlaneBackgroundTraits>;
