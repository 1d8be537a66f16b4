/*
 * Stands in for a database object whose class is held only as a descriptor, and carries its data
 * between filers. The reads and writes let the base object handle its own fields first and then
 * pass the filer to the OdProxyStuff block, which is part of the implementation object. That block
 * also holds the real class, whose proxy flags decide whether erasing and copying are let through.
 * The free functions at the end make class descriptors, choose between proxy object and proxy
 * entity, and register the classes, which has to happen before a proxy can be created.
 */
#include "database/proxies/OdDbProxyObject.h"

#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityWithGrDataPE.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbZombie.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObjectImpl.h"
#include "database/proxies/OdProxyClass.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClassImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdDbProxyObject, OdDbObject, OD_T("AcDbProxyObject"), OdDbProxyObject::newPairedObject, 0, 0, 0,
                    OD_T("ACAD_PROXY_OBJECT"), OD_T("ObjectDBX Classes"), 128)

using ProxyObjectImpl = OdDbProxyObjectImpl;

namespace {

// Without a real class the flags are 0, so whatever needs a flag is refused.
OdUInt32 proxyObjectFlags(const OdProxyStuff* stuff) {
  return stuff->m_realClass ? stuff->m_realClass->proxyFlags() : 0;
}

}  // namespace

// The cloning flag is enough in every context; without it the context decides. Flags 0x1 pass in
// context 4 but not in context 5.
bool odDbProxyWblockAllowed(OdUInt32 proxyFlags, const OdDbIdMapping& idMap) {
  if (proxyFlags & OdDbProxyFlags::kCloningAllowed) return true;
  switch (idMap.cloneContext()) {
    case 3:
    case 4:
    case 6:
    case 9:
    case 10: return true;
    default: return false;  // 7 needs the id map's flag byte, which the map does not offer
  }
}

ProxyObjectImpl::OdDbProxyObjectImpl() = default;
ProxyObjectImpl::~OdDbProxyObjectImpl() = default;

void ProxyObjectImpl::beforeDxfWrite(OdDbDxfFiler* filer) { decideWriteAsStored(filer); }

// The object part is converted first, then the proxy data is prepared for the same format and
// version.
void ProxyObjectImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::downgradeForSave(object, format, version);
  odProxyPrepareForOlderSave(object, format, version);
}

// The cast is unchecked: it relies on the object having been paired with this implementation
// class, as newPairedObject does.
ProxyObjectImpl* ProxyObjectImpl::getImpl(const OdDbProxyObject* object) {
  return static_cast<ProxyObjectImpl*>(OdDbObjectImpl::getImpl(object));
}

// A proxy that has no object id yet gives a null pointer.
OdDbObjectPtr ProxyObjectImpl::owningProxy() const {
  OdDbObjectPtr object;
  if (!m_id.isNull()) m_id.openObject(object, OdDb::kForRead);
  return object;
}

OdDbProxyObject::OdDbProxyObject(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbProxyObject::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbProxyObject, ProxyObjectImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbProxyObjectPtr OdDbProxyObject::createFor(OdRxClass* realClass, OdInt32 storedVersion) {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdDbProxyObjectPtr proxy = OdDbProxyObjectPtr::cast(desc()->createInstance());
  OdProxyStuff* stuff = proxy->proxyStuff();
  // Set before any record is read, because readDwgFields takes a null class here as the sign of a
  // proxy record.
  stuff->m_realClass = realClass;
  stuff->m_storedVersion = storedVersion;
  return proxy;
}

OdProxyStuff* OdDbProxyObject::proxyStuff() const { return ProxyObjectImpl::getImpl(this); }

// The argument is ignored, so erasing and unerasing need the same flag.
OdResult OdDbProxyObject::eraseRequestHook(bool) {
  return (proxyObjectFlags(proxyStuff()) & OdDbProxyFlags::kEraseAllowed) ? eOk : eNotAllowedForThisProxy;
}

OdResult OdDbProxyObject::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  OdProxyStuff* stuff = proxyStuff();
  // Has to be taken before readDwgData, which may fill in the class that the record names.
  const bool recordOfProxy = stuff->m_realClass.isNull();
  const OdResult result = stuff->readDwgData(filer);
  // Restoring and finishing belong to loading a file; with any other kind of filer the object
  // remains a proxy with the data just read.
  if (result != eOk || filer->kindOfFiler() != OdDbFiler::kFileFiler) return result;
  // A proxy record of a class the engine has becomes that object. One of a wrapper class (an older
  // file's form of newer data) takes back the class its extended data, read before the fields, names.
  if (recordOfProxy) {
    const OdResult restored = restoreFromProxy(this, filer->attachedController());
    // Only a wrapper whose restore step succeeded goes on to the finishing step below.
    if (restored != eOk || !stuff->m_isWrapper) return restored;
  }
  // Also reached by a wrapper whose class was already set before the read, which skips the restore
  // step.
  if (stuff->m_isWrapper) return odProxyFinishAfterLoad(this, 0, filer->fileVersion(), filer->attachedController());
  return result;
}

void OdDbProxyObject::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  proxyStuff()->writeDwgData(filer);
}

OdResult OdDbProxyObject::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  OdProxyStuff* stuff = proxyStuff();
  // Either marker introduces the proxy's own data layout. Any other position means the record is
  // in the real class's layout, so it is kept as it stands.
  if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbProxyObject"))) ||
      filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbZombieObject"))))
    status = stuff->readDxfData(filer);
  else
    status = stuff->keepDxfRecord(filer);
  // A missing class outranks the read's own status, so eNoClassId is returned even when the read
  // failed for another reason.
  return stuff->m_realClass.isNull() ? eNoClassId : status;
}

void OdDbProxyObject::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  proxyStuff()->writeDxfData(filer);
}

// The lineweight flag is tested first and wins when both are set: flags 0x300 give 2, 0x200 gives
// 4, and 0 gives 1.
int OdDbProxyObject::duplicateRecordMode() const {
  const OdUInt32 flags = proxyObjectFlags(proxyStuff());
  if (flags & OdDbProxyFlags::kLineweightChangeAllowed) return 2;
  if (flags & OdDbProxyFlags::kPlotStyleNameChangeAllowed) return 4;
  return 1;
}

// Only the cloning flag counts here, not the clone context, and a refusal is thrown because the
// return value is the copy.
OdDbObjectPtr OdDbProxyObject::makeDeepCopyDefault(OdDbIdMapping& idMap) const {
  if (!(proxyObjectFlags(proxyStuff()) & OdDbProxyFlags::kCloningAllowed)) throw OdError(eNotAllowedForThisProxy);
  return OdDbObject::makeDeepCopyDefault(idMap);
}

// Wider than the deep copy: a proxy with flags 0 is still copied here when the map's clone context
// is 3, for example.
OdDbObjectPtr OdDbProxyObject::makeWblockCopyDefault(OdDbIdMapping& idMap) const {
  if (!odDbProxyWblockAllowed(proxyObjectFlags(proxyStuff()), idMap)) throw OdError(eNotAllowedForThisProxy);
  return OdDbObject::makeWblockCopyDefault(idMap);
}

int OdDbProxyObject::storedProxyFlags() const {
  requireReadable();
  return static_cast<int>(proxyObjectFlags(proxyStuff()));
}

// Without a real class the result is an empty string, and the same holds for the DXF and
// application names below.
OdString OdDbProxyObject::storedClassName() const {
  requireReadable();
  const OdProxyStuff* stuff = proxyStuff();
  return stuff->m_realClass ? stuff->m_realClass->className() : OdString();
}

OdString OdDbProxyObject::storedDxfName() const {
  requireReadable();
  const OdProxyStuff* stuff = proxyStuff();
  return stuff->m_realClass ? stuff->m_realClass->dxfName() : OdString();
}

OdString OdDbProxyObject::storedApplicationName() const {
  requireReadable();
  const OdProxyStuff* stuff = proxyStuff();
  return stuff->m_realClass ? stuff->m_realClass->applicationName() : OdString();
}

OdArray<OdProxyReference> OdDbProxyObject::storedReferences() const {
  requireReadable();
  return proxyStuff()->m_references;
}

// The descriptor keeps both versions in 16 bits, so a larger number loses its upper part: 65537
// would be kept as 1.
OdRxClassPtr odDbNewStoredClass(const OdString& className, const OdString& dxfName, const OdString& applicationName,
                                OdUInt32 proxyFlags, bool isEntity, OdInt32 drawingVersion,
                                OdInt32 maintenanceVersion) {
  return OdRxObjectImpl<OdProxyClass, OdRxClass>::createObject(className, dxfName, applicationName, proxyFlags,
                                                               isEntity, drawingVersion, maintenanceVersion);
}

OdDbObjectPtr odDbNewProxyFor(OdRxClass* realClass, OdInt32 storedVersion) {
  // Stricter than createFor, which accepts a null class for a proxy record: here the class is
  // needed to choose the kind of proxy.
  if (!realClass) throw OdError(eInvalidInput);
  const OdRxClass* entity = OdDbEntity::desc();
  // For a stored descriptor the answer comes from its entity flag. While the entity root is not
  // registered, every class gets a plain proxy object.
  if (entity && realClass->isDerivedFromClass(entity)) return OdDbProxyEntity::createFor(realClass, storedVersion);
  return OdDbProxyObject::createFor(realClass, storedVersion);
}

// The extension comes last because it is attached to the proxy entity's descriptor, which rxInit
// has to set up first.
void odDbRegisterProxyClasses() {
  OdProxyClass::rxInit();
  OdDbProxyObject::rxInit();
  OdDbProxyEntity::rxInit();
  odDbRegisterGrDataExtension(OdDbProxyEntity::desc());
}

// Runs in the reverse order of registration, so the extension is taken off while the proxy
// entity's descriptor is still there to be passed.
void odDbUnregisterProxyClasses() {
  odDbUnregisterGrDataExtension(OdDbProxyEntity::desc());
  OdDbProxyEntity::rxUninit();
  OdDbProxyObject::rxUninit();
  OdProxyClass::rxUninit();
}
