/*
 * Gives a viewport or a viewport table record a sun when its sun id is null.
 * ensureCurrentViewportSun fetches the layout's current viewport and hands it to ensureViewSun,
 * which finds a sun first and opens the object for writing only once it has one. Copying and
 * creating both report failure with a null pointer, so a missing copy falls back to a default sun,
 * and without that the object stays as it was.
 */
#include "layouts/OdDbViewportSun.h"

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"

namespace {

// The class is looked up by name at run time, so a dictionary without it gives null and not an
// error.
OdDbObjectPtr newDefaultSun() {
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return OdDbObjectPtr();
  OdRxObjectPtr entry = classes->itemByKey(OdString(OD_T("AcDbSun")));
  OdRxClass* cls = static_cast<OdRxClass*>(entry.heldObject());
  if (!cls) return OdDbObjectPtr();
  return OdDbObjectPtr::cast(cls->createInstance());
}

// A copy of the sun of the model layout's active view, or null when it has none.
OdDbObjectPtr copyOfModelSun(OdDbDatabase* database) {
  OdDbViewportTablePtr table = OdDbViewportTablePtr::cast(database->idOfViewportTable().fetchObject());
  if (table.isNull()) return OdDbObjectPtr();
  OdDbObjectPtr active = table->activeRecordId().fetchObject();
  const OdDbAbstractViewTableRecord* record = dynamic_cast<const OdDbAbstractViewTableRecord*>(active.get());
  if (!record) return OdDbObjectPtr();
  OdDbObjectPtr sun = record->fetchSunId().fetchObject();
  if (sun.isNull()) return OdDbObjectPtr();
  try {
    return OdDbObjectPtr::cast(sun->cloneObject());
  } catch (const OdError&) {
    return OdDbObjectPtr();  // a sun that cannot be copied: a new one serves
  }
}

}  // namespace

void ensureViewSun(OdDbObject* object) {
  if (!object) return;
  OdDbDatabase* database = object->residentDatabase();
  if (!database || database->changedByUndo() || OdDbDatabase::isImplFlagSet(database) || database->isBeingLoaded())
    return;
  if (OdDbViewportTableRecord* record = dynamic_cast<OdDbViewportTableRecord*>(object)) {
    // The id alone decides: a non-null id counts as a sun even if its object no longer opens.
    if (!record->fetchSunId().isNull()) return;
    OdDbObjectPtr sun = newDefaultSun();
    if (sun.isNull()) return;
    record->upgradeToWrite();
    // The open state is tested after upgradeToWrite, so a record that stays read-only is left
    // without a sun.
    if (record->isOpenForWrite()) record->attachSun(sun.get());
    return;
  }
  OdDbViewport* viewport = dynamic_cast<OdDbViewport*>(object);
  if (!viewport || !viewport->fetchSunId().isNull()) return;
  OdDbObjectPtr sun;
  const bool overall = viewport->recordedOwnerId() == database->idOfPaperSpace() && viewport->isOverallViewport();
  if (!overall) sun = copyOfModelSun(database);
  if (sun.isNull()) sun = newDefaultSun();
  if (sun.isNull()) return;
  viewport->upgradeToWrite();
  if (viewport->isOpenForWrite()) viewport->setSunObject(sun.get());
}

void ensureCurrentViewportSun(const OdDbLayout* layout) {
  if (!layout) return;
  OdDbObjectPtr current = layout->currentViewportId().fetchObject();
  ensureViewSun(current.get());
}
