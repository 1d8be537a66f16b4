/*
 * Bundles the sky and sun settings into one record with usable defaults, and passes that record
 * whole through the background traits.
 */
#pragma once
// Traits of a sky background: the sky parameters its sun answers.

#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiDrawableTraits.h"
#include "runtime/base/OdCmRawColor.h"

struct OdGiSkyParameters {
  bool illumination = false;
  double intensityFactor = 1.0;
  double haze = 0.0;
  double horizonHeight = 0.0;
  double horizonBlur = 0.1;
  OdCmRawColor groundColor{0xC2808080u};
  OdCmRawColor nightColor{0xC2010205u};
  bool aerialPerspective = false;
  double visibilityDistance = 10000.0;
  double diskScale = 4.0;
  double glowIntensity = 1.0;
  double diskIntensity = 1.0;
  OdInt16 solarDiskSamples = 8;
  // This default is not a unit vector, its length being about 1.09, so code that needs a unit
  // direction has to normalize it.
  OdGeVector3d sunDirection{0.35, 1.0, -0.25};
  double redBlueShift = 0.0;
  double saturation = 1.0;

  // The direction within the default tolerance, colours as whole words, the rest exactly.
  bool operator==(const OdGiSkyParameters& other) const;
  // Defined through operator== so that the two cannot disagree, which means a sun direction that
  // moved only within the tolerance does not count as a change.
  bool operator!=(const OdGiSkyParameters& other) const { return !(*this == other); }
};

class OdGiSkyBackgroundTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSkyBackgroundTraits);

  virtual void setSkyParameters(const OdGiSkyParameters& parameters) = 0;
  // Answers a copy, so changing one parameter means reading the record, altering it and setting it
  // again.
  virtual OdGiSkyParameters skyParameters() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiSkyBackgroundTraits, OdGiDrawableTraits, OD_T("OdGiSkyBackgroundTraits"))

using OdGiSkyBackgroundTraitsPtr = OdSmartPtr<OdGiSkyBackgroundTraits>;
