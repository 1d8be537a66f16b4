#pragma once
// Traits of a viewport.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "runtime/base/OdCmRawColor.h"

class OdDbIdStub;
class OdGiToneOperatorParameters;

class OdGiViewportTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiViewportTraits);

  // What a viewport hands over before its contents are drawn, in this order; ignored here.
  virtual void assignVisualStyle(OdDbIdStub* visualStyleId) { (void)visualStyleId; }
  virtual void assignSun(OdDbIdStub* sunId) { (void)sunId; }
  virtual void assignBackground(OdDbIdStub* backgroundId) { (void)backgroundId; }
  virtual void assignDefaultLightingOn(bool on) { (void)on; }
  virtual void assignDefaultLightingType(OdInt32 type) { (void)type; }
  virtual void assignAmbientLightColor(const OdCmRawColor& color) { (void)color; }
  virtual void assignBrightness(double brightness) { (void)brightness; }
  virtual void assignContrast(double contrast) { (void)contrast; }
  virtual void assignRenderEnvironment(OdDbIdStub* environmentId) { (void)environmentId; }
  virtual void assignRenderSettings(OdDbIdStub* settingsId) { (void)settingsId; }
  virtual void assignToneOperatorParameters(const OdGiToneOperatorParameters& parameters) { (void)parameters; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiViewportTraits, OdGiDrawableTraits, OD_T("OdGiViewportTraits"))

using OdGiViewportTraitsPtr = OdSmartPtr<OdGiViewportTraits>;
