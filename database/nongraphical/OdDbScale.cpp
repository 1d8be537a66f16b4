#include "database/nongraphical/OdDbScale.h"

#include <algorithm>
#include <cmath>

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/nongraphical/OdDbScaleImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/object/OdDbIdMapping.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbScale, OdDbScaleImpl, OdDbObject, OdDbObject)

using ScaleImpl = OdDbScaleImpl;

namespace {

const OdChar* const kScaleClassMarker = OD_T("AcDbScale");
constexpr double kScaleZeroUnits = 1e-10;

ScaleImpl* scaleImplOf(const OdDbScale* scale) { return ScaleImpl::getImpl(scale); }

// NaN is not refused: only a value that compares not greater than zero is.
void checkUnits(double units) {
  if (units <= 0.0) throw OdError(eInvalidInput);
}

}  // namespace

void OdDbScale::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kScaleClassMarker, OdDbObject::desc(), newPairedObject, 27, 1, 0x481,
                                      OD_T("SCALE"), OD_T("ObjectDBX Classes"), 128);
}

void OdDbScale::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbScalePtr OdDbScale::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbScalePtr scale = OdDbScalePtr::cast(made.get());
  if (scale.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return scale;
}

OdDbScalePtr createScaleObject() { return OdDbScale::newInstance(); }

ScaleImpl* ScaleImpl::getImpl(const OdDbScale* scale) {
  return static_cast<ScaleImpl*>(OdDbObjectImpl::getImpl(scale));
}

OdString OdDbScale::scaleName() const {
  requireReadable();
  return scaleImplOf(this)->m_scaleName;
}

void OdDbScale::setScaleName(const OdString& name) {
  requireWritable();
  scaleImplOf(this)->m_scaleName = name;
}

double OdDbScale::paperUnits() const {
  requireReadable();
  return scaleImplOf(this)->m_paperUnits;
}

// The value is checked before the write check, so that a refused value records no change.
void OdDbScale::setPaperUnits(double units) {
  checkUnits(units);
  requireWritable();
  scaleImplOf(this)->m_paperUnits = units;
}

double OdDbScale::drawingUnits() const {
  requireReadable();
  return scaleImplOf(this)->m_drawingUnits;
}

void OdDbScale::setDrawingUnits(double units) {
  checkUnits(units);
  requireWritable();
  scaleImplOf(this)->m_drawingUnits = units;
}

double OdDbScale::scaleFactor() const {
  requireReadable();
  const ScaleImpl* self = scaleImplOf(this);
  // Units read from a file are kept as read; a NaN drawing unit fails the test too.
  if (!(std::fabs(self->m_drawingUnits) > kScaleZeroUnits)) return 0.0;
  return self->m_paperUnits / self->m_drawingUnits;
}

bool OdDbScale::isUnitScale() const {
  requireReadable();
  return scaleImplOf(this)->m_isUnitScale;
}

void OdDbScale::setIsUnitScale(bool unitScale) {
  requireWritable();
  scaleImplOf(this)->m_isUnitScale = unitScale;
}

bool OdDbScale::isTemporary() const {
  requireReadable();
  return scaleImplOf(this)->m_isTemporary;
}

// DWG filing: no version gate of its own.

OdResult OdDbScale::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  ScaleImpl* self = scaleImplOf(this);
  self->m_isTemporary = filer->readInt16() == 1;
  self->m_scaleName = filer->readString();
  self->m_paperUnits = filer->readDouble();
  self->m_drawingUnits = filer->readDouble();
  self->m_isUnitScale = filer->readBool();
  return eOk;
}

void OdDbScale::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const ScaleImpl* self = scaleImplOf(this);
  filer->writeInt16(0);
  filer->writeString(self->m_scaleName);
  filer->writeDouble(self->m_paperUnits);
  filer->writeDouble(self->m_drawingUnits);
  filer->writeBool(self->m_isUnitScale);
}

// DXF filing: the groups in any order until the end of the object's data.

OdResult OdDbScale::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdLiteralString(kScaleClassMarker)))
    return odDbReadRecordAgainWithoutMarkers(filer) ? readDxfFields(filer) : eOk;
  ScaleImpl* self = scaleImplOf(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 70: filer->readInt16(); break;
      case 300: self->m_scaleName = filer->readString(); break;
      case 140: self->m_paperUnits = filer->readDouble(); break;
      case 141: self->m_drawingUnits = filer->readDouble(); break;
      case 290: self->m_isUnitScale = filer->readBool(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbScale::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const ScaleImpl* self = scaleImplOf(this);
  filer->writeString(100, OdString(kScaleClassMarker));
  filer->writeInt16(70, 0);
  filer->writeString(300, self->m_scaleName);
  filer->writeDouble(140, self->m_paperUnits);
  filer->writeDouble(141, self->m_drawingUnits);
  filer->writeBool(290, self->m_isUnitScale);
}

// ---------------------------------------------------------------------------------------------
// Audit.

namespace {

// Lists hold at most this many scales here; a walk of a damaged one stops there.
constexpr OdUInt32 kMaxAuditedScales = 100000;

// Whether another scale of the list holds the name: one before this scale when selfMet is given
// (it is set when this scale is reached), any other one otherwise.
bool nameTakenBefore(const OdDbDictionary* list, const OdDbObjectId& self, const OdString& name, bool* selfMet) {
  OdUInt32 guard = 0;
  for (OdDbDictionaryIteratorPtr it = list->makeIterator(OdDbDictionary::kByItem);
       !it->isDone() && guard < kMaxAuditedScales; it->advance(), ++guard) {
    if (it->entryObjectId() == self) {
      if (!selfMet) continue;
      *selfMet = true;
      return false;
    }
    OdDbScalePtr other = OdDbScalePtr::cast(it->openEntryObject(OdDb::kForRead).get());
    if (!other.isNull() && other->scaleName() == name) return true;
  }
  return false;
}

}  // namespace

void OdDbScaleImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectImpl::auditImpl(auditInfo);
  if (!auditInfo || !m_pDatabase || m_id.isNull()) return;
  OdDbScalePtr self = OdDbScalePtr::cast(m_id.fetchObject(OdDb::kForRead).get());
  if (self.isNull()) return;
  OdDbHostAppServices* host = m_pDatabase->appServices();
  const bool fix = auditInfo->fixErrors();
  int errors = 0;
  auto report = [&](const OdString& value, const OdString& repair) {
    ++errors;
    if (host) auditInfo->reportObjectError(self.get(), value, host->formatCodeMessage(eMsgInvalid), repair);
  };
  for (double* units : {&m_paperUnits, &m_drawingUnits}) {
    if (*units > 0.0 && std::isfinite(*units)) continue;
    OdString value;
    value.printFormatted(OD_T("%ls %g"), units == &m_paperUnits ? OD_T("Paper units") : OD_T("Drawing units"), *units);
    report(value, host ? host->formatCodeMessage(eMsgSetToG, 1.0) : OdString());
    if (fix) *units = 1.0;
  }
  OdDbDictionaryPtr list = OdDbDictionaryPtr::cast(self->recordedOwnerId().fetchObject(OdDb::kForRead).get());
  bool selfMet = false;
  if (!list.isNull() && nameTakenBefore(list.get(), m_id, m_scaleName, &selfMet)) {
    OdString fresh = m_scaleName;
    for (int n = 2; n < 100000 && nameTakenBefore(list.get(), m_id, fresh, nullptr); ++n)
      fresh.printFormatted(OD_T("%ls(%d)"), m_scaleName.c_str(), n);
    report(OdString(OD_T("Scale name ")) + m_scaleName,
           host ? host->formatCodeMessage(eMsgSetToLs, fresh.c_str()) : OdString());
    if (fix) m_scaleName = fresh;
  }
  if (errors) {
    auditInfo->countFoundErrors(errors);
    if (fix) auditInfo->countFixedErrors(errors);
  }
}

// ---------------------------------------------------------------------------------------------
// A copied scale joining a scale list.

namespace {

struct ScaleNameSearch {
  bool collided = false;
  OdString freeName;
  OdDbObjectId matching;
};

// The first free name of the sequence name, name(2), name(3) ... in the list, whether any was
// taken, and the first entry met on the way whose units equal the scale's. Each taken name starts
// the walk again; a list of n entries takes at most n + 1 walks.
ScaleNameSearch findScaleName(const OdString& name, const OdDbDictionary* list, double paperUnits,
                              double drawingUnits) {
  ScaleNameSearch found;
  found.freeName = name;
  int counter = 2;
  const OdUInt32 walks = std::min(list->entryCount(), kMaxAuditedScales) + 1;
  for (OdUInt32 walk = 0; walk < walks; ++walk) {
    bool taken = false;
    OdUInt32 guard = 0;
    for (OdDbDictionaryIteratorPtr it = list->makeIterator(OdDbDictionary::kByItem);
         !it->isDone() && guard < kMaxAuditedScales; it->advance(), ++guard) {
      OdDbObjectPtr object = it->openEntryObject(OdDb::kForRead);
      OdDbScalePtr entry(object);  // OdError_NotThatKindOfClass for another class
      if (entry->scaleName() != found.freeName) continue;
      found.collided = taken = true;
      found.freeName.printFormatted(OD_T("%ls(%d)"), name.c_str(), counter++);
      if (found.matching.isNull() && std::fabs(entry->drawingUnits() - drawingUnits) <= 1e-10 &&
          std::fabs(entry->paperUnits() - paperUnits) <= 1e-10)
        found.matching = it->entryObjectId();
      break;
    }
    if (!taken) break;
  }
  return found;
}

}  // namespace

void OdDbScale::attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) {
  OdDbDictionaryPtr list = OdDbDictionaryPtr::cast(owner);
  if (list.isNull()) throw OdError(eInvalidOwnerObject);
  OdDbScaleImpl* self = static_cast<OdDbScaleImpl*>(OdDbObjectImpl::getImpl(this));
  detachPersistentReactor(self->ownerIdFromStub());
  const OdString name = self->m_scaleName;
  ScaleNameSearch found = findScaleName(name, list.get(), self->m_paperUnits, self->m_drawingUnits);
  // A scale new to the list, or one that meets other units under its name while a reference is
  // being brought in, goes by the name marked as coming from a reference.
  const OdString marker(OD_T("_XREF"));
  OdDbObjectId auxiliary;
  idMap.extraId(auxiliary);
  const bool fromReference = found.matching.isNull() && !auxiliary.isNull() && (idMap.cloneContext() & 0x0E) == 0 &&
                             name.trailing(marker.getLength()) != marker;
  if (!found.collided || fromReference)
    found = findScaleName(name + marker, list.get(), self->m_paperUnits, self->m_drawingUnits);

  if (found.collided && !found.matching.isNull()) {
    // The list has this scale already: the copy stands for it.
    idPair.value = found.matching;
    if (idMap.duplicateRecordMode() == 2) {
      const OdDbObjectId copyId = ownId();
      swapIdentityWith(found.matching, false, false);
      OdDbObjectPtr replaced = copyId.fetchObjectOrThrow(OdDb::kForWrite);
      replaced->detachPersistentReactor(list->ownId());
      attachPersistentReactor(list->ownId());
    } else {
      OdDbDatabase* destination = idMap.destinationDatabase();
      if (!destination) throw OdError(eNoDatabase);
      assignOwnerId(destination->ownId());
      idPair.flag1 = static_cast<OdUInt8>(idPair.flag1 & ~1);
    }
    idMap.storePair(idPair);
    return;
  }
  if (found.freeName != name) {
    upgradeToWrite();
    self->m_scaleName = found.freeName;
  }
  list->putEntry(OdString(OD_T("*A")), this);
}

void OdDbScaleImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (version > OdDb::kDwgVersionR12) {
    odDbDowngradeNewerObjectForSave(object, format, version);
    return;
  }
  OdDbObjectImpl::downgradeForSave(object, format, version);
  object->upgradeToWrite();
  object->setErasedState(true);
}
