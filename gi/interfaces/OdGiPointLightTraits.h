/*
 * Interface for handing a point light's position and attenuation to a renderer and reading them
 * back. It stores nothing, so the implementing class has to keep the values between set and get.
 */
#pragma once
// Traits of a point light.

#include "gi/interfaces/OdGiStandardLightTraits.h"

class OdGiPointLightTraits : public OdGiStandardLightTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiPointLightTraits);

  virtual void setPosition(const OdGePoint3d& position) = 0;
  virtual OdGePoint3d position() const = 0;
  virtual OdGiLightAttenuation attenuation() const = 0;
  virtual void setAttenuation(const OdGiLightAttenuation& attenuation) = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiPointLightTraits, OdGiStandardLightTraits, OD_T("OdGiPointLightTraits"))

using OdGiPointLightTraitsPtr = OdSmartPtr<OdGiPointLightTraits>;
