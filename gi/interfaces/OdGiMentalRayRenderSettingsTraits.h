#pragma once
// Traits of ray-traced render settings: the plain settings and the ray tracer's own, copied whole
// between the drawing's settings objects and the device.

#include "gi/interfaces/OdGiRenderSettingsTraits.h"
#include "runtime/strings/OdString.h"

struct OdGiMentalRayRenderSettingsTraitsData : OdGiRenderSettingsTraitsData {
  OdInt32 samplingMin = -1, samplingMax = 0;
  OdInt32 filterType = 0;
  double filterWidth = 1.0, filterHeight = 1.0;
  float contrastRed = 0.1f, contrastGreen = 0.1f, contrastBlue = 0.1f, contrastAlpha = 0.1f;
  OdInt32 shadowMode = 0;
  bool shadowMapsEnabled = true;
  bool rayTracingEnabled = true;
  OdInt32 reflectionDepth = 2, refractionDepth = 2, traceDepth = 4;
  bool globalIlluminationEnabled = false;
  OdInt32 giSampleCount = 500;
  bool giSampleRadiusEnabled = false;
  double giSampleRadius = 1.0;
  OdInt32 photonsPerLight = 10000;
  OdInt32 photonReflectionDepth = 5, photonRefractionDepth = 5, photonTraceDepth = 5;
  bool finalGatheringEnabled = false;
  OdInt32 finalGatheringRays = 1000;
  bool fgMinRadiusEnabled = false, fgMaxRadiusEnabled = false, fgRadiiInPixels = false;
  double fgMinRadius = 1.0, fgMaxRadius = 1.0;
  double lightLuminanceScale = 1.0;
  OdInt32 diagnosticMode = 0;
  OdInt32 diagnosticGridMode = 0;
  float diagnosticGridSize = 10.0f;
  OdInt32 diagnosticPhotonMode = 0;
  OdInt32 diagnosticBspMode = 0;
  bool exportStatisticsEnabled = false;
  OdString statisticsFileName;
  OdInt32 tileSize = 32;
  OdInt32 tileOrder = 0;
  OdInt32 memoryLimit = 1048;
  float energyMultiplier = 1.0f;
  // Values no stored object carries yet; copied, never read.
  OdInt32 laterInteger1 = 0, laterInteger2 = 0;
  // The values of the settings' info record, handed on unread.
  OdInt32 infoFirstInteger = 2;
  double infoFactor = 1.0;
  OdInt32 infoSecondInteger = 0;
  // The drawing's render global info value.
  OdInt32 infoGlobalInteger = 0;

  bool operator==(const OdGiMentalRayRenderSettingsTraitsData& other) const = default;
};

class OdGiMentalRayRenderSettingsTraits : public OdGiRenderSettingsTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMentalRayRenderSettingsTraits);

  virtual void setMentalRayRenderSettingsData(const OdGiMentalRayRenderSettingsTraitsData& data) = 0;
  virtual const OdGiMentalRayRenderSettingsTraitsData& mentalRayRenderSettingsData() const = 0;

  // The three final-gathering radius switches at once.
  void finalGatherRadiusFlags(bool& minEnabled, bool& maxEnabled, bool& inPixels) const {
    const OdGiMentalRayRenderSettingsTraitsData& d = mentalRayRenderSettingsData();
    minEnabled = d.fgMinRadiusEnabled;
    maxEnabled = d.fgMaxRadiusEnabled;
    inPixels = d.fgRadiiInPixels;
  }
};

ODRX_DEFINE_RTTI_INLINE(OdGiMentalRayRenderSettingsTraits, OdGiRenderSettingsTraits,
                        OD_T("OdGiMentalRayRenderSettingsTraits"))

using OdGiMentalRayRenderSettingsTraitsPtr = OdSmartPtr<OdGiMentalRayRenderSettingsTraits>;
