/*
 * Translates between arrow names and the blocks that draw them. Built-in arrow blocks carry a
 * leading underscore that arrow names leave out, so lookup may add it and the reverse direction
 * strips it. A block that is not found can be created by an installed maker function.
 */
#include "database/tables/OdDbArrowBlocks.h"

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "runtime/errors/OdError.h"

OdDbObjectId lookupArrowBlock(OdDbDatabase* database, const OdString& arrowName) {
  if (!database) throw OdError(eNoDatabase);
  if (arrowName.isEmpty() || arrowName == OdString(OD_T("."))) return OdDbObjectId();
  const OdDbObjectId tableId = database->idOfBlockTable();
  if (tableId.isNull()) return OdDbObjectId();
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(tableId.fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbObjectId id = table->lookupId(arrowName);
  // The exact name is tried first, so a block called "Dot" wins over "_Dot".
  if (id.isNull() && arrowName.codeUnitAt(0) != OD_T('_')) {
    OdString builtIn(OD_T("_"));
    builtIn += arrowName;
    id = table->lookupId(builtIn);
  }
  return id;
}

OdString arrowNameOfBlock(const OdDbObjectId& blockId) {
  if (blockId.isNull()) return OdString();
  OdDbObjectPtr object = blockId.fetchObject(OdDb::kForRead);
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(object.get());
  if (record.isNull()) return OdString();
  OdString name = record->recordName();
  if (!name.isEmpty() && name.codeUnitAt(0) == OD_T('_')) name = name.substringFrom(1);
  return name;
}

namespace {
// While this is null, findOrCreateArrowBlock only searches.
OdDbArrowBlockMaker g_arrowBlockMaker = nullptr;
}  // namespace

void odDbInstallArrowBlockMaker(OdDbArrowBlockMaker maker) { g_arrowBlockMaker = maker; }

OdDbObjectId findOrCreateArrowBlock(OdDbDatabase* database, const OdString& arrowName) {
  const OdDbObjectId found = lookupArrowBlock(database, arrowName);
  if (!found.isNull() || !g_arrowBlockMaker) return found;
  // These names also give a null id above, but they mean no block, so the maker must not see them.
  if (arrowName.isEmpty() || arrowName == OdString(OD_T("."))) return found;
  return g_arrowBlockMaker(database, arrowName);
}
