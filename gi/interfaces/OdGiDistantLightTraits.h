/*
 * Adds a direction and an on/off flag to the standard light traits as pure virtual setter and
 * getter pairs, leaving their storage to the implementing class.
 */
#pragma once
// Traits of a distant light.

#include "gi/interfaces/OdGiStandardLightTraits.h"

class OdGiDistantLightTraits : public OdGiStandardLightTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDistantLightTraits);

  virtual void setLightDirection(const OdGeVector3d& direction) = 0;
  virtual OdGeVector3d lightDirection() const = 0;
  virtual void setFlag(bool on) = 0;
  virtual bool flag() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiDistantLightTraits, OdGiStandardLightTraits, OD_T("OdGiDistantLightTraits"))

using OdGiDistantLightTraitsPtr = OdSmartPtr<OdGiDistantLightTraits>;
