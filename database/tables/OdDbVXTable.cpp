/*
 * Keeps VX records mostly without names: addRecord sends the second record through the named add
 * of the base class and appends the others straight to the item list. The impl side switches off
 * the unique-name check and admits OdDbVXTableRecord and classes derived from it.
 */
#include "database/tables/OdDbVXTable.h"

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbVXTableImpl.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbVXTable, OdDbVXTableImpl, OdDbSymbolTable, OdDbSymbolTable)

OdDbVXTablePtr OdDbVXTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbVXTablePtr::cast(desc()->createInstance());
}

OdDbVXTableImpl::OdDbVXTableImpl() = default;
OdDbVXTableImpl::~OdDbVXTableImpl() = default;

OdDbVXTableImpl* OdDbVXTableImpl::getImpl(const OdDbVXTable* table) {
  return static_cast<OdDbVXTableImpl*>(OdDbObjectImpl::getImpl(table));
}

bool OdDbVXTableImpl::checksUniqueName(const OdDbSymbolTableRecord*) const { return false; }

bool OdDbVXTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* base = OdDbVXTableRecord::desc();
  return recordClass && base && recordClass->isDerivedFromClass(base);
}

OdString OdDbVXTableImpl::tableDxfName() const { return OdString(OD_T("VX_TABLE_RECORD")); }

OdDbObjectId OdDbVXTable::addRecord(OdDbSymbolTableRecord* record) {
  requireWritable();
  OdDbVXTableImpl* impl = OdDbVXTableImpl::getImpl(this);
  // One item present means this is the second record; with 0, 2 or more items the unnamed path
  // below runs.
  if (impl->itemCount() == 1) {
    if (record) OdDbSymbolTableRecordImpl::getImpl(record)->storeName(OdString(OD_T("1")));
    return OdDbSymbolTable::addRecord(record);
  }
  // The checks of the named add, which an unnamed add must not skip.
  OdDbDatabase* db = impl->m_pDatabase;
  if (!db) throw OdError(eNoDatabase);
  if (!record) throw OdError(eInvalidInput);
  if (!impl->acceptsRecordClass(record->classDescriptor())) throw OdError(eNotThatKindOfClass);
  OdDbObjectId id = OdDbObjectImpl::getImpl(record)->m_id;
  // A record already in the database keeps its id and just changes owner; a new one gets its id
  // and owner together.
  if (id.isNull())
    id = db->addObjectToDatabase(record, impl->m_id);
  else
    record->assignOwnerId(impl->m_id);
  // Comes last, so a refused record leaves the item list unchanged.
  impl->appendItem(id);
  return id;
}
