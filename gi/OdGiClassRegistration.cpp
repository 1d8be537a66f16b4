// The graphics-interface classes that the library's entry function registers and its exit retires,
// in their orders. Written out once here; the two graphics orders differ, so each is its own list.

#include "gi/OdGiClassRegistration.h"

#include "gi/OdGiCommonDraw.h"
#include "gi/OdGiContext.h"
#include "gi/OdGiDisplayStyle.h"
#include "gi/OdGiDistantLightTraits.h"
#include "gi/OdGiDistantLightTraits2.h"
#include "gi/OdGiDrawable.h"
#include "gi/OdGiDrawableOverrule.h"
#include "gi/OdGiDrawableTraits.h"
#include "gi/OdGiEdgeStyle.h"
#include "gi/OdGiFaceStyle.h"
#include "gi/OdGiGenericTexture.h"
#include "gi/OdGiGeometry.h"
#include "gi/OdGiGradientBackgroundTraits.h"
#include "gi/OdGiGroundPlaneBackgroundTraits.h"
#include "gi/OdGiImageBackgroundTraits.h"
#include "gi/OdGiImageFileTexture.h"
#include "gi/OdGiImageTexture.h"
#include "gi/OdGiLayerTraits.h"
#include "gi/OdGiLightTraits.h"
#include "gi/OdGiLinetypeTraits.h"
#include "gi/OdGiMarbleTexture.h"
#include "gi/OdGiMaterialTexture.h"
#include "gi/OdGiMaterialTraits.h"
#include "gi/OdGiMentalRayRenderSettingsTraits.h"
#include "gi/OdGiMetafile.h"
#include "gi/OdGiPointLightTraits.h"
#include "gi/OdGiPointLightTraits2.h"
#include "gi/OdGiProceduralTexture.h"
#include "gi/OdGiRasterImage.h"
#include "gi/OdGiRasterImageParam.h"
#include "gi/OdGiRenderEnvironmentTraits.h"
#include "gi/OdGiRenderSettingsTraits.h"
#include "gi/OdGiSelfGdiDrawable.h"
#include "gi/OdGiSkyBackgroundTraits.h"
#include "gi/OdGiSolidBackgroundTraits.h"
#include "gi/OdGiSpotLightTraits.h"
#include "gi/OdGiSpotLightTraits2.h"
#include "gi/OdGiStandardLightTraits.h"
#include "gi/OdGiSubEntityTraits.h"
#include "gi/OdGiTextStyleTraits.h"
#include "gi/OdGiToneOperatorParameters.h"
#include "gi/OdGiVariant.h"
#include "gi/OdGiViewport.h"
#include "gi/OdGiViewportDraw.h"
#include "gi/OdGiViewportGeometry.h"
#include "gi/OdGiViewportTraits.h"
#include "gi/OdGiVisualStyle.h"
#include "gi/OdGiVisualStyleTraits.h"
#include "gi/OdGiWebLightTraits.h"
#include "gi/OdGiWoodTexture.h"
#include "gi/OdGiWorldDraw.h"
#include "gi/OdGiWorldGeometry.h"
#include "gi/OdRasterConvertPE.h"
#include "gi/OdRasterProcessingServices.h"

namespace {

using ClassRoutine = void (*)();

// Calls the routines strictly from first to last, so the position in a list is the order of
// registration or retirement. Nothing is caught or undone here: if a routine throws, the later
// ones do not run and the effects of the earlier ones remain. An entry must not be null, since
// each is called unchecked.
void runAll(const ClassRoutine* routines, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) routines[i]();
}

// Holds the same 39 classes as kGraphicsUninit. A class added here needs an entry there too, or it
// stays registered after the library has unregistered the rest. The general traits stand before
// the particular ones: OdGiDrawableTraits and OdGiSubEntityTraits come ahead of the material,
// layer and light traits, and OdGiLightTraits ahead of the standard, point, spot, distant and web
// lights.
const ClassRoutine kGraphicsInit[] = {
    OdGiContext::rxInit,
    OdGiMetafile::rxInit,
    OdGiRasterImage::rxInit,
    OdGiRasterImageParam::rxInit,
    OdRasterConvertPE::rxInit,
    OdRasterProcessingServices::rxInit,
    OdGiCommonDraw::rxInit,
    OdGiWorldDraw::rxInit,
    OdGiViewportDraw::rxInit,
    OdGiGeometry::rxInit,
    OdGiViewportGeometry::rxInit,
    OdGiWorldGeometry::rxInit,
    OdGiDrawable::rxInit,
    OdGiDrawableTraits::rxInit,
    OdGiSubEntityTraits::rxInit,
    OdGiMaterialTraits::rxInit,
    OdGiLayerTraits::rxInit,
    OdGiLinetypeTraits::rxInit,
    OdGiTextStyleTraits::rxInit,
    OdGiLightTraits::rxInit,
    OdGiViewportTraits::rxInit,
    OdGiVisualStyleTraits::rxInit,
    OdGiStandardLightTraits::rxInit,
    OdGiPointLightTraits::rxInit,
    OdGiSpotLightTraits::rxInit,
    OdGiDistantLightTraits::rxInit,
    OdGiPointLightTraits2::rxInit,
    OdGiSpotLightTraits2::rxInit,
    OdGiDistantLightTraits2::rxInit,
    OdGiWebLightTraits::rxInit,
    OdGiRenderEnvironmentTraits::rxInit,
    OdGiRenderSettingsTraits::rxInit,
    OdGiMentalRayRenderSettingsTraits::rxInit,
    OdGiSolidBackgroundTraits::rxInit,
    OdGiGradientBackgroundTraits::rxInit,
    OdGiImageBackgroundTraits::rxInit,
    OdGiGroundPlaneBackgroundTraits::rxInit,
    OdGiSkyBackgroundTraits::rxInit,
    OdGiViewport::rxInit,
};

// Neither the init order nor its mirror image, so it cannot be replaced by walking kGraphicsInit
// backwards. It still starts with OdGiContext and ends with OdGiViewport, but some groups are
// turned round: OdGiRasterImageParam goes before OdGiRasterImage, the light classes before
// OdGiLightTraits, and OdGiSubEntityTraits and then OdGiDrawableTraits wait until the other traits
// are gone.
const ClassRoutine kGraphicsUninit[] = {
    OdGiContext::rxUninit,
    OdGiMetafile::rxUninit,
    OdGiRasterImageParam::rxUninit,
    OdGiRasterImage::rxUninit,
    OdRasterConvertPE::rxUninit,
    OdRasterProcessingServices::rxUninit,
    OdGiCommonDraw::rxUninit,
    OdGiWorldDraw::rxUninit,
    OdGiViewportDraw::rxUninit,
    OdGiGeometry::rxUninit,
    OdGiViewportGeometry::rxUninit,
    OdGiWorldGeometry::rxUninit,
    OdGiDrawable::rxUninit,
    OdGiMaterialTraits::rxUninit,
    OdGiLayerTraits::rxUninit,
    OdGiLinetypeTraits::rxUninit,
    OdGiTextStyleTraits::rxUninit,
    OdGiVisualStyleTraits::rxUninit,
    OdGiViewportTraits::rxUninit,
    OdGiPointLightTraits2::rxUninit,
    OdGiSpotLightTraits2::rxUninit,
    OdGiDistantLightTraits2::rxUninit,
    OdGiWebLightTraits::rxUninit,
    OdGiStandardLightTraits::rxUninit,
    OdGiPointLightTraits::rxUninit,
    OdGiSpotLightTraits::rxUninit,
    OdGiDistantLightTraits::rxUninit,
    OdGiLightTraits::rxUninit,
    OdGiRenderEnvironmentTraits::rxUninit,
    OdGiRenderSettingsTraits::rxUninit,
    OdGiMentalRayRenderSettingsTraits::rxUninit,
    OdGiSolidBackgroundTraits::rxUninit,
    OdGiGradientBackgroundTraits::rxUninit,
    OdGiImageBackgroundTraits::rxUninit,
    OdGiGroundPlaneBackgroundTraits::rxUninit,
    OdGiSkyBackgroundTraits::rxUninit,
    OdGiSubEntityTraits::rxUninit,
    OdGiDrawableTraits::rxUninit,
    OdGiViewport::rxUninit,
};

// OdGiMaterialTexture comes first, ahead of the image and procedural textures, and
// OdGiProceduralTexture precedes the wood and marble ones. Keep such an order when inserting a
// class.
const ClassRoutine kTexturesInit[] = {
    OdGiMaterialTexture::rxInit,
    OdGiImageTexture::rxInit,
    OdGiImageFileTexture::rxInit,
    OdGiProceduralTexture::rxInit,
    OdGiWoodTexture::rxInit,
    OdGiMarbleTexture::rxInit,
    OdGiVariant::rxInit,
    OdGiGenericTexture::rxInit,
    OdGiFaceStyle::rxInit,
    OdGiEdgeStyle::rxInit,
    OdGiDisplayStyle::rxInit,
    OdGiVisualStyle::rxInit,
    OdGiToneOperatorParameters::rxInit,
};

// Unlike the graphics pair, this list repeats the init sequence entry for entry, front to back, so
// OdGiMaterialTexture is retired first and OdGiToneOperatorParameters last. The two lists must be
// edited together.
const ClassRoutine kTexturesUninit[] = {
    OdGiMaterialTexture::rxUninit,
    OdGiImageTexture::rxUninit,
    OdGiImageFileTexture::rxUninit,
    OdGiProceduralTexture::rxUninit,
    OdGiWoodTexture::rxUninit,
    OdGiMarbleTexture::rxUninit,
    OdGiVariant::rxUninit,
    OdGiGenericTexture::rxUninit,
    OdGiFaceStyle::rxUninit,
    OdGiEdgeStyle::rxUninit,
    OdGiDisplayStyle::rxUninit,
    OdGiVisualStyle::rxUninit,
    OdGiToneOperatorParameters::rxUninit,
};

// Takes the list by reference so that its length is deduced: kTexturesInit gives N = 13, and
// adding an entry raises N with no other edit. A plain pointer does not match this overload.
template <std::size_t N>
void runAll(const ClassRoutine (&routines)[N]) {
  // Two arguments select the counted overload above, so this is not a recursive call.
  runAll(routines, N);
}

}  // namespace

// The drawing interfaces and traits, the self-drawing interface, the textures and styles, and the
// drawable overrule, whose parent is the run time's overrule.
void odGiRegisterLibrary() {
  // Registers 39 + 1 + 13 + 1 = 54 classes in four steps. No record is kept that this has run, so
  // pairing it with odGiUnregisterLibrary is left to the caller.
  runAll(kGraphicsInit);
  OdGiSelfGdiDrawable::rxInit();
  runAll(kTexturesInit);
  OdGiDrawableOverrule::rxInit();
}

// Retires the same 54 classes. Only the overrule changes its place, from last in to first out; the
// other three steps keep their registration order, graphics, then the self-drawing interface, then
// textures and styles.
void odGiUnregisterLibrary() {
  OdGiDrawableOverrule::rxUninit();
  runAll(kGraphicsUninit);
  // Has its own call in both functions because it belongs to neither list; here it follows the
  // retirement of OdGiDrawable, as its registration follows that class's registration.
  OdGiSelfGdiDrawable::rxUninit();
  runAll(kTexturesUninit);
}
