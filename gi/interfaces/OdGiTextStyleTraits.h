#pragma once
// Traits of a text style.

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiTextStyle;

class OdGiTextStyleTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiTextStyleTraits);

  // Receives the style of a text style record; this base ignores it.
  virtual void setTextStyle(const OdGiTextStyle& style) { (void)style; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiTextStyleTraits, OdGiDrawableTraits, OD_T("OdGiTextStyleTraits"))

using OdGiTextStyleTraitsPtr = OdSmartPtr<OdGiTextStyleTraits>;
