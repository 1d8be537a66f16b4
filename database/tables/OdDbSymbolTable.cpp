/*
 * Implements the operations common to the symbol tables: finding, opening, adding and iterating
 * records, and filing the table to DWG and DXF. The item list and the name lookup live in the
 * implementation object, which the methods reach after an open check. DWG files a list of record
 * references, whereas DXF files the records themselves between the table head and ENDTAB, so
 * reading DXF goes through addRecord and its name checks. Records that depend on an external
 * reference are left out of files when VISRETAIN is off.
 */
#include "database/tables/OdDbSymbolTable.h"

#include "database/blocks/OdDbBlockTableIterator.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableIteratorImpl.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

ODRX_DEFINE_MEMBERS(OdDbSymbolTable, OdDbObject, OD_T("AcDbSymbolTable"), nullConstructor, 0, 0, 0, OD_T(""), OD_T(""),
                    0)

namespace {

OdDbSymbolTableImpl* tableImpl(const OdDbSymbolTable* table) {
  return static_cast<OdDbSymbolTableImpl*>(table->requireReadable());
}

// VISRETAIN of the object's database; on when the object has none.
bool visRetainOf(const OdDbObject* object) {
  OdDbDatabase* db = OdDbObjectImpl::getImpl(object)->m_pDatabase;
  // A table without a database counts as retaining, so none of its records are dropped.
  return !db || db->impl()->m_header.VISRETAIN != 0;
}

bool isFileFiler(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

}  // namespace

OdDbSymbolTable::OdDbSymbolTable(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdSmartPtr<OdDbSymbolTable> OdDbSymbolTable::tryCast(const OdRxObject* object) {
  // The descriptor is null until odDbRegisterSymbolTableBases has run; the cast then gives null.
  if (!object || !desc()) return OdSmartPtr<OdDbSymbolTable>();
  return OdSmartPtr<OdDbSymbolTable>::cast(object);
}

OdSmartPtr<OdDbSymbolTable> OdDbSymbolTable::castOrThrow(const OdRxObject* object) {
  // Null passes through as null; only an object of another class throws.
  if (!object) return OdSmartPtr<OdDbSymbolTable>();
  OdSmartPtr<OdDbSymbolTable> table = tryCast(object);
  if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), desc());
  return table;
}

// ---------------------------------------------------------------------------------------------
// Table operations.

OdDbObjectId OdDbSymbolTable::lookupId(const OdString& name, bool includeErased) const {
  OdDbSymbolTableImpl* impl = tableImpl(this);
  return includeErased ? impl->anyIdOfName(name) : impl->liveIdOfName(name);
}

OdDbSymbolTableRecordPtr OdDbSymbolTable::openRecord(const OdString& name, OdDb::OpenMode mode, bool openErased) const {
  OdDbSymbolTableImpl* impl = tableImpl(this);
  const OdDbObjectId id = openErased ? impl->anyIdOfName(name) : impl->liveIdOfName(name);
  // The same flag steers the lookup and the opening, because an erased record found by name could
  // not be opened without it.
  OdDbObjectPtr object = id.fetchObject(mode, openErased);
  return OdDbSymbolTableRecord::tryCast(object.heldObject());
}

bool OdDbSymbolTable::containsId(const OdDbObjectId& id) const { return tableImpl(this)->findId(id); }

// An erased record does not count, so its name is free for a new one.
bool OdDbSymbolTable::containsName(const OdString& name) const { return !tableImpl(this)->liveIdOfName(name).isNull(); }

OdDbSymbolTableIteratorPtr OdDbSymbolTable::makeIterator(bool atBeginning, bool skipErased) const {
  OdDbSymbolTableImpl* impl = tableImpl(this);
  OdDbSymbolTableIteratorPtr iterator = odDbNewSymbolTableIterator(new OdDbSymbolTableIteratorImpl());
  // The iterator receives a pointer to the table's own item list, not a copy. It must be attached
  // before restart, which places it in that list.
  iterator->impl()->attachTable(const_cast<OdDbSymbolTable*>(this), &impl->items());
  iterator->restart(atBeginning, skipErased);
  return iterator;
}

// All checks come before the first change, so a refused record leaves both table and database as
// they were. The exceptions matter to readDxf, which handles a duplicate and an empty name itself
// and passes the others on.
OdDbObjectId OdDbSymbolTable::addRecord(OdDbSymbolTableRecord* record) {
  OdDbSymbolTableImpl* impl = tableImpl(this);
  OdDbDatabase* db = impl->m_pDatabase;
  if (!db) throw OdError(eNoDatabase);
  if (!record) throw OdError(eInvalidInput);
  if (!impl->acceptsRecordClass(record->classDescriptor())) throw OdError(eNotThatKindOfClass);
  const OdString name = OdDbSymbolTableRecordImpl::getImpl(record)->nameValue();
  if (name.isEmpty()) throw OdError(eEmptyRecordName);
  requireWritable();

  // Only live records clash; the exception carries the id of the existing one so that a caller can
  // open it.
  const OdDbObjectId existing = impl->liveIdOfName(name);
  if (!existing.isNull()) throw OdError_DuplicateRecordName(existing);

  OdDbObjectId id = OdDbObjectImpl::getImpl(record)->m_id;
  // A new record becomes resident and gets its id here; one that already has an id only changes
  // its owner.
  if (id.isNull())
    id = db->addObjectToDatabase(record, impl->m_id);
  else
    record->assignOwnerId(impl->m_id);
  impl->appendItemOfNewName(id, name);
  return id;
}

// ---------------------------------------------------------------------------------------------
// DWG.

void OdDbSymbolTable::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbSymbolTableImpl* impl = tableImpl(this);
  OdDbObject::writeDwgFields(filer);
  const auto& items = impl->items();
  // The count covers all items, so exactly one reference must follow for each, null ones included.
  // With 5 items, 2 of them dependent and left out, the file holds the count 5, three ids and two
  // nulls.
  filer->writeInt32(static_cast<OdInt32>(items.size()));
  // Records are opened only when one may have to be left out; other filers, such as those for undo
  // or copying, get every id unchanged.
  const bool checkRecords = isFileFiler(filer) && !visRetainOf(this);
  for (const OdSymbolTableItem& item : items) {
    if (!checkRecords) {
      filer->writeSoftOwnerRef(item.id);
      continue;
    }
    OdDbObjectPtr object = item.id.fetchObject(OdDb::kForRead, false);
    if (object.isNull()) {
      // An item that cannot be opened, for example an erased one, still takes its place as a null
      // reference.
      filer->writeSoftOwnerRef(OdDbObjectId());
      continue;
    }
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::castOrThrow(object.heldObject());
    filer->writeSoftOwnerRef(record->isDependent() ? OdDbObjectId() : item.id);
  }
}

OdResult OdDbSymbolTable::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  OdDbSymbolTableImpl* impl = OdDbSymbolTableImpl::getImpl(this);
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
  // Cleared only after the base class has succeeded, so a failure there leaves the old items in
  // place.
  impl->clearItems();
  for (OdInt32 i = 0; i < count; ++i) {
    const OdDbObjectId id = filer->readSoftOwnerRef();
    // A broken stream stops the count: what it claims is not trusted.
    if (filer->currentStatus() != eOk) break;
    // A null reference keeps its place so that the items after it keep their index; only nulls at
    // the end of a file's list are dropped below.
    if (id.isNull())
      impl->appendNullItem();
    else
      impl->appendItem(id);
  }
  if (isFileFiler(filer)) impl->dropTrailingNullItems();
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// DXF.

void OdDbSymbolTable::writeDxf(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxf(filer);
  // Other filers get the table's own data only, without records or ENDTAB.
  if (!isFileFiler(filer)) return;
  const bool visRetain = visRetainOf(this);
  for (OdDbSymbolTableIteratorPtr it = makeIterator(true, true); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent(OdDb::kForRead, false);
    if (record.isNull()) continue;
    // The same rule as in writeDwgFields, but a DXF record can simply be omitted, as no list of
    // references has to match a count.
    if (record->isDependent() && !visRetain) continue;
    record->writeDxf(filer);
  }
  filer->writeString(0, OdString(OD_T("ENDTAB")));
}

void OdDbSymbolTable::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbSymbolTableImpl* impl = tableImpl(this);
  filer->writeString(2, impl->tableDxfName());
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbSymbolTable")));
  filer->writeInt16(70, static_cast<OdInt16>(impl->itemCount()));
}

void OdDbSymbolTable::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbSymbolTableImpl* impl = tableImpl(this);
  filer->writeString(2, impl->tableDxfName());
  // Counts the entries of the name index here, not the items as the newer format does.
  filer->writeInt16(70, static_cast<OdInt16>(impl->sortedIndex().size()));
}

OdResult OdDbSymbolTable::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbSymbolTable")))) {
    // The count is not used: the records that follow make the table.
    while (!filer->atDataSectionEnd()) filer->nextGroupCode();
  }
  return eOk;
}

OdResult OdDbSymbolTable::readDxfFieldsR12(OdDbDxfFiler* filer) {
  // The R12 table head holds nothing that is kept, so its groups are passed over up to the first
  // record or the extended data.
  requireWritable();
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) filer->nextGroupCode();
  return eOk;
}

// Reads the table head through the base class, then one record per turn until ENDTAB. Records
// added before an error stay in the table.
OdResult OdDbSymbolTable::readDxf(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxf(filer);
  if (status != eOk) return status;
  const bool dropDependent = !visRetainOf(this) && isFileFiler(filer);
  const int version = filer->fileVersion();
  for (;;) {
    // Each record, and ENDTAB, starts with group 0; anything else means the sequence is broken.
    if (nextGroupCodeOrEnd(filer) != 0) return eBadDxfSequence;
    const OdString value = filer->readString();
    if (value == OdString(OD_T("ENDTAB"))) return eOk;
    // The string was consumed only to look for ENDTAB. It is put back because the controller must
    // read the object from its first group.
    filer->replayCurrentItem();
    if (endsTableWithoutEnd(this, filer, value)) return eOk;
    OdDbFilerController* controller = filer->attachedController();
    if (!controller) return eBadDxfSequence;
    OdDbObjectPtr object = controller->readOneObject(filer->position());
    // An object that could not be made is skipped, and reading goes on with the next.
    if (object.isNull()) continue;
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::castOrThrow(object.heldObject());
    // Tested before addRecord, so a dropped record takes no name in the table.
    if (dropDependent && record->isDependent()) continue;
    try {
      addRecord(record.heldObject());
    } catch (const OdError_DuplicateRecordName& duplicate) {
      if (version <= OdDb::kDwgVersionR12) {
        // Old files may repeat a record: the last one read wins.
        OdDbObjectPtr existing = duplicate.existingRecordId().fetchObjectOrThrow(OdDb::kForWrite);
        // The existing record keeps its id, so references to it stay valid while its contents are
        // replaced. The record just read is then erased if it already has an id, since it would
        // otherwise remain in the database as a second copy.
        existing->copyContentsFrom(record.heldObject());
        if (!OdDbObjectImpl::getImpl(record.heldObject())->m_id.isNull()) record->setErasedState(true);
      } else {
        // In newer files the first record of a name stays and the later one is reported as
        // ignored.
        OdDbSymbolTableImpl::reportRecordRead(
            filer, this, record.heldObject(),
            OdDbSymbolTableImpl::formatMessage(this, eMsgDuplicateRecordNameLs, record->recordName()), eMsgIgnored);
      }
    } catch (const OdError& error) {
      // Only a missing name is tolerated, with a report; any other error ends the reading and
      // reaches the caller.
      if (error.code() != eEmptyRecordName) throw;
      OdDbSymbolTableImpl::reportRecordRead(filer, this, record.heldObject(),
                                            OdDbSymbolTableImpl::formatMessage(this, eMsgRecordNameIsEmpty),
                                            eMsgIgnored);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Registration.

void odDbRegisterSymbolTableBases() {
  // Until these calls are made, tryCast returns null for every object.
  OdDbSymbolTable::rxInit();
  OdDbSymbolTableRecord::rxInit();
  OdDbSymbolTableIterator::rxInit();
  OdDbBlockTableIterator::rxInit();
}

void odDbUnregisterSymbolTableBases() {
  // Retires the classes in the reverse order of their registration, so a class goes before those
  // registered ahead of it.
  OdDbBlockTableIterator::rxUninit();
  OdDbSymbolTableIterator::rxUninit();
  OdDbSymbolTableRecord::rxUninit();
  OdDbSymbolTable::rxUninit();
}
