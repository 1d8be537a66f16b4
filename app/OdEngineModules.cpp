#include "app/OdEngineModules.h"

#include "app/RasterExportCommands.h"
#include "app/ole/OdOleItemHandlerImpl.h"
#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "devices/gdi/WinGDIImageModule.h"
#include "devices/gdi/WinGDIModule.h"
#include "devices/raster/ExRasterModule.h"
#include "devices/raster/OdRasterProcessor.h"
#include "dimrecompute/OdRecomputeDimBlockModule.h"
#include "dwf/import/DwfImportModule.h"
#include "dynblocks/curves/OdCurveFunctionsModule.h"
#include "dynblocks/graph/TD_DynBlocksModule.h"
#include "dynblocks/grippoints/OdDbDynBlockReferenceGripPoints.h"
#include "dynblocks/grippoints/OdGripPointsModule.h"
#include "dwf/underlay/DwfUnderlay.h"
#include "entities/embedded/OdEmbeddedImages.h"
#include "entities/viewobj/OdIdViewObjects.h"
#include "gs/device/OdGsBaseModule.h"
#include "indexes/OdSiModule.h"
#include "layouts/OdDbPlotSettingsValidatorModule.h"
#include "layouts/OdPsPlotStyleServicesImpl.h"
#include "modeler/OdModelerModule.h"
#include "modeler/surfbody/OdAsSurfBody.h"
#include "render/legacy/OdAveModule.h"
#include "runtime/errors/OdError.h"
#include "text/fields/OdFieldEvaluatorModule.h"

namespace {

// The plot style services are one object for the process; unloading leaves it in place.
OdRxModule* createPlotStyleServicesModule(const OdString&) { return &OdPsPlotStyleServicesImpl::instance(); }

// A module whose classes the database module's initialisation registers, in layer order, with the
// rest of the engine: loaded by its name, it finds them there, and without the engine it refuses to
// start (254).
template <const OdRxClass* (*KeyClass)()>
class OdEngineClassesModule : public OdRxModule {
 public:
  void initializeModule() override {
    if (!KeyClass()) throw OdError(eNotInitializedYet);
  }
  void uninitializeModule() override {}
};

template <const OdRxClass* (*KeyClass)()>
OdRxModule* createEngineClassesModule(const OdString& moduleName) {
  return new OdRxStaticModule<OdEngineClassesModule<KeyClass>>(moduleName);
}

const OdRxClass* fieldEvaluatorClass() { return OdEvaluatorBase::desc(); }
const OdRxClass* viewObjectClass() { return OdIdComplexEntity::desc(); }
const OdRxClass* embeddedImageClass() { return AECIDbEmbeddedRasterImage::desc(); }

// Every module the program can create by name, for the converter, the tools and the tests alike:
// the engine's own three (the spatial index module comes with the graphics-interface module), then
// the converter's twenty-two in the converter's order, then the class application the dynamic
// blocks' classes name; the graphics-system core module is loaded by the device modules while they run.
constinit const OdRxStaticModuleEntry kEngineModules[] = {
    {OD_T("TD_Db.dll"), createEngineModule},
    {OD_T("TD_Gs.dll"), odGsCreateCoreModule},
    {OD_T("DU_VurozedArido.dll"), odSiCreateModule},
    {OD_T("AutoSurfServices"), createAutoSurfServicesModule},
    {OD_T("DA_RazErezudir"), createDwfUnderlayModule},
    {OD_T("TD_RasterExport"), createRasterExportModule},
    {OD_T("OdOleItemHandler"), createOleItemHandlerModule},
    {OD_T("WinGDI.txv"), createWinGdiModule},
    {OD_T("WinBitmap.txv"), createWinBitmapModule},
    {OD_T("RxRasterServices"), createRasterServicesModule},
    {OD_T("ModelerGeometry"), createModelerGeometryModule},
    {OD_T("GripPoints"), createGripPointsModule},
    {OD_T("PlotSettingsValidator"), createPlotSettingsValidatorModule},
    {OD_T("RE_Doz7Ururiz"), createDwfImportModule},
    {OD_T("PlotStyleServices"), createPlotStyleServicesModule},
    {OD_T("TD_DynBlocks"), createDynBlocksModule},
    {OD_T("RasterProcessor"), createRasterProcessorModule},
    {OD_T("ExDynamicBlocks"), createDynamicBlocksEditingModule},
    {OD_T("RecomputeDimBlock"), createRecomputeDimBlockModule},
    {OD_T("OdCurveFunctions"), createCurveFunctionsModule},
    {OD_T("VO_Vid"), createLegacyRenderModule},
    {OD_T("ExFieldEvaluator"), createEngineClassesModule<fieldEvaluatorClass>},
    {OD_T("AcIdViewObj"), createEngineClassesModule<viewObjectClass>},
    {OD_T("WinGDIIMG"), createWinGdiImageModule},
    {OD_T("AeciIb"), createEngineClassesModule<embeddedImageClass>},
    {kDynBlocksClassApplication, createDynBlocksClassModule},
    {nullptr, nullptr},
};

}  // namespace

const OdRxStaticModuleEntry* engineStaticModules() { return kEngineModules; }
