/*
 * Extends the point light traits with get and set pairs for the values that belong to a web light.
 * Nearly everything here is pure virtual and no data is kept, so an implementing class supplies
 * both the storage and the behaviour of each pair.
 */
#pragma once
// Traits of a web light: a point light with a web file and its values.

#include "gi/interfaces/OdGiPointLightTraits.h"

class OdGiWebLightTraits : public OdGiPointLightTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiWebLightTraits);

  // The rows of the second-edition point light first.
  virtual void setStrength(double value) = 0;
  virtual double strength() const = 0;
  virtual void setTint(const OdGiLightTriple& tint) = 0;
  virtual OdGiLightTriple tint() const = 0;
  virtual void setExtendedShadowParameters(const OdGiShadowParameters& parameters) = 0;
  virtual OdGiShadowParameters extendedShadowParameters() const = 0;
  virtual void setFlag(bool on) = 0;
  virtual bool flag() const = 0;
  virtual void setSecondPoint(const OdGePoint3d& point) = 0;
  virtual OdGePoint3d secondPoint() const = 0;

  virtual void setWebFile(const OdString& fileName) = 0;
  virtual OdString webFile() const = 0;
  virtual void setWebTriple(double x, double y, double z) = 0;
  // Hands the three numbers back through the reference arguments, in the same x, y, z order that
  // setWebTriple takes them.
  virtual void webTriple(double& x, double& y, double& z) const = 0;
  virtual void setWebValue(double value) = 0;
  virtual double webValue() const = 0;
  virtual void setWebFirst(OdInt32 value) = 0;
  virtual OdInt32 webFirst() const = 0;
  virtual void setWebSecond(OdInt32 value) = 0;
  virtual OdInt32 webSecond() const = 0;
  virtual void setWebFlag(bool on) = 0;
  virtual bool webFlag() const = 0;
};

// Defines the runtime class with the point light traits as parent, so a query for either type can
// be answered.
ODRX_DEFINE_RTTI_INLINE(OdGiWebLightTraits, OdGiPointLightTraits, OD_T("OdGiWebLightTraits"))

using OdGiWebLightTraitsPtr = OdSmartPtr<OdGiWebLightTraits>;
