#pragma once
// Traits of a gradient background: three colours from top to bottom, where the band sits
// (horizon), how high it is and how it is turned (degrees).

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "runtime/base/OdCmRawColor.h"

class OdGiGradientBackgroundTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiGradientBackgroundTraits);

  virtual void setColorTop(const OdCmRawColor& color) = 0;
  virtual OdCmRawColor colorTop() const = 0;
  virtual void setColorMiddle(const OdCmRawColor& color) = 0;
  virtual OdCmRawColor colorMiddle() const = 0;
  virtual void setColorBottom(const OdCmRawColor& color) = 0;
  virtual OdCmRawColor colorBottom() const = 0;
  virtual void setHorizon(double horizon) = 0;
  virtual double horizon() const = 0;
  virtual void setHeight(double height) = 0;
  virtual double height() const = 0;
  virtual void setRotation(double degrees) = 0;
  virtual double rotation() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiGradientBackgroundTraits, OdGiDrawableTraits, OD_T("OdGiGradientBackgroundTraits"))

using OdGiGradientBackgroundTraitsPtr = OdSmartPtr<OdGiGradientBackgroundTraits>;
