// Explosion of entities into a block record.
#include "database/entity/OdDbEntity.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"

namespace {

// Every piece is checked before the first is added, so a bad piece leaves the block record as it was.
OdResult addPieces(const OdDbEntity* entity, OdResult result, const OdRxObjectPtrArray& pieces,
                   OdDbBlockTableRecord* owner, OdArray<OdDbObjectId>* ids, bool withXData) {
  // A failed explosion ends here with its own code: pieces it may have listed are not added and
  // ids stays as it was.
  if (result != eOk) return result;
  OdArray<OdDbEntityPtr, OdObjectsAllocator<OdDbEntityPtr>> entities;
  for (const OdRxObjectPtr& piece : pieces) entities.append(odDbPieceAsEntity(piece));
  // Taken once from the exploded entity and shared by its pieces; left null for a geometry
  // explosion, so those pieces keep the extended data they came with.
  const OdResBufPtr xdata = withXData ? entity->xDataFor(OdString()) : OdResBufPtr();
  for (const OdDbEntityPtr& piece : entities) {
    if (!xdata.isNull()) piece->replaceXData(xdata.get());
    const OdDbObjectId id = owner->addEntity(piece.get());
    if (ids) ids->append(id);
  }
  return result;
}

}  // namespace

OdDbEntityPtr odDbPieceAsEntity(const OdRxObjectPtr& piece) {
  OdRxObject* asked = piece.isNull() ? nullptr : piece->queryInterface(OdDbEntity::desc());
  // A null piece ends here too, reported with a null class, so callers need no null check of their
  // own.
  if (!asked) throw OdError_NotThatKindOfClass(piece.isNull() ? nullptr : piece->classDescriptor(), OdDbEntity::desc());
  // The query's result already carries a reference; adopting it avoids a second one that nobody
  // would release.
  return OdDbEntityPtr(static_cast<OdDbEntity*>(asked), kOdAdopt);
}

// Ids are appended to what the array already holds, in the order of the pieces; a null array skips
// this.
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

// The base reads nothing from the stream and returns null, but still demands that the entity is
// open for writing.
OdModelerGeometry* OdDbEntity::loadModelFromStream(OdStreamBuf*, OdUInt32*) {
  requireWritable();
  return nullptr;
}

OdResult OdDbEntity::explodeGeometryToList(OdRxObjectPtrArray& entities) const {
  requireReadable();
  return odDbEntityHooks().explodeGeometry(this, entities);
}
