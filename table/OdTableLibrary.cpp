/*
 * Brings the table classes into the runtime class system and connects the table code to two
 * database services, the maker of default table styles and the older-save hooks. Registration sets
 * up the classes first and the two services last. Removal runs in exact reverse, so neither
 * service is set while a class is unregistered.
 */
#include "table/OdTableLibrary.h"

#include "table/OdDbCellStyleMap.h"
#include "table/OdDbDataLink.h"
#include "table/OdDbDataTable.h"
#include "table/OdDbFormattedTableData.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableStyle.h"
#include "table/OdDbTableStyleImpl.h"
#include "database/core/OdDbOlderSaveHooks.h"
#include "database/header/OdDbDefaultStyles.h"
#include "database/nongraphical/OdDbDictionary.h"

namespace {

OdDbObjectId makeDefaultTableStyle(OdDbDatabase* database, OdDbDictionary* styles, const OdString& name) {
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  // The style goes into the dictionary first, as that yields the id returned here; the defaults
  // are applied to the object already stored.
  const OdDbObjectId id = styles->putEntry(name, style.get());
  style->applyDatabaseDefaults(database);
  return id;
}

OdDbOlderSaveHooks tableSaveHooks() {
  OdDbOlderSaveHooks hooks;
  hooks.fillCopy = odTableStylesFillSaveCopy;
  hooks.tidyAfterSave = odTableStylesTidyAfterSave;
  return hooks;
}

// Kept at namespace scope because registration hands over its address, which must stay valid until
// the hooks are set to null.
const OdDbOlderSaveHooks kTableSaveHooks = tableSaveHooks();

}  // namespace

void odDbRegisterTableLibrary() {
  OdDbTableStyle::rxInit();
  OdDbCellStyleMap::rxInit();
  OdDbTableGeometry::rxInit();
  OdDbLinkedData::rxInit();
  OdDbLinkedTableData::rxInit();
  OdDbFormattedTableData::rxInit();
  OdDbTableContent::rxInit();
  OdDbDataLink::rxInit();
  OdDbDataTable::rxInit();
  OdDbDataTable::rxInitParts();
  OdDbTable::rxInit();
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kTable, makeDefaultTableStyle);
  odDbInstallOlderSaveHooks(&kTableSaveHooks);
}

void odDbUnregisterTableLibrary() {
  odDbInstallOlderSaveHooks(nullptr);
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kTable, nullptr);
  OdDbTable::rxUninit();
  OdDbDataTable::rxUninitParts();
  OdDbDataTable::rxUninit();
  OdDbDataLink::rxUninit();
  OdDbTableContent::rxUninit();
  OdDbFormattedTableData::rxUninit();
  OdDbLinkedTableData::rxUninit();
  OdDbLinkedData::rxUninit();
  OdDbTableGeometry::rxUninit();
  OdDbCellStyleMap::rxUninit();
  OdDbTableStyle::rxUninit();
}
