// The graphics-interface classes that the library's entry function registers and its exit retires,
// in their orders. Written out once here; the two graphics orders differ, so each is its own list.

#include "gi/interfaces/OdGiClassRegistration.h"

#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDisplayStyle.h"
#include "gi/interfaces/OdGiDistantLightTraits.h"
#include "gi/interfaces/OdGiDistantLightTraits2.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiDrawableOverrule.h"
#include "gi/interfaces/OdGiDrawableTraits.h"
#include "gi/interfaces/OdGiEdgeStyle.h"
#include "gi/interfaces/OdGiFaceStyle.h"
#include "gi/interfaces/OdGiGenericTexture.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiGradientBackgroundTraits.h"
#include "gi/interfaces/OdGiGroundPlaneBackgroundTraits.h"
#include "gi/interfaces/OdGiImageBackgroundTraits.h"
#include "gi/interfaces/OdGiImageFileTexture.h"
#include "gi/interfaces/OdGiImageTexture.h"
#include "gi/interfaces/OdGiLayerTraits.h"
#include "gi/interfaces/OdGiLightTraits.h"
#include "gi/interfaces/OdGiLinetypeTraits.h"
#include "gi/interfaces/OdGiMarbleTexture.h"
#include "gi/interfaces/OdGiMaterialTexture.h"
#include "gi/interfaces/OdGiMaterialTraits.h"
#include "gi/interfaces/OdGiMentalRayRenderSettingsTraits.h"
#include "gi/interfaces/OdGiMetafile.h"
#include "gi/interfaces/OdGiPointLightTraits.h"
#include "gi/interfaces/OdGiPointLightTraits2.h"
#include "gi/interfaces/OdGiProceduralTexture.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/raster/OdGiRasterImageParam.h"
#include "gi/interfaces/OdGiRenderEnvironmentTraits.h"
#include "gi/interfaces/OdGiRenderSettingsTraits.h"
#include "gi/interfaces/OdGiSelfGdiDrawable.h"
#include "gi/interfaces/OdGiSkyBackgroundTraits.h"
#include "gi/interfaces/OdGiSolidBackgroundTraits.h"
#include "gi/interfaces/OdGiSpotLightTraits.h"
#include "gi/interfaces/OdGiSpotLightTraits2.h"
#include "gi/interfaces/OdGiStandardLightTraits.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiTextStyleTraits.h"
#include "gi/interfaces/OdGiToneOperatorParameters.h"
#include "gi/interfaces/OdGiVariant.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiViewportTraits.h"
#include "gi/interfaces/OdGiVisualStyle.h"
#include "gi/interfaces/OdGiVisualStyleTraits.h"
#include "gi/interfaces/OdGiWebLightTraits.h"
#include "gi/interfaces/OdGiWoodTexture.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "gi/raster/OdRasterProcessingServices.h"

namespace {

using ClassRoutine = void (*)();

void runAll(const ClassRoutine* routines, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) routines[i]();
}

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

template <std::size_t N>
void runAll(const ClassRoutine (&routines)[N]) {
  runAll(routines, N);
}

}  // namespace

// The drawing interfaces and traits, the self-drawing interface, the textures and styles, and the
// drawable overrule, whose parent is the run time's overrule.
void odGiRegisterLibrary() {
  runAll(kGraphicsInit);
  OdGiSelfGdiDrawable::rxInit();
  runAll(kTexturesInit);
  OdGiDrawableOverrule::rxInit();
}

void odGiUnregisterLibrary() {
  OdGiDrawableOverrule::rxUninit();
  runAll(kGraphicsUninit);
  OdGiSelfGdiDrawable::rxUninit();
  runAll(kTexturesUninit);
}
