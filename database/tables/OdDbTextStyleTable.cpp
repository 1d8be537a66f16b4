/*
 * Keeps text styles and shape files in one table while leaving shape files out of its name
 * handling. addRecord passes ordinary styles to the base table and appends shape files as bare
 * items, and checksUniqueName exempts them from the duplicate check. Both decide by the record's
 * shape-file flag at that moment, so the flag has to be set before the record is added.
 */
#include "database/tables/OdDbTextStyleTable.h"

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbTextStyleTableImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbTextStyleTable, OdDbTextStyleTableImpl, OdDbSymbolTable, OdDbSymbolTable)

OdDbTextStyleTableImpl::OdDbTextStyleTableImpl() = default;
OdDbTextStyleTableImpl::~OdDbTextStyleTableImpl() = default;

OdDbTextStyleTableImpl* OdDbTextStyleTableImpl::getImpl(const OdDbTextStyleTable* table) {
  return static_cast<OdDbTextStyleTableImpl*>(OdDbObjectImpl::getImpl(table));
}

// A record that is not a text style is checked like any ordinary one.
bool OdDbTextStyleTableImpl::checksUniqueName(const OdDbSymbolTableRecord* record) const {
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(record);
  return style.isNull() || !OdDbTextStyleTableRecordImpl::getImpl(style.heldObject())->isShapeFile();
}

// Climbs the parent chain, so classes derived from the text style record are accepted too. While
// that class is unregistered, nothing is.
bool OdDbTextStyleTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* styleClass = OdDbTextStyleTableRecord::desc();
  for (const OdRxClass* c = recordClass; c && styleClass; c = c->parentClass())
    if (c == styleClass) return true;
  return false;
}

OdString OdDbTextStyleTableImpl::tableDxfName() const { return OdString(OD_T("STYLE")); }

OdDbTextStyleTablePtr OdDbTextStyleTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbTextStyleTablePtr(allocatePairedObject(), kOdAdopt);
}

OdDbObjectId OdDbTextStyleTable::addRecord(OdDbSymbolTableRecord* record) {
  if (!record) throw OdError(eInvalidInput);
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(record);
  if (style.isNull()) throw OdError_NotThatKindOfClass(record->classDescriptor(), OdDbTextStyleTableRecord::desc());
  if (!OdDbTextStyleTableRecordImpl::getImpl(style.heldObject())->isShapeFile())
    return OdDbSymbolTable::addRecord(record);

  OdDbTextStyleTableImpl* impl = static_cast<OdDbTextStyleTableImpl*>(requireReadable());
  OdDbDatabase* db = impl->m_pDatabase;
  if (!db) throw OdError(eNoDatabase);
  requireWritable();
  OdDbObjectId id = OdDbObjectImpl::getImpl(record)->m_id;
  // A shape file added again keeps its one item.
  if (!id.isNull())
    for (const OdSymbolTableItem& item : impl->items())
      if (item.id == id) return id;
  // A new record enters the database with this table as owner and gets its id there; one that
  // already has an id just changes owner.
  if (id.isNull())
    id = db->addObjectToDatabase(record, impl->m_id);
  else
    record->assignOwnerId(impl->m_id);
  // Items only: shape files have no entry in the sorted index.
  impl->appendUnindexedItem(id);
  return id;
}
