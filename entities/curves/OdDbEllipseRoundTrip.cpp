/*
 * Applies the common entity save conversion for every target, then swaps entities for what they
 * draw when the target is R12 or older.
 */
#include "entities/curves/OdDbEllipse.h"

#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgVersion.h"
#include "entities/library/OdDbEntitySaveReplacement.h"

void downgradeToSaveReplacement(OdDbEntityImpl* impl, OdDbObject* object, int format, int version) {
  // The qualified name bypasses virtual dispatch; an override that forwards here, as the ellipse's
  // does, would otherwise call itself without end.
  impl->OdDbEntityImpl::downgradeForSave(object, format, version);
  if (version > OdDb::kDwgVersionR12) return;
  OdDbEntityPtr entity = OdDbEntityPtr::cast(object);
  if (!entity.isNull()) buildSaveReplacement(entity.get(), version, true);
}
