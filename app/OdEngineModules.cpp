#include "app/OdEngineModules.h"

#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "devices/gdi/WinGDIModule.h"
#include "devices/raster/ExRasterModule.h"
#include "devices/raster/OdRasterProcessor.h"
#include "dimrecompute/OdRecomputeDimBlockModule.h"
#include "dwf/import/DwfImportModule.h"
#include "gs/device/OdGsBaseModule.h"

namespace {

// The modules the converter can create by name; the graphics-system core module is loaded by the
// device modules while they run.
const OdRxStaticModuleEntry kEngineModules[] = {
    {OD_T("TD_Db.dll"), createEngineModule},
    {OD_T("TD_Gs.dll"), odGsCreateCoreModule},
    {OD_T("WinGDI.txv"), createWinGdiModule},
    {OD_T("WinBitmap.txv"), createWinBitmapModule},
    {OD_T("RasterProcessor"), createRasterProcessorModule},
    {OD_T("RxRasterServices"), createRasterServicesModule},
    {OD_T("RE_Doz7Ururiz"), createDwfImportModule},
    {OD_T("RecomputeDimBlock"), createRecomputeDimBlockModule},
    {nullptr, nullptr},
};

}  // namespace

const OdRxStaticModuleEntry* engineStaticModules() { return kEngineModules; }
