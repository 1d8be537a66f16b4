/*
 * Connects the layouts code to the database without the database calling it by name: a table of
 * function pointers is installed as hooks, and the classes are registered beside it. Both live in
 * one list of register and unregister pairs, run forwards on entry and backwards on exit. The
 * hooks come last in that list, so the classes are there before the database can call in, and the
 * hooks are gone before the classes are. The local functions adapt layout operations to the form
 * the hooks need.
 */
#include "layouts/OdDbLayoutsLibrary.h"

#include "runtime/rx/OdRxRegistrationPair.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/object/OdDbClassRegistration.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutActivation.h"
#include "layouts/OdDbLayoutManager.h"
#include "layouts/OdDbLayoutPaperPE.h"
#include "layouts/OdDbLayoutSaveConversion.h"
#include "layouts/OdDbPlotSettings.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "layouts/OdDbViewSysVars.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportSun.h"

namespace {

// The layouts' rows of the built-in class table.
constexpr OdDbBuiltinClass kLayoutClasses[] = {ODDB_BUILTIN_CLASS(OdDbViewport), ODDB_BUILTIN_CLASS(OdDbLayout)};

// The lists are built before the validator is handed out, so whoever receives it through the hook
// finds them filled.
OdRxObjectPtr newValidatorWithLists() {
  OdDbPlotSettingsValidatorPtr validator = newPlotSettingsValidator();
  validator->rebuildLists(nullptr);
  return OdRxObjectPtr(validator.get());
}

// A recorded viewport becomes its layout's current one again.
void restoreCurrentViewport(OdDbDatabase*, const OdDbObjectId& viewportId) {
  OdDbViewportPtr viewport = OdDbViewportPtr::cast(viewportId.fetchObject(OdDb::kForRead));
  if (viewport.isNull()) return;
  OdDbObjectId layoutId = viewport->owningLayoutId();
  if (layoutId.isNull()) {
    OdDbBlockTableRecordPtr block =
        OdDbBlockTableRecord::tryCast(viewport->recordedOwnerId().fetchObject().heldObject());
    if (block) layoutId = block->layoutId();
  }
  // Lets go of the viewport opened for read, because makeViewportCurrent() opens the same object
  // for write.
  viewport = nullptr;
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(layoutId.fetchObject(OdDb::kForWrite));
  // A viewport that is current already needs no change, which also spares the header another
  // synchronisation.
  if (layout.isNull() || layout->currentViewportId() == viewportId) return;
  layout->makeViewportCurrent(viewportId);
}

// A layout of the dictionary that names the block already stands for it: the relinking after the
// load links the two, and no second layout is made.
OdDbObjectId createLayoutForBlock(OdDbDatabase* database, const OdString& name, const OdDbObjectId& blockId) {
  if (OdDbDictionaryPtr dictionary = odDbOpenLayoutDictionary(database, true, OdDb::kForRead); !dictionary.isNull())
    for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(); !it->isDone(); it->advance()) {
      OdDbLayoutPtr layout = OdDbLayout::tryCast(it->openEntryObject().get());
      // The match is made by block id and not by name, so a layout called something else is still
      // found and the given name goes unused.
      if (!layout.isNull() && layout->fetchBlockRecordId() == blockId) return layout->ownId();
    }
  return makeBoundLayout(database, name, blockId)->ownId();
}

// Null when the current space has no layout; for model space the id is that of a viewport table
// record.
OdDbObjectId currentViewportId(OdDbDatabase* database) {
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(database->layoutIdOfCurrentSpace().fetchObject(OdDb::kForRead));
  return layout.isNull() ? OdDbObjectId() : layout->currentViewportId();
}

// The entries are matched to the hook structure by position. A new hook must be added at the same
// place in both, and two functions of the same signature put in the wrong order would still
// compile.
constexpr OdDbLayoutHooks kHooks = {activateLayout,
                                    addLayout,
                                    changeLayoutName,
                                    deleteLayoutByName,
                                    relinkLayoutsAndBlocks,
                                    odDbCreateDefaultLayout,
                                    newValidatorWithLists,
                                    odDbCurrentViewportAnnotationScale,
                                    odDbSetCurrentViewportAnnotationScale,
                                    restoreCurrentViewport,
                                    currentViewportId,
                                    ensureViewSun,
                                    odDbRebuildVxTable,
                                    odDbSwitchViewportByVxRecord,
                                    odDbTakeLayoutsOutForOldDxf,
                                    createLayoutForBlock};

void registerLayoutClasses() { registerBuiltinClasses(kLayoutClasses); }
void unregisterLayoutClasses() { unregisterBuiltinClasses(kLayoutClasses); }
// The view variables' rows stay in the variable table once added.
void keepViewSysvars() {}
// Only the address is passed on, which stays valid because the table is a constant with static
// storage.
void installHooks() { odDbInstallLayoutHooks(&kHooks); }
void removeHooks() { odDbInstallLayoutHooks(nullptr); }

// Run forwards by the entry function and backwards by the exit.
constexpr OdRxRegistrationPair kLayoutsLibrary[] = {
    ODRX_CLASS_REGISTRATION(OdDbPlotSettings),
    {registerLayoutClasses, unregisterLayoutClasses},
    ODRX_CLASS_REGISTRATION(OdDbLayoutPaperPE),
    ODRX_CLASS_REGISTRATION(OdDbLayoutManagerReactor),
    ODRX_CLASS_REGISTRATION(OdDbLayoutManager),
    {registerPlotSettingsValidatorClasses, unregisterPlotSettingsValidatorClasses},
    {registerViewSysvars, keepViewSysvars},
    {installHooks, removeHooks},
};

}  // namespace

void odDbRegisterLayoutsLibrary() { runRegistrations(kLayoutsLibrary); }

void odDbUnregisterLayoutsLibrary() { runUnregistrations(kLayoutsLibrary); }
