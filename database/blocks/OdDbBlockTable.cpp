/*
 * Keeps the block records of a drawing, with the model space and the current paper space held in
 * two ids of their own, outside the numbered items. Lookups, iteration, filing and adding
 * therefore deal with these two first and leave the rest to OdDbSymbolTable. Numbered "*" names
 * normally follow the item index, so code that moves a record to another item must also renumber
 * it and, if names change, clear the sorted flag. A DXF load reads the records one by one through
 * the controller and keeps the names the file gave them.
 */
#include <climits>

#include "database/blocks/OdDbBlockTable.h"

#include <memory>

#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableIterator.h"
#include "database/blocks/OdDbBlockTableIteratorImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

ODDB_DEFINE_MEMBERS(OdDbBlockTable, OdDbBlockTableImpl, OdDbSymbolTable, OdDbSymbolTable)

ODRX_DEFINE_MEMBERS(OdDbBlockTableIterator, OdDbSymbolTableIterator, OD_T("OdDbBlockTableIterator"), nullConstructor, 0,
                    0, 0, OD_T(""), OD_T(""), 0)

namespace {

using BlockTableImpl = OdDbBlockTableImpl;

const OdChar* const kTableModelSpace = OD_T("*Model_Space");
const OdChar* const kTablePaperSpace = OD_T("*Paper_Space");

// Checks read access and returns the implementation in one step, so methods that start with it
// need no check of their own.
BlockTableImpl* readBlockTableImpl(const OdDbBlockTable* table) {
  return static_cast<BlockTableImpl*>(table->requireReadable());
}

class BlockTableIteratorObject : public OdDbBlockTableIterator {
 public:
  explicit BlockTableIteratorObject(OdDbSymbolTableIteratorImpl* impl) : OdDbBlockTableIterator(impl) {}
};

// The name of a space block, opened for read (erased allowed); it must be a block.
bool spaceRecordIsNamed(const OdDbObjectId& id, const OdString& name) {
  // Compares the name stored in the record, not the fixed constant, so a space block that now
  // carries "$MODEL_SPACE" is still found by that name.
  if (id.isNull()) return false;
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, true);
  if (object.isNull()) return false;
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::castOrThrow(object.heldObject());
  return record->recordName().compareIgnoringCase(name) == 0;
}

OdString upperCasedBlockName(const OdString& text) {
  OdString copy(text);
  copy.toUpperInPlace();
  return copy;
}

// An anonymous name gets the item index the record is about to take.
// The number is the record's place in the table; names kept as a DXF file gave them need not follow
// the places, so a taken name moves on to the next free number.
void numberForAdd(const OdDbBlockTable* table, OdDbBlockTableRecord* record, const OdString& name, OdUInt32 itemCount) {
  // With "*U" and 12 items the first try is "*U12"; if that is taken, "*U13" follows.
  OdDbBlockTableRecordImpl* impl = OdDbBlockTableRecordImpl::getImpl(record);
  // A record that does not ask for a number keeps the name it has.
  if (!impl->m_asksNumberedName) return;
  for (OdUInt32 number = itemCount;; ++number) {
    impl->m_numberedName.printFormatted(OD_T("%ls%d"), name, static_cast<int>(number));
    // The number is printed as a signed int, so the search ends at INT_MAX instead of going on to
    // values that would print as negative.
    if (!table->containsName(impl->m_numberedName) || number == OdUInt32(INT_MAX)) return;
  }
}

}  // namespace

OdDbBlockTableIterator::OdDbBlockTableIterator(OdDbSymbolTableIteratorImpl* impl) : OdDbSymbolTableIterator(impl) {}

OdSmartPtr<OdDbBlockTableIterator> odDbNewBlockTableIterator(OdDbBlockTableIteratorImpl* impl) {
  // Holds the implementation until the iterator exists: if creating it throws, the implementation
  // is freed. After that the iterator has it, and release prevents a second delete.
  std::unique_ptr<OdDbBlockTableIteratorImpl> owned(impl);
  OdSmartPtr<OdDbBlockTableIterator> iterator =
      OdRxObjectImpl<BlockTableIteratorObject, OdDbBlockTableIterator>::createObject(owned.get());
  (void)owned.release();
  return iterator;
}

// ---------------------------------------------------------------------------------------------
// Implementation.

OdDbBlockTableImpl::OdDbBlockTableImpl() = default;
OdDbBlockTableImpl::~OdDbBlockTableImpl() = default;

OdDbBlockTableImpl* OdDbBlockTableImpl::getImpl(const OdDbBlockTable* table) {
  return static_cast<OdDbBlockTableImpl*>(OdDbObjectImpl::getImpl(table));
}

bool OdDbBlockTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* base = OdDbBlockTableRecord::desc();
  // Classes derived from the block table record are accepted too. A null class, or a call before
  // the record class is registered, gives false.
  return recordClass && base && recordClass->isDerivedFromClass(base);
}

OdString OdDbBlockTableImpl::tableDxfName() const { return OdString(OD_T("BLOCK_RECORD")); }

void OdDbBlockTableImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbSymbolTableImpl::auditImpl(auditInfo);
  if (!auditInfo || m_id.isNull()) return;
  // Opened even if erased, since the reports need the table object.
  OdDbObjectPtr table = m_id.fetchObject(OdDb::kForRead, true);
  if (table.isNull()) return;
  const bool fixing = auditInfo->fixErrors();
  const OdString invalid = formatMessage(table, eMsgInvalid);
  int errors = 0;

  // The space blocks never stand among the items.
  const OdUInt32 count = itemCount();
  // Bounded by the count taken before the loop and by the present size. The loop goes on at i + 1
  // after clearItem, so clearing an item must leave the others in their places.
  for (OdUInt32 i = 0; i < count && i < m_items.size(); ++i) {
    const OdDbObjectId id = m_items[i].id;
    // Erased or missing entries are no error and are left alone.
    if (id.isErasedOrMissing()) continue;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, false);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(object.heldObject());
    OdString problem;
    if (block.isNull())
      problem =
          formatMessage(table, eMsgEntryObjectLs, object.isNull() ? describeObjectId(id) : describeObject(object));
    else if (id == m_modelSpaceId || id == m_paperSpaceId)
      problem = formatMessage(table, eMsgDuplicateEntryOfLsInBlockRecordTable,
                              OdString(id == m_modelSpaceId ? kTableModelSpace : kTablePaperSpace));
    // An empty text means the entry passed. An entry fails if it is not a block record, or if it
    // is one of the two space blocks, which have their own ids and would otherwise be listed
    // twice.
    if (!problem.isEmpty()) {
      ++errors;
      auditInfo->reportObjectError(table, problem, invalid, formatMessage(table, eMsgRemoved));
      if (fixing) clearItem(i);
    } else if (fixing) {
      // Gives an anonymous block the number of the item it stands in, so that name and place agree
      // again after the audit.
      block->numberAnonymousName(i);
      block->upgradeToWrite();
      block->requireWritable(true, true);
      OdDbBlockTableRecordImpl::getImpl(block)->m_blockReferenceIds.clear();
    }
  }

  OdDbDatabase* db = m_pDatabase;
  // A table without a database counts as current. For drawings of R12 or older the expected names
  // are "$MODEL_SPACE" and "$PAPER_SPACE".
  const bool current = !db || db->currentFileVersion() > OdDb::kDwgVersionR12;
  const struct {
    OdDbObjectId id;
    const OdChar* name;
    const OdChar* oldName;
  } spaces[] = {{m_modelSpaceId, kTableModelSpace, OD_T("$MODEL_SPACE")},
                {m_paperSpaceId, kTablePaperSpace, OD_T("$PAPER_SPACE")}};
  for (const auto& space : spaces) {
    if (space.id.isNull()) continue;
    OdDbBlockTableRecordPtr block =
        OdDbBlockTableRecord::castOrThrow(space.id.fetchObjectOrThrow(OdDb::kForRead, true).heldObject());
    OdDbBlockTableRecordImpl* blockImpl = OdDbBlockTableRecordImpl::getImpl(block);
    if (fixing) blockImpl->m_blockReferenceIds.clear();
    const OdString name = blockImpl->nameValue();
    if (name.compareIgnoringCase(current ? space.name : space.oldName) == 0) continue;
    ++errors;
    OdString message;
    // Without a host the message stays empty, but the error is still reported and counted.
    OdDbHostAppServices* host = db ? db->appServices() : nullptr;
    if (host) message = host->formatCodeMessage(eMsgLsRecordNameLs, OdString(space.name), name);
    auditInfo->reportObjectError(table, message, invalid, formatMessage(table, eMsgRepaired));
    if (fixing) {
      block->upgradeToWrite();
      block->requireWritable(true, true);
      blockImpl->storeName(OdString(space.name));
    }
  }
  // Counted once for both loops, so the totals cover wrong entries and wrong space names together.
  if (errors > 0) {
    auditInfo->countFoundErrors(errors);
    if (fixing) auditInfo->countFixedErrors(errors);
  }
}

// Saving to R12 or older renames the space blocks to the "$" names. With format 0, or for a later
// version, nothing is renamed and the base class does the rest.
void OdDbBlockTableImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (format != 0 && version <= OdDb::kDwgVersionR12) {
    OdDbBlockTablePtr table = OdDbBlockTable::tryCast(object);
    const struct {
      const OdChar* oldName;
      OdDbObjectId id;
    } spaces[] = {{OD_T("$MODEL_SPACE"), m_modelSpaceId}, {OD_T("$PAPER_SPACE"), m_paperSpaceId}};
    for (const auto& space : spaces) {
      if (table.isNull() || space.id.isNull()) continue;
      // A record that already carries the old name gives way to the space block.
      OdDbSymbolTableRecordPtr taken = table->OdDbSymbolTable::openRecord(OdString(space.oldName), OdDb::kForWrite);
      // The id test protects the space block itself: after an earlier downgrade it may already
      // carry the old name, and it must not be erased for that.
      if (!taken.isNull() && taken->ownId() != space.id) taken->setErasedState(true);
      // Lets go of the record before the space block is opened and given the same name.
      taken = nullptr;
      OdDbObjectPtr spaceObject = space.id.fetchObject(OdDb::kForWrite, true);
      OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(spaceObject.heldObject());
      if (!record.isNull()) record->setRecordName(OdString(space.oldName));
    }
  }
  // Comes last, so the base class works on the table with the names already changed.
  OdDbSymbolTableImpl::downgradeForSave(object, format, version);
}

// Makes a layout's block the current paper space by swapping it with the previous one: the given
// block leaves the items and the previous one takes over its place.
void OdDbBlockTableImpl::switchPaperSpace(OdDbBlockTable* table, const OdDbObjectId& blockId) {
  BlockTableImpl* impl = readBlockTableImpl(table);
  OdUInt32 item = 0;
  // The block must stand among the items. The present paper space does not, so passing it again
  // throws as well.
  if (!impl->findItemOfId(blockId, item)) throw OdError(eInvalidDrawing);
  const OdDbObjectId previous = impl->m_paperSpaceId;
  OdDbBlockTableRecordPtr previousRecord;
  if (!previous.isNull())
    previousRecord = OdDbBlockTableRecord::castOrThrow(previous.fetchObjectOrThrow(OdDb::kForWrite, true).heldObject());
  OdDbBlockTableRecordPtr given =
      OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForWrite, true).heldObject());
  OdDbBlockTableRecordImpl* givenImpl = OdDbBlockTableRecordImpl::getImpl(given.heldObject());
  // Taken before the number is removed below, because the test at the end needs the name the index
  // was sorted by.
  const OdString givenName = givenImpl->fullName();
  // With no previous paper space there is nothing to put in the item, so its id is emptied and the
  // item cleared.
  if (previous.isNull()) {
    impl->m_items[item].id = previous;
    impl->itemIdsChanged();
    impl->clearItem(item);
  } else {
    impl->replaceItemId(item, previous);
  }
  impl->m_paperSpaceId = blockId;
  givenImpl->m_numberedName = OdString();
  OdString previousName;
  if (!previousRecord.isNull()) {
    OdDbBlockTableRecordImpl* previousImpl = OdDbBlockTableRecordImpl::getImpl(previousRecord.heldObject());
    // The previous block is numbered by its new item. With the given block "*Paper_Space3" at item
    // 3, the previous one becomes "*Paper_Space3" and the order still holds. Had the file named
    // the given block "*Paper_Space0" at item 3, the names would differ and the index would have
    // to be sorted again.
    previousImpl->m_numberedName.printFormatted(OD_T("%ls%d"), previousImpl->nameValue(), static_cast<int>(item));
    previousName = previousImpl->fullName();
  }
  // A layout made current trades its "*Paper_SpaceN" for the previous paper space's, which takes
  // its item and, numbered by that item, the same name: the index stays in order. Sorting it again
  // would cost the whole table each time a layout is added and made current.
  if (previous.isNull() || previousName.compareIgnoringCase(givenName) != 0) impl->clearSortedFlag();
}

// Brings the anonymous names back in line with the items, erased records included. Entries that
// are not block records are passed over.
void OdDbBlockTableImpl::renumberAnonymousBlocks() {
  for (OdUInt32 i = 0; i < m_items.size(); ++i) {
    OdDbObjectPtr object = m_items[i].id.fetchObject(OdDb::kForWrite, true);
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::tryCast(object.heldObject());
    if (!record.isNull()) record->numberAnonymousName(i);
  }
  // The index is ordered by name, and the names may just have changed.
  clearSortedFlag();
}

// ---------------------------------------------------------------------------------------------
// Iterator.

OdDbObjectId OdDbBlockTableIteratorImpl::firstFixedId() const { return m_tableImpl->modelSpaceId(); }
OdDbObjectId OdDbBlockTableIteratorImpl::secondFixedId() const { return m_tableImpl->paperSpaceId(); }

// The two spaces are positions of their own, told by m_state and not by an item number. If the id
// is found nowhere, m_state keeps its value and the result is false.
bool OdDbBlockTableIteratorImpl::seekToId(const OdDbObjectId& id) {
  if (id == m_tableImpl->modelSpaceId()) {
    m_state = kAtModelSpace;
    return true;
  }
  if (id == m_tableImpl->paperSpaceId()) {
    m_state = kAtPaperSpace;
    return true;
  }
  if (!seekItem(id)) return false;
  m_state = kInItems;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Table.

OdSmartPtr<OdDbBlockTable> OdDbBlockTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDbBlockTable>(desc()->createInstance());
}

OdSmartPtr<OdDbBlockTable> OdDbBlockTable::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdSmartPtr<OdDbBlockTable>();
  return OdSmartPtr<OdDbBlockTable>::cast(object);
}

// A lookup for callers that hold just the database. A missing database or block table gives a null
// id and no exception.
OdDbObjectId OdDbBlockTable::recordIdByName(const OdString& name, OdDbDatabase* database) {
  if (!database) return OdDbObjectId();
  OdDbObjectPtr object = database->idOfBlockTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(object.get());
  if (table.isNull()) return OdDbObjectId();
  return table->lookupId(name);
}

// The spaces are tried first, as the base class searches the items and would not find them. A
// space block is returned even if it is erased, whatever includeErased says.
OdDbObjectId OdDbBlockTable::lookupId(const OdString& name, bool includeErased) const {
  BlockTableImpl* impl = readBlockTableImpl(this);
  if (spaceRecordIsNamed(impl->m_modelSpaceId, name)) return impl->m_modelSpaceId;
  if (spaceRecordIsNamed(impl->m_paperSpaceId, name)) return impl->m_paperSpaceId;
  return OdDbSymbolTable::lookupId(name, includeErased);
}

OdDbSymbolTableRecordPtr OdDbBlockTable::openRecord(const OdString& name, OdDb::OpenMode mode, bool openErased) const {
  BlockTableImpl* impl = readBlockTableImpl(this);
  OdDbObjectId id;
  // Goes by the fixed names without regard to case, while lookupId goes by the names stored in the
  // space records. "*MODEL_SPACE" thus leads straight to the model space id.
  if (name.compareIgnoringCase(kTableModelSpace) == 0)
    id = impl->m_modelSpaceId;
  else if (name.compareIgnoringCase(kTablePaperSpace) == 0)
    id = impl->m_paperSpaceId;
  else
    id = OdDbSymbolTable::lookupId(name, openErased);
  if (id.isNull()) return OdDbSymbolTableRecordPtr();
  OdDbObjectPtr object = id.fetchObject(mode, openErased);
  return OdDbSymbolTableRecord::castOrThrow(object.heldObject());
}

bool OdDbBlockTable::containsId(const OdDbObjectId& id) const {
  BlockTableImpl* impl = readBlockTableImpl(this);
  if (id.isNull()) return false;
  // Needed because the space blocks are not items, so findId alone would deny them.
  if (id == impl->m_modelSpaceId || id == impl->m_paperSpaceId) return true;
  return impl->findId(id);
}

bool OdDbBlockTable::containsName(const OdString& name) const {
  // Called for its check of read access; the result is not used.
  readBlockTableImpl(this);
  const OdString upper = upperCasedBlockName(name);
  // Both space names count as present even while the table has no such record yet. numberForAdd
  // relies on this method to tell which names are taken.
  if (upper == upperCasedBlockName(OdString(kTableModelSpace)) ||
      upper == upperCasedBlockName(OdString(kTablePaperSpace)))
    return true;
  return OdDbSymbolTable::containsName(name);
}

OdDbSymbolTableIteratorPtr OdDbBlockTable::makeIterator(bool atBeginning, bool skipErased) const {
  BlockTableImpl* impl = readBlockTableImpl(this);
  // The new implementation passes to odDbNewBlockTableIterator, which frees it if the iterator
  // can't be made.
  OdDbBlockTableIteratorPtr iterator = odDbNewBlockTableIterator(new OdDbBlockTableIteratorImpl(impl));
  iterator->impl()->attachTable(const_cast<OdDbBlockTable*>(this), &impl->items());
  // Must follow attachTable, as the start position depends on the table and items attached there.
  iterator->restart(atBeginning, skipErased);
  return iterator;
}

// Sorts records by name: ordinary names go straight to the base class, two-character names such as
// "*U" become anonymous blocks, the first model and paper space fill their own ids, and other "*"
// names are numbered if they ask for it.
OdDbObjectId OdDbBlockTable::addRecord(OdDbSymbolTableRecord* record) {
  requireWritable(false, false);
  BlockTableImpl* impl = BlockTableImpl::getImpl(this);
  if (!record) throw OdError(eInvalidInput);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(record);
  const OdString name = OdDbSymbolTableRecordImpl::getImpl(record)->nameValue();
  if (name.isEmpty() || name.codeUnitAt(0) != OD_T('*')) return OdDbSymbolTable::addRecord(record);

  OdDbBlockTableRecordImpl* blockImpl = OdDbBlockTableRecordImpl::getImpl(block.heldObject());
  const OdDbObjectId ownId = blockImpl->m_id;
  // A record that is already an item is refused before its name or flags are changed.
  if (!ownId.isNull() && impl->findId(ownId)) throw OdError_DuplicateRecordName(ownId);

  // Exactly "*" and one letter, such as "*U" or "*D". "*U5" has three characters and goes on to
  // the tests below.
  if (name.getLength() == 2) {
    blockImpl->setFlagBit(OdDbBlockTableRecordImpl::kAnonymous, true);
    numberForAdd(this, block.heldObject(), name, impl->itemCount());
    return OdDbSymbolTable::addRecord(record);
  }

  // A space name counts here only while its id is still empty. A second "*Paper_Space" falls
  // through to the numbering below and, with 4 items in the table, becomes "*Paper_Space4" if it
  // asks for a number and that name is free.
  const bool modelSpace = OdDbBlockTableRecord::isModelSpaceName(name, 31) && impl->m_modelSpaceId.isNull();
  const bool paperSpace =
      !modelSpace && OdDbBlockTableRecord::isPaperSpaceName(name, 31) && impl->m_paperSpaceId.isNull();
  if (modelSpace || paperSpace) {
    OdDbDatabase* db = impl->m_pDatabase;
    if (!db) throw OdError(eNoDatabase);
    OdDbObjectId id = ownId;
    // A record new to the database is added with this table as owner; one that already has an id
    // keeps it and is just given the owner.
    if (id.isNull())
      id = db->addObjectToDatabase(record, impl->m_id);
    else
      record->assignOwnerId(impl->m_id);
    requireWritable(true, true);
    if (modelSpace) {
      impl->m_modelSpaceId = id;
      // The database holds its own copy of the model space id, and the two must be set together.
      // The paper space id is set in the table alone.
      db->impl()->m_modelSpaceId = id;
    } else {
      impl->m_paperSpaceId = id;
    }
    return id;
  }
  numberForAdd(this, block.heldObject(), name, impl->itemCount());
  return OdDbSymbolTable::addRecord(record);
}

// ---------------------------------------------------------------------------------------------
// Filing.

void OdDbBlockTable::writeDwgFields(OdDbDwgFiler* filer) const {
  BlockTableImpl* impl = readBlockTableImpl(this);
  // The order is the file format: the base fields, then the model space, then the paper space.
  // readDwgFields must take them in the same order.
  OdDbSymbolTable::writeDwgFields(filer);
  filer->writeHardOwnerRef(impl->m_modelSpaceId);
  filer->writeHardOwnerRef(impl->m_paperSpaceId);
}

OdResult OdDbBlockTable::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbSymbolTable::readDwgFields(filer);
  // A failed base read leaves both space ids as they were.
  if (status != eOk) return status;
  BlockTableImpl* impl = BlockTableImpl::getImpl(this);
  impl->m_modelSpaceId = filer->readHardOwnerRef();
  impl->m_paperSpaceId = filer->readHardOwnerRef();
  return eOk;
}

// Reads entries until ENDTAB. The spaces go through addRecord, which fills their ids, while other
// blocks go directly to the base class.
OdResult OdDbBlockTable::readDxf(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxf(filer);
  if (status != eOk) return status;
  BlockTableImpl* impl = BlockTableImpl::getImpl(this);
  const int version = filer->fileVersion();
  for (;;) {
    // A table entry or the table's end must start with group 0; anything else breaks off the
    // reading.
    if (nextGroupCodeOrEnd(filer) != 0) return eBadDxfSequence;
    const OdString value = filer->readString();
    if (value == OdString(OD_T("ENDTAB"))) return eOk;
    // The value was read just to look for the end. It is put back because the controller's reader
    // needs the same group to tell which object to make.
    filer->replayCurrentItem();
    // Accepts a table whose ENDTAB is missing instead of reading on into what follows.
    if (endsTableWithoutEnd(this, filer, value)) return eOk;
    OdDbFilerController* controller = filer->attachedController();
    if (!controller) return eBadDxfSequence;
    OdDbObjectPtr object = controller->readOneObject(filer->position());
    // An entry that gave no object is skipped, and the rest of the table is still read.
    if (object.isNull()) continue;
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::castOrThrow(object.heldObject());
    if (!record->notifyPendingFlagSet() || containsId(record->ownId())) continue;

    OdDbSymbolTableRecordImpl* recordImpl = OdDbSymbolTableRecordImpl::getImpl(record.heldObject());
    // A record without a name gets a generated one, so it can be added and found; the repair is
    // reported.
    if (recordImpl->nameValue().isEmpty()) {
      const OdString generated = odDbAuditGeneratedName(0);
      recordImpl->storeName(generated);
      OdDbSymbolTableImpl::reportRecordRead(filer, this, record.heldObject(),
                                            OdDbSymbolTableImpl::formatMessage(this, eMsgRecordNameIsEmpty),
                                            eMsgIgnored, generated);
    }
    const OdString addedName = recordImpl->nameValue();
    if (OdDbBlockTableRecord::isModelSpaceName(addedName, version) ||
        OdDbBlockTableRecord::isPaperSpaceName(addedName, version)) {
      addRecord(record.heldObject());
    } else {
      OdDbSymbolTableRecordPtr existing = openRecord(addedName, OdDb::kForWrite);
      // The first record of a name wins: a later one is reported and left out of the table.
      if (!existing.isNull()) {
        OdDbSymbolTableImpl::reportRecordRead(
            filer, this, record.heldObject(),
            OdDbSymbolTableImpl::formatMessage(this, eMsgDuplicateRecordNameLs, addedName), eMsgIgnored);
        continue;
      }
      // Calls the base class directly and so passes by the numbering in this class's addRecord,
      // which would replace the file's name for an anonymous block.
      OdDbSymbolTable::addRecord(record.heldObject());
    }
    // If adding still changed the name, the file's name is put back, because other parts of the
    // file refer to blocks by it. The index was sorted by the other name, so its flag is cleared.
    if (recordImpl->nameValue() != addedName) {
      recordImpl->storeName(addedName);
      impl->clearSortedFlag();
    }
  }
}
