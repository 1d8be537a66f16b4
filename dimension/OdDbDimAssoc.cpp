// DimAssoc objects and their object-snap point references: records, audit and the conversion
// before saving to older files.

#include "dimension/OdDbDimAssoc.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbEvalWatcherPE.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "dimension/OdDbDimension.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Holds the state the filing, audit and save methods share. A null slot in m_pointRefs means that
// point has no reference, and no mask is stored beside the slots: associationMask derives it, so
// the two cannot disagree.
class OdDbDimAssocImpl : public OdDbObjectImpl {
 public:
  static OdDbDimAssocImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbDimAssocImpl*>(OdDbObjectImpl::getImpl(object));
  }
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // R12 and older know no associativity; with "SAVEROUNDTRIP" off neither do R2000 and older;
  // otherwise R13 and R14 get a proxy holding the object's data.
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    if (!object) return;
    // Versions up to R12 are dropped whatever the setting. For later ones up to R2000 the setting
    // decides, and anything newer goes on to the general conversion below.
    if (version <= OdDb::kDwgVersionR12 || (version <= OdDb::kDwgVersionR2000 && !odDbSaveRoundTripOn(object))) {
      // Erasing changes the object, so it is opened for write first.
      object->upgradeToWrite();
      object->setErasedState(true);
      return;
    }
    odDbDowngradeNewerObjectForSave(object, format, version, true);
  }

  OdDbObjectId m_dimensionId;
  OdUInt8 m_assocKind = 1;
  bool m_assocFlag = false;
  OdDbOsnapPointRefPtr m_pointRefs[4];
};

// The creator is null because the class is abstract; instances come from a derived class that has
// one.
ODRX_DEFINE_MEMBERS(OdDbPointRef, OdRxObject, OD_T("OdDbPointRef"), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {

// Declared ahead because the registration macro below needs its address before the definition
// appears.
OdRxObjectPtr newOsnapPointRef();

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbOsnapPointRef, OdDbPointRef, OD_T("OdDbOsnapPointRef"), newOsnapPointRef, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbDimAssoc, OdDbObject, OD_T("AcDbDimAssoc"), OdDbDimAssoc::newPairedObject, 19, 0, 0,
                    OD_T("DIMASSOC"),
                    OD_T("\"AcDbDimAssoc|Product Desc:     AcDim ARX App For Dimension|Company:          "
                         "Autodesk, Inc.|WEB Address:      https://rastova.invalid\""),
                    128)

namespace {

using AssocImpl = OdDbDimAssocImpl;

// kOdAdopt hands the new object's first reference to the smart pointer. Adding another instead
// would keep the object alive for good.
OdRxObjectPtr newOsnapPointRef() { return OdRxObjectPtr(new OdRxObjectImpl<OdDbOsnapPointRef>(), kOdAdopt); }

const OdChar* const kPointRefName = OD_T("AcDbOsnapPointRef");

// Chains of point references from files end at this depth.
constexpr int kMaxChain = 64;

// Each list is preceded by its count, since a DWG record has no group codes to show where a list
// ends. The order here must stay the same as in readSubentDwg.
void writeSubentDwg(OdDbDwgFiler* filer, const OsnapSubentRef& ref) {
  filer->writeInt32(static_cast<OdInt32>(ref.path.size()));
  for (const OdDbObjectId& id : ref.path) filer->writeSoftPointerRef(id);
  filer->writeInt32(ref.subentType);
  filer->writeInt32(ref.marker);
  filer->writeInt32(static_cast<OdInt32>(ref.handles.size()));
  for (const OdObjectHandle& handle : ref.handles) {
    // Sixteen hexadecimal digits of a 64-bit handle and the terminating null.
    OdChar text[17];
    handle.toHexChars(text);
    filer->writeString(OdString(text));
  }
}

// Both lists are emptied before they are filled, so reading into a reference that already holds
// data replaces it. The counts come from the file: the memory reserved up front goes through
// cappedReserve, while the loops still run to the full count.
void readSubentDwg(OdDbDwgFiler* filer, OsnapSubentRef& ref) {
  ref.path.clear();
  const OdUInt32 ids = filed::readDwgItemCount(filer, 2);
  ref.path.reserve(filed::cappedReserve(ids));
  for (OdUInt32 i = 0; i < ids; ++i) ref.path.append(filer->readSoftPointerRef());
  ref.subentType = filer->readInt32();
  ref.marker = filer->readInt32();
  ref.handles.clear();
  const OdUInt32 handles = filed::readDwgItemCount(filer, 2);
  ref.handles.reserve(filed::cappedReserve(handles));
  for (OdUInt32 i = 0; i < handles; ++i) ref.handles.append(OdObjectHandle::fromHexText(filer->readString().c_str()));
}

// The offset keeps the two objects of a snap apart in one flat run of groups. With 0 the main
// object uses 331, 73, 91 and 301; with 1 the second object uses 332, 74, 92 and 302. No counts
// are written, because the reader appends one entry for each 331 or 301 it meets.
void writeSubentDxf(OdDbDxfFiler* filer, const OsnapSubentRef& ref, int offset) {
  for (const OdDbObjectId& id : ref.path) filer->writeObjectId(331 + offset, id);
  filer->writeInt16(73 + offset, static_cast<OdInt16>(ref.subentType));
  filer->writeInt32(91 + offset, ref.marker);
  for (const OdObjectHandle& handle : ref.handles) {
    OdChar text[17];
    handle.toHexChars(text);
    filer->writeString(301 + offset, OdString(text));
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Point references.

OdDbOsnapPointRefPtr OdDbOsnapPointRef::createObject() {
  // Without a registered class there is no descriptor to create through, so this is tested before
  // desc() is used.
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  // The descriptor's creator returns a general object pointer, so the kind is checked before the
  // result is handed out as a point reference. A null result ends in the same error.
  OdDbOsnapPointRef* reference = dynamic_cast<OdDbOsnapPointRef*>(made.get());
  if (!reference) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return OdDbOsnapPointRefPtr(reference);
}

// Walks the chain in a loop, one record per reference. The closing flag tells the reader whether
// another record follows, and at the depth bound it is written as false even if the chain goes on.
// A chain of 70 is filed as 64 records, the last at depth 63 with false, so the reader never waits
// for a record that was not written.
void OdDbOsnapPointRef::writeDwgFields(OdDbDwgFiler* filer) const {
  int depth = 0;
  for (const OdDbOsnapPointRef* ref = this; ref && depth < kMaxChain; ref = ref->m_lastPointRef.get(), ++depth) {
    filer->writeString(OdString(kPointRefName));
    filer->writeUInt8(static_cast<OdUInt8>(ref->m_osnapType));
    writeSubentDwg(filer, ref->m_mainRef);
    filer->writeDouble(ref->m_geomParam);
    filer->writePoint3d(ref->m_osnapPoint);
    // The second object is present for intersection snaps alone. The reader makes the same test,
    // which works because the snap type is filed before it.
    if (ref->hasIntersection()) writeSubentDwg(filer, ref->m_intersectRef);
    filer->writeBool(!ref->m_lastPointRef.isNull() && depth + 1 < kMaxChain);
  }
}

OdResult OdDbOsnapPointRef::readDwgFields(OdDbDwgFiler* filer) { return readDwgChain(filer, 0); }

// Reads records until one says that none follows. The first is at depth 0 and each further one
// raises the depth, so 64 references are accepted and a flag announcing a 65th throws. This is the
// same bound the writer keeps.
OdResult OdDbOsnapPointRef::readDwgChain(OdDbDwgFiler* filer, int depth) {
  OdDbOsnapPointRef* ref = this;
  for (;;) {
    // The class name is read just to move past it; its text decides nothing here.
    filer->readString();
    ref->m_osnapType = filer->readUInt8();
    readSubentDwg(filer, ref->m_mainRef);
    ref->m_geomParam = filer->readDouble();
    ref->m_osnapPoint = filer->readPoint3d();
    if (ref->hasIntersection()) readSubentDwg(filer, ref->m_intersectRef);
    if (!filer->readBool()) return eOk;
    if (++depth >= kMaxChain) throw OdError(eObjectImproperlyRead);
    OdDbOsnapPointRefPtr next = createObject();
    // The new reference is tied into the chain before the loop moves on. The local smart pointer
    // ends with this pass, and from then on m_lastPointRef is what keeps the object behind the raw
    // pointer alive.
    ref->m_lastPointRef = next;
    ref = next.get();
  }
}

// Same walk and bound as the DWG form, with group 75 as the flag for a following reference. Group
// 1 must come first for each reference, since OdDbDimAssoc::readDxfFields starts a new one there.
void OdDbOsnapPointRef::writeDxfFields(OdDbDxfFiler* filer) const {
  int depth = 0;
  for (const OdDbOsnapPointRef* ref = this; ref && depth < kMaxChain; ref = ref->m_lastPointRef.get(), ++depth) {
    filer->writeString(1, OdString(kPointRefName));
    filer->writeInt16(72, static_cast<OdInt16>(ref->m_osnapType));
    writeSubentDxf(filer, ref->m_mainRef, 0);
    filer->writeDouble(40, ref->m_geomParam);
    filer->writePoint3d(10, ref->m_osnapPoint);
    if (ref->hasIntersection()) writeSubentDxf(filer, ref->m_intersectRef, 1);
    filer->writeInt16(75, !ref->m_lastPointRef.isNull() && depth + 1 < kMaxChain ? 1 : 0);
  }
}

// ---------------------------------------------------------------------------------------------
// DimAssoc.

OdDbDimAssoc::OdDbDimAssoc(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbDimAssoc::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbDimAssoc, AssocImpl>::allocatePairedObject(), kOdAdopt);
}

OdSmartPtr<OdDbDimAssoc> OdDbDimAssoc::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDbDimAssoc>(OdObjectWithImpl<OdDbDimAssoc, AssocImpl>::allocatePairedObject(), kOdAdopt);
}

void OdDbDimAssoc::assignDimensionId(const OdDbObjectId& id) {
  requireWritable();
  AssocImpl::getImpl(this)->m_dimensionId = id;
}
// The pointer is lent, not handed over: it stays valid as long as the slot or another smart
// pointer holds the reference.
OdDbOsnapPointRef* OdDbDimAssoc::fetchPointRef(int index) const {
  const AssocImpl* impl = static_cast<const AssocImpl*>(requireReadable());
  if (index < 0 || index > 3) throw OdError_InvalidIndex();
  return impl->m_pointRefs[index].get();
}
// A null reference empties the slot, and its bit then drops out of associationMask.
void OdDbDimAssoc::assignPointRef(int index, OdDbOsnapPointRef* reference) {
  requireWritable();
  if (index < 0 || index > 3) throw OdError_InvalidIndex();
  AssocImpl::getImpl(this)->m_pointRefs[index] = reference;
}
// With slots 1 and 3 filled the result is 2 + 8 = 10; with no references it is 0.
OdInt32 OdDbDimAssoc::associationMask() const {
  const AssocImpl* impl = static_cast<const AssocImpl*>(requireReadable());
  OdInt32 mask = 0;
  for (int i = 0; i < 4; ++i)
    if (!impl->m_pointRefs[i].isNull()) mask |= 1 << i;
  return mask;
}

OdResult OdDbDimAssoc::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable(false, false);
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  AssocImpl* impl = AssocImpl::getImpl(this);
  // The mask tells which point records follow. It is used for this read and not kept, since it can
  // be derived from the slots afterwards.
  const OdInt32 mask = filer->readInt32();
  impl->m_assocFlag = filer->readBool();
  impl->m_assocKind = filer->readUInt8();
  impl->m_dimensionId = filer->readSoftPointerRef();
  for (int i = 0; i < 4; ++i) {
    // Emptied first, so a slot whose bit is clear does not keep a reference from before the read.
    // A mask of 5 reads records into slots 0 and 2 and leaves 1 and 3 null.
    impl->m_pointRefs[i] = OdDbOsnapPointRefPtr();
    if (!(mask & (1 << i))) continue;
    OdDbOsnapPointRefPtr ref = OdDbOsnapPointRef::createObject();
    const OdResult read = ref->readDwgFields(filer);
    if (read != eOk) return read;
    // The slot is filled after its record has been read, so a failed read leaves it empty.
    impl->m_pointRefs[i] = ref;
  }
  return eOk;
}

// The mask goes out ahead of the points and the points follow in slot order, which is how
// readDwgFields matches records to bits.
void OdDbDimAssoc::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const AssocImpl* impl = AssocImpl::getImpl(this);
  filer->writeInt32(associationMask());
  filer->writeBool(impl->m_assocFlag);
  filer->writeUInt8(impl->m_assocKind);
  filer->writeSoftPointerRef(impl->m_dimensionId);
  for (const OdDbOsnapPointRefPtr& ref : impl->m_pointRefs)
    if (!ref.isNull()) ref->writeDwgFields(filer);
}

// All point references arrive in one flat run of groups. Group 1 opens a reference, and the groups
// after it go to current until the next group 1. The mask in group 90 has to come before the first
// point, because it decides which slot a point takes.
OdResult OdDbDimAssoc::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable(false, false);
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the marker nothing is read and the members stay as they were, which does not count as
  // an error.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbDimAssoc")))) return eOk;
  AssocImpl* impl = AssocImpl::getImpl(this);
  OdInt32 mask = 0;
  int last = -1;
  int chained = 0;
  OdDbOsnapPointRef* current = nullptr;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 70: impl->m_assocFlag = filer->readInt16() != 0; continue;
      case 71: impl->m_assocKind = static_cast<OdUInt8>(filer->readInt16() & 0xFF); continue;
      case 90: mask = filer->readInt32(); continue;
      case 330: impl->m_dimensionId = filer->readObjectId(); continue;
      case 1: {
        if (filer->readString() != OdString(kPointRefName)) return eInvalidInput;
        // When a group 75 has attached a further reference, this name opens that one and not a new
        // slot.
        if (current && current->lastPointRef()) {
          current = current->lastPointRef();
          continue;
        }
        // Finds the next slot whose bit is set. With mask 10 the first name fills slot 1 and the
        // second slot 3; a third reaches 4 and is refused. A name that arrives before the mask is
        // refused too, as no bit is set yet.
        int next = last + 1;
        while (next < 4 && !(mask & (1 << next))) ++next;
        if (next >= 4) return eInvalidInput;
        impl->m_pointRefs[next] = OdDbOsnapPointRef::createObject();
        current = impl->m_pointRefs[next].get();
        last = next;
        // The chain length is counted for each slot separately.
        chained = 0;
        continue;
      }
      default: break;
    }
    // Any group other than those handled above belongs to a point, so one that comes before the
    // first name makes the input invalid.
    if (!current) return eInvalidInput;
    switch (code) {
      case 10: current->m_osnapPoint = filer->readPoint3d(); break;
      case 40: current->m_geomParam = filer->readDouble(); break;
      case 72: current->m_osnapType = filer->readInt16(); break;
      case 73: current->m_mainRef.subentType = filer->readInt16(); break;
      case 74: current->m_intersectRef.subentType = filer->readInt16(); break;
      case 91: current->m_mainRef.marker = filer->readInt32(); break;
      case 92: current->m_intersectRef.marker = filer->readInt32(); break;
      case 301: current->m_mainRef.handles.append(OdObjectHandle::fromHexText(filer->readString().c_str())); break;
      case 302: current->m_intersectRef.handles.append(OdObjectHandle::fromHexText(filer->readString().c_str())); break;
      case 331: current->m_mainRef.path.append(filer->readObjectId()); break;
      case 332: current->m_intersectRef.path.append(filer->readObjectId()); break;
      case 75:
        if (filer->readInt16() != 0) {
          // 63 further references are allowed after the first, 64 in all, as in the DWG form.
          if (++chained >= kMaxChain) return eInvalidInput;
          // The new reference is attached but does not become current yet. That happens at its own
          // group 1, so groups still to come for the present reference are not misplaced.
          current->assignLastPointRef(OdDbOsnapPointRef::createObject().get());
        }
        break;
      default: break;
    }
  }
  return eOk;
}

void OdDbDimAssoc::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const AssocImpl* impl = AssocImpl::getImpl(this);
  filer->writeString(100, OdString(OD_T("AcDbDimAssoc")));
  filer->writeObjectId(330, impl->m_dimensionId);
  // Must precede the points, since the reader picks their slots from this mask.
  filer->writeInt32(90, associationMask());
  filer->writeInt16(70, impl->m_assocFlag ? 1 : 0);
  filer->writeInt16(71, impl->m_assocKind);
  for (const OdDbOsnapPointRefPtr& ref : impl->m_pointRefs)
    if (!ref.isNull()) ref->writeDxfFields(filer);
}

// Notices count only outside a load and the database's own conversions; undo playing back the
// notifier (or, for an open for modify, the DimAssoc itself) tells nothing new.
namespace {

// A null result tells the hooks to pass nothing on. The second argument is the object whose undo
// silences the notice; null, as notificationHookA gives, leaves that test out.
OdDbEvalWatcherPEPtr dimAssocWatcherFor(const OdDbDimAssoc* assoc, const OdDbObject* undone) {
  assoc->requireOpenState();
  OdDbDatabase* db = OdDbObjectImpl::getImpl(assoc)->m_pDatabase;
  if (db && (db->isBeingLoaded() || OdDbDatabase::isImplFlagSet(db))) return OdDbEvalWatcherPEPtr();
  if (undone && undone->changedByUndo()) return OdDbEvalWatcherPEPtr();
  return OdDbEvalWatcherPE::forObject(assoc);
}

}  // namespace

// The copied and opened-for-modify notices carry no value of their own: the watcher is given 0.
void OdDbDimAssoc::notificationHookA(const OdDbObject* object, const OdDbObject*) {
  if (OdDbEvalWatcherPEPtr watcher = dimAssocWatcherFor(this, nullptr); !watcher.isNull())
    watcher->thirdNotice(this, object, 0);
}

void OdDbDimAssoc::notificationHookB(const OdDbObject* object, bool erased) {
  if (OdDbEvalWatcherPEPtr watcher = dimAssocWatcherFor(this, object); !watcher.isNull())
    watcher->fourthNotice(this, object, erased);
}

void OdDbDimAssoc::notificationHookD(const OdDbObject*) {
  // The DimAssoc is itself the object being opened here, so it is passed as the one to test for
  // undo.
  if (OdDbEvalWatcherPEPtr watcher = dimAssocWatcherFor(this, this); !watcher.isNull()) watcher->secondNotice(this, 0);
}

void OdDbDimAssoc::notificationHookL(const OdDbObject* object) {
  if (OdDbEvalWatcherPEPtr watcher = dimAssocWatcherFor(this, object); !watcher.isNull())
    watcher->modified(this, object);
}

// A DimAssoc whose dimension is gone, or that names something other than a dimension (itself
// among them), is reported; fixing erases it, so that nothing is left pointing nowhere.
void OdDbDimAssocImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbObjectPtr dimension = m_dimensionId.isNull() ? OdDbObjectPtr() : m_dimensionId.fetchObject(OdDb::kForRead);
  // The id must differ from the DimAssoc's own and lead to an object of the dimension kind. A null
  // id gives a null pointer above and so falls through to the report.
  if (m_dimensionId != m_id && odDbKindCast<OdDbDimension>(dimension.get())) return;
  OdDbObjectPtr self = m_id.fetchObject(OdDb::kForRead);
  // The report names the object, so nothing is reported if it cannot be opened.
  if (self.isNull()) return;
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  auditInfo->reportObjectError(self.get(), host.formatCodeMessage(eMsgDimensionIdLs, describeObjectId(m_dimensionId)),
                               host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgRemoved));
  auditInfo->countFoundErrors(1);
  // A run that does not fix still counts the error as found, but leaves the object alone.
  if (auditInfo->fixErrors()) {
    markStubFlag(true);
    auditInfo->countFixedErrors(1);
  }
}

// Base before derived: OdDbOsnapPointRef names OdDbPointRef as its parent class, so the parent is
// registered first.
void odDbRegisterDimAssocClasses() {
  OdDbPointRef::rxInit();
  OdDbOsnapPointRef::rxInit();
  OdDbDimAssoc::rxInit();
}

// Reverse order, so that a parent class is not removed while a class derived from it is still
// registered.
void odDbUnregisterDimAssocClasses() {
  OdDbDimAssoc::rxUninit();
  OdDbOsnapPointRef::rxUninit();
  OdDbPointRef::rxUninit();
}
