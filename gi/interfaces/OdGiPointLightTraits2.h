/*
 * Extends the point light interface with strength, tint, full shadow parameters, a flag and a
 * second point. The additions are pure virtual, so an implementation supplies them together with
 * the position and attenuation operations it inherits.
 */
#pragma once
// Traits of a point light, second edition.

#include "gi/interfaces/OdGiPointLightTraits.h"

// Code written against the first edition can still use such an object through its base.
class OdGiPointLightTraits2 : public OdGiPointLightTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiPointLightTraits2);

  virtual void setStrength(double value) = 0;
  virtual double strength() const = 0;
  virtual void setTint(const OdGiLightTriple& tint) = 0;
  virtual OdGiLightTriple tint() const = 0;
  // All eight shadow members.
  virtual void setExtendedShadowParameters(const OdGiShadowParameters& parameters) = 0;
  virtual OdGiShadowParameters extendedShadowParameters() const = 0;
  virtual void setFlag(bool on) = 0;
  virtual bool flag() const = 0;
  virtual void setSecondPoint(const OdGePoint3d& point) = 0;
  virtual OdGePoint3d secondPoint() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiPointLightTraits2, OdGiPointLightTraits, OD_T("OdGiPointLightTraits2"))

using OdGiPointLightTraits2Ptr = OdSmartPtr<OdGiPointLightTraits2>;
