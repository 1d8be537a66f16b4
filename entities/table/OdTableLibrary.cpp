/*
 * Puts the table classes into the run-time class system, installs the callback that makes a
 * default table style, and takes it all out again. Removal is the exact reverse of registration,
 * so a step added to one function needs its mirror in the other.
 */
#include "entities/table/OdTableLibrary.h"

#include "entities/table/OdDbCellStyleMap.h"
#include "entities/table/OdDbDataLink.h"
#include "entities/table/OdDbDataTable.h"
#include "entities/table/OdDbFormattedTableData.h"
#include "entities/table/OdDbTable.h"
#include "entities/table/OdDbTableStyle.h"
#include "database/header/OdDbDefaultStyles.h"
#include "database/nongraphical/OdDbDictionary.h"

namespace {

OdDbObjectId makeDefaultTableStyle(OdDbDatabase* database, OdDbDictionary* styles, const OdString& name) {
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  // The style enters the dictionary before its defaults are applied; the caller gets the id that
  // putEntry gave.
  const OdDbObjectId id = styles->putEntry(name, style.get());
  style->applyDatabaseDefaults(database);
  return id;
}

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
}

void odDbUnregisterTableLibrary() {
  // Cleared first, so the callback cannot be reached once OdDbTableStyle is gone.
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
