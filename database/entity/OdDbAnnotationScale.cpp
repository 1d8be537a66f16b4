// The current annotation scale ("CANNOSCALE"): its setter, which routes a new scale to the database
// or to the current viewport, the database-level step and the replay of its undo record.

#include "database/entity/OdDbAnnotationScale.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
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

void OdDbDatabase::setCANNOSCALE(OdRxObjectPtr value) {
  // A given object must be an annotation scale.
  if (!value.isNull()) OdSmartPtr<OdDbAnnotationScale>::cast(value);
  if (getTILEMODE() != 0 || m_pDbImpl->isBeingLoaded()) {
    setDatabaseAnnotationScale(value);
    return;
  }
  // In paper space the scale belongs to the current viewport of the current layout; layouts and
  // viewports are not built yet.
  throw OdError(eNotImplementedYet);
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
