/*
 * Supplies the runtime registration and the non-trivial members of the traits objects that collect
 * a drawable's viewport, visual style, background and render values. Each class is defined with a
 * factory, and the register function at the end enters the classes in the runtime, which has to
 * happen before objects are made through their class descriptors. The setters for styles and
 * environment maps keep copies, so the stored values do not depend on the object that supplied
 * them. Sky parameters get a field by field comparison, which lets a caller tell whether a sky has
 * changed.
 */
#include "gs/properties/OdGsTraitsImpl.h"

#include "gi/render/OdGiLightTraitsImpl.h"

#include "geometry/math/OdGeTolerance.h"
#include "runtime/errors/OdError.h"
#include "gs/properties/OdGsPropertiesSupport.h"

using gsprops::construct;
using gsprops::createThrough;

// Each definition ties a class to its parent interface, its registered name and construct<T>, the
// function that makes an instance when only the class descriptor is at hand.
ODRX_DEFINE_MEMBERS(OdGiViewportTraitsImpl, OdGiViewportTraits, OD_T("OdGiViewportTraitsImpl"),
                    construct<OdGiViewportTraitsImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiVisualStyleTraitsImpl, OdGiVisualStyleTraits, OD_T("OdGiVisualStyleTraitsImpl"),
                    construct<OdGiVisualStyleTraitsImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiSolidBackgroundTraitsImpl, OdGiSolidBackgroundTraits, OD_T("OdGiSolidBackgroundTraitsImpl"),
                    construct<OdGiSolidBackgroundTraitsImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiGradientBackgroundTraitsImpl, OdGiGradientBackgroundTraits,
                    OD_T("OdGiGradientBackgroundTraitsImpl"), construct<OdGiGradientBackgroundTraitsImpl>, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiImageBackgroundTraitsImpl, OdGiImageBackgroundTraits, OD_T("OdGiImageBackgroundTraitsImpl"),
                    construct<OdGiImageBackgroundTraitsImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiGroundPlaneBackgroundTraitsImpl, OdGiGroundPlaneBackgroundTraits,
                    OD_T("OdGiGroundPlaneBackgroundTraitsImpl"), construct<OdGiGroundPlaneBackgroundTraitsImpl>, 0, 0,
                    0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiSkyBackgroundTraitsImpl, OdGiSkyBackgroundTraits, OD_T("OdGiSkyBackgroundTraitsImpl"),
                    construct<OdGiSkyBackgroundTraitsImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiRenderEnvironmentTraitsImpl, OdGiRenderEnvironmentTraits,
                    OD_T("OdGiRenderEnvironmentTraitsImpl"), construct<OdGiRenderEnvironmentTraitsImpl>, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiRenderSettingsTraitsImpl, OdGiRenderSettingsTraits, OD_T("OdGiRenderSettingsTraitsImpl"),
                    construct<OdGiRenderSettingsTraitsImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiMentalRayRenderSettingsTraitsImpl, OdGiMentalRayRenderSettingsTraits,
                    OD_T("OdGiMentalRayRenderSettingsTraitsImpl"), construct<OdGiMentalRayRenderSettingsTraitsImpl>, 0,
                    0, 0, OD_T(""), OD_T(""), 0)

bool OdGiSkyParameters::operator==(const OdGiSkyParameters& o) const {
  // Every listed field has to match, and the chain stops at the first difference. The numbers are
  // compared directly, with no tolerance applied here. A field added to the structure must be
  // added to this list too, or a change in it alone would still compare as equal.
  return !(sunDirection != o.sunDirection) && groundColor == o.groundColor && nightColor == o.nightColor &&
         illumination == o.illumination && intensityFactor == o.intensityFactor && haze == o.haze &&
         horizonHeight == o.horizonHeight && horizonBlur == o.horizonBlur && aerialPerspective == o.aerialPerspective &&
         visibilityDistance == o.visibilityDistance && diskScale == o.diskScale && glowIntensity == o.glowIntensity &&
         diskIntensity == o.diskIntensity && solarDiskSamples == o.solarDiskSamples && redBlueShift == o.redBlueShift &&
         saturation == o.saturation;
}

void OdGiVisualStyleTraitsImpl::setOdGiVisualStyle(const OdGiVisualStyle* style) {
  // A null style only clears the flag; m_style keeps its earlier contents, so the flag decides
  // whether they mean anything.
  m_has = style != nullptr;
  if (style) m_style.assignFrom(*style);
}

void OdGiRenderEnvironmentTraitsImpl::setEnvironmentMap(OdRxObject* map) {
  // Cleared first, so that a null or a non-texture argument leaves no map instead of the previous
  // one.
  m_map = nullptr;
  // Only textures are copied: other objects may not know how to copy themselves.
  if (!map || !map->classDescriptor()->isDerivedFromClass(OdGiMaterialTexture::desc())) return;
  // The copy outlives the object that handed it over.
  m_map = OdGiMaterialTexturePtr::cast(map->cloneObject());
}

OdGiGroundPlaneBackgroundTraitsImpl::OdGiGroundPlaneBackgroundTraitsImpl() {
  // Every slot starts black, so a colour that was never set still reads as a defined value.
  for (OdCmRawColor& c : m_colors) c = odGsTrueColor(0, 0, 0);
}

void OdGiGroundPlaneBackgroundTraitsImpl::setColor(int index, const OdCmRawColor& color) {
  // Valid indices run from 0 to kColorCount - 1. The check comes before the write, so a bad index
  // throws and leaves the stored colours unchanged.
  if (index < 0 || index >= kColorCount) throw OdError_InvalidIndex();
  m_colors[index] = color;
}

OdCmRawColor OdGiGroundPlaneBackgroundTraitsImpl::color(int index) const {
  // Same range as the setter: -1 and kColorCount both throw instead of reading outside the array.
  if (index < 0 || index >= kColorCount) throw OdError_InvalidIndex();
  return m_colors[index];
}

// Registers the light traits first, then the implementations defined above. A class added to this
// file needs a line here and its counterpart in the unregister function.
void odGsRegisterTraitsImplClasses() {
  odGiRegisterLightTraitsImplClasses();
  OdGiSolidBackgroundTraitsImpl::rxInit();
  OdGiGradientBackgroundTraitsImpl::rxInit();
  OdGiImageBackgroundTraitsImpl::rxInit();
  OdGiGroundPlaneBackgroundTraitsImpl::rxInit();
  OdGiSkyBackgroundTraitsImpl::rxInit();
  OdGiViewportTraitsImpl::rxInit();
  OdGiVisualStyleTraitsImpl::rxInit();
  OdGiRenderEnvironmentTraitsImpl::rxInit();
  OdGiRenderSettingsTraitsImpl::rxInit();
  OdGiMentalRayRenderSettingsTraitsImpl::rxInit();
}

// Runs in the exact reverse of registration, so the light traits, registered first, are removed
// last. Keep the two lists mirrored when adding a class.
void odGsUnregisterTraitsImplClasses() {
  OdGiMentalRayRenderSettingsTraitsImpl::rxUninit();
  OdGiRenderSettingsTraitsImpl::rxUninit();
  OdGiRenderEnvironmentTraitsImpl::rxUninit();
  OdGiVisualStyleTraitsImpl::rxUninit();
  OdGiViewportTraitsImpl::rxUninit();
  OdGiSkyBackgroundTraitsImpl::rxUninit();
  OdGiGroundPlaneBackgroundTraitsImpl::rxUninit();
  OdGiImageBackgroundTraitsImpl::rxUninit();
  OdGiGradientBackgroundTraitsImpl::rxUninit();
  OdGiSolidBackgroundTraitsImpl::rxUninit();
  odGiUnregisterLightTraitsImplClasses();
}
