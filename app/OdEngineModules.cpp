#include "app/OdEngineModules.h"

#include <iterator>

#include "bridge/OdBridgeLibrary.h"
#include "bridge/layout/OdGsLayoutHelperImpl.h"
#include "bridge/view/OdBridgeViewExtensions.h"
#include "devices/gdi/WinGDIModule.h"
#include "database/core/OdDbDatabaseLibrary.h"
#include "database/core/OdDbDatabaseModule.h"
#include "entities/OdDbEntitiesLibrary.h"
#include "fileio/OdDbFileIoLibrary.h"
#include "gi/interfaces/OdGiClassRegistration.h"
#include "gs/OdGsClassRegistration.h"
#include "gs/device/OdGsBaseModule.h"
#include "layouts/OdDbLayoutsLibrary.h"
#include "text/OdTextLibrary.h"

namespace {

// Bottom layer first: each library's classes derive from and call only those registered before.
constexpr OdRxRegistrationPair kLibraries[] = {
    {odGiRegisterLibrary, odGiUnregisterLibrary},
    {odGsRegisterLibrary, odGsUnregisterLibrary},
    {odDbRegisterDatabaseLibrary, odDbUnregisterDatabaseLibrary},
    {odDbRegisterEntitiesLibrary, odDbUnregisterEntitiesLibrary},
    {odTextRegisterLibrary, odTextUnregisterLibrary},
    {odDbRegisterLayoutsLibrary, odDbUnregisterLayoutsLibrary},
    {odDbRegisterFileIoLibrary, odDbUnregisterFileIoLibrary},
    {odBridgeRegisterLibrary, odBridgeUnregisterLibrary},
    {odBridgeRegisterViewExtensions, odBridgeUnregisterViewExtensions},
    {odBridgeRegisterLayoutHelpers, odBridgeUnregisterLayoutHelpers},
};

class OdEngineModule : public OdDwgModule {
 public:
  OdEngineModule() : OdDwgModule(kLibraries, std::size(kLibraries)) {}
};

}  // namespace

OdRxModule* createEngineModule(const OdString& moduleName) {
  return new OdRxStaticModule<OdEngineModule>(moduleName);
}

namespace {

// The modules the converter can create by name; the graphics-system core module is loaded by the
// device modules while they run.
const OdRxStaticModuleEntry kEngineModules[] = {
    {OD_T("TD_Db.dll"), createEngineModule},
    {OD_T("TD_Gs.dll"), odGsCreateCoreModule},
    {OD_T("WinGDI.txv"), createWinGdiModule},
    {nullptr, nullptr},
};

}  // namespace

const OdRxStaticModuleEntry* engineStaticModules() { return kEngineModules; }
