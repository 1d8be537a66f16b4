// The common part of context data: the context, the default flag and their filing.

#include "database/entity/OdDbContextDataObject.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/proxies/OdDbProxyCopy.h"
#include "database/proxies/OdDbProxyObject.h"

// Common behaviour of the records that tie an entity's values to an annotation scale: finding the
// scale, carrying the default flag, copying, and filing to DWG and DXF. A record knows its scale
// in two forms, the filed object id and the resolved context; reading sets the id and clears the
// context, and resolveContext or recordContext later fills the context from the id. The filing
// methods handle the common fields first and then call virtual hooks, empty here, where a derived
// record files its own values. Saves to old versions pass through the implementation class, which
// may erase a record or put a proxy in its place.
ODRX_DEFINE_MEMBERS(OdDbObjectContextData, OdDbObject, OD_T("OdDbObjectContextData"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

namespace {

const OdChar* const kDataMarker = OD_T("AcDbObjectContextData");
const OdChar* const kScaleMarker = OD_T("AcDbAnnotScaleObjectContextData");

}  // namespace

namespace {

class OdDbObjectContextDataImpl : public OdDbObjectImpl {
 public:
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    odDbDowngradeNewerObjectForSave(object, format, version);
  }
  // A record read from a file finds its context at once; one whose scale object does not open
  // stays without, and its store drops it.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override {
    OdDbObjectImpl::upgradeAfterLoad(object, format, version);
    OdDbObjectContextData* record = static_cast<OdDbObjectContextData*>(object);
    const OdDbObjectId scaleId = record->scaleObjectId();
    // A record that files no scale is no error; it just stays without a context.
    if (scaleId.isNull()) return;
    OdDbObjectPtr opened = scaleId.fetchObject(OdDb::kForRead);
    if (opened.isNull()) return;
    // An object that opens but is no scale ends the load with an exception. resolveContext passes
    // over the same case silently, so the test has to come before that call.
    if (OdDbScalePtr::cast(opened.get()).isNull())
      throw OdError_NotThatKindOfClass(opened->classDescriptor(), OdDbScale::desc());
    record->resolveContext();
  }
};

}  // namespace

void odDbDowngradeNewerObjectForSave(OdDbObject* object, int format, int version, bool proxyInDwg) {
  if (!object) return;
  // The qualified call runs the base preparation only. A virtual call would come back here through
  // OdDbObjectContextDataImpl and never end.
  OdDbObjectImpl::getImpl(object)->OdDbObjectImpl::downgradeForSave(object, format, version);
  if (version > OdDb::kDwgVersionR14) return;
  if (!odDbSaveRoundTripOn(object)) {
    object->upgradeToWrite();
    object->setErasedState(true);
    return;
  }
  // Format 0 is the DWG save, which keeps the object as it is unless the caller asks for a proxy.
  if (format == 0 && !proxyInDwg) return;
  odDbReplaceByProxyForSave(object, format, version);
}

void odDbReplaceByProxyForSave(OdDbObject* object, int format, int version) {
  // The proxy is made before the object is touched, so when none can be made the object stays as
  // it was.
  OdDbProxyObjectPtr proxy = makeProxyObjectFrom(object, version, 0);
  if (proxy.isNull()) return;
  object->upgradeToWrite();
  odDbBringBackAfterSave(object);
  object->transferIdentityTo(proxy.get(), true, true);
  // The proxy now stands in the object's place in the drawing, so it needs its own preparation for
  // the target version.
  OdDbObjectImpl::getImpl(proxy.get())->downgradeForSave(proxy.get(), format, version);
}

OdDbObjectContextData::OdDbObjectContextData() : OdDbObject(new OdDbObjectContextDataImpl()) {}

OdDbObjectContextDataPtr OdDbObjectContextData::createObject() {
  return OdDbObjectContextDataPtr(new OdDbObjectContextData(), kOdAdopt);
}

// A null scale clears the context but keeps the filed scale id, so a later resolveContext can find
// the scale again. assignContext with null clears both.
void OdDbObjectContextData::setContext(const OdDbAnnotationScale* scale) {
  m_context = const_cast<OdDbAnnotationScale*>(scale);
  if (scale) m_scaleId = scale->scaleId();
}

// A set context wins over the filed id, so a record moved to another scale files the new one.
OdDbObjectId OdDbObjectContextData::scaleObjectId() const {
  return m_context.isNull() ? m_scaleId : m_context->scaleId();
}

void OdDbObjectContextData::resolveContext() {
  if (!m_context.isNull() || m_scaleId.isNull()) return;
  // A record naming a missing object or one that is no scale has no context, so its store drops it.
  if (OdDbScalePtr::cast(m_scaleId.fetchObject(OdDb::kForRead).get()).isNull()) return;
  m_context = odDbAnnotationScaleOf(m_scaleId);
}

// A record without a context matches no scale, not even a null one.
bool OdDbObjectContextData::isForContext(const OdDbAnnotationScale* scale) const {
  return !m_context.isNull() && m_context->isSameScale(scale);
}

const OdDbObjectContext* OdDbObjectContextData::recordContext() const {
  if (isDatabaseResident()) requireReadable();
  // The cached context is returned if there is one; with neither a context nor a filed id the
  // result is null.
  if (!m_context.isNull() || m_scaleId.isNull()) return m_context.get();
  OdDbObjectPtr opened = m_scaleId.fetchObject(OdDb::kForRead);
  if (opened.isNull()) return nullptr;
  OdDbScalePtr scale = OdDbScalePtr::cast(opened.get());
  if (scale.isNull()) throw OdError_NotThatKindOfClass(opened->classDescriptor(), OdDbScale::desc());
  // The drawing is taken from the scale id and not from the record, so this also works for a copy
  // that is in no drawing.
  OdDbDatabase* database = m_scaleId.databasePtr();
  OdDbObjectContextCollection* scales = odDbContextCollection(database, OdString(kAnnotationScalesCollection));
  if (!scales) return nullptr;
  // The cache is no change of the record.
  const_cast<OdDbObjectContextData*>(this)->m_context =
      OdSmartPtr<OdDbAnnotationScale>::cast(scales->contextByName(scale->scaleName()).get());
  return m_context.get();
}

// Two missing contexts do not match each other; both sides have to exist before the ids are
// compared.
bool OdDbObjectContextData::matchesContext(const OdDbObjectContext* context) const {
  const OdDbObjectContext* own = recordContext();
  return own && context && own->contextId() == context->contextId();
}

void OdDbObjectContextData::assignContext(const OdDbObjectContext* context) {
  // A context that is no annotation scale leaves the cached pointer empty, while its id is still
  // kept below.
  const OdDbAnnotationScale* scale =
      context && context->classDescriptor()->isDerivedFromClass(OdDbAnnotationScale::desc())
          ? static_cast<const OdDbAnnotationScale*>(context)
          : nullptr;
  m_context = const_cast<OdDbAnnotationScale*>(scale);
  m_scaleId = context ? context->contextId() : OdDbObjectId();
}

// The filed id stays, so the next recordContext looks the scale up again.
void OdDbObjectContextData::dropCachedContext() { m_context = OdSmartPtr<OdDbAnnotationScale>(); }

OdResult OdDbObjectContextData::fetchScaleFactor(double& factor) const {
  if (isDatabaseResident()) requireReadable();
  OdDbObjectPtr opened = scaleObjectId().fetchObject(OdDb::kForRead);
  if (opened.isNull()) return eNullObjectPointer;
  OdDbScalePtr scale = OdDbScalePtr::cast(opened.get());
  if (scale.isNull()) throw OdError_NotThatKindOfClass(opened->classDescriptor(), OdDbScale::desc());
  factor = scale->scaleFactor();
  return eOk;
}

void OdDbObjectContextData::assignDefaultFlag(bool flag) {
  // Only a record in a drawing has an open state to upgrade; a free copy is changed directly.
  if (isDatabaseResident()) upgradeToWrite();
  m_isDefault = flag;
}

void OdDbObjectContextData::copyBaseFrom(const OdDbObjectContextData& other) {
  m_context = other.m_context;
  m_scaleId = other.m_scaleId;
  m_classVersion = other.m_classVersion;
  // A copy starts as not default, so it does not compete with its source in the same list. Callers
  // that want the flag set it afterwards.
  m_isDefault = false;
}

// Makes an object of this base class; a derived record overrides it to keep its own class and
// values.
OdDbObjectContextDataPtr OdDbObjectContextData::duplicate() const {
  OdDbObjectContextDataPtr copy = createObject();
  copy->copyBaseFrom(*this);
  return copy;
}

void OdDbObjectContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  copyBaseFrom(source);
  // Has to follow copyBaseFrom, which clears the flag.
  m_isDefault = source.m_isDefault;
}

void OdDbObjectContextData::applyToEntity(OdDbEntity*) const {}

void OdDbObjectContextData::readDwgRecordFields(OdDbDwgFiler*) {}
void OdDbObjectContextData::writeDwgRecordFields(OdDbDwgFiler*) const {}
void OdDbObjectContextData::readDxfRecordFields(OdDbDxfFiler*) {}
void OdDbObjectContextData::writeDxfRecordFields(OdDbDxfFiler*) const {}

OdResult OdDbObjectContextData::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  readContextFieldsDwg(filer);
  return eOk;
}

// The order of reads mirrors writeContextFieldsDwg; a field added to one has to be added to the
// other at the same place.
void OdDbObjectContextData::readContextFieldsDwg(OdDbDwgFiler* filer) {
  m_classVersion = filer->readInt16();
  m_isDefault = filer->readBool();
  // File filers carry no such value, so reading it there would shift the fields that follow.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) m_memoryFlag = filer->readBool();
  // The old context has to go, or scaleObjectId would go on answering with its id instead of the
  // one read next.
  m_context = OdSmartPtr<OdDbAnnotationScale>();
  m_scaleId = filer->readHardPointerRef();
  readDwgRecordFields(filer);
}

void OdDbObjectContextData::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  writeContextFieldsDwg(filer);
}

void OdDbObjectContextData::writeContextFieldsDwg(OdDbDwgFiler* filer) const {
  filer->writeInt16(m_classVersion);
  filer->writeBool(m_isDefault);
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) filer->writeBool(m_memoryFlag);
  filer->writeHardPointerRef(scaleObjectId());
  writeDwgRecordFields(filer);
}

OdResult OdDbObjectContextData::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // A missing section is accepted and leaves the fields at their present values.
  if (!filer->isAtSubclassMarker(OdLiteralString(kDataMarker))) return eOk;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 70: m_classVersion = filer->readInt16(); break;
      case 290: m_isDefault = filer->readBool(); break;
      default: break;
    }
  }
  if (!filer->isAtSubclassMarker(OdLiteralString(kScaleMarker))) return eOk;
  if (filer->atDataSectionEnd() || filer->nextGroupCode() != 340) return eBadDxfSequence;
  m_context = OdSmartPtr<OdDbAnnotationScale>();
  m_scaleId = filer->readObjectId();
  readDxfRecordFields(filer);
  return eOk;
}

void OdDbObjectContextData::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  // Files after the 2007 form carry layout version 4; earlier ones at most 3.
  OdInt16& version = const_cast<OdDbObjectContextData*>(this)->m_classVersion;
  // The version is changed through a reference to the member, so it outlasts the save. A record at
  // 2 files 2 to a 2007 DXF; after a newer save has raised it to 4, the next 2007 save files 3.
  if (filer->fileVersion() > OdDb::kDwgVersionR2007)
    version = 4;
  else if (version >= 4)
    version = 3;
  filer->writeString(100, OdString(kDataMarker));
  filer->writeInt16(70, version);
  filer->writeBool(290, m_isDefault);
  filer->writeString(100, OdString(kScaleMarker));
  filer->writeObjectId(340, scaleObjectId());
  writeDxfRecordFields(filer);
}

OdDbObjectContextDataPtr odDbContextDataOf(const OdRxObjectPtr& entry) {
  if (entry.isNull()) throw OdError(eNullObjectPointer);
  return OdDbObjectContextDataPtr(entry);  // OdError_NotThatKindOfClass for another class
}

// This class is registered with a factory, so its descriptor can create records; the common class
// above is registered without one.
ODRX_DEFINE_MEMBERS(OdDbAnnotScaleObjectContextData, OdDbObjectContextData, OD_T("AcDbAnnotScaleObjectContextData"),
                    odDbNewContextRecord<OdDbAnnotScaleObjectContextData>, kContextRecordDwgVersion, 0,
                    kContextRecordProxyFlags, OD_T("ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS"), OD_T("ObjectDBX Classes"),
                    kContextRecordCustomFlags)

OdSmartPtr<OdDbAnnotScaleObjectContextData> OdDbAnnotScaleObjectContextData::createObject() {
  return OdSmartPtr<OdDbAnnotScaleObjectContextData>(new OdDbAnnotScaleObjectContextData(), kOdAdopt);
}

OdDbObjectContextDataPtr OdDbAnnotScaleObjectContextData::duplicate() const {
  OdSmartPtr<OdDbAnnotScaleObjectContextData> copy = createObject();
  copy->copyBaseFrom(*this);
  return OdDbObjectContextDataPtr(copy.get());
}

// The base class is registered first because the derived descriptor names it as its parent;
// removal runs the other way round.
void odDbRegisterContextDataClasses() {
  OdDbObjectContextData::rxInit();
  OdDbAnnotScaleObjectContextData::rxInit();
}

void odDbUnregisterContextDataClasses() {
  OdDbAnnotScaleObjectContextData::rxUninit();
  OdDbObjectContextData::rxUninit();
}
