/*
 * Makes font records that act as plain symbol table records: creation goes through the registered
 * class and the base handles their DWG fields, while the two name checks are replaced by empty
 * ones.
 */
#include "database/tables/OdDbFontTableRecord.h"

#include "database/tables/OdDbFontTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbFontTableRecord, OdDbFontTableRecordImpl, OdDbSymbolTableRecord, OdDbSymbolTableRecord)

OdDbFontTableRecordPtr OdDbFontTableRecord::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbFontTableRecordPtr::cast(desc()->createInstance());
}

OdDbFontTableRecordImpl::OdDbFontTableRecordImpl() = default;
OdDbFontTableRecordImpl::~OdDbFontTableRecordImpl() = default;

// Takes any text, even an empty one, because nothing is thrown or reported here.
void OdDbFontTableRecordImpl::validateName(const OdString&) const {}
void OdDbFontTableRecordImpl::auditName(OdDbAuditInfo*) {}

void OdDbFontTableRecord::writeDwgFields(OdDbDwgFiler* filer) const { OdDbSymbolTableRecord::writeDwgFields(filer); }

// Reads back what the writer wrote, so that copies and undo keep the name.
OdResult OdDbFontTableRecord::readDwgFields(OdDbDwgFiler* filer) { return OdDbSymbolTableRecord::readDwgFields(filer); }
