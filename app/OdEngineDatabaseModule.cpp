/*
 * Assembles the database module from one table of paired functions, the first of each pair
 * registering a library and the second taking it back. The module class hands that table to its
 * base, and createEngineModule wraps the class as a static module under the name asked for. The
 * order of the rows is the one thing to keep right: a row may rely only on rows above it. One row
 * registers no classes but connects the solids to the layouts' viewports through a hook, so it
 * stands directly after the layouts row.
 */
#include "app/OdEngineModules.h"

#include <iterator>

#include "bridge/OdBridgeLibrary.h"
#include "bridge/layout/OdGsLayoutHelperImpl.h"
#include "bridge/view/OdBridgeViewExtensions.h"
#include "database/core/OdDbDatabaseLibrary.h"
#include "database/core/OdDbDatabaseModule.h"
#include "dimension/OdDimensionLibrary.h"
#include "entities/library/OdDbEntitiesLibrary.h"
#include "fileio/OdDbFileIoLibrary.h"
#include "gi/interfaces/OdGiClassRegistration.h"
#include "gs/OdGsClassRegistration.h"
#include "hatch/OdHatchLibrary.h"
#include "indexes/OdIndexClasses.h"
#include "layerfilters/OdLyLayerFilter.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutsLibrary.h"
#include "longtransactions/OdApLongTransactionManager.h"
#include "mleader/OdMLeaderLibrary.h"
#include "render/OdRenderLibrary.h"
#include "sections/OdSectionClasses.h"
#include "solid/OdSolidLibrary.h"
#include "solid/OdSolidWires.h"
#include "table/OdTableLibrary.h"
#include "text/OdTextLibrary.h"
#include "underlays/OdDbUnderlayReference.h"
#include "xref/OdDbXrefLoader.h"
#include "xref/OdXrefLibrary.h"

// Apart from the table of device modules, so that a program loading drawings without drawing them
// (the summary tool) links none of the device and image code.

namespace {

// Solids key their silhouettes by a layout's viewports, which the layouts library lists.
void odSolidUseLayoutViewports() { setActiveViewportsHook(currentLayoutViewportsOnAndVisible); }
// A null hook cuts the solids' link to the layouts code. With the exits run from the last row to
// the first, this happens before the layouts library itself is unregistered.
void odSolidDropLayoutViewports() { setActiveViewportsHook(nullptr); }

// Bottom layer first: each library's classes derive from and call only those registered before.
constexpr OdRxRegistrationPair kLibraries[] = {
    {odGiRegisterLibrary, odGiUnregisterLibrary},
    {odGsRegisterLibrary, odGsUnregisterLibrary},
    {odDbRegisterDatabaseLibrary, odDbUnregisterDatabaseLibrary},
    {odDbRegisterEntitiesLibrary, odDbUnregisterEntitiesLibrary},
    {odTextRegisterLibrary, odTextUnregisterLibrary},
    {odDbRegisterHatchLibrary, odDbUnregisterHatchLibrary},
    {odDbRegisterDimensionLibrary, odDbUnregisterDimensionLibrary},
    {odDbRegisterMLeaderLibrary, odDbUnregisterMLeaderLibrary},
    {odDbRegisterTableLibrary, odDbUnregisterTableLibrary},
    {odDbRegisterSolidLibrary, odDbUnregisterSolidLibrary},
    {odDbRegisterRenderLibrary, odDbUnregisterRenderLibrary},
    {odDbRegisterLayoutsLibrary, odDbUnregisterLayoutsLibrary},
    {odSolidUseLayoutViewports, odSolidDropLayoutViewports},
    {odDbRegisterFileIoLibrary, odDbUnregisterFileIoLibrary},
    {odDbRegisterXrefLibrary, odDbUnregisterXrefLibrary},
    {odDbRegisterIndexClasses, odDbUnregisterIndexClasses},
    {odLyRegisterLayerFilterClasses, odLyUnregisterLayerFilterClasses},
    {odDbRegisterSectionClasses, odDbUnregisterSectionClasses},
    {odapRegisterLongTransactionManager, odapUnregisterLongTransactionManager},
    {odDbInstallXrefLoader, odDbRemoveXrefLoader},
    {odDbRegisterUnderlayClasses, odDbUnregisterUnderlayClasses},
    {odBridgeRegisterLibrary, odBridgeUnregisterLibrary},
    {odBridgeRegisterViewExtensions, odBridgeUnregisterViewExtensions},
    {odBridgeRegisterLayoutHelpers, odBridgeUnregisterLayoutHelpers},
};

class OdEngineModule : public OdDwgModule {
 public:
  // The base gets the table's address and its row count. The table has static storage, so the
  // address stays valid for the life of the program, and std::size follows the array, so a new row
  // needs no change here.
  OdEngineModule() : OdDwgModule(kLibraries, std::size(kLibraries)) {}
};

}  // namespace

// Each call makes a new module object that carries the given name; nothing here keeps a pointer to
// it.
OdRxModule* createEngineModule(const OdString& moduleName) { return new OdRxStaticModule<OdEngineModule>(moduleName); }
