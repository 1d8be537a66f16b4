// The current annotation scale ("CANNOSCALE"): its setter, which routes a new scale to the database
// or to the current viewport, the database-level step and the replay of its undo record.

#include "database/entity/OdDbAnnotationScale.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/objects/OdDbDictionary.h"
#include "database/header/OdDbDimensionVariables.h"
#include "database/objects/OdDbScale.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdDbAnnotationScale, OdRxObject, OD_T("OdDbAnnotationScale"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

OdSmartPtr<OdDbAnnotationScale> OdDbAnnotationScale::createScale(const OdString& name) {
  OdSmartPtr<OdDbAnnotationScale> scale = OdRxObjectImpl<OdDbAnnotationScale>::createObject();
  scale->setName(name);
  return scale;
}

bool OdDbAnnotationScale::isSameScale(const OdDbAnnotationScale* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (!m_scaleId.isNull() || !other->m_scaleId.isNull()) return m_scaleId == other->m_scaleId;
  return m_name.compareIgnoringCase(other->m_name) == 0;
}

namespace {

OdString scaleName(const OdRxObjectPtr& object) {
  if (object.isNull()) return OdString();
  OdSmartPtr<OdDbAnnotationScale> scale = OdSmartPtr<OdDbAnnotationScale>::cast(object);
  return scale->getName();
}

// The scale of a name among those the database has held; null for the empty text or an unknown name.
OdRxObjectPtr heldScaleNamed(OdDbDatabase* database, const OdString& name) {
  if (name.isEmpty()) return OdRxObjectPtr();
  const OdArray<OdRxObjectPtr>& held = database->impl()->m_header.heldAnnotationScales;
  for (unsigned n = 0; n < held.size(); ++n)
    if (scaleName(held[n]).compareWith(name) == 0) return held[n];
  return OdRxObjectPtr();
}

void rememberScale(OdDbDatabase* database, const OdRxObjectPtr& scale) {
  if (scale.isNull()) return;
  OdArray<OdRxObjectPtr>& held = database->impl()->m_header.heldAnnotationScales;
  for (unsigned n = 0; n < held.size(); ++n)
    if (held[n].heldObject() == scale.heldObject()) return;
  held.push_back(scale);
}

}  // namespace

namespace {

// The text of the "CANNOSCALE" entry of the variable dictionary; empty when there is none.
OdString savedScaleName(OdDbDatabase* database) {
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
  if (named.isNull()) return OdString();
  OdDbDictionaryPtr variables =
      OdDbDictionaryPtr::cast(named->openEntry(OdString(OD_T("AcDbVariableDictionary")), OdDb::kForRead));
  if (variables.isNull()) return OdString();
  OdDbDictionaryVarPtr entry =
      OdDbDictionaryVarPtr::cast(variables->openEntry(OdString(OD_T("CANNOSCALE")), OdDb::kForRead));
  return entry.isNull() ? OdString() : entry->value();
}

// The first scale of the scale list, in entry order; the null id when it holds none.
OdDbObjectId firstScaleListEntry(OdDbDatabase* database) {
  OdDbDictionaryPtr list =
      OdDbDictionaryPtr::cast(database->idOfScaleListDictionary(false).fetchObject(OdDb::kForRead));
  if (list.isNull()) return OdDbObjectId();
  for (OdDbDictionaryIteratorPtr it = list->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
    if (!OdDbScalePtr::cast(it->openEntryObject(OdDb::kForRead)).isNull()) return it->entryObjectId();
  return OdDbObjectId();
}

// The database level of the getter: the held scale; without one, the scale of the list that the
// variable dictionary names, else "1:1", else the list's first.
OdRxObjectPtr databaseAnnotationScale(OdDbDatabase* database) {
  const OdRxObjectPtr held = database->impl()->m_header.CANNOSCALE;
  if (!held.isNull()) return held;
  const OdString saved = savedScaleName(database);
  OdDbObjectId scaleId;
  if (!saved.isEmpty()) scaleId = odDbScaleListEntryNamed(database, saved);
  if (scaleId.isNull()) scaleId = odDbScaleListEntryNamed(database, OdString(OD_T("1:1")));
  if (scaleId.isNull()) scaleId = firstScaleListEntry(database);
  return OdRxObjectPtr(odDbAnnotationScaleOf(scaleId).get());
}

}  // namespace

OdRxObjectPtr OdDbDatabase::getCANNOSCALE() const {
  OdDbDatabase* self = const_cast<OdDbDatabase*>(this);
  // In paper space the current viewport of the current layout answers, when there is one.
  OdRxObjectPtr scale;
  if (getTILEMODE() == 0 && odDbLayoutHooks().currentViewportAnnotationScale(self, scale)) return scale;
  return databaseAnnotationScale(self);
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
  // The scale list dictionary is made when missing before the first notice; the scale collections
  // it fills come with annotation scaling.
  idOfScaleListDictionary(true);
  const OdString name(OD_T("CANNOSCALE"));
  odDbNotifyVariableWillChange(this, name, &OdDbDatabaseReactor::onWillChange_CANNOSCALE);
  requireWritable(false, true);
  OdDbHeaderVariables& header = m_pDbImpl->m_header;
  if (OdDbUndoFiler* recorder = odDbVariableUndoRecorder(this)) {
    recorder->writeAddress(OdDbDatabase::desc());
    recorder->writeInt16(136);
    recorder->writeString(scaleName(header.CANNOSCALE));
  }
  rememberScale(this, scale);
  header.CANNOSCALE = scale;
  odDbNotifyVariableChanged(this, name, &OdDbDatabaseReactor::onChanged_CANNOSCALE);
}

void odDbApplyAnnotationScaleUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler) {
  const OdString name = undoFiler->readString();
  database->setCANNOSCALE(heldScaleNamed(database, name));
}

OdString odDbScaleNameOf(const OdDbObjectId& scaleId) {
  OdDbDatabase* database = scaleId.databaseOf();
  if (scaleId.isNull() || !database) return OdString();
  try {
    OdDbScalePtr scale = OdDbScalePtr::cast(scaleId.fetchObject(OdDb::kForRead).get());
    if (!scale.isNull()) return scale->scaleName();
  } catch (const OdError&) {
    // A scale object that does not load leaves the held scales to ask.
  }
  const OdDbDatabaseImpl* impl = database->impl();
  OdArray<OdRxObjectPtr> held = impl->m_header.heldAnnotationScales;
  held.push_back(impl->m_header.CANNOSCALE);
  for (unsigned n = 0; n < held.size(); ++n) {
    OdSmartPtr<OdDbAnnotationScale> scale = OdSmartPtr<OdDbAnnotationScale>::cast(held[n].get());
    if (!scale.isNull() && scale->scaleId() == scaleId) return scale->getName();
  }
  return OdString();
}

OdSmartPtr<OdDbAnnotationScale> odDbAnnotationScaleOf(const OdDbObjectId& scaleId) {
  if (scaleId.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
  OdSmartPtr<OdDbAnnotationScale> scale = OdDbAnnotationScale::createScale(OdString());
  scale->setScaleId(scaleId);
  scale->setName(odDbScaleNameOf(scaleId));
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
