/*
 * Creates font table instances through the registered class and gives a table a record for the
 * host's alternate font. The host is reached through the table's database.
 */
#include "database/OdDbFontTable.h"

#include "database/OdDbDatabase.h"
#include "database/OdDbFontTableRecord.h"
#include "database/OdDbHostAppServices.h"
#include "database/OdDbSymbolTableImpl.h"
#include "database/OdObjectWithImpl.h"
#include "runtime/OdError.h"

// The plain table implementation: any record class is accepted.
ODDB_DEFINE_MEMBERS(OdDbFontTable, OdDbSymbolTableImpl, OdDbSymbolTable, OdDbSymbolTable)

OdDbFontTablePtr OdDbFontTable::newInstance() {
  // The class description is null until the class is registered, so creation before that throws.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbFontTablePtr::cast(desc()->createInstance());
}

void OdDbFontTable::addAlternateFontRecord() {
  OdDbDatabase* db = OdDbObjectImpl::getImpl(this)->m_pDatabase;
  OdDbHostAppServices* host = db ? db->appServices() : nullptr;
  if (!host) return;
  const OdString name = host->fontAlt();
  if (name.isEmpty()) return;
  OdDbFontTableRecordPtr record = OdDbFontTableRecord::newInstance();
  // The record is named before addRecord, so the table never receives it nameless.
  record->setRecordName(name);
  addRecord(record);
}
