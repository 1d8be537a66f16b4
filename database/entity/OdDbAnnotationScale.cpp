// The current annotation scale ("CANNOSCALE"): its setter, which routes a new scale to the database
// or to the current viewport, the database-level step and the replay of its undo record.

#include "database/entity/OdDbAnnotationScale.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/header/OdDbDimensionVariables.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "database/annotation/OdDbAnnotationScaleCollection.h"

namespace {

OdString scaleName(const OdRxObjectPtr& object) {
  if (object.isNull()) return OdString();
  OdSmartPtr<OdDbAnnotationScale> scale = OdSmartPtr<OdDbAnnotationScale>::cast(object);
  return scale->contextName();
}

}  // namespace

namespace {

// The text of the "CANNOSCALE" entry of the variable dictionary; empty when there is none.
OdString savedScaleName(OdDbDatabase* database) {
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
  if (named.isNull()) return OdString();
  OdDbDictionaryPtr variables =
      OdDbDictionaryPtr::cast(named->openEntry(OdString(OD_T("AcDbVariableDictionary")), OdDb::kForRead));
  if (variables.isNull()) return OdString();
  OdDbDictionaryVarPtr entry =
      OdDbDictionaryVarPtr::cast(variables->openEntry(OdString(OD_T("CANNOSCALE")), OdDb::kForRead));
  return entry.isNull() ? OdString() : entry->value();
}

// The first context of the collection, in its order; null when it holds none.
OdRxObjectPtr firstContext(const OdDbObjectContextCollection* scales) {
  OdDbObjectContextCollectionIteratorPtr it = scales->makeIterator();
  return it->atEnd() ? OdRxObjectPtr() : OdRxObjectPtr(it->contextAtCursor().get());
}

}  // namespace

OdRxObjectPtr OdDbDatabase::getCANNOSCALE() const {
  OdDbDatabase* self = const_cast<OdDbDatabase*>(this);
  // In paper space the current viewport of the current layout answers, when there is one.
  OdRxObjectPtr scale;
  if (getTILEMODE() == 0 && odDbLayoutHooks().currentViewportAnnotationScale(self, scale)) return scale;
  return self->attachAnnotationScales();
}

OdRxObjectPtr OdDbDatabase::attachAnnotationScales() {
  const OdRxObjectPtr held = m_pDbImpl->m_header.CANNOSCALE;
  if (!held.isNull()) return held;
  fillCollectionsFromScaleList(idOfScaleListDictionary(false));
  OdDbObjectContextCollection* scales = odDbAnnotationScales(this);
  if (!scales) return OdRxObjectPtr();
  OdRxObjectPtr answer;
  const OdString saved = savedScaleName(this);
  if (!saved.isEmpty()) answer = OdRxObjectPtr(scales->contextByName(saved).get());
  if (answer.isNull()) answer = OdRxObjectPtr(scales->contextByName(OdString(OD_T("1:1"))).get());
  if (answer.isNull()) answer = firstContext(scales);
  if (!answer.isNull()) odDbSetCurrentAnnotationScale(this, answer);
  return answer;
}

void OdDbDatabase::setCANNOSCALE(OdRxObjectPtr value) {
  // A given object must be an annotation scale.
  if (!value.isNull()) OdSmartPtr<OdDbAnnotationScale>::cast(value);
  if (getTILEMODE() != 0 || m_pDbImpl->isBeingLoaded()) {
    setDatabaseAnnotationScale(value);
    return;
  }
  // In paper space the scale belongs to the current viewport of the current layout; the database
  // keeps it only when the layout has no viewport that opens.
  const OdDbAnnotationScale* scale = static_cast<const OdDbAnnotationScale*>(value.get());
  if (!odDbLayoutHooks().setCurrentViewportAnnotationScale(this, scale)) setDatabaseAnnotationScale(value);
}

void OdDbDatabase::setDatabaseAnnotationScale(OdRxObjectPtr scale) {
  // The scale list is made when missing, and the collections filled from it, before the first notice.
  fillCollectionsFromScaleList(idOfScaleListDictionary(true));
  const OdString name(OD_T("CANNOSCALE"));
  odDbNotifyVariableWillChange(this, name, &OdDbDatabaseImpl::notifyWillChange_CANNOSCALE);
  requireWritable(false, true);
  OdDbHeaderVariables& header = m_pDbImpl->m_header;
  if (OdDbUndoFiler* recorder = odDbVariableUndoRecorder(this)) {
    recorder->writeAddress(OdDbDatabase::desc());
    recorder->writeInt16(136);
    recorder->writeString(scaleName(header.CANNOSCALE));
  }
  odDbSetCurrentAnnotationScale(this, scale);
  odDbNotifyVariableChanged(this, name, &OdDbDatabaseImpl::notifyChanged_CANNOSCALE);
}

void odDbApplyAnnotationScaleUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler) {
  const OdString name = undoFiler->readString();
  database->setCANNOSCALE(odDbAnnotationScaleNamed(database, name));
}

namespace {

// The collection's scale that mirrors the scale object; null when it holds none.
OdSmartPtr<OdDbAnnotationScale> collectionScaleOf(OdDbDatabase* database, const OdDbObjectId& scaleId,
                                                  const OdString& name) {
  OdDbObjectContextCollection* scales = odDbAnnotationScales(database);
  if (!scales) return OdSmartPtr<OdDbAnnotationScale>();
  if (!name.isEmpty()) {
    OdDbObjectContextPtr named = scales->contextByName(name);
    if (!named.isNull() && named->contextId() == scaleId) return OdSmartPtr<OdDbAnnotationScale>::cast(named.get());
  }
  for (OdDbObjectContextCollectionIteratorPtr it = scales->makeIterator(); !it->atEnd(); it->advance()) {
    OdDbObjectContextPtr context = it->contextAtCursor();
    if (context->contextId() == scaleId) return OdSmartPtr<OdDbAnnotationScale>::cast(context.get());
  }
  return OdSmartPtr<OdDbAnnotationScale>();
}

}  // namespace

OdString odDbScaleNameOf(const OdDbObjectId& scaleId) {
  OdDbDatabase* database = scaleId.databaseOf();
  if (scaleId.isNull() || !database) return OdString();
  try {
    OdDbScalePtr scale = OdDbScalePtr::cast(scaleId.fetchObject(OdDb::kForRead).get());
    if (!scale.isNull()) return scale->scaleName();
  } catch (const OdError&) {
    // A scale object that does not load leaves the collection to ask.
  }
  OdSmartPtr<OdDbAnnotationScale> held = collectionScaleOf(database, scaleId, OdString());
  return held.isNull() ? OdString() : held->contextName();
}

OdSmartPtr<OdDbAnnotationScale> odDbAnnotationScaleOf(const OdDbObjectId& scaleId) {
  if (scaleId.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
  OdDbDatabase* database = scaleId.databaseOf();
  if (database) fillCollectionsFromScaleList(database->idOfScaleListDictionary(false));
  const OdString name = odDbScaleNameOf(scaleId);
  if (database) {
    OdSmartPtr<OdDbAnnotationScale> held = collectionScaleOf(database, scaleId, name);
    if (!held.isNull()) return held;
  }
  OdSmartPtr<OdDbAnnotationScale> scale = OdDbAnnotationScale::createScale(name);
  scale->setScaleId(scaleId);
  return scale;
}

OdDbObjectId odDbScaleListEntryNamed(OdDbDatabase* database, const OdString& name) {
  if (!database) return OdDbObjectId();
  OdDbDictionaryPtr list =
      OdDbDictionaryPtr::cast(database->idOfScaleListDictionary(false).fetchObject(OdDb::kForRead));
  if (list.isNull()) return OdDbObjectId();
  for (OdDbDictionaryIteratorPtr it = list->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    OdDbScalePtr scale = OdDbScalePtr::cast(it->openEntryObject(OdDb::kForRead));
    if (!scale.isNull() && scale->scaleName().compareWith(name) == 0) return it->entryObjectId();
  }
  return OdDbObjectId();
}
