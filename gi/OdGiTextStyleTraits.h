/*
 * Derives from OdGiDrawableTraits only to be told apart by runtime class; it declares no
 * operations of its own.
 */
#pragma once
// Traits of a text style.

#include "gi/OdGiDrawableTraits.h"

class OdGiTextStyleTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiTextStyleTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiTextStyleTraits, OdGiDrawableTraits, OD_T("OdGiTextStyleTraits"))

using OdGiTextStyleTraitsPtr = OdSmartPtr<OdGiTextStyleTraits>;
