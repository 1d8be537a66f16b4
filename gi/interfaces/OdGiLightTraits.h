#pragma once
// Traits of a light: whether it is on, its intensity, colour and basic shadow settings.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "gi/interfaces/OdGiLightTraitsData.h"

class OdGiLightTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiLightTraits);

  virtual void setOn(bool on) = 0;
  virtual bool isOn() const = 0;
  virtual void setIntensity(double intensity) = 0;
  virtual double intensity() const = 0;
  virtual void setLightColor(const OdCmRawColor& color) = 0;
  virtual OdCmRawColor lightColor() const = 0;
  // The first four shadow members.
  virtual void setShadowParameters(const OdGiShadowParameters& parameters) = 0;
  virtual OdGiShadowParameters shadowParameters() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiLightTraits, OdGiDrawableTraits, OD_T("OdGiLightTraits"))

using OdGiLightTraitsPtr = OdSmartPtr<OdGiLightTraits>;
