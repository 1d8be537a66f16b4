// The graphics-interface classes that the library's entry function registers and its exit retires,
// in one list run forwards and backwards.

#include "gi/interfaces/OdGiClassRegistration.h"

#include "runtime/rx/OdRxRegistrationPair.h"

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
#include "gi/render/OdGiMapperItem.h"
#include "gi/render/OdGiMaterialItem.h"
#include "gi/render/OdGiMaterialTextureEntry.h"
#include "gi/render/OdGiNoiseGenerator.h"
#include "gi/render/OdGiProceduralGenerator.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "gi/raster/OdRasterProcessingServices.h"

namespace {

// The drawing interfaces and traits, the self-drawing interface, the textures and styles, and the
// drawable overrule, whose parent is the run time's overrule.
constexpr OdRxRegistrationPair kGiLibrary[] = {
    ODRX_CLASS_REGISTRATION(OdGiContext),
    ODRX_CLASS_REGISTRATION(OdGiMetafile),
    ODRX_CLASS_REGISTRATION(OdGiRasterImage),
    ODRX_CLASS_REGISTRATION(OdGiRasterImageParam),
    ODRX_CLASS_REGISTRATION(OdRasterConvertPE),
    ODRX_CLASS_REGISTRATION(OdRasterProcessingServices),
    ODRX_CLASS_REGISTRATION(OdGiCommonDraw),
    ODRX_CLASS_REGISTRATION(OdGiWorldDraw),
    ODRX_CLASS_REGISTRATION(OdGiViewportDraw),
    ODRX_CLASS_REGISTRATION(OdGiGeometry),
    ODRX_CLASS_REGISTRATION(OdGiViewportGeometry),
    ODRX_CLASS_REGISTRATION(OdGiWorldGeometry),
    ODRX_CLASS_REGISTRATION(OdGiDrawable),
    ODRX_CLASS_REGISTRATION(OdGiDrawableTraits),
    ODRX_CLASS_REGISTRATION(OdGiSubEntityTraits),
    ODRX_CLASS_REGISTRATION(OdGiMaterialTraits),
    ODRX_CLASS_REGISTRATION(OdGiLayerTraits),
    ODRX_CLASS_REGISTRATION(OdGiLinetypeTraits),
    ODRX_CLASS_REGISTRATION(OdGiTextStyleTraits),
    ODRX_CLASS_REGISTRATION(OdGiLightTraits),
    ODRX_CLASS_REGISTRATION(OdGiViewportTraits),
    ODRX_CLASS_REGISTRATION(OdGiVisualStyleTraits),
    ODRX_CLASS_REGISTRATION(OdGiStandardLightTraits),
    ODRX_CLASS_REGISTRATION(OdGiPointLightTraits),
    ODRX_CLASS_REGISTRATION(OdGiSpotLightTraits),
    ODRX_CLASS_REGISTRATION(OdGiDistantLightTraits),
    ODRX_CLASS_REGISTRATION(OdGiPointLightTraits2),
    ODRX_CLASS_REGISTRATION(OdGiSpotLightTraits2),
    ODRX_CLASS_REGISTRATION(OdGiDistantLightTraits2),
    ODRX_CLASS_REGISTRATION(OdGiWebLightTraits),
    ODRX_CLASS_REGISTRATION(OdGiRenderEnvironmentTraits),
    ODRX_CLASS_REGISTRATION(OdGiRenderSettingsTraits),
    ODRX_CLASS_REGISTRATION(OdGiMentalRayRenderSettingsTraits),
    ODRX_CLASS_REGISTRATION(OdGiSolidBackgroundTraits),
    ODRX_CLASS_REGISTRATION(OdGiGradientBackgroundTraits),
    ODRX_CLASS_REGISTRATION(OdGiImageBackgroundTraits),
    ODRX_CLASS_REGISTRATION(OdGiGroundPlaneBackgroundTraits),
    ODRX_CLASS_REGISTRATION(OdGiSkyBackgroundTraits),
    ODRX_CLASS_REGISTRATION(OdGiViewport),
    ODRX_CLASS_REGISTRATION(OdGiSelfGdiDrawable),
    ODRX_CLASS_REGISTRATION(OdGiMaterialTexture),
    ODRX_CLASS_REGISTRATION(OdGiImageTexture),
    ODRX_CLASS_REGISTRATION(OdGiImageFileTexture),
    ODRX_CLASS_REGISTRATION(OdGiProceduralTexture),
    ODRX_CLASS_REGISTRATION(OdGiWoodTexture),
    ODRX_CLASS_REGISTRATION(OdGiMarbleTexture),
    ODRX_CLASS_REGISTRATION(OdGiVariant),
    ODRX_CLASS_REGISTRATION(OdGiGenericTexture),
    ODRX_CLASS_REGISTRATION(OdGiFaceStyle),
    ODRX_CLASS_REGISTRATION(OdGiEdgeStyle),
    ODRX_CLASS_REGISTRATION(OdGiDisplayStyle),
    ODRX_CLASS_REGISTRATION(OdGiVisualStyle),
    ODRX_CLASS_REGISTRATION(OdGiToneOperatorParameters),
    ODRX_CLASS_REGISTRATION(OdGiDrawableOverrule),
    ODRX_CLASS_REGISTRATION(OdGiNoiseGenerator),
    ODRX_CLASS_REGISTRATION(OdGiProceduralGeneratorPE),
    ODRX_CLASS_REGISTRATION(OdGiProceduralGenerator),
    ODRX_CLASS_REGISTRATION(OdGiMaterialTextureData),
    ODRX_CLASS_REGISTRATION(OdGiDefaultMaterialTextureDataImpl),
    ODRX_CLASS_REGISTRATION(OdGiMaterialTextureLoadPE),
    ODRX_CLASS_REGISTRATION(OdGiMaterialTextureLoaderExt),
    ODRX_CLASS_REGISTRATION(OdGiMaterialTextureManager),
    ODRX_CLASS_REGISTRATION(OdGiMaterialTextureEntry),
    ODRX_CLASS_REGISTRATION(OdGiMapperItemEntry),
    ODRX_CLASS_REGISTRATION(OdGiMapperItem),
    ODRX_CLASS_REGISTRATION(OdGiMapperRenderItem),
    ODRX_CLASS_REGISTRATION(OdGiMaterialItem),
    ODRX_CLASS_REGISTRATION(OdGiMaterialRenderItem),
};

}  // namespace

// Hands over the whole table, so a class is added by adding an entry there and its include, with
// no change to this function. The order of the entries matters: a class belongs below the one it
// derives from, as OdGiCommonDraw stands above OdGiWorldDraw and OdGiViewportDraw. OdGiContext and
// OdGiCommonDraw derive from OdRxObject, which has no entry, so the run time's own classes are not
// registered by this call. The table is constexpr and therefore ready before any dynamic
// initialization, whatever the order in which source files are initialized.
void odGiRegisterLibrary() { runRegistrations(kGiLibrary); }

// Uses the same table as the registration, so the two cannot drift apart: an entry added once is
// both registered and retired. The entries are taken from the end, so OdGiMaterialRenderItem goes
// first and OdGiContext last. That way a derived class is retired while its parent is still
// registered, for example OdGiWorldDraw before OdGiCommonDraw. Moving an entry in the table
// changes both orders at once, so check a new position for both directions. It is the counterpart
// of odGiRegisterLibrary() and belongs after it.
void odGiUnregisterLibrary() { runUnregistrations(kGiLibrary); }
