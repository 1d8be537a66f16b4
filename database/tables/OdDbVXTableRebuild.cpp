/*
 * Matches VX records to paper-space viewports in two passes inside one database transaction. The
 * first pass follows the walk, reusing existing records, then adding new ones, and erases what is
 * left; the second follows chainOrder and links the records. Both rely on result.recordIds running
 * parallel to walk. Undo recording is off for the table throughout, and for each record while the
 * first pass fills it.
 */
#include "database/tables/OdDbVXTableRebuild.h"

#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbVXTable.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "runtime/errors/OdError.h"

namespace {

// Undo stays off for an object while the rebuild holds it.
class UndoSuppressed {
 public:
  // The guard holds a plain pointer, so the smart pointer that owns the object has to be declared
  // before it and thus outlive it.
  explicit UndoSuppressed(OdDbObject* object) : m_object(object) { m_object->suppressUndo(true); }
  ~UndoSuppressed() { m_object->suppressUndo(false); }
  // A copy would turn undo back on when the first of the two is destroyed.
  UndoSuppressed(const UndoSuppressed&) = delete;
  UndoSuppressed& operator=(const UndoSuppressed&) = delete;

 private:
  OdDbObject* m_object;
};

OdDbVXTablePtr openOrMakeTable(OdDbDatabase* database) {
  OdDbDatabaseImpl* dbImpl = database->impl();
  // A table id whose object is gone (a drawing read from a file without one) counts as none.
  OdDbObjectPtr object =
      dbImpl->m_vxTableId.isNull() ? OdDbObjectPtr() : dbImpl->m_vxTableId.fetchObject(OdDb::kForWrite);
  if (!object.isNull()) {
    OdDbVXTablePtr table = OdDbVXTablePtr::cast(object);
    if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbVXTable::desc());
    return table;
  }
  OdDbVXTablePtr table = OdDbVXTable::newInstance();
  // Storing the id makes the next call find this table instead of adding another.
  dbImpl->m_vxTableId = database->addObjectToDatabase(table, database->ownId());
  return table;
}

OdDbVXTableRecordPtr openRecord(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite, true);
  OdDbVXTableRecordPtr record = OdDbVXTableRecordPtr::cast(object);
  if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbVXTableRecord::desc());
  return record;
}

OdDbVXRebuildResult rebuild(OdDbDatabase* database, const OdArray<OdDbVXViewportEntry>& walk,
                            const OdArray<OdDbObjectId>& chainOrder) {
  OdDbVXRebuildResult result;
  OdDbVXTablePtr table = openOrMakeTable(database);
  UndoSuppressed tableUndo(table);

  // The records there are, in item order; null items hold none.
  std::vector<OdDbObjectId> existing;
  for (const OdSymbolTableItem& item : OdDbSymbolTableImpl::getImpl(table)->items())
    if (!item.id.isNull()) existing.push_back(item.id);
  if (walk.isEmpty()) existing.clear();  // without viewports the table is left as it is
  if (!walk.isEmpty() && existing.empty()) {
    OdDbVXTableRecordPtr first = OdDbVXTableRecord::newInstance();
    // Put in existing, so the loop below takes it like a reused record.
    existing.push_back(table->addRecord(first));
  }

  std::size_t used = 0;
  for (const OdDbVXViewportEntry& viewport : walk) {
    OdDbVXTableRecordPtr record;
    // A record whose object is gone for good cannot come back; the next one is taken.
    while (record.isNull() && used < existing.size()) {
      // Advancing used here counts a record as taken even when its object is gone. With 3
      // viewports and 2 usable records, the third viewport gets a new record; with 1 viewport and
      // 3 records, the last two are erased.
      OdDbObjectPtr object = existing[used++].fetchObject(OdDb::kForWrite, true);
      if (object.isNull()) continue;
      record = OdDbVXTableRecordPtr::cast(object);
      if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbVXTableRecord::desc());
      if (record->ownId().isErasedOrMissing()) record->setErasedState(false);
    }
    if (record.isNull()) {
      record = OdDbVXTableRecord::newInstance();
      table->addRecord(record);
    }
    UndoSuppressed recordUndo(record);
    record->setViewportId(viewport.viewportId);
    record->setOn(viewport.onAndVisible);
    // One id per viewport, in walk order: the linking below uses the index in walk to find the
    // record.
    result.recordIds.append(record->ownId());
  }
  for (; used < existing.size(); ++used) {
    OdDbObjectPtr leftover = existing[used].fetchObject(OdDb::kForWrite, false);
    if (!leftover.isNull()) leftover->setErasedState(true);
  }

  // The chain, in the second order.
  OdDbVXTableRecordPtr previous;
  for (const OdDbObjectId& viewportId : chainOrder) {
    OdUInt32 at = 0;
    while (at < walk.length() && walk[at].viewportId != viewportId) ++at;
    if (at == walk.length()) continue;
    OdDbVXTableRecordPtr record = openRecord(result.recordIds[at]);
    // With walk A, B and chainOrder B, A, firstRecordId is B's record, B's record points to A's,
    // and A's ends the chain.
    if (previous.isNull())
      result.firstRecordId = record->ownId();
    else
      previous->setNextVXRecordId(record->ownId());
    previous = record;
  }
  // A reused record may still hold a link from an earlier rebuild, so the last one is reset
  // explicitly.
  if (!previous.isNull()) previous->setNextVXRecordId(OdDbObjectId());
  return result;
}

}  // namespace

OdDbVXRebuildResult rebuildVxRecords(OdDbDatabase* database, const OdArray<OdDbVXViewportEntry>& walk,
                                     const OdArray<OdDbObjectId>& chainOrder) {
  if (!database) throw OdError(eNoDatabase);
  database->beginTransactionScope();
  OdDbVXRebuildResult result;
  try {
    result = rebuild(database, walk, chainOrder);
  } catch (...) {
    database->rollBackTransactionScope();
    throw;
  }
  database->commitTransactionScope();
  return result;
}
