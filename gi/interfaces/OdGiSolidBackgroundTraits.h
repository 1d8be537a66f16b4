/*
 * Interface for a background of a single colour. The getter answers by value, so altering the
 * result changes nothing until it is passed to the setter.
 */
#pragma once
// Traits of a solid background.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "runtime/base/OdCmRawColor.h"

class OdGiSolidBackgroundTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSolidBackgroundTraits);

  virtual void setColorSolid(const OdCmRawColor& color) = 0;
  virtual OdCmRawColor colorSolid() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiSolidBackgroundTraits, OdGiDrawableTraits, OD_T("OdGiSolidBackgroundTraits"))

using OdGiSolidBackgroundTraitsPtr = OdSmartPtr<OdGiSolidBackgroundTraits>;
