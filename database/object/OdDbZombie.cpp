/*
 * Carries a proxy's real class and kept data through saves to older formats and turns the proxy
 * back into a real object when its class can be made. Before such a save the identity is written
 * as extended data and the proxy becomes a wrapper; after a load the same groups are found, the
 * identity is put back and a restore is tried. The restore copies the common part and the kept
 * body through in-memory filers into a new object, moves the id to it and gives the id back on
 * failure. The class descriptors are shared globals, so registration must come before wrappers are
 * made or looked up.
 */
#include "database/object/OdDbZombie.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseModule.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/proxies/OdDbProxyCopy.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbXrecordDxfFilerProxy.h"
#include "database/filers/OdDwgR21FileSplitStream.h"
#include "database/filers/OdDwgStream.h"
#include "runtime/editor/OdEdCommandContext.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "database/core/OdDbLoadRepair.h"

namespace {

// Written as the 1000 group that starts the round-trip data and matched exactly by findRoundTrip.
// A changed text would no longer be found in drawings saved with the old one.
const OdChar* const kRoundTripText = OD_T("AcadProxyRoundTripData");
const OdChar* const kProxyDataName = OD_T("ACAD_PROXY_DATA");

// Holds the matrix behind OdDbProxyEntityData, which has no data member of its own and reaches it
// through dataImpl.
class OdDbProxyEntityDataImpl : public OdDbObjectImpl {
 public:
  OdGeMatrix3d m_transform;
};

// The cast is unchecked: it relies on newPairedObject pairing the object with this implementation
// class.
OdDbProxyEntityDataImpl* dataImpl(const OdDbProxyEntityData* object) {
  return static_cast<OdDbProxyEntityDataImpl*>(OdDbObjectImpl::getImpl(object));
}

// Filled by odDbRegisterZombieClasses and set back to null by odDbUnregisterZombieClasses; the
// accessors below hand out the current value, null included.
OdRxClass* g_entityWrapper = nullptr;
OdRxClass* g_objectWrapper = nullptr;
OdRxClass* g_zombieEntity = nullptr;
OdRxClass* g_zombieObject = nullptr;
OdRxClass* g_commandContext = nullptr;

// An instance of a wrapper class is an ordinary proxy with the wrapper flag and class set in its
// block; there is no separate C++ type for it.
OdRxObjectPtr makeWrapper(bool entity) {
  OdDbObjectPtr proxy = entity ? newProxyEntity() : newProxyObject();
  odProxyTurnIntoWrapper(odDbProxyStuffOf(proxy.get()));
  return OdRxObjectPtr(proxy.heldObject());
}

// Unlike makeWrapper this sets only the zombie flag and leaves the block's real class as the new
// proxy has it.
OdRxObjectPtr makeZombie(bool entity) {
  OdDbObjectPtr proxy = entity ? newProxyEntity() : newProxyObject();
  odDbProxyStuffOf(proxy.get())->m_isDxfZombie = 1;
  return OdRxObjectPtr(proxy.heldObject());
}

OdRxObjectPtr constructEntityWrapper() { return makeWrapper(true); }
OdRxObjectPtr constructObjectWrapper() { return makeWrapper(false); }
OdRxObjectPtr constructZombieEntity() { return makeZombie(true); }
OdRxObjectPtr constructZombieObject() { return makeZombie(false); }

// The slot is checked before it is written, so a second registration is stopped before it can
// overwrite the descriptor held there.
void registerOnce(OdRxClass*& slot, const OdChar* name, OdRxClass* parent, OdPseudoConstructorType constructor,
                  int version, int maintenance, const OdChar* dxfName, const OdChar* appName) {
  rxInitCheck(slot);
  slot = createClassDescriptor(name, parent, constructor, version, maintenance, 0, dxfName, appName, 0);
}

// Clearing the slot last lets the accessors answer null again and lets registerOnce fill the same
// slot later.
void retire(OdRxClass*& slot) {
  rxUninitCheck(slot);
  retireClassDescriptor(slot);
  slot = nullptr;
}

// Checks the instance as well as the class: a class may be registered and still make something
// else. Objects of derived classes are accepted.
OdDbObjectPtr newThroughClass(OdRxClass* cls) {
  if (!cls) throw OdError(eNotInitializedYet);
  OdDbObjectPtr made = OdDbObjectPtr::cast(cls->createInstance().get());
  if (made.isNull() || !made->classDescriptor()->isDerivedFromClass(cls)) throw OdError(eNotThatKindOfClass);
  return made;
}

// Compares the descriptors for identity, so an object of a class merely derived from one of the
// two proxy classes does not count.
bool isProxyClassObject(const OdDbObject* object) {
  return object &&
         (object->classDescriptor() == OdDbProxyObject::desc() || object->classDescriptor() == OdDbProxyEntity::desc());
}

OdDbDatabase* zombieDatabaseOf(const OdDbObject* object) { return object ? object->residentDatabase() : nullptr; }

// The round-trip groups of the "ACAD" extended data: the 1000 item that starts them, or null.
OdResBuf* findRoundTrip(OdResBuf* chain, OdResBuf** before) {
  OdResBuf* previous = nullptr;
  bool inAcad = false;
  for (OdResBuf* item = chain; item; previous = item, item = item->next().get()) {
    // A 1001 item names the application that owns the items up to the next 1001, so the marker
    // text counts only inside the "ACAD" group. The continue still runs the loop's step, which
    // makes the 1001 item the previous one for the item behind it.
    if (item->typeCode() == 1001) {
      inAcad = item->stringValue() == OdString(OD_T("ACAD"));
      continue;
    }
    if (inAcad && item->typeCode() == 1000 && item->stringValue() == OdString(kRoundTripText)) {
      if (before) *before = previous;
      return item;
    }
  }
  return nullptr;
}

// With an audit running, the failure goes to its report and counts as fixed only when the audit is
// fixing errors; otherwise the host shows a warning.
void reportRestoreFailure(OdDbObject* proxy, OdDbFilerController* controller, const OdString& className,
                          bool removing) {
  OdDbHostAppServices& host = hostServicesFor(zombieDatabaseOf(proxy));
  const OdString text = host.formatCodeMessage(eMsgCanTRestoreLsFromProxy, className);
  // Removed, the object is left out; skipped, it stays the proxy it was read as.
  if (removing) odDbNoteObjectRepair(zombieDatabaseOf(proxy), proxy, kRecordLeftOutUnread, text);
  OdDbAuditInfo* audit = controller ? controller->currentAuditInfo() : nullptr;
  if (audit) {
    audit->reportObjectError(proxy, text, host.formatCodeMessage(eMsgInvalid),
                             host.formatCodeMessage(removing ? eMsgRemoved : eMsgSkip));
    audit->countFoundErrors(1);
    if (audit->fixErrors()) audit->countFixedErrors(1);
  } else {
    host.warnObject(text);
  }
}

// Decides what a failed restore does to the proxy: true for classes with a nonzero type in the
// module's class map and for the two classes matched by name, whose objects are then erased.
// Objects of other classes stay proxies.
bool removesOnFailure(const OdRxClass* cls) {
  if (!cls) return false;
  if (OdDwgModule* module = currentDatabaseModule())
    if (module->classMap().typeOfEntry(cls) != 0) return true;
  const OdString name = cls->className();
  return name == OdString(OD_T("AcDbScale")) || name == OdString(OD_T("AcDbMaterial"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The kept transform

ODRX_DEFINE_MEMBERS(OdDbProxyEntityData, OdDbObject, OD_T("AcDbProxyEntityData"), OdDbProxyEntityData::newPairedObject,
                    23, 0, 0, OD_T("ACDB_PROXY_ENTITY_DATA"), OD_T("AutoCAD 2000"), 128)

OdDbProxyEntityData::OdDbProxyEntityData(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbProxyEntityData::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbProxyEntityData, OdDbProxyEntityDataImpl>::allocatePairedObject(),
                       kOdAdopt);
}

// Goes through the registered descriptor, so it throws when the class is not registered and when
// the descriptor makes an object of another kind.
OdDbProxyEntityDataPtr OdDbProxyEntityData::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdDbProxyEntityDataPtr data = OdDbProxyEntityDataPtr::cast(desc()->createInstance().get());
  if (data.isNull()) throw OdError(eNotThatKindOfClass);
  return data;
}

OdGeMatrix3d OdDbProxyEntityData::storedTransform() const {
  requireReadable();
  return dataImpl(this)->m_transform;
}

void OdDbProxyEntityData::setStoredTransform(const OdGeMatrix3d& transform) {
  requireWritable();
  dataImpl(this)->m_transform = transform;
}

OdResult OdDbProxyEntityData::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  OdGeMatrix3d& m = dataImpl(this)->m_transform;
  // The matrix is stored row by row: k = 7 gives row 7 / 4 = 1 and column 7 % 4 = 3.
  // writeDwgFields uses the same order, and the two must change together.
  for (int k = 0; k < 16; ++k) m(k / 4, k % 4) = filer->readDouble();
  return eOk;
}

void OdDbProxyEntityData::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const OdGeMatrix3d& m = dataImpl(this)->m_transform;
  for (int k = 0; k < 16; ++k) filer->writeDouble(m(k / 4, k % 4));
}

OdResult OdDbProxyEntityData::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the call still succeeds and the matrix keeps the value it had.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbProxyEntityData")))) return eOk;
  OdGeMatrix3d& m = dataImpl(this)->m_transform;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // Groups 41 to 56 carry the sixteen cells and other codes are skipped. Group 50 gives k = 9,
    // which is row 2, column 1. A cell whose group does not come keeps its old value.
    if (code < 41 || code > 56) continue;
    const int k = code - 41;
    // DXF groups from 50 on are angle groups, so the cells from k = 9 go through the angle calls
    // although they are plain matrix values. The writer splits at the same code, so that what one
    // call does to the number the other takes back.
    m(k / 4, k % 4) = code <= 49 ? filer->readDouble() : filer->readAngle();
  }
  return eOk;
}

void OdDbProxyEntityData::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbProxyEntityData")));
  const OdGeMatrix3d& m = dataImpl(this)->m_transform;
  for (int k = 0; k < 16; ++k) {
    if (41 + k <= 49)
      filer->writeDouble(41 + k, m(k / 4, k % 4));
    else
      filer->writeAngle(41 + k, m(k / 4, k % 4));
  }
}

// ---------------------------------------------------------------------------------------------
// Classes and new proxies

OdRxClass* odDbProxyEntityWrapperClass() { return g_entityWrapper; }
OdRxClass* odDbProxyObjectWrapperClass() { return g_objectWrapper; }
OdRxClass* odDbDxfZombieEntityClass() { return g_zombieEntity; }
OdRxClass* odDbDxfZombieObjectClass() { return g_zombieObject; }

OdProxyStuff* odDbProxyStuffOf(const OdDbObject* object) {
  if (!object) return nullptr;
  // Only the proxies' implementations carry the block: every other object is answered without the
  // two interface queries (each object a DXF load reads asks once).
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object);
  if (!impl || !impl->proxyStuffPart()) return nullptr;
  // The const is dropped only for the casts; the block comes back writable even for a const
  // object.
  OdDbObject* plain = const_cast<OdDbObject*>(object);
  // The casts take a reference of their own; the caller's object keeps the block alive.
  if (OdDbProxyEntity::desc())
    if (OdDbProxyEntityPtr entity = OdDbProxyEntityPtr::cast(plain)) return entity->proxyStuff();
  if (OdDbProxyObject::desc())
    if (OdDbProxyObjectPtr proxy = OdDbProxyObjectPtr::cast(plain)) return proxy->proxyStuff();
  return nullptr;
}

OdDbObjectPtr newProxyObject() { return newThroughClass(OdDbProxyObject::desc()); }
OdDbObjectPtr newProxyEntity() { return newThroughClass(OdDbProxyEntity::desc()); }

// Overwrites the block's real class. A caller that still needs the former class must take its
// number or pointer first, as odProxyPrepareForOlderSave does.
void odProxyTurnIntoWrapper(OdProxyStuff* block) {
  if (!block) throw OdError(eNullObjectPointer);
  block->m_isWrapper = 1;
  block->m_realClass = block->entityPart() ? g_entityWrapper : g_objectWrapper;
}

// ---------------------------------------------------------------------------------------------
// Round trips through older files

void odProxyPrepareForOlderSave(OdDbObject* proxy, int format, int targetVersion) {
  OdProxyStuff* block = odDbProxyStuffOf(proxy);
  if (!block) return;
  // The low 16 bits are the version to compare with; the whole word is what goes into the extended
  // data, so the upper bits survive the trip.
  const OdInt32 stored = block->m_storedVersion & 0xFFFF;
  if (targetVersion < stored && targetVersion <= OdDb::kDwgVersionR14) {
    OdDbDatabase* database = zombieDatabaseOf(proxy);
    // Has to run before odProxyTurnIntoWrapper replaces the real class, or the wrapper's number
    // would be kept in place of the original one. A class without a number is written as 0.
    OdInt32 number = OdProxyStuff::classNumberOf(database, block->m_realClass.heldObject());
    if (number < 0) number = 0;
    OdResBufPtr chain = proxy->xDataFor(OdString(OD_T("ACAD")));
    if (chain.isNull()) chain = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
    // The new groups go behind whatever the application already keeps: 1000 marker, 1071 class
    // number, 1071 version word, 1070 data format. odProxyFinishAfterLoad expects exactly this
    // order and these types.
    OdResBufPtr last = OdResBuf::lastInChain(chain.get());
    last = last->linkNext(OdResBuf::newWithString(1000, OdString(kRoundTripText)).get());
    last = last->linkNext(OdResBuf::newWithInt32(1071, number & 0xFFFF).get());
    last = last->linkNext(OdResBuf::newWithInt32(1071, block->m_storedVersion).get());
    last->linkNext(OdResBuf::newWithInt16(1070, block->m_dataIsDxf ? 1 : 0).get());
    proxy->replaceXData(chain.get());
    odProxyTurnIntoWrapper(block);
    // The drawing's class list must name the wrapper class for the save.
    if (database && block->m_realClass) {
      OdRxDictionary* classes = OdDbDatabaseImpl::getImpl(database)->classDictionary();
      if (classes && !classes->hasKey(block->m_realClass->className()))
        classes->storeByKey(block->m_realClass->className(), block->m_realClass.heldObject());
    }
  }
  // Owned objects are prepared with their owner.
  for (const OdProxyReference& reference : block->m_references) {
    // Only owning references are followed; the targets of other references belong to someone else.
    // A null or unopenable id is passed over and the remaining ones are still prepared.
    if (reference.kind != OdDb::kSoftOwnerRef && reference.kind != OdDb::kHardOwnerRef) continue;
    OdDbObjectPtr owned;
    if (reference.id.isNull() || reference.id.openObject(owned, OdDb::kForWrite) != eOk || owned.isNull()) continue;
    OdDbObjectImpl::getImpl(owned.get())->downgradeForSave(owned.get(), format, targetVersion);
  }
}

OdResult odProxyFinishAfterLoad(OdDbObject* proxy, int format, int loadedVersion, OdDbFilerController* controller) {
  OdProxyStuff* block = odDbProxyStuffOf(proxy);
  if (!block) return eOk;
  // The restore waits until the end because it can take the id away from the proxy, while the
  // steps in between still work on the proxy and its block.
  bool restoreDue = false;
  if (block->m_isWrapper || block->m_isDxfZombie) {
    OdResBufPtr chain = proxy->xDataFor(OdString(OD_T("ACAD")));
    OdResBuf* before = nullptr;
    OdResBuf* marker = findRoundTrip(chain.get(), &before);
    // Each step passes a null on, so a chain that ends early gives a null flag. A flag that is
    // present therefore proves that the two items before it are present too.
    const OdResBufPtr number = marker ? marker->next() : OdResBufPtr();
    const OdResBufPtr version = number.isNull() ? OdResBufPtr() : number->next();
    const OdResBufPtr flag = version.isNull() ? OdResBufPtr() : version->next();
    if (flag && number->typeCode() == 1071 && version->typeCode() == 1071 && flag->typeCode() == 1070) {
      OdRxClass* real = OdProxyStuff::classOfNumber(zombieDatabaseOf(proxy), number->int32Value());
      // When the drawing has no class for the number, the proxy stays a wrapper or zombie and
      // keeps its groups, so the identity is not lost.
      if (real) {
        block->m_realClass = real;
        block->m_storedVersion = version->int32Value();
        block->m_dataIsDxf = flag->int16Value() != 0 ? 1 : 0;
        block->m_isWrapper = 0;
        block->m_isDxfZombie = 0;
        // The four groups leave the chain; an application group left empty goes with them.
        OdResBufPtr rest = flag->next();
        // The item before the marker exists whenever a marker was found, because findRoundTrip
        // accepts none until it has passed a 1001 item.
        before->linkNext(rest.get());
        proxy->replaceXData(chain.get());
        restoreDue = true;
      }
    }
  }
  // Newer data read from an older file carries its strings inside the data bits.
  if ((block->m_storedVersion & 0xFFFF) > OdDb::kDwgVersionAC701a && loadedVersion <= OdDb::kDwgVersionR14 &&
      block->m_strings.isEmpty() && !block->m_dataIsDxf) {
    // This must follow the round-trip step, which may just have put back the stored version and
    // the data format that the condition tests.
    try {
      splitStringStream(block->m_data, block->m_dataBits, block->m_strings, block->m_stringBits);
    } catch (const OdError&) {
      // The proxy stays loaded with its data as it came.
      OdDbHostAppServices& host = hostServicesFor(zombieDatabaseOf(proxy));
      const OdString text = host.formatCodeMessage(eMsgProxyObjectOfAC21VersionUsesUnexpectedFormatOfBi);
      OdDbAuditInfo* audit = controller ? controller->currentAuditInfo() : nullptr;
      if (audit) {
        audit->reportObjectError(proxy, text, host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgSkip));
        audit->countFoundErrors(1);
        audit->countFixedErrors(1);
      } else {
        host.warnObject(text);
      }
    }
  }
  // Owned objects finish with their owner when no load is running.
  if (!controller) {
    for (const OdProxyReference& reference : block->m_references) {
      if (reference.kind != OdDb::kSoftOwnerRef && reference.kind != OdDb::kHardOwnerRef) continue;
      OdDbObjectPtr owned;
      if (reference.id.isNull() || reference.id.openObject(owned, OdDb::kForWrite) != eOk || owned.isNull()) continue;
      owned->notifyStubOnce(format, loadedVersion, nullptr);
    }
  }
  if (!restoreDue) return eOk;
  // Taken before the restore, because a restored object takes the id over and the proxy no longer
  // has it.
  const OdDbObjectId id = proxy->ownId();
  const OdResult restored = restoreFromProxy(proxy, controller);
  // The real object now under the id finishes its own load.
  OdDbIdStub* stub = id.stub();
  // eOk alone does not mean restored. If the stub still points to the proxy, it was left as it is
  // and there is no new object to finish.
  if (restored != eOk || !stub || stub->object() == static_cast<OdRxObject*>(proxy)) return restored;
  // The flag sits on the stub, which the new object has taken over from the proxy, so it is
  // cleared before the new object gets its own after-load call.
  stub->setFlags(OdDbIdStub::kUpgraded, false);
  OdDbObjectPtr object;
  if (id.openObject(object, OdDb::kForWrite) == eOk && object) object->notifyStubOnce(format, loadedVersion, nullptr);
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Restoring

OdResult restoreFromProxy(OdDbObject* proxy, OdDbFilerController* controller) {
  // The early returns below answer eOk and leave the proxy untouched; a caller learns whether a
  // restore took place by looking at which object the id now leads to.
  OdProxyStuff* block = odDbProxyStuffOf(proxy);
  if (!block || block->m_realClass.isNull()) return eOk;
  if ((block->m_storedVersion & 0xFFFF) >= 32) return eOk;
  // Data kept from an R12 or older file is that file's own record body, which no reader of the
  // class takes: the proxy stays. (A record that names no version, 0, is of the file it is in.)
  const OdInt32 storedVersion = block->m_storedVersion & 0xFFFF;
  if (!block->m_dataIsDxf && storedVersion >= 1 && storedVersion <= OdDb::kDwgVersionR12) return eOk;
  const OdString className = block->m_realClass->className();
  // A class that makes no object (an abstract one, as the dimension base of old files' proxies)
  // has nothing to restore into: the proxy stays.
  OdRxObjectPtr made;
  try {
    made = createObjectByClassName(className);
  } catch (const OdError&) {
    return eOk;
  }
  if (made.isNull()) return eOk;
  OdDbObjectPtr object = OdDbObjectPtr::cast(made.get());
  // Thrown outside the try block further down, so this one reaches the caller instead of being
  // reported as a failed restore.
  if (object.isNull()) throw OdError(eNotThatKindOfClass);
  if (isProxyClassObject(object.get())) {
    // A wrapper class: nothing to restore into.
    if (OdProxyStuff* other = odDbProxyStuffOf(object.get()))
      if (other->m_isWrapper) block->m_isWrapper = 1;
    return eOk;
  }
  const bool proxyIsEntity = block->entityPart() != nullptr;
  OdDbEntityPtr newEntityPtr = OdDbEntityPtr::cast(object.get());
  OdDbEntity* newEntity = newEntityPtr.get();
  // An entity proxy can only become an entity and an object proxy only a non-entity, since the
  // common part is written and read back by the same base class, OdDbEntity or OdDbObject.
  if (proxyIsEntity != (newEntity != nullptr)) return eOk;
  // The controller may ask restoring to wait until the drawing is read.
  if (controller && controller->restoresWait()) {
    // The proxy is queued only after the checks above, so those that could not be restored anyway
    // are not queued, and before anything has been changed.
    controller->queueProxyForRestore(proxy->ownId());
    return eOk;
  }
  OdDbEntityPtr proxyEntityPtr = proxyIsEntity ? OdDbEntityPtr::cast(proxy) : OdDbEntityPtr();
  OdDbEntity* proxyEntity = proxyEntityPtr.get();
  OdDbDatabase* database = zombieDatabaseOf(proxy);

  // Kept for the failure path, where the proxy may no longer have an id of its own.
  const OdDbObjectId id = proxy->ownId();
  // Copying the common part takes the proxy's links in its block's old entity chain; a proxy that
  // stays must keep them, or the chain, and the entities after it, are lost.
  OdDbEntityImpl* proxyEntityImpl = proxyEntity ? OdDbEntityImpl::getImpl(proxyEntity) : nullptr;
  OdDbObjectId chainPrevious, chainNext;
  const bool chained = proxyEntityImpl && proxyEntityImpl->chainNeighbourIds(chainPrevious, chainNext);
  try {
    if (block->m_dataIsDxf) {
      // The common part through an in-memory copy, then the kept groups through the DXF reader.
      OdStaticRxObject<OdDwgStream> copy;
      copy.openForWriting();
      // The qualified calls go past the proxy's own override, so only the fields of the base class
      // are written and not the proxy's body. The reading side does the same for the new object.
      if (proxyEntity)
        proxyEntity->OdDbEntity::writeDwgFields(&copy);
      else
        proxy->OdDbObject::writeDwgFields(&copy);
      // The position is taken before the buffer is detached; it limits the reading to the bits
      // written, which need not fill the last byte.
      const OdUInt64 bits = copy.bitPosition();
      const OdBinaryData bytes = copy.detachBuffer();
      copy.openForReading(bytes, bits);
      const OdResult common =
          newEntity ? newEntity->OdDbEntity::readDwgFields(&copy) : object->OdDbObject::readDwgFields(&copy);
      if (common != eOk) throw OdError(common);
      OdStaticRxObject<OdProxy2OrigDxfFiler> dxf;
      dxf.openForReading(database, block);
      const OdResult status = object->readDxfFields(&dxf);
      dxf.close();
      if (status != eOk) throw OdError(status);
      // Here the id moves only after the data has been read, while the DWG branch moves it first.
      // The catch block covers both by checking which object holds the id.
      proxy->transferIdentityTo(object.get(), true, true);
    } else {
      // Rebuilds one whole record in memory, with the common part, the kept body bits and then the
      // kept references, and lets the real class read it as if it came from a drawing.
      OdDwgProxyFilerPtr filer = OdDwgProxyFiler::createObject(database, block);
      filer->openForWriting(OdBinaryData(), nullptr);
      if (proxyEntity)
        proxyEntity->OdDbEntity::writeDwgFields(filer.get());
      else
        proxy->OdDbObject::writeDwgFields(filer.get());
      filer->writeBitArray(block->m_data, block->m_dataBits);
      for (const OdProxyReference& reference : block->m_references)
        odProxyWriteReference(filer.get(), reference.kind, reference.id);
      const OdBinaryData bytes = filer->detachBuffer();
      const OdArray<OdProxyReference> references = filer->references();
      // The object takes the id before it reads, so it is already in the database under that id
      // while its reader runs.
      proxy->transferIdentityTo(object.get(), true, true);
      // The limit is in bits and rounded up to whole bytes: 100 bytes give 800 bits, padding
      // included. Strings come from the block's separate string bits, not from the rebuilt record.
      filer->openForReading(bytes, OdUInt64(bytes.size()) * 8, &block->m_strings, block->m_stringBits);
      const OdResult status = object->readDwgFields(filer.get());
      filer->detachBuffer();
      if (status != eOk) throw OdError(status);
    }
    // Runs inside the try block, so an entry of the wrong class under the transform's name is
    // handled like a failed read.
    if (newEntity) applyStoredProxyTransform(object.get());
    return eOk;
  } catch (const OdError&) {
    // Gives the id back only if it had already moved; a DXF read that failed never moved it. An
    // error while moving it back is swallowed so that the links are still put back and the failure
    // is still reported.
    if (proxy->ownId().isNull() && !object->ownId().isNull()) {
      try {
        object->transferIdentityTo(proxy, true, true);
      } catch (const OdError&) {
      }
    }
    if (chained) proxyEntityImpl->setChainNeighbourIds(chainPrevious, chainNext);
    const bool removing = removesOnFailure(block->m_realClass.heldObject());
    reportRestoreFailure(proxy, controller, className, removing);
    if (removing) {
      // If the id could not be given back, the one saved at the start is used, so the erase still
      // reaches the right record.
      OdDbObjectId own = proxy->ownId().isNull() ? id : proxy->ownId();
      if (!own.isNull()) own.markPermanentlyErased();
      return eObjectToBeDeleted;
    }
    return eOk;
  }
}

// Works on restored entities only: proxies, non-entities and objects without an extension
// dictionary return unchanged.
void applyStoredProxyTransform(OdDbObject* object) {
  if (!object || odDbProxyStuffOf(object)) return;
  OdDbEntityPtr entity = OdDbEntityPtr::cast(object);
  if (entity.isNull()) return;
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  if (dictionaryId.isNull()) return;
  OdDbObjectPtr opened;
  if (dictionaryId.openObject(opened, OdDb::kForWrite) != eOk) return;
  OdSmartPtr<OdDbDictionary> dictionary = OdSmartPtr<OdDbDictionary>::cast(opened.get());
  // A missing entry is the normal case and ends quietly; an entry of another class throws below.
  if (dictionary.isNull() || !dictionary->hasName(OdString(kProxyDataName))) return;
  OdDbObjectPtr entry = dictionary->openEntry(OdString(kProxyDataName), OdDb::kForWrite);
  OdDbProxyEntityDataPtr data = OdDbProxyEntityDataPtr::cast(entry.get());
  if (data.isNull()) throw OdError(eNotThatKindOfClass);
  entity->applyTransform(data->storedTransform());
  // The entry is erased and its name removed once the matrix is applied, so a later call finds
  // nothing and cannot move the entity a second time.
  data->setErasedState(true);
  dictionary->removeName(OdString(kProxyDataName));
  // Both pointers refer to the dictionary and are released before the object is asked to drop it.
  dictionary = nullptr;
  opened = nullptr;
  object->dropEmptyExtensionDictionary();
}

// ---------------------------------------------------------------------------------------------

void odDbRegisterZombieClasses() {
  registerOnce(g_entityWrapper, OD_T("AcDbProxyEntityWrapper"), OdDbEntity::desc(), constructEntityWrapper, 23, 49,
               OD_T("ACAD_PROXY_ENTITY_WRAPPER"), OD_T("AutoCAD 2000"));
  registerOnce(g_objectWrapper, OD_T("AcDbProxyObjectWrapper"), OdDbObject::desc(), constructObjectWrapper, 23, 49,
               OD_T("ACAD_PROXY_OBJECT_WRAPPER"), OD_T("AutoCAD 2000"));
  registerOnce(g_zombieEntity, OD_T("AcDbDxfZombieEntity"), OdDbEntity::desc(), constructZombieEntity, 21, 49,
               OD_T("ACAD_ZOMBIE_ENTITY"), OD_T("AutoCAD"));
  registerOnce(g_zombieObject, OD_T("AcDbDxfZombieObject"), OdDbObject::desc(), constructZombieObject, 21, 49,
               OD_T("ACAD_ZOMBIE_OBJECT"), OD_T("AutoCAD"));
  OdDbProxyEntityData::rxInit();
  // Registered without a constructor: the class serves as a descriptor and makes no instances
  // itself.
  registerOnce(g_commandContext, OD_T("OdDbCommandContext"), OdEdCommandContext::desc(), nullptr, 0, 0, OD_T(""),
               OD_T(""));
}

// Retires in the exact reverse of the registration order; keep the two lists mirrored when a class
// is added.
void odDbUnregisterZombieClasses() {
  retire(g_commandContext);
  OdDbProxyEntityData::rxUninit();
  retire(g_zombieObject);
  retire(g_zombieEntity);
  retire(g_objectWrapper);
  retire(g_entityWrapper);
}
