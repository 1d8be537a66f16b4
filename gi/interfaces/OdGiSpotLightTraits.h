#pragma once
// Traits of a spot light.

#include "gi/interfaces/OdGiStandardLightTraits.h"

class OdGiSpotLightTraits : public OdGiStandardLightTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSpotLightTraits);

  virtual void setPosition(const OdGePoint3d& position) = 0;
  virtual OdGePoint3d position() const = 0;
  virtual void setTargetLocation(const OdGePoint3d& target) = 0;
  virtual OdGePoint3d targetLocation() const = 0;
  // Inner and outer cone angles in radians: refused (false) when inner > outer, either is
  // negative or above 160 degrees.
  virtual bool setHotspotAndFalloff(double hotspot, double falloff) = 0;
  virtual double hotspot() const = 0;
  virtual double falloff() const = 0;
  virtual OdGiLightAttenuation attenuation() const = 0;
  virtual void setAttenuation(const OdGiLightAttenuation& attenuation) = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiSpotLightTraits, OdGiStandardLightTraits, OD_T("OdGiSpotLightTraits"))

using OdGiSpotLightTraitsPtr = OdSmartPtr<OdGiSpotLightTraits>;
