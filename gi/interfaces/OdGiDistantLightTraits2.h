#pragma once
// Further traits of a distant light.

#include "gi/interfaces/OdGiDistantLightTraits.h"

class OdGiDistantLightTraits2 : public OdGiDistantLightTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiDistantLightTraits2);
};

ODRX_DEFINE_RTTI_INLINE(OdGiDistantLightTraits2, OdGiDistantLightTraits, OD_T("OdGiDistantLightTraits2"))

using OdGiDistantLightTraits2Ptr = OdSmartPtr<OdGiDistantLightTraits2>;
