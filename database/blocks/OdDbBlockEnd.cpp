/*
 * Reads and writes the entity that closes a block's list: the common entity data and, in DXF, its
 * subclass marker, with nothing drawn and no extents.
 */
#include "database/blocks/OdDbBlockEnd.h"

#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlockEnd, OdDbEntityImpl, OdDbEntity, OdDbEntity)

OdDbBlockEndPtr OdDbBlockEnd::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbBlockEndPtr(allocatePairedObject(), kOdAdopt);
}

OdResult OdDbBlockEnd::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // The answer is ignored on purpose of tolerance: a record without the marker still reads as a
  // success, as no fields follow it.
  filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbBlockEnd")));
  return eOk;
}

void OdDbBlockEnd::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbBlockEnd")));
}

bool OdDbBlockEnd::produceWorldGeometryImpl(OdGiWorldDraw*) const { return true; }

OdResult OdDbBlockEnd::geometricExtents(OdGeExtents3d&) const {
  requireReadable();
  return static_cast<OdResult>(35);
}
