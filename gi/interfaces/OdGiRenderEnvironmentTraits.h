/*
 * Interface that carries fog settings and an environment image between a render environment and
 * whoever draws it. Each value has its own setter and getter, and nothing is stored or checked at
 * this level.
 */
#pragma once
// Traits of a render environment: fog and the environment image.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "runtime/base/OdCmRawColor.h"

class OdGiRenderEnvironmentTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiRenderEnvironmentTraits);

  virtual void setEnable(bool on) = 0;
  virtual bool enable() const = 0;
  virtual void setIsBackground(bool on) = 0;
  virtual bool isBackground() const = 0;
  virtual void setFogColor(const OdCmRawColor& color) = 0;
  virtual OdCmRawColor fogColor() const = 0;
  // Near and far values arrive through separate calls, so an implementation can briefly hold a
  // near distance beyond the far one while both are being changed.
  virtual void setNearDistance(double value) = 0;
  virtual double nearDistance() const = 0;
  virtual void setFarDistance(double value) = 0;
  virtual double farDistance() const = 0;
  virtual void setNearPercentage(double value) = 0;
  virtual double nearPercentage() const = 0;
  virtual void setFarPercentage(double value) = 0;
  virtual double farPercentage() const = 0;
  // The environment image, any object that can compare itself (null: none).
  virtual void setEnvironmentMap(OdRxObject* map) = 0;
  virtual OdRxObject* environmentMap() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiRenderEnvironmentTraits, OdGiDrawableTraits, OD_T("OdGiRenderEnvironmentTraits"))

using OdGiRenderEnvironmentTraitsPtr = OdSmartPtr<OdGiRenderEnvironmentTraits>;
