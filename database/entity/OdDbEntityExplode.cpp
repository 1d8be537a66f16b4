// Explosion of entities into a block record, and the replacement of an entity by its explosion when
// it is saved to a version that cannot hold it.
#include "database/entity/OdDbEntity.h"

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/objects/OdDbDictionary.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/core/OdDbHostAppServices.h"
#include "entities/OdDbBlockReference.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeAsR12.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeGeometry.h"
#include "runtime/OdStaticRxObject.h"
#include "database/filers/OdDbDwgVersion.h"
#include "runtime/OdError.h"

namespace {

OdDbEntityPtr pieceAsEntity(const OdRxObjectPtr& piece) {
  OdRxObject* asked = piece.isNull() ? nullptr : piece->queryInterface(OdDbEntity::desc());
  if (!asked) throw OdError_NotThatKindOfClass(piece.isNull() ? nullptr : piece->classDescriptor(), OdDbEntity::desc());
  return OdDbEntityPtr(static_cast<OdDbEntity*>(asked), kOdAdopt);
}

// Every piece is checked before the first is added, so a bad piece leaves the block record as it was.
OdResult addPieces(const OdDbEntity* entity, OdResult result, const OdRxObjectPtrArray& pieces,
                   OdDbBlockTableRecord* owner, OdArray<OdDbObjectId>* ids, bool withXData) {
  if (result != eOk) return result;
  OdArray<OdDbEntityPtr, OdObjectsAllocator<OdDbEntityPtr>> entities;
  for (const OdRxObjectPtr& piece : pieces) entities.append(pieceAsEntity(piece));
  const OdResBufPtr xdata = withXData ? entity->xDataFor(OdString()) : OdResBufPtr();
  for (const OdDbEntityPtr& piece : entities) {
    if (!xdata.isNull()) piece->replaceXData(xdata.get());
    const OdDbObjectId id = owner->addEntity(piece.get());
    if (ids) ids->append(id);
  }
  return result;
}

// The block table of the entity's database, open for write.
OdSmartPtr<OdDbBlockTable> blockTableForWrite(OdDbDatabase* db) {
  if (!db) throw OdError(eNoDatabase);
  OdDbObjectPtr object = db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(object.get());
  if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTable::desc());
  return table;
}

}  // namespace

OdResult OdDbEntity::explodeIntoOwner(OdDbBlockTableRecord* owner, OdArray<OdDbObjectId>* ids) const {
  if (!owner) throw OdError(eInvalidInput);
  OdRxObjectPtrArray pieces;
  const OdResult result = explodeToList(pieces);
  return addPieces(this, result, pieces, owner, ids, true);
}

OdResult OdDbEntity::explodeGeometryIntoOwner(OdDbBlockTableRecord* owner, OdArray<OdDbObjectId>* ids) const {
  if (!owner) throw OdError(eInvalidInput);
  OdRxObjectPtrArray pieces;
  const OdResult result = explodeGeometryToList(pieces);
  return addPieces(this, result, pieces, owner, ids, false);
}

OdResult OdDbEntity::explodeGeometryToList(OdRxObjectPtrArray& entities) const {
  requireReadable();
  OdStaticRxObject<OdGiDrawObjectForExplodeGeometry> collector;
  return collector.gatherPieces(this, entities);
}

OdDbObjectPtr OdDbEntity::buildSaveReplacement(int version, bool handOver) {
  OdRxObjectPtrArray pieces;
  if (version <= OdDb::kDwgVersionR12) {
    OdStaticRxObject<OdGiDrawObjectForExplodeAsR12> collector;
    OdDbDatabase* db = residentDatabase();
    OdDbHostAppServices* host = db ? db->appServices() : nullptr;
    OdArray<double> deviations;
    deviations.resize(5, host ? host->getR12SaveDeviation() : 0.0);
    collector.setDeviation(deviations);
    collector.gatherPieces(this, pieces);
  } else {
    OdStaticRxObject<OdGiDrawObjectForExplode> collector;
    collector.gatherPieces(this, pieces);
  }

  if (pieces.isEmpty()) {
    setErasedState(true);
    return OdDbObjectPtr();
  }

  if (pieces.length() == 1) {
    OdDbEntityPtr piece = pieceAsEntity(pieces[0]);
    const bool resident = !piece->ownId().isNull();
    if (!handOver && !resident) return OdDbObjectPtr(piece.get());
    if (resident) {
      swapIdentityWith(piece->ownId(), true, true);
    } else {
      transferIdentityTo(piece.get(), true, true);
      // The annotation data of the entity does not belong to its replacement.
      const OdDbObjectId dictionaryId = piece->extensionDictionaryId();
      OdDbObjectPtr object = dictionaryId.isNull() ? OdDbObjectPtr() : dictionaryId.fetchObject(OdDb::kForWrite);
      OdRxObject* asked = object.isNull() ? nullptr : object->queryInterface(OdDbDictionary::desc());
      if (asked) {
        OdDbDictionaryPtr dictionary(static_cast<OdDbDictionary*>(asked), kOdAdopt);
        if (dictionary->hasName(OdString(OD_T("AcDbContextDataManager")))) dictionary->removeName(OdString(OD_T("AcDbContextDataManager")));
      }
    }
    return OdDbObjectPtr();
  }

  OdArray<OdDbEntityPtr, OdObjectsAllocator<OdDbEntityPtr>> entities;
  for (const OdRxObjectPtr& piece : pieces) entities.append(pieceAsEntity(piece));
  OdSmartPtr<OdDbBlockTable> table = blockTableForWrite(residentDatabase());
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("*X")));
  const OdDbObjectId blockId = table->addRecord(block.get());
  for (const OdDbEntityPtr& piece : entities) block->addEntity(piece.get());

  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->assignBlockRecord(blockId);
  if (OdDbEntityImpl* target = OdDbEntityImpl::getImpl(reference.get())) target->copyPropertiesFrom(entityImpl());
  if (!handOver) return OdDbObjectPtr(reference.get());
  transferIdentityTo(reference.get(), true, true);
  return OdDbObjectPtr();
}
