#include "entities/blocks/OdDbSequenceEnd.h"

#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbSequenceEnd, OdDbEntityImpl, OdDbEntity, OdDbEntity)

OdDbSequenceEndPtr OdDbSequenceEnd::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbSequenceEndPtr(allocatePairedObject(), kOdAdopt);
}

OdResult OdDbSequenceEnd::eraseRequestHook(bool erasing) { return erasing ? eObjectCanTBeErased : eOk; }

OdResult OdDbSequenceEnd::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk || !entfile::isBagFiler(filer)) return result;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == -2) {
      const OdDbObjectId owner = filer->readObjectId();
      if (!ownId().isNull()) OdDbObjectImpl::getImpl(this)->storeInOwnerRecord(owner);
    } else {
      OdDbEntityImpl::getImpl(this)->readDxfGroupImpl(filer, code, nullptr);
    }
  }
  return eOk;
}

void OdDbSequenceEnd::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  if (entfile::isBagFiler(filer)) filer->writeObjectId(-2, recordedOwnerId());
}

bool OdDbSequenceEnd::produceWorldGeometryImpl(OdGiWorldDraw*) const { return true; }
