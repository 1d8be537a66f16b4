#pragma once
// Traits of a viewport.

#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "runtime/base/OdCmRawColor.h"

class OdDbIdStub;
class OdGiToneOperatorParameters;

// Sub-entity traits too, so that the entity part of a viewport can hand its properties over.
class OdGiViewportTraits : public OdGiSubEntityTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiViewportTraits);

  // What a viewport hands over before its contents are drawn, in this order, after its visual style
  // (OdGiSubEntityTraits::assignVisualStyle); ignored here.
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

// Its class descends from the drawable traits', as the class tree has it, though the interface
// takes the sub-entity traits' operations along.
ODRX_DEFINE_RTTI_INLINE(OdGiViewportTraits, OdGiDrawableTraits, OD_T("OdGiViewportTraits"))

using OdGiViewportTraitsPtr = OdSmartPtr<OdGiViewportTraits>;
