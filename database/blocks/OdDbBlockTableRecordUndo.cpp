// Moving entities between blocks without copying them, and the replay of the block record's own
// undo entries.

#include <algorithm>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/blocks/OdDbBlockTableRecordUndo.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdDbClassNames.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbUndoFiler.h"
#include "gs/OdGsNode.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/errors/OdError.h"

using Impl = OdDbBlockTableRecordImpl;

namespace {

using EntityList = std::vector<OdDbEntityPtr>;
using OwnerList = std::vector<OdDbBlockTableRecordPtr>;

// Removes the id when the list holds it; an owner whose list lost it has nothing to give up.
void removeIfHeld(OdEntityContainer& list, const OdDbObjectId& id) {
  try {
    // Only eInvalidIndex is taken as "not in the list"; any other error goes on to the caller.
    list.removeSubEntityId(id);
  } catch (const OdError& error) {
    if (error.code() != eInvalidIndex) throw;
  }
}

// The pointers are borrowed: the list of smart pointers must outlive the result.
std::vector<OdDbBlockTableRecord*> rawOwners(const OwnerList& owners) {
  std::vector<OdDbBlockTableRecord*> raw;
  raw.reserve(owners.size());
  for (const OdDbBlockTableRecordPtr& owner : owners) raw.push_back(owner.get());
  return raw;
}

// Layout of a move entry: the count, then the owner and the entity of each pair. readMovePairs
// reads in the same order, so the two must change together. There must be an owner for each
// entity, as both lists share the index.
void writeMovePairs(OdDbUndoFiler* recorder, const std::vector<OdDbObjectId>& owners,
                    const std::vector<OdDbObjectId>& entities) {
  recorder->writeInt32(static_cast<OdInt32>(entities.size()));
  for (std::size_t i = 0; i < entities.size(); ++i) {
    recorder->writeHardPointerRef(owners[i]);
    recorder->writeHardPointerRef(entities[i]);
  }
}

// The pairs of a move entry, opened for write (the open error goes on when one does not open).
// The record being replayed is open already (and may not be opened again for write).
void readMovePairs(OdDbDwgFiler* filer, OdDbBlockTableRecord* self, OwnerList& owners, EntityList& entities) {
  const OdUInt32 count = filed::readDwgItemCount(filer, 0);
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdDbObjectId ownerId = filer->readHardPointerRef();
    const OdDbObjectId entityId = filer->readHardPointerRef();
    if (ownerId == self->ownId()) {
      owners.push_back(OdDbBlockTableRecordPtr(self));
    } else {
      // An owner that does not open, or is no block record, throws here. The replay reads all
      // pairs before it moves anything, so no entity has changed its block by then.
      OdDbObjectPtr owner = ownerId.fetchObjectOrThrow(OdDb::kForWrite);
      owners.push_back(OdDbBlockTableRecord::castOrThrow(owner.get()));
    }
    OdDbObjectPtr object = entityId.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
    if (entity.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
    entities.push_back(entity);
  }
}

// The model of the graphics cache node attached to the object; null without one.
OdGsBaseModel* cacheModelOf(const OdDbObject* object) {
  // The cast also gives null when the object has no node attached, so both cases end as null.
  const OdGsNode* node = dynamic_cast<const OdGsNode*>(object->attachedGsNode());
  return node ? node->model() : nullptr;
}

std::vector<OdDbObjectId> idsOf(const OwnerList& owners) {
  std::vector<OdDbObjectId> ids;
  for (const OdDbBlockTableRecordPtr& owner : owners) ids.push_back(owner->ownId());
  return ids;
}

std::vector<OdDbObjectId> idsOf(const EntityList& entities) {
  std::vector<OdDbObjectId> ids;
  for (const OdDbEntityPtr& entity : entities) ids.push_back(entity->ownId());
  return ids;
}

}  // namespace

// Every entity and its owner are opened and checked first, and the move starts only when all have
// passed. An error return therefore leaves every entity in its block.
OdResult OdDbBlockTableRecord::takeOverEntities(const OdArray<OdDbObjectId>& entityIds) {
  Impl* impl = static_cast<Impl*>(requireReadable());
  if (impl->m_id.isNull() || !impl->m_pDatabase) return eTheInvokedBlockTableRecordIsNotDatabaseResidentY;
  EntityList entities;
  OwnerList owners;
  for (unsigned i = 0; i < entityIds.length(); ++i) {
    const OdDbObjectId& id = entityIds[i];
    OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
    OdDbEntityPtr entity = object.isNull() ? OdDbEntityPtr() : OdDbEntityPtr::cast(object.get());
    if (entity.isNull()) return eAnObjectInEntitiesToMoveIsNotAnEntity;
    if (!entity->isOpenForWrite()) return eNotOpenedForWrite;
    OdDbDatabase* db = entity->residentDatabase();
    if (!db) return eNoDatabase;
    if (db != impl->m_pDatabase) return eWrongDatabase;
    // The begin and end markers are kept in fields of their own rather than in the entity list, so
    // they cannot change blocks this way.
    if (isOfClassNamed(entity.get(), OD_T("AcDbViewport")) ||
        derivesFromClassNamed(entity.get(), OD_T("AcDbBlockBegin")) ||
        derivesFromClassNamed(entity.get(), OD_T("AcDbBlockEnd")))
      return eIllegalEntityType;
    const OdDbObjectId ownerId = entity->recordedOwnerId();
    // An entity may already belong to this record. The record then stands as its own old owner and
    // is not opened again; the test below still requires it to be open for write.
    OdDbBlockTableRecordPtr owner =
        ownerId == impl->m_id ? OdDbBlockTableRecordPtr(this) : tryCast(ownerId.fetchObject(OdDb::kForWrite).get());
    if (owner.isNull() || !owner->isOpenForWrite()) return eNotInBlock;
    entities.push_back(entity);
    owners.push_back(owner);
  }
  Impl::moveEntitiesIn(this, entities, owners);
  return eOk;
}

void OdDbBlockTableRecordImpl::moveEntitiesIn(OdDbBlockTableRecord* record, const EntityList& entities,
                                              const OwnerList& oldOwners) {
  // The entry names the old owners, which the loop below replaces in the entities. It is written
  // once for the whole move and not per entity.
  if (OdDbUndoFiler* recorder = blockRecordUndoEntry(record, kBlockUndoMoveIn))
    writeMovePairs(recorder, idsOf(oldOwners), idsOf(entities));
  Impl* impl = getImpl(record);
  // The graphics cache that shows this block; once it has none, the one the first moved entity
  // leaves takes it on.
  OdGsBaseModel* model = cacheModelOf(record);
  for (std::size_t i = 0; i < entities.size() && i < oldOwners.size(); ++i) {
    OdDbBlockTableRecord* oldOwner = oldOwners[i].get();
    OdDbEntity* entity = entities[i].get();
    // The move entry already covers this change, so the old owner writes no entry of its own.
    writeCheckWithoutUndo(oldOwner);
    // The removal comes before the entity is added below. When the old owner is this record, the
    // other order could take out the entry just added.
    removeIfHeld(getImpl(oldOwner)->m_entities, entity->ownId());
    entity->requireWritable(true, true);
    entity->assignOwnerId(impl->m_id);
    impl->m_entities.addEntity(entity);
    // The old block's cache is preferred, and the entity's own is the fallback. The erasure is
    // reported under the old owner before the addition is reported under the new one.
    OdGsBaseModel* left = cacheModelOf(oldOwner);
    if (!left) left = cacheModelOf(entity);
    if (left) left->noteErasedById(entity, oldOwner->ownId().stub());
    // Example: this block has no cache and the first entity leaves a cached one. That model is
    // kept, so a second entity from a block without a cache is still reported to it as added.
    if (!model) model = left;
    if (model) model->noteAddedById(entity, impl->m_id.stub());
  }
  // Runs after the loop, when all the entity lists are final.
  refreshSortentsTablesOfOwners(rawOwners(oldOwners), record);
}

// Entries of other classes go to the base class. An entry of this class starts with a 16-bit code,
// and each case must read its data in the order in which it was written. Most changes write an
// opposite entry as they are replayed, which lets the replay itself be reversed.
void OdDbBlockTableRecord::applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) {
  if (recordClass != desc()) {
    OdDbSymbolTableRecord::applyUndoRecord(undoFiler, recordClass);
    return;
  }
  Impl* impl = Impl::getImpl(this);
  switch (undoFiler->readInt16()) {
    case kBlockUndoStoredName: setStoredName(undoFiler->readString()); break;
    case kBlockUndoAddEntity: {
      // The entry carries no entity id, since the entity to take back is the last of the list. The
      // id is recorded in the opposite entry so that it can be added again.
      const OdDbObjectId removed = impl->m_entities.popLastEntity();
      impl->setStateBit(Impl::kStateEntitiesChanged, true);
      if (OdDbUndoFiler* recorder = blockRecordUndoEntry(this, kBlockUndoReAddEntity))
        recorder->writeHardPointerRef(removed);
      impl->setFlagBit(Impl::kHasAttributeDefinitions, undoFiler->readBool());
      break;
    }
    case kBlockUndoReAddEntity: {
      OdDbObjectPtr object = undoFiler->readHardPointerRef().fetchObjectOrThrow(OdDb::kForRead, true);
      OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
      if (entity.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
      addEntity(entity.get());
      break;
    }
    case kBlockUndoMoveIn: {
      OwnerList owners;
      EntityList entities;
      readMovePairs(undoFiler, this, owners, entities);
      // Written with the same pairs before anything moves. Example: E went from A to this block,
      // so the entry holds (A, E). The replay gives E back to A and records (A, E) again;
      // replaying that runs moveEntitiesIn, which writes a new kBlockUndoMoveIn entry.
      if (OdDbUndoFiler* recorder = blockRecordUndoEntry(this, kBlockUndoMoveInAgain))
        writeMovePairs(recorder, idsOf(owners), idsOf(entities));
      for (std::size_t i = 0; i < entities.size(); ++i) {
        OdDbBlockTableRecord* owner = owners[i].get();
        writeCheckWithoutUndo(owner);
        entities[i]->requireWritable(true, true);
        entities[i]->assignOwnerId(owner->ownId());
        Impl::getImpl(owner)->m_entities.addEntity(entities[i].get());
        removeIfHeld(impl->m_entities, entities[i]->ownId());
      }
      Impl::refreshSortentsTablesOfOwners(rawOwners(owners), this);
      break;
    }
    case kBlockUndoMoveInAgain: {
      OwnerList owners;
      EntityList entities;
      readMovePairs(undoFiler, this, owners, entities);
      Impl::moveEntitiesIn(this, entities, owners);
      break;
    }
    case kBlockUndoEntityList:
      // The present list is recorded before the stored one is read over it. The attached drawing
      // is then let go, which also clears the resolved flag.
      recordEntityListSnapshot();
      impl->m_entities.readDwgIdsPlain(undoFiler);
      setXrefDatabase(nullptr);
      break;
    case kBlockUndoAddReference: {
      // With an empty list there is nothing to take back, and no opposite entry is written.
      if (impl->m_blockReferenceIds.empty()) break;
      const OdDbObjectId removed = impl->m_blockReferenceIds.back();
      impl->m_blockReferenceIds.pop_back();
      if (OdDbUndoFiler* recorder = blockRecordUndoEntry(this, kBlockUndoReAddReference))
        recorder->writeSoftPointerRef(removed);
      break;
    }
    case kBlockUndoReAddReference: addBlockReferenceId(this, undoFiler->readSoftPointerRef()); break;
    case kBlockUndoRemoveReference: {
      const OdDbObjectId id = undoFiler->readSoftPointerRef();
      const OdInt32 position = undoFiler->readInt32();
      auto& ids = impl->m_blockReferenceIds;
      // The id returns to its old slot only if that slot still exists and is still a hole. For (B,
      // 1), the list [A, null, C] becomes [A, B, C]. With [A] alone, position 1 is out of range,
      // so B is appended through addBlockReferenceId, which writes its own add entry.
      if (position >= 0 && static_cast<std::size_t>(position) < ids.size() &&
          ids[static_cast<std::size_t>(position)].isNull()) {
        if (OdDbUndoFiler* recorder = blockRecordUndoEntry(this, kBlockUndoReRemoveReference))
          recorder->writeSoftPointerRef(id);
        ids.set(static_cast<std::size_t>(position), id);
      } else {
        addBlockReferenceId(this, id);
      }
      break;
    }
    case kBlockUndoReRemoveReference: removeBlockReferenceId(this, undoFiler->readSoftPointerRef()); break;
    default: break;
  }
}
