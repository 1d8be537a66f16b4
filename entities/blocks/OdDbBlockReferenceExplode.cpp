// Exploding a block reference: into a list, what the reference draws for explode; into the block
// that owns the reference, copies of the block's entities placed by the block transform.
#include <cmath>
#include <vector>

#include "database/filers/OdCopyFilerBase.h"
#include "database/filers/OdCopyFilerImpl.h"
#include "database/filers/OdDbDwgCopyFiler.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/blocks/OdEntityContainer.h"
#include "entities/curves/OdDbArc.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/core/OdDbObjectDuplication.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/object/OdDbObjectIterator.h"

namespace {

OdDbBlockReferenceImpl* explodingImpl(const OdDbBlockReference* object) {
  return OdDbBlockReferenceImpl::getImpl(object);
}

OdDbEntityPtr entityOf(const OdRxObjectPtr& object) {
  OdDbObjectPtr o = OdDbObject::castFromRx(object.get());
  OdDbEntity* e = blockref::entityOf(o.get());
  return OdDbEntityPtr(e);
}

OdSmartPtr<OdDbBlockTableRecord> requireRecord(const OdDbBlockReferenceImpl* self) {
  OdSmartPtr<OdDbBlockTableRecord> record = self->openBlockRecord();
  if (record.isNull()) throw OdError(eNullObjectId);
  return record;
}

}  // namespace

// The entity itself transformed when the matrix keeps shapes and orientation, else a transformed
// copy (circles and arcs that cannot take the matrix give ellipses).
static OdResult transformEntityOrCopy(OdDbEntity* entity, const OdGeMatrix3d& xform, OdDbEntityPtr& result) {
  if (blockref::isUniformOrthogonal(xform) && xform.determinantOf3x3() > 0.0) {
    const OdResult r = entity->applyTransform(xform);
    if (r == eOk) result = OdDbEntityPtr(entity);
    return r;
  }
  OdDbEntityPtr copy;
  const OdResult r = entity->transformedCopy(xform, copy);
  if (r == eOk && !copy.isNull()) {
    result = copy;
    return eOk;
  }
  return r == eOk ? eCanNotExplodeEntity : r;
}

namespace {

using XDataCopyFilerBase =
    OdDbDwgCopyFiler<OdCopyFilerImpl<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>>;

// The entity's extended data in memory, as its DWG image, for pieces to read back.
class XDataCopyFiler : public XDataCopyFilerBase {
 public:
  explicit XDataCopyFiler(OdDbDatabase* database) {
    setPageSize(1024);
    setTargetDatabase(database);
  }
};

// The pieces from the given one on read a copy of the entity's extended data.
void readExtendedDataInto(const OdRxObjectPtrArray& pieces, OdUInt32 from, const OdDbEntity* source) {
  if (pieces.length() <= from) return;
  OdStaticRxObject<XDataCopyFiler> filer(source->residentDatabase());
  source->writeDwgXData(&filer);
  for (OdUInt32 i = from; i < pieces.length(); ++i) {
    OdDbEntityPtr piece = entityOf(pieces[i]);
    if (piece.isNull()) continue;
    filer.rewind();
    piece->readDwgXData(&filer);
  }
}

// The first piece takes the entity's identity and with it its extended data; every later piece
// reads a copy of that data.
void copyExtendedDataToPieces(const OdRxObjectPtrArray& pieces, const OdDbEntity* source) {
  readExtendedDataInto(pieces, 1, source);
}

// The entity exploded and each piece placed by the transform; a piece that cannot be placed
// empties the list (false), as does an entity that gives no pieces.
bool explodeAndTransform(OdDbEntity* entity, const OdGeMatrix3d& xform, OdRxObjectPtrArray& pieces) {
  if (entity->explodeToList(pieces) != eOk || pieces.isEmpty()) {
    pieces.clear();
    return false;
  }
  for (OdRxObjectPtr& part : pieces) {
    OdDbEntityPtr piece = entityOf(part);
    OdDbEntityPtr result;
    if (piece.isNull() || transformEntityOrCopy(piece.get(), xform, result) != eOk || result.isNull()) {
      pieces.clear();
      return false;
    }
    part = OdRxObjectPtr(result.get());
  }
  return true;
}

// A clone that cannot take the transform whole: a nested reference in the same plane folds the
// transform into its own, anything else is exploded and each piece placed.
bool placeInPieces(OdDbEntity* entity, const OdGeMatrix3d& xform, const OdGeVector3d& normal,
                   OdRxObjectPtrArray& pieces) {
  OdDbBlockReferencePtr nested = OdDbBlockReference::tryCast(entity);
  if (nested.isNull()) return explodeAndTransform(entity, xform, pieces);
  OdDbEntityPtr folded;
  if (!nested->fetchNormal().isParallelTo(normal) || nested->makeTransformedCopy(xform, folded) != eOk ||
      folded.isNull())
    return false;
  pieces.append(OdRxObjectPtr(folded.get()));
  return true;
}

// Copies of the block's entities placed by the transform; the entities that could not be placed
// are collected untransformed.
void placeBlockEntities(const OdDbBlockTableRecord* record, const OdGeMatrix3d& xform, const OdGeVector3d& normal,
                        bool identity, OdRxObjectPtrArray& pieces, OdRxObjectPtrArray& unplaced) {
  OdEntityContainer* entities = OdDbBlockTableRecordImpl::getImpl(record)->entityContainerPart();
  for (OdDbObjectIteratorPtr it = entities->createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent(OdDb::kForRead);
    OdDbEntity* entity = blockref::entityOf(object.get());
    if (!entity) continue;
    OdDbEntityPtr copy = entityOf(entity->cloneObject());
    if (copy.isNull()) continue;
    if (identity) {
      pieces.append(OdRxObjectPtr(copy.get()));
      continue;
    }
    OdDbEntityPtr result;
    if (transformEntityOrCopy(copy.get(), xform, result) == eOk && !result.isNull()) {
      pieces.append(OdRxObjectPtr(result.get()));
      continue;
    }
    OdRxObjectPtrArray parts;
    if (!placeInPieces(copy.get(), xform, normal, parts)) {
      unplaced.append(OdRxObjectPtr(copy.get()));
      continue;
    }
    // The copy has no identity to hand on: the first piece reads the extended data as well.
    readExtendedDataInto(parts, 0, entity);
    for (const OdRxObjectPtr& p : parts) pieces.append(p);
  }
}

}  // namespace

OdResult OdDbBlockReference::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  OdSmartPtr<OdDbBlockTableRecord> record = requireRecord(explodingImpl(this));
  if (!record->isExplodable()) return eCanNotExplodeEntity;
  // What the reference draws for explode, its attributes left out, becomes the pieces.
  OdStaticRxObject<OdGiDrawObjectForExplode> collector;
  return collector.gatherPieces(this, entities);
}

namespace {

// Without the copying library each entity is copied alone; references it holds stay the block's.
OdResult explodeByPlainCopies(const OdDbBlockReference* self, const OdDbBlockReferenceImpl* selfImpl,
                              OdDbBlockTableRecord* record, OdDbBlockTableRecord* owner, OdArray<OdDbObjectId>* ids) {
  OdEntityContainer* blockEntities = OdDbBlockTableRecordImpl::getImpl(record)->entityContainerPart();
  if (blockEntities->firstEntityId().isNull() && blockEntities->idList().isEmpty()) return eOk;

  const OdGeMatrix3d b = selfImpl->composeBlockTransform();
  const bool identity = b.isEqualTo(OdGeMatrix3d());
  OdRxObjectPtrArray pieces, unplaced;
  // Everything is made before anything is added, so a failure leaves the owner as it was.
  placeBlockEntities(record, b, selfImpl->m_normal, identity, pieces, unplaced);

  OdDbBlockReferencePtr fallback;
  OdSmartPtr<OdDbBlockTableRecord> fallbackBlock;
  if (!unplaced.isEmpty()) {
    // What takes no transform goes untransformed into a new anonymous block inserted with it.
    fallbackBlock = OdDbBlockTableRecord::newInstance();
    fallbackBlock->setRecordName(OdString(OD_T("*E")));
    fallback = OdDbBlockReference::newInstance();
    fallback->adoptPropertiesOf(self);
  }
  if (pieces.isEmpty() && fallback.isNull()) return eCanNotExplodeEntity;

  OdDbDatabase* destination = owner->residentDatabase();
  if (!fallback.isNull()) {
    if (!destination) return eCanNotExplodeEntity;
    OdDbObjectPtr tableObject = destination->idOfBlockTable().fetchObject(OdDb::kForWrite);
    OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(tableObject.get());
    if (table.isNull()) return eCanNotExplodeEntity;
    const OdDbObjectId blockId = table->addRecord(fallbackBlock.get());
    OdEntityContainer* target = OdDbBlockTableRecordImpl::getImpl(fallbackBlock.get())->entityContainerPart();
    for (const OdRxObjectPtr& p : unplaced) {
      OdDbEntityPtr e = entityOf(p);
      if (!e.isNull()) target->addEntity(e.get());
    }
    fallback->assignBlockRecord(blockId);
    if (fallback->assignBlockTransform(b) != eOk) {
      fallbackBlock->setErasedState(true);
      fallback = nullptr;
      if (pieces.isEmpty()) return eCanNotExplodeEntity;
    } else {
      pieces.append(OdRxObjectPtr(fallback.get()));
    }
  }
  owner->requireWritable(true, true);
  OdEntityContainer* target = OdDbBlockTableRecordImpl::getImpl(owner)->entityContainerPart();
  for (const OdRxObjectPtr& p : pieces) {
    OdDbEntityPtr e = entityOf(p);
    if (e.isNull()) continue;
    const OdDbObjectId id = target->addEntity(e.get());
    if (ids && !id.isNull()) ids->append(id);
  }
  return eOk;
}

}  // namespace

namespace {

void notifyCopyAborted(OdDbIdMapping& map) {
  OdSmartPtr<OdRxEvent> found = findRxEventObject();
  OdSmartPtr<OdRxEventImpl> events = OdSmartPtr<OdRxEventImpl>::cast(found);
  if (!events.isNull()) events->notifyDeepCloneAborted(map);
}

// Places the clones, copied into the owner's drawing but in no entity list yet, into the owner
// with the block transform. What takes it neither whole nor in pieces goes untransformed into a
// new "*E" block inserted with the transform; the block joins the block table once the walk is
// over and the reference has taken the transform. True when at least one clone was placed.
bool transformExplodedClones(const std::vector<OdDbObjectId>& clones, OdDbBlockTableRecord* owner,
                             const OdGeMatrix3d& xform, std::vector<OdDbObjectId>* out, OdDbIdMapping* map,
                             const OdGeVector3d& normal, const OdDbBlockReference* source) {
  bool placed = false;
  OdSmartPtr<OdDbBlockTableRecord> fallbackBlock;
  OdDbBlockReferencePtr fallback;
  auto append = [&](OdDbEntity* entity) {
    const OdDbObjectId id = owner->addEntity(entity);
    if (out && !id.isNull()) out->push_back(id);
  };
  // The "*E" reference takes its place in the owner once both the block and a placed entity exist.
  auto insertFallback = [&] {
    fallback = OdDbBlockReference::newInstance();
    fallback->adoptPropertiesOf(source);
    append(fallback.get());
  };
  auto markPlaced = [&] {
    if (placed) return;
    placed = true;
    if (!fallbackBlock.isNull()) insertFallback();
  };
  for (const OdDbObjectId& id : clones) {
    OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbEntity* entity = blockref::entityOf(object.get());
    if (!entity) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
    entity->assignOwnerId(OdDbObjectId());
    OdDbEntityPtr result;
    if (transformEntityOrCopy(entity, xform, result) == eOk && !result.isNull()) {
      // A transformed copy takes the clone's place and id, so the id map stays right.
      if (result.get() != entity) entity->transferIdentityTo(result.get(), true, true);
      markPlaced();
      append(result.get());
      continue;
    }
    OdRxObjectPtrArray pieces;
    bool made = false;
    OdDbBlockReferencePtr nested = OdDbBlockReference::tryCast(entity);
    if (map && map->cloneContext() == 1 && !nested.isNull()) {
      // A nested reference in the same plane folds the transform into its own.
      OdDbEntityPtr folded;
      if (nested->fetchNormal().isParallelTo(normal) && nested->makeTransformedCopy(xform, folded) == eOk &&
          !folded.isNull()) {
        pieces.append(OdRxObjectPtr(folded.get()));
        made = true;
      }
    } else {
      made = explodeAndTransform(entity, xform, pieces);
    }
    if (!made || pieces.isEmpty()) {
      if (fallbackBlock.isNull()) {
        OdDbDatabase* db = owner->residentDatabase();
        if (!db) throw OdError(eNoDatabase);
        fallbackBlock = OdDbBlockTableRecord::newInstance();
        fallbackBlock->setRecordName(OdString(OD_T("*E")));
        db->addObjectToDatabase(fallbackBlock.get());
        if (placed) insertFallback();
      }
      fallbackBlock->addEntity(entity);
      continue;
    }
    markPlaced();
    copyExtendedDataToPieces(pieces, entity);
    OdDbEntityPtr first = entityOf(pieces[0]);
    if (first.isNull()) throw OdError(eNullObjectPointer);
    entity->transferIdentityTo(first.get(), true, true);
    for (const OdRxObjectPtr& p : pieces) {
      OdDbEntityPtr piece = entityOf(p);
      if (!piece.isNull()) append(piece.get());
    }
  }
  if (placed && !fallbackBlock.isNull()) {
    // A transform the reference cannot take would land the untransformed entities wrongly.
    if (fallback->assignBlockTransform(xform) != eOk) return false;
    OdDbObjectPtr tableObject = owner->residentDatabase()->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite);
    OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(tableObject.get());
    if (table.isNull()) throw OdError(eNotThatKindOfClass);
    fallback->assignBlockRecord(table->addRecord(fallbackBlock.get()));
  }
  return placed;
}

}  // namespace

OdResult OdDbBlockReference::explodeIntoOwner(OdDbBlockTableRecord* owner, OdArray<OdDbObjectId>* ids) const {
  if (!owner) throw OdError(eNullObjectPointer);
  requireReadable();
  const OdDbBlockReferenceImpl* self = explodingImpl(this);
  OdSmartPtr<OdDbBlockTableRecord> record = requireRecord(self);
  if (!record->isExplodable()) return eCanNotExplodeEntity;
  OdDbDatabase* source = self->m_pDatabase ? self->m_pDatabase : record->residentDatabase();
  // A loaded reference's entities live in its own drawing.
  OdDbDatabase* referenced = nullptr;
  if (record->isExternalReference() || record->isOverlaidReference()) referenced = record->fetchXrefDatabase();
  if (referenced) source = referenced;
  if (!source) throw OdError(eNoDatabase);
  OdDbDatabase* destination = owner->residentDatabase();
  if (!destination || !odDbObjectDuplicatorsInstalled())
    return explodeByPlainCopies(this, self, record.get(), owner, ids);

  // In draw order only when the caller keeps the ids, draw order is on and the owner is our own.
  const bool sorted = ids && destination->getDRAWORDERCTL() >= 2 && owner->ownId() == recordedOwnerId();
  OdArray<OdDbObjectId> sourceIds;
  for (OdDbObjectIteratorPtr it = record->makeEntityIterator(true, true, sorted); !it->isAtEnd(); it->stepOnce())
    sourceIds.append(it->currentId());
  if (sourceIds.isEmpty()) return eOk;

  const OdGeMatrix3d b = self->composeBlockTransform();
  const bool identity = b.isEqualTo(OdGeMatrix3d());
  OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(nullptr, nullptr, 1, 1, 0);
  const OdDbObjectId ownerId = owner->ownId();
  const int level = destination->openTransactionCount();
  destination->beginTransactionScope();
  auto rollBack = [&] {
    try {
      notifyCopyAborted(*map);
    } catch (...) {
    }
    while (destination->openTransactionCount() > level) destination->rollBackTransactionScope();
  };
  try {
    auto copy = [&](const OdArray<OdDbObjectId>& what, bool defer) {
      if (source == destination)
        odDbDuplicateObjects(source, what, ownerId, *map, defer);
      else
        odDbDuplicateObjectsInto(source, what, ownerId, *map, 1, defer);
    };
    copy(sourceIds, true);
    std::vector<OdDbObjectId> clones;
    for (const OdDbObjectId& id : sourceIds) {
      OdDbIdMapPair pair(id);
      if (!map->lookUpPair(pair) || !pair.flag1 || pair.value.isNull()) continue;
      clones.push_back(pair.value);
      if (!identity) {
        // The clones join the owner only once placed.
        pair.flag2 = 1;
        map->storePair(pair);
      }
    }
    const OdDbObjectId recordId = record->ownId();
    const OdDbObjectId referencedSpace = referenced ? referenced->idOfModelSpace() : OdDbObjectId();
    if (identity) {
      // References to the block itself now mean the owner.
      map->storePair(OdDbIdMapPair(recordId, ownerId, 1, 1));
      if (!referencedSpace.isNull()) map->storePair(OdDbIdMapPair(referencedSpace, ownerId, 1, 1));
    }
    copy(OdArray<OdDbObjectId>(), false);
    std::vector<OdDbObjectId> placedIds;
    if (identity) {
      map->removePair(recordId);
      placedIds = clones;
    } else if (!transformExplodedClones(clones, owner, b, ids ? &placedIds : nullptr, map.get(), self->m_normal,
                                        this)) {
      rollBack();
      return eCanNotExplodeEntity;
    }
    destination->commitTransactionScope();
    if (ids)
      for (const OdDbObjectId& id : placedIds) ids->append(id);
    return eOk;
  } catch (const OdError& error) {
    rollBack();
    return error.code();
  } catch (...) {
    rollBack();
    throw;
  }
}

OdResult OdDbBlockReference::explodeIntoOwnerSpace() {
  requireReadable();
  if (ownId().isNull()) return eObjectNotInDatabase;
  const OdGeScale3d s = explodingImpl(this)->m_scale;
  const double x = std::fabs(s.sx), y = std::fabs(s.sy), z = std::fabs(s.sz);
  if (std::fabs(x - y) > 1e-10 || std::fabs(y - z) > 1e-10 || std::fabs(x - z) > 1e-10) return eNotApplicable;
  OdDbObjectPtr ownerObject = recordedOwnerId().fetchObject(OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTableRecord> owner = OdDbBlockTableRecord::tryCast(ownerObject.get());
  if (owner.isNull()) return eInvalidOwnerObject;
  return explodeIntoOwner(owner.get(), nullptr);
}
