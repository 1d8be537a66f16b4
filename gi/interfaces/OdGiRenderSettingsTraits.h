#pragma once
// Traits of render settings: the values a render settings object hands to a view, kept whole.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "runtime/base/OdCmRawColor.h"

struct OdGiRenderSettingsTraitsData {
  bool materialEnabled = true;
  bool textureSampling = true;
  bool backFacesEnabled = true;
  bool shadowsEnabled = true;
  // Draws a checker of 8 x 8 tiles behind the view.
  bool diagnosticBackgroundEnabled = false;
  double modelScaleFactor = 1.0;
  OdInt32 samplingMin = -1;
  OdInt32 samplingMax = 1;
  OdInt32 filterType = 0;
  double filterWidth = 2.0;
  double filterHeight = 2.0;
  float contrastRed = 0.1f, contrastGreen = 0.1f, contrastBlue = 0.1f, contrastAlpha = 0.1f;
  OdInt32 shadowMode = 0;
  bool shadowMapsEnabled = true;
  bool rayTracingEnabled = true;
  OdInt32 reflectionDepth = 2, refractionDepth = 2, traceDepth = 4;
  bool globalIlluminationEnabled = false;
  OdInt32 photonsPerLight = 10000;
  bool finalGatheringEnabled = false;
  OdInt32 finalGatheringRays = 200;
  double energyMultiplier = 1.0;
  OdCmRawColor backgroundColor{0xC2000000u};

  bool operator==(const OdGiRenderSettingsTraitsData& other) const = default;
};

class OdGiRenderSettingsTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiRenderSettingsTraits);

  virtual void setRenderSettingsData(const OdGiRenderSettingsTraitsData& data) = 0;
  virtual const OdGiRenderSettingsTraitsData& renderSettingsData() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiRenderSettingsTraits, OdGiDrawableTraits, OD_T("OdGiRenderSettingsTraits"))

using OdGiRenderSettingsTraitsPtr = OdSmartPtr<OdGiRenderSettingsTraits>;
