/*
 * Adds a runtime class of its own under OdGiDrawableTraits and declares no setters or state
 * besides.
 */
#pragma once
// Traits of a linetype.

#include "gi/OdGiDrawableTraits.h"

class OdGiLinetypeTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiLinetypeTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiLinetypeTraits, OdGiDrawableTraits, OD_T("OdGiLinetypeTraits"))

using OdGiLinetypeTraitsPtr = OdSmartPtr<OdGiLinetypeTraits>;
