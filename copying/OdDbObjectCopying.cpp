// Deep copies within a drawing and copies into another drawing, through an id map.

#include "copying/OdDbObjectCopying.h"

#include <algorithm>

#include "database/object/OdDbObjectImpl.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockEnd.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbXlateFilerImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/core/OdDbXrefMerge.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "database/object/OdDbObjectIterator.h"
#include "copying/OdDbCopyNotices.h"
#include "copying/OdDbScaleMerge.h"

namespace {

OdDbIdMappingImpl& mapImpl(OdDbIdMapping& idMap) {
  OdDbIdMappingImpl* impl = dynamic_cast<OdDbIdMappingImpl*>(&idMap);
  if (!impl) throw OdError_NotThatKindOfClass(idMap.classDescriptor(), OdDbIdMappingImpl::desc());
  return *impl;
}

OdDbDatabase* databaseOf(const OdDbObjectId& id) { return id.isNull() ? nullptr : id.databasePtr(); }

// Rolls the destination back and tells the reactors the copy was aborted when an error leaves
// the copy unfinished. The scope the first call of a map begins stays open across deferred calls
// and is closed by the call that translates.
class CopyScope {
 public:
  CopyScope(OdDbDatabase* destination, OdDbIdMapping& idMap, bool begin)
      : m_destination(destination), m_map(idMap), m_open(begin || destination->openTransactionCount() > 0) {
    m_events = copyEventObject();
    if (begin) {
      if (!m_events.isNull()) m_events->notifyDeepCloneStarting(destination, idMap);
      m_destination->beginTransactionScope();
    }
  }
  ~CopyScope() {
    if (!m_done) {
      try {
        if (!m_events.isNull()) m_events->notifyDeepCloneAborted(m_map);
      } catch (...) {
      }
    }
    if (!m_done && m_open && m_destination->openTransactionCount() > 0) {
      try {
        m_destination->rollBackTransactionScope();
      } catch (...) {
      }
    }
  }
  OdRxEventImpl* events() const { return m_events.get(); }
  void commit() {
    m_done = true;
    if (m_open && m_destination->openTransactionCount() > 0) m_destination->commitTransactionScope();
    m_open = false;
    if (!m_events.isNull()) m_events->notifyDeepCloneFinished(m_map);
  }
  void release() { m_done = true; }

 private:
  OdDbDatabase* m_destination;
  OdDbIdMapping& m_map;
  OdSmartPtr<OdRxEventImpl> m_events;
  bool m_open;
  bool m_done = false;
};

void finishCopy(OdDbIdMapping& idMap, CopyScope& scope, bool deferred) {
  if (deferred) {
    // A later call with the same map finishes the copy and closes the scope.
    scope.release();
    return;
  }
  if (OdRxEventImpl* events = scope.events()) events->notifyDeepCloneTranslating(idMap);
  translateCopiedReferences(idMap);
  scope.commit();
}

OdString recordNameOf(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, true);
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(object.get());
  return record.isNull() ? OdString() : record->recordName();
}

bool isBlockMarker(const OdDbObject* object) {
  const OdRxClass* cls = object->classDescriptor();
  return cls && ((OdDbBlockBegin::desc() && cls->isDerivedFromClass(OdDbBlockBegin::desc())) ||
                 (OdDbBlockEnd::desc() && cls->isDerivedFromClass(OdDbBlockEnd::desc())));
}

// A copied owner that holds the copy's source through its own record (a field's child list, or
// within one drawing a dictionary entry): the translation of that record puts the copy in the
// source's place. Dictionaries of a copy between drawings keep their attach step.
bool holdsSourceInItsRecord(const OdDbObject* copiedOwner, const OdDbObjectId& source, bool withinDrawing) {
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(copiedOwner);
  if (dictionary.isNull()) return true;
  return withinDrawing && dictionary->hasId(source);
}

bool isLayerRecord(const OdDbObject* object) {
  return object->classDescriptor() && object->classDescriptor()->className() == OdString(OD_T("AcDbLayerTableRecord"));
}

}  // namespace

void attachCopiedRecord(OdDbSymbolTableRecord* copy, OdDbIdMapPair& idPair, OdDbSymbolTable* table,
                        OdDbIdMapping& idMap) {
  using RecordImpl = OdDbSymbolTableRecordImpl;
  RecordImpl* impl = RecordImpl::getImpl(copy);
  copy->upgradeToWrite();
  OdString name = impl->nameValue();
  OdDbObjectId xrefBlock;
  idMap.extraId(xrefBlock);
  const bool forReference = !xrefBlock.isNull() && idMap.cloneContext() == 4;
  const bool binding = !xrefBlock.isNull() && idMap.cloneContext() == 3;
  const int mode = static_cast<int>(idMap.duplicateRecordMode());
  if (binding || (xrefBlock.isNull() && mode == 4)) {
    // Bound records take "block$n$name", mangled ones "$n$name", with the first n not taken.
    const OdString prefix = binding ? recordNameOf(xrefBlock) : OdString();
    table->upgradeToWrite();
    for (int n = 0; n < 10000000; ++n) {
      OdString candidate;
      candidate.printFormatted(OD_T("%ls$%d$%ls"), prefix.wideChars(), n, name.wideChars());
      if (!table->lookupId(candidate).isNull()) continue;
      impl->storeName(candidate);
      if (binding && impl->flagBit(RecordImpl::kDependent)) {
        impl->setXrefBlockIdRaw(OdDbObjectId());
        impl->setFlagBit(RecordImpl::kDependent, false);
        impl->setFlagBit(RecordImpl::kResolved, false);
      }
      table->addRecord(copy);
      return;
    }
    throw OdError(eOutOfRange);
  }
  if (xrefBlock.isNull() && mode == 5 && name.getLength() > 0 && name.codeUnitAt(0) == u'$') {
    // Unmangling drops everything up to the second "$".
    const int second = name.indexOfCharFrom(u'$', 1);
    if (second > 0) {
      name = name.substringFrom(second + 1);
      impl->storeName(name);
    }
  }
  if (forReference) {
    // A record of a reference nested in the referenced drawing keeps its own "nested|name".
    if (name.indexOfChar(u'|') <= 0) {
      const OdString blockName = recordNameOf(xrefBlock);
      if (!blockName.isEmpty()) name = blockName + OD_T("|") + name;
    }
    impl->storeName(name);
    impl->setXrefBlockIdRaw(xrefBlock);
    impl->setFlagBit(RecordImpl::kDependent, true);
    // Layers stay; the other records stay only when a kept record points at them.
    impl->setFlagBit(RecordImpl::kResolved, isLayerRecord(copy));
  }

  // Anonymous and layout blocks are always new: the table numbers their names.
  const bool anonymousBlock =
      name.getLength() > 0 && name.codeUnitAt(0) == u'*' && !OdDbBlockTableRecord::tryCast(copy).isNull();
  const OdDbObjectId existing = name.isEmpty() || anonymousBlock ? OdDbObjectId() : table->lookupId(name);
  if (existing.isNull() || existing == copy->ownId()) {
    table->upgradeToWrite();
    table->addRecord(copy);
    return;
  }
  if (!forReference && !binding && mode == 2) {
    // Replacing: the copy takes the place and the id of the record of its name, which goes.
    const OdDbObjectId former = copy->ownId();
    copy->assignOwnerId(table->ownId());
    copy->swapIdentityWith(existing, true, true);
    idPair.value = existing;
    idMap.storePair(idPair);
    OdDbObjectId(former).markPermanentlyErased();
    return;
  }
  // The table keeps its record; references to the copy go to it.
  idPair.value = existing;
  if (forReference && idMap.duplicateRecordMode() == 2) {
    // A reload with duplicate-record mode 2: the kept dependent record takes the copy's values.
    OdDbObjectPtr kept = existing.fetchObject(OdDb::kForWrite);
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(kept.get());
    if (!record.isNull() && RecordImpl::getImpl(record.get())->xrefBlockId() == xrefBlock) {
      const OdDbObjectId keptOwner = record->recordedOwnerId();
      record->copyContentsFrom(copy);
      RecordImpl* keptImpl = RecordImpl::getImpl(record.get());
      keptImpl->storeName(name);
      keptImpl->setXrefBlockIdRaw(xrefBlock);
      keptImpl->setFlagBit(RecordImpl::kDependent, true);
      record->assignOwnerId(keptOwner);
    }
  }
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!destination) throw OdError(eNoDatabase);
  copy->assignOwnerId(destination->ownId());
  idPair.flag1 = 0;
  idMap.storePair(idPair);
}

void duplicateObjects(OdDbDatabase* database, const OdArray<OdDbObjectId>& ids, const OdDbObjectId& ownerId,
                      OdDbIdMapping& idMap, bool deferTranslation) {
  if (!database) throw OdError(eNoDatabase);
  if (ownerId.isNull()) throw OdError(eOwnerNotSet);
  if (databaseOf(ownerId) != database) throw OdError(eWrongDatabase);
  if (idMap.originDatabase() && idMap.originDatabase() != database) throw OdError(eWrongDatabase);
  OdDbIdMappingImpl& impl = mapImpl(idMap);
  const bool firstUse = !impl.originDatabase();
  if (firstUse) {
    impl.setDestinationDatabase(database);
    impl.setOriginDatabase(database);
  }
  CopyScope scope(database, idMap, firstUse);
  for (OdUInt32 i = 0; i < ids.length(); ++i) {
    OdDbObjectPtr object = ids[i].fetchObject(OdDb::kForRead);
    if (object.isNull()) continue;
    OdDbObjectPtr owner = ownerId.fetchObjectOrThrow(OdDb::kForRead);
    OdDbObjectPtr copy = object->makeDeepCopy(idMap, true);
    if (!copy.isNull()) {
      copy->assignOwnerId(ownerId);
      continue;
    }
    OdDbIdMapPair pair(ids[i]);
    if (idMap.lookUpPair(pair) && pair.flag1 && !pair.flag2 && !pair.value.isNull()) {
      OdDbObjectPtr made = pair.value.fetchObject(OdDb::kForWrite);
      if (!made.isNull()) made->assignOwnerId(ownerId);
    }
  }
  finishCopy(idMap, scope, deferTranslation);
}

void duplicateObjectsInto(OdDbDatabase* origin, const OdArray<OdDbObjectId>& ids, const OdDbObjectId& ownerId,
                          OdDbIdMapping& idMap, OdUInt32 duplicateRecordMode, bool deferTranslation) {
  if (!origin) throw OdError(eNoDatabase);
  if (ownerId.isNull()) throw OdError(eOwnerNotSet);
  OdDbDatabase* ownerDatabase = databaseOf(ownerId);
  OdDbIdMappingImpl& impl = mapImpl(idMap);
  // A destination set before must be the owner's.
  if (idMap.destinationDatabase() && idMap.destinationDatabase() != ownerDatabase) throw OdError(eWrongDatabase);
  if (!ownerDatabase) throw OdError(eNoDatabase);
  impl.setDestinationDatabase(ownerDatabase);
  if (duplicateRecordMode != 1 && duplicateRecordMode != 2 && duplicateRecordMode != 4 && duplicateRecordMode != 5)
    throw OdError(eInvalidInput);

  OdDbDatabase* destination = ownerDatabase;
  OdDbDatabase* previousOrigin = impl.originDatabase();
  const bool firstUse = !previousOrigin;
  if (firstUse) {
    if (impl.cloneContext() == 8) impl.setCloneContext(11);
    impl.setDuplicateRecordMode(duplicateRecordMode);
    impl.setOriginDatabase(origin);
  }
  CopyScope scope(destination, idMap, firstUse);
  mapCopyRootObjects(idMap);
  if (previousOrigin != origin) {
    if (OdRxEventImpl* events = scope.events()) events->notifyCrossDatabaseCopyStarting(origin, idMap);
  }
  for (OdUInt32 i = 0; i < ids.length(); ++i) {
    OdDbObjectPtr object = ids[i].fetchObject(OdDb::kForRead);
    if (object.isNull()) continue;
    const OdDbObjectId sourceOwner = object->recordedOwnerId();
    OdDbIdMapPair ownerPair(sourceOwner);
    if (!sourceOwner.isNull() && (!idMap.lookUpPair(ownerPair) || ownerPair.value.isNull()))
      idMap.storePair(OdDbIdMapPair(sourceOwner, ownerId, 0, 1));
    OdDbObjectPtr owner = ownerId.fetchObjectOrThrow(OdDb::kForRead);
    OdDbObjectPtr copy = object->makeWblockCopy(idMap, true);
    if (!copy.isNull()) {
      copy->assignOwnerId(ownerId);
      continue;
    }
    OdDbIdMapPair pair(ids[i]);
    if (idMap.lookUpPair(pair) && pair.flag1 && !pair.flag2 && !pair.value.isNull()) {
      OdDbObjectPtr made = pair.value.fetchObject(OdDb::kForWrite);
      if (!made.isNull()) made->assignOwnerId(ownerId);
    }
  }
  finishCopy(idMap, scope, deferTranslation);
}

namespace {

void mapOntoKnown(OdDbIdMapping& idMap, const OdDbObjectId& from, const OdDbObjectId& to) {
  if (from.isNull() || to.isNull()) return;
  OdDbIdMapPair known(from);
  if (idMap.lookUpPair(known) && !known.value.isNull()) return;
  idMap.storePair(OdDbIdMapPair(from, to, 0, 1));
}

OdDbObjectId namedEntry(OdDbDatabase* db, const OdChar* name, bool create) {
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
  if (named.isNull()) return OdDbObjectId();
  OdDbObjectId id = named->entryId(OdString(name));
  if (id.isNull() && create) {
    named->upgradeToWrite();
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    id = named->putEntry(OdString(name), made.get());
  }
  return id;
}

}  // namespace

void mapCopyRootObjects(OdDbIdMapping& idMap) {
  OdDbDatabase* destination = idMap.destinationDatabase();
  OdDbDatabase* origin = idMap.originDatabase();
  if (!destination) return;
  if (!origin) throw OdError(eNoDatabase);
  if (origin == destination) return;
  mapRootObjects(idMap);
  mapOntoKnown(idMap, origin->idOfBlockTable(), destination->idOfBlockTable());
  mapOntoKnown(idMap, origin->idOfModelSpace(), destination->idOfModelSpace());
  if (idMap.cloneContext() != 11) mapOntoKnown(idMap, origin->idOfPaperSpace(), destination->idOfPaperSpace());
  mapOntoKnown(idMap, origin->idOfDimStyleTable(), destination->idOfDimStyleTable());
  mapOntoKnown(idMap, OdDbDatabaseCachedIds::of(origin)->acadRegAppId(),
               OdDbDatabaseCachedIds::of(destination)->acadRegAppId());
  // Dictionaries the destination gets when the origin has them.
  for (const OdChar* name : {OD_T("ACAD_GROUP"), OD_T("ACAD_LAYOUT"), OD_T("ACAD_PLOTSETTINGS"),
                             OD_T("ACAD_PLOTSTYLENAME"), OD_T("ACAD_MLINESTYLE")}) {
    const OdDbObjectId from = namedEntry(origin, name, false);
    if (!from.isNull()) mapOntoKnown(idMap, from, namedEntry(destination, name, true));
  }
  // The default plot style name of the origin becomes the destination's.
  const OdDbObjectId fromStyles = namedEntry(origin, OD_T("ACAD_PLOTSTYLENAME"), false);
  if (!fromStyles.isNull()) {
    OdDbDictionaryWithDefaultPtr from = OdDbDictionaryWithDefaultPtr::cast(fromStyles.fetchObject(OdDb::kForRead));
    OdDbDictionaryWithDefaultPtr to = OdDbDictionaryWithDefaultPtr::cast(
        namedEntry(destination, OD_T("ACAD_PLOTSTYLENAME"), false).fetchObject(OdDb::kForRead));
    if (!from.isNull() && !to.isNull() && !from->defaultId().isErasedOrMissing())
      mapOntoKnown(idMap, from->defaultId(), to->defaultId());
  }
  // Dictionaries mapped only when both drawings have them.
  for (const OdChar* name :
       {OD_T("ACAD_IMAGE_DICT"), OD_T("ACAD_COLOR"), OD_T("ACAD_MATERIAL"), OD_T("ACAD_TABLESTYLE"),
        OD_T("ACAD_MLEADERSTYLE"), OD_T("ACAD_SCALELIST"), OD_T("ACAD_VISUALSTYLE")})
    mapOntoKnown(idMap, namedEntry(origin, name, false), namedEntry(destination, name, false));
}

void translateOwners(OdDbIdMapping& idMap, std::vector<OdDbObjectPtr>& orphans) {
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!destination) throw OdError(eNoDatabase);
  // The walk adds pairs of its own; only those present at its start are attached.
  std::vector<OdDbIdMapPair> pairs;
  for (OdDbIdMappingIterPtr it = idMap.makeIterator(); !it->isExhausted(); it->advance()) {
    OdDbIdMapPair pair;
    it->currentPair(pair);
    if (pair.flag1 && !pair.flag2 && !pair.value.isNull()) pairs.push_back(pair);
  }
  orphans.reserve(orphans.size() + pairs.size());
  const OdDbObjectId scaleListId = destination->idOfScaleListDictionary(false);
  std::vector<OdDbIdMapPair> scalePairs;
  for (OdDbIdMapPair& pair : pairs) {
    OdDbObjectPtr copy = pair.value.fetchObject(OdDb::kForWrite);
    if (copy.isNull()) continue;
    OdDbObjectId owner = copy->recordedOwnerId();
    if (owner.isNull()) {
      // Objects copied because a copy refers to them carry no owner yet: their source's owner is it.
      OdDbObjectPtr source = pair.key.fetchObject(OdDb::kForRead);
      if (!source.isNull()) owner = source->recordedOwnerId();
    }
    OdDbObjectId newOwner;
    bool ownerCopiedHere = false;
    if (databaseOf(owner) == destination) {
      newOwner = owner;
      // Within one drawing an owner copied along owns the copy.
      OdDbIdMapPair ownerPair(owner);
      if (idMap.originDatabase() == destination && idMap.lookUpPair(ownerPair) && ownerPair.flag1 &&
          !ownerPair.value.isNull() && ownerPair.value != owner) {
        newOwner = ownerPair.value;
        ownerCopiedHere = true;
      }
    } else {
      OdDbIdMapPair ownerPair(owner);
      if (owner.isNull() || !idMap.lookUpPair(ownerPair) || ownerPair.value.isNull()) {
        orphans.push_back(copy);
        idMap.storePair(OdDbIdMapPair(pair.key, OdDbObjectId(), 0, 1));
        continue;
      }
      newOwner = ownerPair.value;
      ownerCopiedHere = ownerPair.flag1 != 0;
    }
    if (databaseOf(newOwner) != destination) throw OdError(eInvalidOwnerObject);
    if (!scaleListId.isNull() && newOwner == scaleListId) {
      // Copies of scales are merged with the destination's list once all owners are known.
      scalePairs.push_back(pair);
      continue;
    }
    OdDbObjectPtr ownerObject = newOwner.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(copy.get());
    OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(ownerObject.get());
    const OdDbObjectId ownersDictionary = ownerObject->extensionDictionaryId();
    if (!record.isNull() && !table.isNull())
      attachCopiedRecord(record.get(), pair, table.get(), idMap);
    else if (!ownersDictionary.isNull() && (ownersDictionary == pair.key || ownersDictionary == pair.value))
      // An extension dictionary hangs on its owner, not in a container of it.
      copy->assignOwnerId(newOwner);
    else if (isBlockMarker(copy.get()) || (ownerCopiedHere && OdDbEntity::desc() &&
                                           copy->classDescriptor()->isDerivedFromClass(OdDbEntity::desc()) &&
                                           OdDbObjectImpl::getImpl(ownerObject.get())->entityContainerPart()))
      // A block's begin and end markers belong to the record, not to its entity list; the entities
      // of a block, an insert's attributes and a polyline's vertices copied here are already in the
      // copied owner's list.
      copy->assignOwnerId(newOwner);
    else if (ownerCopiedHere &&
             holdsSourceInItsRecord(ownerObject.get(), pair.key, idMap.originDatabase() == destination))
      // Attaching it again would find the source under its name and drop the copy.
      copy->assignOwnerId(newOwner);
    else
      copy->attachToOwnerAfterCopy(pair, ownerObject.get(), idMap);
    if (pair.value != copy->ownId()) {
      orphans.push_back(copy);
      OdDbObjectPtr kept = pair.value.fetchObject(OdDb::kForRead);
      if (kept.isNull() || !kept->flagTwoSet()) pair.flag1 = 0;
    }
    pair.flag2 = 1;
    idMap.storePair(pair);
  }
  if (!scalePairs.empty()) mergeCopiedScales(scaleListId, scalePairs, idMap, orphans);
}

void translateCopiedReferences(OdDbIdMapping& idMap) {
  std::vector<OdDbObjectPtr> orphans;
  translateOwners(idMap, orphans);
  OdStaticRxObject<OdDbXlateFilerImpl> filer(&idMap);
  filer.setTranslateChangedOnly(true);
  filer.translateAll(&idMap);
  while (!orphans.empty()) {
    OdDbObjectPtr orphan = orphans.back();
    orphans.pop_back();
    filer.translateObject(orphan.get());
    const OdDbObjectId id = orphan->ownId();
    orphan = nullptr;
    OdDbObjectId(id).markPermanentlyErased();
  }
}

void copyDrawOrder(OdDbIdMapping& idMap, const OdDbObjectId& sourceBlockId, const OdDbObjectId& destinationBlockId) {
  OdDbBlockTableRecordPtr source =
      OdDbBlockTableRecord::castOrThrow(sourceBlockId.fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbSortentsTablePtr sourceOrder = source->sortentsTable(false);
  if (sourceOrder.isNull()) return;
  OdArray<OdDbObjectId> order;
  sourceOrder->collectDrawOrder(order);
  std::vector<OdDbObjectId> stored;
  for (OdDbObjectIteratorPtr it = source->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
    stored.push_back(it->currentId());
  // Only the stretch between the first and the last place where the orders differ matters.
  const std::size_t n = std::min<std::size_t>(order.length(), stored.size());
  std::size_t h = 0;
  while (h < n && order[static_cast<OdUInt32>(h)] == stored[h]) ++h;
  std::size_t k = h;
  for (std::size_t i = h; i < n; ++i)
    if (order[static_cast<OdUInt32>(i)] != stored[i]) k = i;
  if (h >= k) return;
  OdArray<OdDbObjectId> copies;
  for (std::size_t i = h; i <= k; ++i) {
    OdDbIdMapPair pair(order[static_cast<OdUInt32>(i)]);
    if (!idMap.lookUpPair(pair) || pair.value.isNull()) continue;
    OdDbObjectPtr copy = pair.value.fetchObject(OdDb::kForRead);
    if (!copy.isNull() && copy->recordedOwnerId() == destinationBlockId) copies.push_back(pair.value);
  }
  if (copies.isEmpty()) return;
  OdDbBlockTableRecordPtr destination =
      OdDbBlockTableRecord::castOrThrow(destinationBlockId.fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbSortentsTablePtr destinationOrder = destination->sortentsTable(true);
  if (!destinationOrder.isNull()) destinationOrder->reassignDrawSlots(copies);
}
