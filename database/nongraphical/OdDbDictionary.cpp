// Dictionaries: named entries owned by the dictionary, looked up ignoring case, filed to DWG and DXF,
// with undo records for every change of the entries.

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/nongraphical/OdDbDictionary.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/filers/OdDbDeepCloneFiler.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// Stores entries in an item array and finds them through a separate index array of item numbers,
// so an item keeps its number while its position in the index changes. A change of the entries
// first gains write access, then writes an undo record or notes that there was none. Replay runs
// the opposite operation through the same methods, which record again for redo. Entries carry a
// persistent reactor to the dictionary, so erasing an object also removes its entry. The DWG and
// DXF methods file the same items, with ownership and holes treated according to the kind of
// filer.
constexpr OdInt16 kUndoAdded = OdDbDictionaryImpl::kUndoAdded;
constexpr OdInt16 kUndoReplaced = OdDbDictionaryImpl::kUndoReplaced;
constexpr OdInt16 kUndoRemoved = OdDbDictionaryImpl::kUndoRemoved;
constexpr OdInt16 kUndoRenamed = OdDbDictionaryImpl::kUndoRenamed;

// Clone contexts in which a soft-owning dictionary still hands its entries to a wblock clone.
constexpr OdInt32 kCloneContextKeepA = 6;
constexpr OdInt32 kCloneContextKeepB = 10;

// Entry counts of a DWG record above this are not reserved up front; the filer's own end-of-data
// check stops a count that lies.
constexpr OdUInt32 kReserveLimit = 4096;

// The class descriptor comes first because applyUndoRecord uses it to tell dictionary records from
// those of the base class. After the opcode follow the name for an addition, the name and previous
// id for a replacement, and the old and new names for a renaming.
void writeUndoHead(OdDbDwgFiler* recorder, OdInt16 opcode) {
  recorder->writeAddress(OdDbDictionary::desc());
  recorder->writeInt16(opcode);
}

// A null recorder stays null, and callers take that to mean that undo is not recording.
OdDbDwgFiler* asDwgFiler(OdDbUndoFiler* recorder) { return recorder; }

// Names whose entries DXF writes as hard owners even in a soft-owning dictionary.
bool alwaysHardInDxf(const OdString& name) {
  return name.equalsWideText(OD_T("ACAD_SORTENTS")) || name.equalsWideText(OD_T("SPATIAL")) ||
         name.equalsWideText(OD_T("ACAD_FILTER"));
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbDictionary, OdDbDictionaryImpl, OdDbObject, OdDbObject)

OdDbDictionary::~OdDbDictionary() = default;

OdDbDictionaryPtr OdDbDictionary::createObject() { return OdDbDictionaryPtr(allocatePairedObject(), kOdAdopt); }

// Lookups.

OdDbObjectId OdDbDictionary::entryId(const OdString& name, OdResult* status) const {
  requireReadable();
  const OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  OdUInt32 position;
  if (impl->findKey(name, position)) {
    if (status) *status = eOk;
    return impl->itemAtPosition(position).id;
  }
  if (status) *status = eKeyNotFound;
  return OdDbObjectId();
}

// The result is null both for an unknown name and for an entry that fails to open, since the open
// status is dropped. A caller who must tell them apart can ask entryId.
OdDbObjectPtr OdDbDictionary::openEntry(const OdString& name, OdDb::OpenMode mode) const {
  requireReadable();
  const OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  OdUInt32 position;
  OdDbObjectPtr object;
  if (impl->findKey(name, position)) impl->itemAtPosition(position).id.openObject(object, mode, false);
  return object;
}

bool OdDbDictionary::hasName(const OdString& name) const {
  requireReadable();
  OdUInt32 position;
  return OdDbDictionaryImpl::getImpl(this)->findKey(name, position);
}

bool OdDbDictionary::hasId(const OdDbObjectId& id) const {
  requireReadable();
  OdUInt32 position;
  return OdDbDictionaryImpl::getImpl(this)->findId(id, position);
}

OdString OdDbDictionary::nameOf(const OdDbObjectId& id) const {
  requireReadable();
  const OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  const OdUInt32 count = impl->itemCount();
  // Walks the items in storage order, so an object entered under two names reports the one stored
  // first. An unknown id gives an empty name.
  for (OdUInt32 i = 0; i < count; ++i)
    if (impl->item(i).id == id) return impl->item(i).name;
  return OdString();
}

OdUInt32 OdDbDictionary::entryCount() const {
  requireReadable();
  return OdDbDictionaryImpl::getImpl(this)->sortedCount();
}

OdDbDictionaryIteratorPtr OdDbDictionary::makeIterator(int order) const {
  requireReadable();
  return OdDbDictionaryImpl::getImpl(this)->newIterator(order, true);
}

int OdDbDictionary::duplicateRecordMode() const { return OdDbDictionaryImpl::getImpl(this)->m_mergeStyle; }

void OdDbDictionary::setOptionWord(OdInt32 mergeStyle) { OdDbDictionaryImpl::getImpl(this)->m_mergeStyle = mergeStyle; }

// Changes.

OdDbObjectId OdDbDictionary::putEntry(const OdString& name, OdDbObject* object) {
  if (!object) throw OdError(eNullEntityPointer);
  requireWritable(false, false);
  OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  const OdDbObjectId dictionaryId = impl->m_id;
  OdDbObjectImpl* objectImpl = OdDbObjectImpl::getImpl(object);
  // An object without an id is added to the dictionary's database, which fails if the dictionary
  // is in none. An object that has an id only changes its owner.
  if (objectImpl->m_id.isNull()) {
    if (!impl->m_pDatabase) throw OdError(eObjectNotInDatabase);
    impl->m_pDatabase->addObjectToDatabase(object, dictionaryId);
  } else {
    object->assignOwnerId(dictionaryId);
  }
  OdString key = impl->assignAnonymousName(name);
  // A name that is still empty is requested again as "*", so a caller who gives none gets what
  // that request yields.
  if (key.isEmpty()) key = impl->assignAnonymousName(OdString(OD_T("*")));
  // The database's changed flag; it also makes the next write check record at a saved depth.
  if (impl->m_pDatabase)
    OdDbDatabaseImpl::getImpl(impl->m_pDatabase)->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, true);

  // The second write check must come after the state bit has been set, since that bit affects what
  // this check records. The first check only made sure that the dictionary could be changed before
  // the object was touched.
  requireWritable(false, true);
  OdDbDwgFiler* recorder = asDwgFiler(undoRecorderFor());
  // Read only now, because a new object had no id before it was added above.
  const OdDbObjectId newId = objectImpl->m_id;
  OdUInt32 position;
  if (!impl->holdsKey(key)) {
    if (recorder) {
      writeUndoHead(recorder, kUndoAdded);
      // The name is enough, as undoing an addition means removing that name.
      recorder->writeString(key);
    } else {
      // An unrecorded change can make the index positions in older undo records wrong. Replay of a
      // removal tests for this before it uses a stored position.
      impl->noteChangeWithoutUndo();
    }
    impl->appendNewName(key, newId);
  } else {
    impl->findKey(key, position);
    // The item number is used from here on because it stays the same when index positions shift.
    const OdUInt32 itemIndex = impl->itemIndexAt(position);
    const OdDbObjectId previousId = impl->item(itemIndex).id;
    // Entering the same object again under its name must do nothing; otherwise the object would be
    // erased as its own predecessor.
    if (previousId != newId) {
      if (recorder) {
        writeUndoHead(recorder, kUndoReplaced);
        // Records the stored spelling, which can differ in case from the name passed in.
        recorder->writeString(impl->item(itemIndex).name);
        recorder->writeHardPointerRef(previousId);
      } else {
        impl->noteChangeWithoutUndo();
      }
      // The new id goes in first, so the erased notice of the previous object finds no entry.
      impl->itemForWrite(itemIndex).id = newId;
      OdDbObjectPtr previous;
      if (previousId.openObject(previous, OdDb::kForWrite, false) == eOk && previous) previous->setErasedState(true);
      impl->itemForWrite(itemIndex).id = newId;
      previous = nullptr;
    }
  }
  // This link brings the erase notice that notificationHookB acts on. A dictionary without an id
  // cannot be linked yet; beforeCloseHook attaches the reactors later.
  if (!dictionaryId.isNull()) object->attachPersistentReactor(dictionaryId);
  return newId;
}

OdDbObjectId OdDbDictionary::removeName(const OdString& name) {
  requireWritable(false, true);
  OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  OdUInt32 position;
  if (!impl->findKey(name, position)) return OdDbObjectId();
  // The id is read before the removal, after which the position no longer stands for this entry.
  // The object itself is not erased, only its entry goes.
  const OdDbObjectId id = impl->itemAtPosition(position).id;
  impl->removeAtPosition(position, asDwgFiler(undoRecorderFor()));
  return id;
}

void OdDbDictionary::removeId(const OdDbObjectId& id) {
  requireWritable(false, true);
  OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  OdUInt32 position;
  if (impl->findId(id, position)) impl->removeAtPosition(position, asDwgFiler(undoRecorderFor()));
}

bool OdDbDictionary::renameEntry(const OdString& oldName, const OdString& newName) {
  if (newName.isEmpty()) return false;
  requireWritable(false, true);
  OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  const OdString key = impl->assignAnonymousName(newName);
  // The stored spelling, so that undo restores the name exactly.
  OdUInt32 position;
  // Looked up before the renaming, because afterwards the old name no longer finds the entry. If
  // "Plan" is stored and the caller passes "PLAN", the undo record gets "Plan".
  if (!impl->findKey(oldName, position)) return false;
  const OdString storedName = impl->itemAtPosition(position).name;
  if (!impl->renameKey(oldName, key)) return false;
  // Recorded only after renameKey has succeeded, so a refused renaming leaves no undo entry.
  if (OdDbDwgFiler* recorder = asDwgFiler(undoRecorderFor())) {
    writeUndoHead(recorder, kUndoRenamed);
    recorder->writeString(storedName);
    recorder->writeString(key);
  } else {
    impl->noteChangeWithoutUndo();
  }
  return true;
}

void OdDbDictionary::setEntriesHardOwned(bool hard) {
  // This change writes no undo record of its own, so it passes true first, where the entry changes
  // that record themselves pass false.
  requireWritable(true, true);
  OdDbDictionaryImpl::getImpl(this)->setDictFlag(OdDbDictionaryImpl::kHardOwner, hard);
}

// Undo replay.

void OdDbDictionary::applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) {
  // Records filed under another class belong to the base class and are passed on unread.
  if (recordClass != desc()) {
    OdDbObject::applyUndoRecord(undoFiler, recordClass);
    return;
  }
  switch (undoFiler->readInt16()) {
    case kUndoAdded: {
      const OdString name = undoFiler->readString();
      removeName(name);
      break;
    }
    case kUndoReplaced: {
      const OdString name = undoFiler->readString();
      const OdDbObjectId previousId = undoFiler->readHardPointerRef();
      // The object was erased when it was replaced, so true is passed here, where the opens of
      // live entries pass false.
      OdDbObjectPtr previous = previousId.fetchObjectOrThrow(OdDb::kForWrite, true);
      // Puts the earlier object back and erases the one that had taken its place, recording that
      // replacement in turn.
      putEntry(name, previous);
      break;
    }
    // Puts the entry back under its old item number, so that other undo records naming item
    // numbers still fit. All four values are read before anything is checked or changed.
    case kUndoRemoved: {
      const OdString name = undoFiler->readString();
      const OdDbObjectId id = undoFiler->readHardPointerRef();
      const OdInt32 itemIndex = undoFiler->readInt32();
      const OdInt32 position = undoFiler->readInt32();
      requireWritable(false, true);
      OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
      OdDbDictionaryImpl::IndexArray& index = impl->indexArray();
      if (itemIndex < 0 || static_cast<OdUInt32>(itemIndex) >= impl->itemCount()) throw OdError_InvalidIndex();
      // Only a hole can take the entry back; a live item there would be indexed twice.
      const OdDbDictItem& slot = impl->item(static_cast<OdUInt32>(itemIndex));
      if (!slot.id.isNull() || !slot.name.isEmpty()) throw OdError_InvalidIndex();
      // After unrecorded changes the stored index position means nothing, so it is neither checked
      // nor used.
      const bool stalePositions = (impl->m_dictFlags & OdDbDictionaryImpl::kIndexChangedWithoutUndo) != 0;
      // A position equal to the length is valid and means insertion at the end. With four indexed
      // entries, 0 to 4 pass and 5 is refused.
      if (!stalePositions && (position < 0 || static_cast<OdUInt32>(position) > index.length()))
        throw OdError_InvalidIndex();
      if (OdDbDwgFiler* recorder = asDwgFiler(undoRecorderFor())) {
        // The opposite of restoring an entry is removing it, so redo needs only an addition record
        // with the name.
        writeUndoHead(recorder, kUndoAdded);
        recorder->writeString(name);
      }
      // Room is made before the slot is filled, so that the item and its index entry go in
      // together.
      impl->reserveOneMore();
      OdDbDictItem& entry = impl->itemForWrite(static_cast<OdUInt32>(itemIndex));
      entry.name = name;
      entry.id = id;
      if (stalePositions) {
        index.append(static_cast<OdUInt32>(itemIndex));
        // The number was appended without regard to its name, so the order must be marked as no
        // longer sorted.
        impl->setSortedFlag(false);
      } else {
        index.insertAt(static_cast<OdUInt32>(position), static_cast<OdUInt32>(itemIndex));
      }
      break;
    }
    case kUndoRenamed: {
      const OdString oldName = undoFiler->readString();
      const OdString newName = undoFiler->readString();
      // The names are swapped: the entry is found under its new name and gets the old one back.
      renameEntry(newName, oldName);
      break;
    }
    default: break;  // unknown opcodes are ignored
  }
}

// Notices from the entries.

void OdDbDictionary::notificationHookB(const OdDbObject* object, bool erased) {
  // While undo is changing the object, the dictionary's own undo records restore the entries, and
  // removing one here as well would interfere with them. Notices that an object is no longer
  // erased are ignored.
  if (object->changedByUndo() || !erased) return;
  requireOpenState();
  requireWritable(false, true);
  OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  OdUInt32 position;
  if (impl->findId(object->ownId(), position)) impl->removeAtPosition(position, asDwgFiler(undoRecorderFor()));
}

void OdDbDictionary::notificationHookC(const OdDbObject*) { requireOpenState(); }

// Completes a newly added dictionary when it closes: live entries get the reactor that putEntry
// could not attach before the dictionary had an id, and entries whose objects are gone are
// removed.
void OdDbDictionary::beforeCloseHook() {
  OdDbObject::beforeCloseHook();
  OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  if (!impl->flagSet(OdDbObjectImpl::kAppendPending) || impl->flagSet(OdDbObjectImpl::kChangedByUndo) || flagTwoSet())
    return;
  // While the database is loading, entries are neither linked nor removed here.
  if (impl->m_pDatabase && OdDbDatabaseImpl::getImpl(impl->m_pDatabase)->isBeingLoaded()) return;
  if (impl->itemCount() == 0) return;
  const OdDbObjectId dictionaryId = impl->m_id;
  OdArray<OdDbObjectId> stale;
  // A copy: opening entries may run notices that change the items.
  const OdDbDictionaryImpl::ItemArray items = impl->items();
  for (const OdDbDictItem& entry : items) {
    if (entry.id.isErasedOrMissing()) {
      stale.append(entry.id);
      continue;
    }
    OdDbObjectPtr object;
    if (entry.id.openObject(object, OdDb::kForWrite, false) == eOk && object)
      object->attachPersistentReactor(dictionaryId);
  }
  // Removal waits until the walk is over and looks each id up again, since every removal can shift
  // the positions of the others and a notice may already have removed the entry.
  for (const OdDbObjectId& id : stale) {
    requireWritable(false, true);
    OdUInt32 position;
    if (impl->findId(id, position)) impl->removeAtPosition(position, asDwgFiler(undoRecorderFor()));
  }
}

// DWG filing.

void OdDbDictionary::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  const OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  const int version = filerVersionFor(filer);
  const bool hard = impl->isHardOwner();
  // A file gets soft owner references even from a hard owner, and the flag byte below carries the
  // ownership. Other filers see hard references, and readDwgFields makes the same distinction.
  bool hardReferences = kind != OdDbFiler::kFileFiler && hard;
  bool writeEntries = true;
  // A wblock clone of a soft owner files a count of zero and no entries, except in the two
  // contexts that keep them, where the references are written as hard.
  if (kind == OdDbFiler::kWblockCloneFiler && !hard) {
    OdSmartPtr<OdDbDeepCloneFiler> cloneFiler(filer);  // OdError_NotThatKindOfClass otherwise
    const OdInt32 context = cloneFiler->idMapping().cloneContext();
    if (context == kCloneContextKeepA || context == kCloneContextKeepB)
      hardReferences = true;
    else
      writeEntries = false;
  }
  const OdDbDictionaryImpl::ItemArray& items = impl->items();
  const OdUInt32 count = writeEntries ? items.length() : 0;
  filer->writeInt32(static_cast<OdInt32>(count));
  if (version > OdDb::kDwgVersionR14) filer->writeInt16(static_cast<OdInt16>(impl->m_mergeStyle));
  if (version > OdDb::kDwgVersionAC1012) filer->writeUInt8(hard ? 1 : 0);
  // Only filers other than the file filer carry the counter. On reading a file it restarts at 0
  // and the names are assigned again.
  if (kind != OdDbFiler::kFileFiler) filer->writeInt32(impl->m_anonymousCounter);
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdDbDictItem& entry = items[i];
    // The count has already been written, so an erased entry is filed as an empty name and a null
    // id instead of being left out: five items with one erased still give five pairs. An undo
    // filer keeps the entry, because the erasure may be undone too.
    const bool dropped = kind != OdDbFiler::kUndoFiler && entry.id.isErasedOrMissing();
    filer->writeString(dropped ? OdString() : entry.name);
    const OdDbObjectId id = dropped ? OdDbObjectId() : entry.id;
    if (hardReferences)
      filer->writeHardOwnerRef(id);
    else
      filer->writeSoftOwnerRef(id);
  }
}

OdResult OdDbDictionary::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  int maintenance = 0;
  const int version = filerVersionFor(filer, &maintenance);
  const bool fileFiler = kind == OdDbFiler::kFileFiler;

  const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
  if (version > OdDb::kDwgVersionR14) impl->m_mergeStyle = filer->readInt16();
  // A file of version AC1013 with maintenance 4 or lower has no flag byte. Reading one there would
  // shift everything that follows.
  if (version > OdDb::kDwgVersionAC1012 && !(version == OdDb::kDwgVersionAC1013 && maintenance <= 4))
    impl->setDictFlag(OdDbDictionaryImpl::kHardOwner, filer->readUInt8() != 0);
  if (!fileFiler)
    impl->m_anonymousCounter = filer->readInt32();
  else
    impl->m_anonymousCounter = 0;

  // The object may already hold entries, for example when undo restores its state, and the loop
  // below only appends.
  impl->clearEntries();
  // A count of 100 reserves 100 places and a count of 100000 reserves 4096; the arrays grow for
  // the rest.
  const OdUInt32 reserve = static_cast<OdUInt32>(count) < kReserveLimit ? static_cast<OdUInt32>(count) : kReserveLimit;
  impl->itemArray().reserve(reserve);
  impl->indexArray().reserve(reserve);
  // Must follow the reading of the flag, which decides the kind of reference expected.
  const bool hardReferences = !fileFiler && impl->isHardOwner();
  // An undo filer keeps missing objects, a file filer drops them only with an attached controller,
  // and the remaining kinds drop them.
  const bool dropMissing = kind != OdDbFiler::kUndoFiler && (!fileFiler || filer->attachedController());
  for (OdInt32 i = 0; i < count; ++i) {
    OdString name = filer->readString();
    const OdDbObjectId id = hardReferences ? filer->readHardOwnerRef() : filer->readSoftOwnerRef();
    // Names from a file are assigned anew, matching the counter that was set to 0. Other filers
    // brought their counter along, so their names are taken as they are.
    if (fileFiler) name = impl->assignAnonymousName(name);
    if (!id.isNull()) {
      // Appended in filed order without sorting. A missing object that is dropped here leaves no
      // hole behind.
      if (!(dropMissing && id.isErasedOrMissing())) impl->appendUnsorted(name, id);
    } else if (!fileFiler) {
      impl->itemArray().append(OdDbDictItem{name, id});  // a hole keeps its item number
    }
  }
  return eOk;
}

// DXF filing.

void OdDbDictionary::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  const int version = filerVersionFor(filer);
  filer->writeString(100, OdString(OD_T("AcDbDictionary")));
  const bool hard = impl->isHardOwner();
  // Written only for a hard owner, so a missing group 280 leaves the flag of the reading
  // dictionary unchanged.
  if (version > OdDb::kDwgVersionAC1012 && hard) filer->writeUInt8(280, 1);
  if (version > OdDb::kDwgVersionR14) {
    const OdUInt8 mergeStyle = static_cast<OdUInt8>(impl->m_mergeStyle);
    if (mergeStyle != 0 || filer->writesDefaultValues()) filer->writeUInt8(281, mergeStyle);
  }
  // Entries are written in order of name, so the storage order of the items does not survive a DXF
  // file.
  for (OdDbDictionaryIteratorPtr it = impl->newIterator(kByName, true); !it->isDone(); it->advance()) {
    const OdString name = it->entryName();
    filer->writeString(3, name);
    // Group 360 is a hard owner reference and 350 a soft one. In a soft-owning dictionary
    // "ACAD_FILTER" gets 360 while an ordinary name gets 350.
    filer->writeObjectId(hard || alwaysHardInDxf(name) ? 360 : 350, it->entryObjectId());
  }
}

OdResult OdDbDictionary::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable(true, true);
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the record is read again only if the filer can restart it without markers.
  // Otherwise the call succeeds with no entries read.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbDictionary"))))
    return odDbReadRecordAgainWithoutMarkers(filer) ? readDxfFields(filer) : eOk;
  OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(this);
  impl->m_anonymousCounter = 0;
  OdString name;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      // The name is held until the id group that follows it arrives, so group 3 must come before
      // its 350 or 360.
      case 3: name = impl->assignAnonymousName(filer->readString()); break;
      case 280: impl->setDictFlag(OdDbDictionaryImpl::kHardOwner, filer->readUInt8() != 0); break;
      case 281: impl->m_mergeStyle = filer->readUInt8(); break;
      case 350:
      // Both codes are handled alike; hard ownership is taken from group 280 and not from the kind
      // of reference.
      case 360: impl->appendUnsorted(name, filer->readObjectId()); break;
      default: break;  // the group is skipped
    }
  }
  return eOk;
}
