/*
 * Extends the distant light traits with strength, tint and a fuller set of shadow parameters,
 * which an implementing class must supply along with the inherited pure members.
 */
#pragma once
// Traits of a distant light, second edition.

#include "gi/interfaces/OdGiDistantLightTraits.h"

class OdGiDistantLightTraits2 : public OdGiDistantLightTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDistantLightTraits2);

  virtual void setStrength(double value) = 0;
  virtual double strength() const = 0;
  virtual void setTint(const OdGiLightTriple& tint) = 0;
  virtual OdGiLightTriple tint() const = 0;
  // All eight shadow members.
  virtual void setExtendedShadowParameters(const OdGiShadowParameters& parameters) = 0;
  virtual OdGiShadowParameters extendedShadowParameters() const = 0;
  // Accepted and ignored.
  virtual void setIgnoredFirst(double) {}
  // Unlike the pure members above, this has a body, so implementing classes need not override it.
  virtual void setIgnoredSecond(double) {}
};

ODRX_DEFINE_RTTI_INLINE(OdGiDistantLightTraits2, OdGiDistantLightTraits, OD_T("OdGiDistantLightTraits2"))

using OdGiDistantLightTraits2Ptr = OdSmartPtr<OdGiDistantLightTraits2>;
