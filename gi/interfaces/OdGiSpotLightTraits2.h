/*
 * Extends the spot light interface with strength, tint and full shadow parameters. An
 * implementation also has to supply the position, target, cone and attenuation operations of the
 * first edition, through which older callers can still use it.
 */
#pragma once
// Traits of a spot light, second edition.

#include "gi/interfaces/OdGiSpotLightTraits.h"

class OdGiSpotLightTraits2 : public OdGiSpotLightTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSpotLightTraits2);

  virtual void setStrength(double value) = 0;
  virtual double strength() const = 0;
  virtual void setTint(const OdGiLightTriple& tint) = 0;
  virtual OdGiLightTriple tint() const = 0;
  // All eight shadow members.
  virtual void setExtendedShadowParameters(const OdGiShadowParameters& parameters) = 0;
  virtual OdGiShadowParameters extendedShadowParameters() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiSpotLightTraits2, OdGiSpotLightTraits, OD_T("OdGiSpotLightTraits2"))

using OdGiSpotLightTraits2Ptr = OdSmartPtr<OdGiSpotLightTraits2>;
