#include "database/tables/OdDbFontTable.h"

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbFontTableRecord.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"

// The plain table implementation: any record class is accepted.
ODDB_DEFINE_MEMBERS(OdDbFontTable, OdDbSymbolTableImpl, OdDbSymbolTable, OdDbSymbolTable)

OdDbFontTablePtr OdDbFontTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbFontTablePtr::cast(desc()->createInstance());
}

void OdDbFontTable::addAlternateFontRecord() {
  OdDbDatabase* db = OdDbObjectImpl::getImpl(this)->m_pDatabase;
  OdDbHostAppServices* host = db ? db->appServices() : nullptr;
  if (!host) return;
  // The host's own alternate font, which a host may give otherwise than by FONTALT.
  const OdString name = host->fallbackFontName();
  if (name.isEmpty()) return;
  OdDbFontTableRecordPtr record = OdDbFontTableRecord::newInstance();
  record->setRecordName(name);
  addRecord(record);
}
