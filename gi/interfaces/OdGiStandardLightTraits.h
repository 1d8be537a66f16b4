/*
 * An empty layer over the general light traits that gives the standard lights a common base type,
 * without operations of its own.
 */
#pragma once
// Traits of the standard lights.

#include "gi/interfaces/OdGiLightTraits.h"

class OdGiStandardLightTraits : public OdGiLightTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiStandardLightTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiStandardLightTraits, OdGiLightTraits, OD_T("OdGiStandardLightTraits"))

using OdGiStandardLightTraitsPtr = OdSmartPtr<OdGiStandardLightTraits>;
