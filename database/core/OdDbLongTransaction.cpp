/*
 * Tracks one in-place edit of a block through a map from object id to a status byte, plus an id
 * mapping that pairs each source with its copy. Beginning an edit moves the origin entity onto a
 * locked layer of its own and hides the sources; separate calls restore the entity, show the
 * sources and give back the current layer. The work set and the ids travel through the undo filer
 * with the object's fields, while the id mapping travels in records that mark the start and the
 * end of the edit. Replaying such a record writes its counterpart, so undo and redo can alternate,
 * and may step a second database as well.
 */
#include "database/core/OdDbLongTransaction.h"

#include "database/core/OdDbLongTransactionImpl.h"

#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODDB_DEFINE_MEMBERS(OdDbLongTransaction, OdDbLongTransactionImpl, OdDbObject, OdDbObject)

using Impl = OdDbLongTransactionImpl;

namespace {

// Walks the work set of a transaction. It keeps the transaction alive so that the map it walks
// cannot go away under it.
class WorkSetIteratorImpl : public OdDbLongTransWorkSetIterator {
 public:
  // The position starts at the end, so a new iterator reports done until restart() is called;
  // makeWorkSetIterator does that before handing it out.
  explicit WorkSetIteratorImpl(const OdDbLongTransaction* transaction)
      : m_transaction(transaction), m_workSet(&Impl::getImpl(transaction)->m_workSet), m_position(m_workSet->end()) {}

  // The filters are stored before skip() runs, as skip() reads them to settle on the first entry
  // that may be shown.
  void restart(bool includeRemoved, bool includeNonMembers) override {
    m_includeRemoved = includeRemoved;
    m_includeNonMembers = includeNonMembers;
    m_position = m_workSet->begin();
    skip();
  }
  bool isDone() const override { return m_position == m_workSet->end(); }
  // Past the end this does nothing, since incrementing the end position of a map is undefined.
  void advance() override {
    if (isDone()) return;
    ++m_position;
    skip();
  }
  OdDbObjectId currentId() const override { return isDone() ? OdDbObjectId() : m_position->first; }
  // There is no isDone() test here, unlike in the two below: past the end the question goes to a
  // null id.
  bool currentIsErased() const override { return currentId().isErasedOrMissing(); }
  bool currentIsRemoved() const override { return !isDone() && (m_position->second & Impl::kRemoved) != 0; }
  bool currentIsMember() const override { return !isDone() && (m_position->second & Impl::kMember) != 0; }

 private:
  // Moves forward from the current position, which may itself qualify, to the first entry both
  // filters let through. With both filters off, status 0x01 is shown; 0x03 needs includeRemoved,
  // 0x00 needs includeNonMembers and 0x02 needs both.
  void skip() {
    for (; m_position != m_workSet->end(); ++m_position) {
      const OdUInt8 status = m_position->second;
      const bool memberOk = (status & Impl::kMember) != 0 || m_includeNonMembers;
      const bool removedOk = (status & Impl::kRemoved) == 0 || m_includeRemoved;
      if (memberOk && removedOk) return;
    }
  }

  OdSmartPtr<OdDbLongTransaction> m_transaction;
  // Must stay declared ahead of m_position, whose initializer already reads through this pointer.
  // It points into the live map, not at a copy: readDwgFields clears that map, and a position held
  // from before is then no longer valid.
  const Impl::WorkSet* m_workSet;
  Impl::WorkSet::const_iterator m_position;
  bool m_includeRemoved = false;
  bool m_includeNonMembers = false;
};

}  // namespace

Impl::OdDbLongTransactionImpl() = default;
Impl::~OdDbLongTransactionImpl() = default;

// The cast is unchecked. It relies on a long transaction being created with this implementation
// class, which the member definitions at the top tie together.
Impl* Impl::getImpl(const OdDbLongTransaction* transaction) {
  return static_cast<Impl*>(OdDbObjectImpl::getImpl(transaction));
}

// Status 0x09, a spared member, survives when spareFlagged is true and is erased when it is false;
// 0x03 is passed over either way because of its removed bit. An object that cannot be opened is
// skipped without an error, so one bad id does not stop the rest. The entries themselves stay in
// the work set.
void Impl::eraseWorkSetObjects(bool spareFlagged) {
  for (const auto& [id, status] : m_workSet) {
    if ((status & kRemoved) != 0) continue;
    if (spareFlagged && (status & kSpared) != 0) continue;
    OdDbObjectPtr object;
    if (id.openObject(object, OdDb::kForWrite, true) != eOk || object.isNull()) continue;
    if (!object->isErasedChecked()) object->setErasedState(true);
  }
}

namespace {

// Never returns null: an id that cannot be opened or an object that is no entity raises an error,
// which is why the callers use the result unchecked.
OdDbEntityPtr openEntity(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
  OdDbEntityPtr entity = OdDbEntityPtr::cast(object);
  if (entity.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
  return entity;
}

// The sources of the pairs whose copy is a member of the work set (and, with the mask, lacks its bits).
std::vector<OdDbObjectId> sourcesOfMembers(const Impl* impl, OdUInt8 excluded) {
  // The ids are gathered in full before a caller opens the first object. Without a mapping the
  // list is empty and the callers do nothing.
  std::vector<OdDbObjectId> out;
  if (impl->m_idMapping.isNull()) return out;
  for (OdDbIdMappingIterPtr it = impl->m_idMapping->makeIterator(); !it->isExhausted(); it->advance()) {
    OdDbIdMapPair pair;
    it->currentPair(pair);
    // The work set is keyed by the copies, so the lookup uses the value of the pair, while the
    // key, the source, is what gets returned.
    const auto found = impl->m_workSet.find(pair.value);
    if (found == impl->m_workSet.end()) continue;
    // An excluded mask of 0 makes the second test false for any status. With kStaysHidden, 0x01
    // passes and 0x21 is left out.
    if ((found->second & Impl::kMember) == 0 || (found->second & excluded) != 0) continue;
    out.push_back(pair.key);
  }
  return out;
}

}  // namespace

void Impl::beginInPlaceEdit(const OdDbObjectId& originEntityId) {
  m_originEntityId = originEntityId;
  if (!originEntityId.objectAvailable()) {
    // Clears what an earlier edit may have left. Returning here also means that no layer is made
    // and no source is hidden.
    m_savedLayerId = OdDbObjectId();
    return;
  }
  OdDbEntityPtr entity = openEntity(originEntityId);
  // Both reads must come before setLayerById below, after which the entity would report the new
  // layer.
  m_savedLayerId = entity->fetchLayerId();
  const OdString layerName = entity->fetchLayerName();

  // The transaction's own database comes first; the entity's serves when the transaction is in
  // none.
  OdDbDatabase* database = m_pDatabase ? m_pDatabase : originEntityId.databasePtr();
  if (!database) throw OdError(eNoDatabase);
  OdDbObjectPtr tableObject = database->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite);
  OdDbSymbolTablePtr layers = OdDbSymbolTable::tryCast(tableObject.get());
  if (layers.isNull() || !tableObject->classDescriptor()->isDerivedFromClass(OdDbLayerTable::desc()))
    throw OdError_NotThatKindOfClass(tableObject->classDescriptor(), OdDbLayerTable::desc());
  OdString name;
  // The number runs on until a free name; a table holds fewer records than the bound.
  for (OdInt32 n = 0; n < 0x7FFFFFFF; ++n) {
    // For an entity on layer Walls the first try is Walls-RefEdit0; if the table has that name
    // already, the next is Walls-RefEdit1.
    name.printFormatted(OD_T("%s-RefEdit%d"), layerName, n);
    if (!layers->containsName(name)) break;
  }
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  layer->setRecordName(name);
  layer->setIsLocked(true);
  // The layer joins the table first, because the entity is assigned to it by the id that addRecord
  // returns.
  const OdDbObjectId layerId = layers->addRecord(layer.get());
  entity->setLayerById(layerId, true, false);

  // State 1 hides a source, and showSourceObjects sets 0 to undo it. The mask of 0 hides the
  // sources of kStaysHidden copies too.
  for (const OdDbObjectId& source : sourcesOfMembers(this, 0)) openEntity(source)->setVisibilityState(1, true);
}

// Takes the entity's present layer to be the one made by beginInPlaceEdit, without checking its
// name. It therefore belongs after that call, with no other layer change to the entity in between.
void Impl::restoreOriginEntity() {
  if (!m_originEntityId.objectAvailable()) return;
  OdDbEntityPtr entity = openEntity(m_originEntityId);
  // Read before the entity is moved back; afterwards this would be the saved layer, and that one
  // would be erased.
  const OdDbObjectId current = entity->fetchLayerId();
  if (!current.isNull() && !current.isErasedOrMissing()) {
    OdDbObjectPtr layer;
    if (current.openObject(layer, OdDb::kForWrite) == eOk && !layer.isNull()) layer->setErasedState(true);
  }
  entity->setLayerById(m_savedLayerId, true, false);
}

void Impl::showSourceObjects() {
  for (const OdDbObjectId& source : sourcesOfMembers(this, kStaysHidden))
    openEntity(source)->setVisibilityState(0, true);
}

void Impl::restoreCurrentLayer() {
  if (m_transactionType != 1 || m_savedCurrentLayerId.isNull() || m_savedCurrentLayerId.isErasedOrMissing()) return;
  if (m_idMapping.isNull()) return;
  OdDbDatabase* destination = m_destinationBlockId.isNull() ? nullptr : m_destinationBlockId.databasePtr();
  if (!destination) return;
  // The current layer is looked up as a key of the mapping. If it is not there, or its flag1 is 0,
  // the current layer is left as it is.
  OdDbIdMapPair pair(destination->getCLAYER());
  if (pair.key.isNull() || !m_idMapping->lookUpPair(pair) || pair.flag1 == 0) return;
  destination->setCLAYER(m_savedCurrentLayerId);
}

OdDbLongTransaction::~OdDbLongTransaction() = default;

OdDbLongTransactionPtr OdDbLongTransaction::createObject() {
  // The descriptor is null until the class is registered, so this must be tested before it is
  // used.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbLongTransactionPtr::cast(desc()->createInstance());
}

OdDbLongTransWorkSetIteratorPtr OdDbLongTransaction::makeWorkSetIterator(bool includeRemoved,
                                                                         bool includeNonMembers) const {
  requireReadable();
  OdDbLongTransWorkSetIteratorPtr it =
      OdRxObjectImpl<WorkSetIteratorImpl, OdDbLongTransWorkSetIterator>::createObject(this);
  it->restart(includeRemoved, includeNonMembers);
  return it;
}

// With includeRemoved, an entry in the map is enough, even for an erased object. Without it the
// entry must lack the removed bit and its object must still exist. The member bit plays no part in
// either answer.
bool OdDbLongTransaction::isInWorkSet(const OdDbObjectId& id, bool includeRemoved) const {
  requireReadable();
  const Impl::WorkSet& workSet = Impl::getImpl(this)->m_workSet;
  const auto found = workSet.find(id);
  if (found == workSet.end()) return false;
  if (includeRemoved) return true;
  return (found->second & Impl::kRemoved) == 0 && !id.isErasedOrMissing();
}

OdResult OdDbLongTransaction::eraseRequestHook(bool erasing) {
  // Only erasing drops the mapping. Reversing the erase does not bring it back here; a mapping
  // returns through the undo records.
  if (erasing) Impl::getImpl(this)->m_idMapping = nullptr;
  return eOk;
}

void OdDbLongTransaction::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  // Only undo carries the transaction: it is never stored in a drawing file.
  if (filer->kindOfFiler() != OdDbFiler::kUndoFiler) return;
  const Impl* impl = Impl::getImpl(this);
  // The count leads so that readDwgFields knows how many id and status pairs follow. The two
  // methods must keep the same order and widths, as nothing in the data marks the fields.
  filer->writeInt32(static_cast<OdInt32>(impl->m_workSet.size()));
  for (const auto& [id, status] : impl->m_workSet) {
    filer->writeSoftPointerRef(id);
    filer->writeUInt8(status);
  }
  filer->writeSoftPointerRef(impl->m_originBlockId);
  filer->writeSoftPointerRef(impl->m_destinationBlockId);
  filer->writeSoftPointerRef(impl->m_originEntityId);
  filer->writeSoftPointerRef(impl->m_savedLayerId);
  filer->writeInt32(impl->m_transactionType);
}

OdResult OdDbLongTransaction::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  if (filer->kindOfFiler() != OdDbFiler::kUndoFiler) return eOk;
  Impl* impl = Impl::getImpl(this);
  // Entries added since the state was recorded would otherwise survive, as the loop only adds or
  // overwrites.
  impl->m_workSet.clear();
  const OdInt32 count = filer->readInt32();
  for (OdInt32 i = 0; i < count; ++i) {
    // Read in its own statement, so that the id is certain to leave the filer before its status
    // byte.
    const OdDbObjectId id = filer->readSoftPointerRef();
    impl->m_workSet[id] = filer->readUInt8();
  }
  impl->m_originBlockId = filer->readSoftPointerRef();
  impl->m_destinationBlockId = filer->readSoftPointerRef();
  impl->m_originEntityId = filer->readSoftPointerRef();
  impl->m_savedLayerId = filer->readSoftPointerRef();
  impl->m_transactionType = filer->readInt32();
  return eOk;
}

namespace {

// These numbers are written into undo records and switched on at replay. Each Reverse value is the
// redo counterpart of the one before it.
enum : OdInt16 { kUndoEnd = 0, kUndoEndReverse = 1, kUndoStart = 2, kUndoStartReverse = 3 };

// The recorder for a record of the transaction after its write check, without an undo record of
// its own; null while undo does not record.
OdDbUndoFiler* transactionRecorder(OdDbLongTransaction* self, OdInt16 opcode, OdDbDatabase* named) {
  self->requireWritable(false, true);
  OdDbUndoFiler* recorder = self->undoRecorderFor();
  if (!recorder) return nullptr;
  // The class tells applyUndoRecord whether the record is its own; opcode and database follow in
  // the order it reads them.
  recorder->writeAddress(OdDbLongTransaction::desc());
  recorder->writeInt16(opcode);
  recorder->writeAddress(named);
  return recorder;
}

// A mapping keeps its pairs on the stubs of its keys, so the one held is let go before the
// recorded one is rebuilt over the same keys.
void replaceIdMapping(OdDbLongTransactionImpl* impl, OdDbDwgFiler* filer) {
  impl->m_idMapping = nullptr;
  impl->m_idMapping = OdDbLongTransactionImpl::readIdMapping(filer);
}

// Called before the recorder is asked for, so that the bit is already set by then. A transaction
// outside a database has nothing to set.
void forceRecord(OdDbLongTransaction* self) {
  if (OdDbDatabase* db = self->residentDatabase())
    db->impl()->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, true);
}

}  // namespace

// Databases are written as plain addresses, which mean something only within the running process,
// so this form suits undo records and not files.
void Impl::writeIdMapping(OdDbDwgFiler* filer, const OdDbIdMapping* map) {
  filer->writeBool(map != nullptr);
  if (!map) return;
  filer->writeAddress(map->destinationDatabase());
  filer->writeInt32(map->cloneContext());
  filer->writeInt32(static_cast<OdInt32>(map->duplicateRecordMode()));
  filer->writeAddress(map->originDatabase());
  OdDbObjectId extra;
  map->extraId(extra);
  filer->writeSoftPointerRef(extra);
  for (OdDbIdMappingIterPtr it = map->makeIterator(); !it->isExhausted(); it->advance()) {
    OdDbIdMapPair pair;
    it->currentPair(pair);
    // A null key ends the list for the reader, so writing such a pair would cut off the ones after
    // it.
    if (pair.key.isNull()) continue;
    filer->writeSoftPointerRef(pair.key);
    filer->writeSoftPointerRef(pair.value);
    filer->writeUInt8(pair.flag1);
    filer->writeUInt8(pair.flag2);
  }
  filer->writeSoftPointerRef(OdDbObjectId());
}

OdDbIdMappingPtr Impl::readIdMapping(OdDbDwgFiler* filer) {
  if (!filer->readBool()) return OdDbIdMappingPtr();
  OdDbDatabase* destination = static_cast<OdDbDatabase*>(filer->readAddress());
  const OdInt32 context = filer->readInt32();
  const OdUInt32 mode = static_cast<OdUInt32>(filer->readInt32());
  OdDbDatabase* origin = static_cast<OdDbDatabase*>(filer->readAddress());
  const OdDbObjectId extra = filer->readSoftPointerRef();
  // The origin comes first here although the record holds the destination first; swapping them
  // would reverse the direction of the copy.
  OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(origin, destination, context, mode, 0);
  static_cast<OdDbIdMappingImpl*>(map.get())->setExtraId(extra);
  for (OdDbObjectId key = filer->readSoftPointerRef(); !key.isNull(); key = filer->readSoftPointerRef()) {
    OdDbIdMapPair pair(key);
    pair.value = filer->readSoftPointerRef();
    pair.flag1 = filer->readUInt8();
    pair.flag2 = filer->readUInt8();
    map->storePair(pair);
  }
  return map;
}

void Impl::recordStart(OdDbLongTransaction* self) {
  forceRecord(self);
  // The recorder is not needed further: a start record is complete with its class, opcode and
  // database.
  transactionRecorder(self, kUndoStart, m_originBlockId.databaseOf());
}

void Impl::recordEnd(OdDbLongTransaction* self) {
  forceRecord(self);
  if (OdDbUndoFiler* recorder = transactionRecorder(self, kUndoEnd, m_originBlockId.databaseOf()))
    writeIdMapping(recorder, m_idMapping.get());
}

// Each case undoes or redoes one boundary of the edit and records the opposite one. For example,
// undoing an end (0) writes a 1, and replaying that 1 writes a 0 again through recordEnd.
void OdDbLongTransaction::applyUndoRecord(OdDbDwgFiler* filer, OdRxClass* recordClass) {
  if (recordClass != desc()) {
    OdDbObject::applyUndoRecord(filer, recordClass);
    return;
  }
  Impl* impl = Impl::getImpl(this);
  const OdInt16 opcode = filer->readInt16();
  OdDbDatabase* named = static_cast<OdDbDatabase*>(filer->readAddress());
  // An address is only followed when it is the origin block's database and not this one.
  OdDbDatabase* other =
      named && named != residentDatabase() && named == impl->m_originBlockId.databaseOf() ? named : nullptr;
  switch (opcode) {
    case kUndoEnd:
      // Going back over the end, the other database is stepped before the mapping is rebuilt, so
      // its objects are back in their earlier state by then.
      if (other) other->undoLastStep();
      replaceIdMapping(impl, filer);
      transactionRecorder(this, kUndoEndReverse, named);
      return;
    case kUndoEndReverse:
      // Must run while the mapping is still held, since the new end record carries its pairs; the
      // next line lets it go.
      impl->recordEnd(this);
      impl->m_idMapping = nullptr;
      if (other) other->redoLastStep();
      return;
    case kUndoStart:
      // The start record holds no mapping, so its pairs are saved in the reverse record now, for
      // redo to rebuild them. When undo does not record, the mapping is dropped all the same.
      if (OdDbUndoFiler* recorder = transactionRecorder(this, kUndoStartReverse, named))
        Impl::writeIdMapping(recorder, impl->m_idMapping.get());
      impl->m_idMapping = nullptr;
      if (other) other->undoLastStep();
      return;
    case kUndoStartReverse:
      if (other) other->redoLastStep();
      replaceIdMapping(impl, filer);
      impl->recordStart(this);
      return;
    default: return;
  }
}
