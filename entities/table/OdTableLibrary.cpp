#include "entities/table/OdTableLibrary.h"

#include "entities/table/OdDbCellStyleMap.h"
#include "entities/table/OdDbDataLink.h"
#include "entities/table/OdDbDataTable.h"
#include "entities/table/OdDbFormattedTableData.h"
#include "entities/table/OdDbTable.h"
#include "entities/table/OdDbTableStyle.h"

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
}

void odDbUnregisterTableLibrary() {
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
