/*
 * Supplies a distinct runtime class derived from OdGiDrawableTraits, with no setters or data
 * declared here.
 */
#pragma once
// Traits of a viewport.

#include "gi/OdGiDrawableTraits.h"

class OdGiViewportTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiViewportTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiViewportTraits, OdGiDrawableTraits, OD_T("OdGiViewportTraits"))

using OdGiViewportTraitsPtr = OdSmartPtr<OdGiViewportTraits>;
