/*
 * Decides whether an annotative entity is drawn, and reads the mark of paper orientation.
 * shownAtScaleInForce returns true at the first reason to show, so the drawing or layout setting
 * is asked last, for an entity that holds scale data but none for the scale in force. Both marks
 * are read alike: the value is the item after the application name and must have type code 1070, a
 * 16-bit integer.
 */
#include "entities/library/OdDbAnnotationVisibility.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/xdata/OdResBuf.h"
#include "gi/interfaces/OdGiCommonDraw.h"

namespace {

// The current layout's own setting: its "AcadAnnoAV" mark (the 16-bit item after the application
// name); -1 when the layout carries none.
int layoutAnnoAllVisible(OdDbDatabase* database) {
  OdDbObjectPtr block = database->idOfPaperSpace().fetchObject(OdDb::kForRead);
  OdDbBlockTableRecord* record = dynamic_cast<OdDbBlockTableRecord*>(block.get());
  if (!record) return -1;
  OdDbObjectPtr layout = record->layoutId().fetchObject(OdDb::kForRead);
  if (layout.isNull()) return -1;
  OdResBufPtr data = layout->xDataFor(OdString(OD_T("AcadAnnoAV")));
  OdResBufPtr item = data.isNull() ? OdResBufPtr() : data->next();
  if (item.isNull() || item->typeCode() != 1070) return -1;
  // A mark with a value other than 1 counts as off. -1 is kept for a mark that is missing or of
  // another type, and sends the caller to the drawing's setting.
  return item->int16Value() == 1 ? 1 : 0;
}

}  // namespace

bool shownAtScaleInForce(const OdDbEntityImpl* impl, const OdDbEntity* entity, const OdGiCommonDraw* draw,
                         bool markMayShowAll) {
  if (!impl || !entity) return true;
  OdDbDatabase* database = entity->residentDatabase();
  const OdDbContextDataStore* store = impl->contextDataStore();
  const OdString scales(kAnnotationScalesCollection);
  // No scale data means there is nothing to choose by, so such an entity shows, as does one
  // outside a database.
  if (!database || !store || store->dataCount(scales) == 0) return true;
  if (draw && draw->regenerationKind() > kGiRegenRender) return true;
  const OdSmartPtr<OdDbAnnotationScale> scale = OdDbContextDataStore::scaleInForce(entity, draw);
  if (scale.isNull() || !store->dataForContext(scales, scale.get()).isNull()) return true;
  // An entity marked to show at every scale (its secondary annotative flag).
  if (markMayShowAll && OdDbAnnotativeObjectPE::secondaryFlagOf(entity)) return true;
  if (database->getTILEMODE()) return database->getANNOALLVISIBLE();
  const int own = layoutAnnoAllVisible(database);
  return own < 0 ? database->getANNOALLVISIBLE() : own == 1;
}

bool hasAnnotationPaperOrientation(const OdDbObject* object) {
  if (!object) return false;
  OdResBufPtr item = object->xDataFor(OdString(OD_T("AcadAnnoPO")));
  if (item.isNull()) return false;
  item = item->next();
  return !item.isNull() && item->typeCode() == 1070 && item->int16Value() == 1;
}
