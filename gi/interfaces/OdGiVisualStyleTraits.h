#pragma once
// Traits of a visual style: the visual style a visual style object hands over (or none).

#include "gi/interfaces/OdGiDrawableTraits.h"

class OdGiVisualStyle;

class OdGiVisualStyleTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiVisualStyleTraits);

  virtual void setOdGiVisualStyle(const OdGiVisualStyle* visualStyle) = 0;
  virtual const OdGiVisualStyle* odgiVisualStyle() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiVisualStyleTraits, OdGiDrawableTraits, OD_T("OdGiVisualStyleTraits"))

using OdGiVisualStyleTraitsPtr = OdSmartPtr<OdGiVisualStyleTraits>;
