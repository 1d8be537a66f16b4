/*
 * Registers the abstract image class and gives image-like entities one shared step for saving to
 * older versions.
 */
#include "entities/raster/OdDbImage.h"

#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgVersion.h"

ODRX_DEFINE_MEMBERS(OdDbImage, OdDbEntity, OD_T("AcDbImage"), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdDbImage::OdDbImage(OdDbEntityImpl* impl) : OdDbEntity(impl) {}

void eraseWhenSavedToR12(OdDbEntityImpl* impl, OdDbObject* object, int format, int version) {
  if (version <= OdDb::kDwgVersionR12) {
    object->setErasedState(true);
    return;
  }
  // The qualified call runs the base version, not an override.
  impl->OdDbEntityImpl::downgradeForSave(object, format, version);
}
