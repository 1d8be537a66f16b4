#include "entities/library/OdDbEntitySaveReplacement.h"

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeAsR12.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// The block table of the entity's database, open for write.
OdSmartPtr<OdDbBlockTable> blockTableForWrite(OdDbDatabase* db) {
  // Reached only when there are several pieces, so an entity outside a database can still be
  // replaced by none or by one.
  if (!db) throw OdError(eNoDatabase);
  OdDbObjectPtr object = db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(object.get());
  if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTable::desc());
  return table;
}

}  // namespace

OdDbObjectPtr buildSaveReplacement(OdDbEntity* entity, int version, bool handOver) {
  OdRxObjectPtrArray pieces;
  if (version <= OdDb::kDwgVersionR12) {
    OdStaticRxObject<OdGiDrawObjectForExplodeAsR12> collector;
    OdDbDatabase* db = entity->residentDatabase();
    OdDbHostAppServices* host = db ? db->appServices() : nullptr;
    OdArray<double> deviations;
    // All five slots get the same value, the host's deviation, or 0.0 when the entity has no
    // database or the database no host.
    deviations.resize(5, host ? host->getR12SaveDeviation() : 0.0);
    collector.setDeviation(deviations);
    const OdInt16 accuracy = host ? host->getR12SaveAccuracy() : 8;
    // The sign is tested before the cast: an accuracy of -1 would otherwise become 65535 segments
    // instead of falling back to 8.
    collector.setSegmentSetting(static_cast<OdUInt16>(accuracy > 0 ? accuracy : 8));
    collector.gatherPieces(entity, pieces);
  } else {
    OdStaticRxObject<OdGiDrawObjectForExplode> collector;
    collector.gatherPieces(entity, pieces);
  }

  if (pieces.isEmpty()) {
    entity->setErasedState(true);
    return OdDbObjectPtr();
  }

  if (pieces.length() == 1) {
    OdDbEntityPtr piece = odDbPieceAsEntity(pieces[0]);
    // A piece with an id of its own already lives in a database, so it swaps identities with the
    // entity instead of simply receiving one.
    const bool resident = !piece->ownId().isNull();
    if (!handOver && !resident) return OdDbObjectPtr(piece.get());
    if (resident) {
      entity->swapIdentityWith(piece->ownId(), true, true);
    } else {
      entity->transferIdentityTo(piece.get(), true, true);
      // The annotation data of the entity does not belong to its replacement.
      const OdDbObjectId dictionaryId = piece->extensionDictionaryId();
      OdDbObjectPtr object = dictionaryId.isNull() ? OdDbObjectPtr() : dictionaryId.fetchObject(OdDb::kForWrite);
      OdRxObject* asked = object.isNull() ? nullptr : object->queryInterface(OdDbDictionary::desc());
      if (asked) {
        // The pointer adopts the reference that queryInterface handed out, so it is released once
        // and not counted twice.
        OdDbDictionaryPtr dictionary(static_cast<OdDbDictionary*>(asked), kOdAdopt);
        if (dictionary->hasName(OdString(OD_T("AcDbContextDataManager"))))
          dictionary->removeName(OdString(OD_T("AcDbContextDataManager")));
      }
    }
    return OdDbObjectPtr();
  }

  OdArray<OdDbEntityPtr, OdObjectsAllocator<OdDbEntityPtr>> entities;
  for (const OdRxObjectPtr& piece : pieces) entities.append(odDbPieceAsEntity(piece));
  OdSmartPtr<OdDbBlockTable> table = blockTableForWrite(entity->residentDatabase());
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("*X")));
  // The record joins the table before it is filled, which yields the id that the block reference
  // needs below.
  const OdDbObjectId blockId = table->addRecord(block.get());
  for (const OdDbEntityPtr& piece : entities) block->addEntity(piece.get());

  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->assignBlockRecord(blockId);
  if (OdDbEntityImpl* target = OdDbEntityImpl::getImpl(reference.get()))
    target->copyPropertiesFrom(entity->entityImpl());
  if (!handOver) return OdDbObjectPtr(reference.get());
  entity->transferIdentityTo(reference.get(), true, true);
  return OdDbObjectPtr();
}
