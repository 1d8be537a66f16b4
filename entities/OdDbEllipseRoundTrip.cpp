/*
 * Runs the base entity's downgrade for a save, then for R12 and older targets has the entity build
 * its own replacement.
 */
#include "entities/OdDbEllipse.h"

#include "database/OdDbEntityImpl.h"
#include "fileio/OdDbDwgVersion.h"

void downgradeToSaveReplacement(OdDbEntityImpl* impl, OdDbObject* object, int format, int version) {
  // The qualified name bypasses virtual dispatch, so an override that calls this function is not
  // entered again.
  impl->OdDbEntityImpl::downgradeForSave(object, format, version);
  if (version > OdDb::kDwgVersionR12) return;
  OdDbEntityPtr entity = OdDbEntityPtr::cast(object);
  if (!entity.isNull()) entity->buildSaveReplacement(version, true);
}
