/*
 * Carries the common life of a database object: reference counting, checks of the open state, the
 * write check with its undo records, erasing, the notices sent at close and the replay of undo
 * records. The state these share is a set of flags and marks in the impl behind m_pImpl. A change
 * first passes requireWritable, which raises the modified flags and may start an undo record;
 * closeAfterUse later has firePendingNotifications turn those flags into notices and clear them.
 * Erasing writes the opposite operation as an undo record, and applyUndoRecord runs such records
 * through the same setErasedState, so that a replay can record its own reverse.
 */
#include "database/object/OdDbObject.h"

#include "database/entity/OdDbContextDataHolder.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbClassNames.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectCoreLink.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectOverrule.h"
#include "database/object/OdDbObjectReactor.h"
#include "database/core/OdDbTransactionReactor.h"
#include "database/object/OdError_WithId.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbFiler.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/filers/OdDbUndoXlateFiler.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

// The abstract root creates nothing when asked.
ODRX_DEFINE_MEMBERS(OdDbObject, OdGiDrawable, OD_T("AcDbObject"), nullConstructor, 19, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_RTTI(OdDbObjectReactor, OdRxObject, OD_T("OdDbObjectReactor"))
ODRX_DEFINE_RTTI(OdDbTransactionReactor, OdRxObject, OD_T("OdDbTransactionReactor"))

using Impl = OdDbObjectImpl;

namespace {

OdString classNameOf(const OdDbObject* object) {
  const OdRxClass* c = object ? object->classDescriptor() : nullptr;
  return c ? c->className() : OdString();
}

// Undo record opcodes of the object core.
enum UndoOpcode : OdInt16 {
  // An opcode names what the replay does, not what was done when it was written: erasing writes
  // kUndoUnerase, and the replay of that calls setErasedState(false). The numbers go into the undo
  // stream, so the writers and applyUndoRecord must change together.
  kUndoUnerase = 0,  // written when erasing
  kUndoErase = 1,  // written when unerasing
  kUndoAppendErase = 2,
  kUndoAppendUnerase = 3,
  kUndoIdentityHandBack = 4,
  kUndoIdentitySwap = 5,  // 5 to 8
  kUndoMarks = 9,
  kUndoXlate = 10,
  kUndoSubObject = 11
};

// A notice to the object's own reactors, made only when one is attached (the database's reactors,
// told in between, may attach one); without any the notifying flag is left clear, as the fan-out
// leaves it.
template <class Fire>
inline void notifyOwnReactors(OdDbObjectImpl* impl, Fire fire) {
  if (impl->hasReactors())
    fire();
  else
    impl->setFlags(OdDbObjectImpl::kNotifying, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and the reference count.

OdDbObject::OdDbObject(OdDbObjectImpl* impl) : m_pImpl(impl) {}

OdDbObject::OdDbObject() : m_pImpl(new OdDbObjectImpl()) {}

OdDbObject::~OdDbObject() {
  // The impl is owned by the object and goes with it.
  if (m_pImpl) m_pImpl->destroyAndFree(true);
  m_pImpl = nullptr;
}

// These two belong together: a block from the first must go back through the second, for derived
// classes too unless they bring operators of their own.
void* OdDbObject::operator new(std::size_t bytes) { return kitAllocOrThrow(bytes); }
void OdDbObject::operator delete(void* block) { kitOperatorDelete(block); }

void OdDbObject::addReference() { m_pImpl->m_nRefCounter.increment(); }
void OdDbObject::releaseReference() {
  Impl* impl = m_pImpl;
  // The count is the one before this release. With 3 references in mode 0 the object is left with
  // 2 and nothing else happens; with 3 in mode 1 the call goes on to the full release of the impl.
  const OdInt32 count = impl->m_nRefCounter.value();
  // A release that leaves more than the stub's and one other reference only counts down, in every
  // threading mode but the one whose opens share the stub lock.
  if (count > 2) {
    // An object without a database takes the short way as well, since there is no threading mode
    // to respect.
    const OdDbDatabaseImpl* dbImpl = impl->m_pDatabase ? impl->m_pDatabase->impl() : nullptr;
    if (!dbImpl || dbImpl->multiThreadingMode() != 1) {
      impl->m_nRefCounter.decrement();
      return;
    }
  } else if (count == 2 && !impl->flagSet(Impl::kOpen) && !impl->m_id.isNull() && impl->m_pDatabase) {
    // The last reference but the stub's, of an object not open (every object a load reads ends
    // so), with one thread: it goes back to the stub as closed, with nothing to close first.
    const OdDbDatabaseImpl* dbImpl = impl->m_pDatabase->impl();
    if (dbImpl && dbImpl->multiThreadingMode() == 0) {
      // The pager gets the object already marked as not open, and the count goes from 2 to the
      // stub's 1 only after the hand-over.
      impl->setFlags(Impl::kAppendPending, false);
      impl->setOpenMode(OdDb::kNotOpen);
      OdDbCoreLink::handToPager(impl->m_pDatabase, impl->m_id.stub());
      impl->m_nRefCounter.decrement();
      return;
    }
  }
  impl->releaseReference(this);
}
OdInt32 OdDbObject::referenceCount() const { return m_pImpl->m_nRefCounter.value(); }

// ---------------------------------------------------------------------------------------------
// Drawable.

bool OdDbObject::isDatabaseResident() const { return objectIdentity() != nullptr; }
// Goes through requireReadable, so this and isDatabaseResident throw eNotOpenedForRead for an
// object that is not open instead of reporting a null identity.
OdDbIdStub* OdDbObject::objectIdentity() const { return requireReadable()->m_id.stub(); }
// The graphics cache keeps its node on the object between openings: a node that goes away
// detaches itself from an object that is closed by then.
void OdDbObject::attachGsNode(OdGsCache* node) {
  if (m_pImpl) m_pImpl->m_pGsNode = node;
}
OdGsCache* OdDbObject::attachedGsNode() const { return m_pImpl ? m_pImpl->m_pGsNode : nullptr; }
OdUInt32 OdDbObject::setDrawTraitsImpl(OdGiDrawableTraits*) const { return 0; }
bool OdDbObject::produceWorldGeometryImpl(OdGiWorldDraw*) const { return true; }
void OdDbObject::produceViewportGeometryImpl(OdGiViewportDraw*) const {}

// ---------------------------------------------------------------------------------------------
// Virtual operations with plain defaults.

void OdDbObject::assignOwnerId(const OdDbObjectId& ownerId) {
  // The write check raises the modified flags. The graphics flag is put back to its earlier value,
  // so that a new owner alone does not count as a change of the graphics.
  const bool graphicsChanged = m_pImpl->flagSet(Impl::kGraphicsChanged);
  requireWritable(true, true);
  m_pImpl->setFlags(Impl::kGraphicsChanged, graphicsChanged);
  m_pImpl->storeInOwnerRecord(ownerId);
}

OdResult OdDbObject::openRequestHook(OdDb::OpenMode) { return eOk; }

void OdDbObject::beforeCloseHook() {
  // Has work to do only for an object with a data holder whose graphics changed. It must run
  // before firePendingNotifications, which resets the modified flags at its end.
  OdDbContextDataHolder* holder = m_pImpl->attachedDataHolder();
  if (!holder || !m_pImpl->flagSet(Impl::kGraphicsChanged)) return;
  holder->updateFromObject(this);
  holder->storeWithObject(this);
}

// Any result but eOk is a veto: setErasedState returns it before a flag, the stub or the undo
// stream has been touched.
OdResult OdDbObject::eraseRequestHook(bool) { return eOk; }
void OdDbObject::identityHandOverHook(OdDbObject*) {}
void OdDbObject::identitySwapHook(const OdDbObjectId&, bool, bool) {}

int OdDbObject::duplicateRecordMode() const { return 1; }

// Persistent reactors and fields: OdDbObjectExtDict.cpp.

void OdDbObject::childModifiedNotice(const OdDbObject* subObject) { m_pImpl->childModifiedImpl(this, subObject); }

OdDbObjectPtr OdDbObject::makeDeepCopy(OdDbIdMapping& idMap, bool primary) const {
  // An overrule replaces the default altogether; makeDeepCopyDefault is not called from here once
  // one is found. The wblock copy below works the same way.
  if (OdDbObjectOverrule* o = odDbObjectOverruleFor(this)) return o->deepClone(this, idMap, primary);
  return makeDeepCopyDefault(idMap);
}

OdDbObjectPtr OdDbObject::makeWblockCopy(OdDbIdMapping& idMap, bool primary) const {
  if (OdDbObjectOverrule* o = odDbObjectOverruleFor(this)) return o->wblockClone(this, idMap, primary);
  return makeWblockCopyDefault(idMap);
}

void OdDbObject::notificationHookA(const OdDbObject*, const OdDbObject*) {}
void OdDbObject::notificationHookB(const OdDbObject*, bool) {}
void OdDbObject::notificationHookC(const OdDbObject*) {}
void OdDbObject::notificationHookD(const OdDbObject*) {}
void OdDbObject::notificationHookE(const OdDbObject*) {}
void OdDbObject::notificationHookF(const OdDbObject*, const OdDbObject*) {}
void OdDbObject::notificationHookG(const OdDbObject*) {}
void OdDbObject::notificationHookH(const OdDbObject*) {}
void OdDbObject::notificationHookI(const OdDbObject*) {}
void OdDbObject::notificationHookJ(const OdDbObject*) {}
void OdDbObject::notificationHookK(const OdDbObjectId&) {}
void OdDbObject::notificationHookL(const OdDbObject*) {}

int OdDbObject::filerVersionFor(const OdDbFiler* filer, int* maintenance) const {
  OdInt32 filerMaintenance = 0;
  int version = filer->fileVersion(&filerMaintenance);
  if (maintenance) *maintenance = filerMaintenance;
  // With this flag the class can raise the version but not lower it. For a filer at version 20 and
  // a class at 22, the result is 22 with the maintenance number of the class; for a class at 20 or
  // less, both numbers stay those of the filer.
  if (m_pImpl->flagSet(Impl::kOwnVersionWrite)) {
    int classMaintenance = 0;
    const OdRxClass* c = classDescriptor();
    const int classVersion = c ? c->classVersion(&classMaintenance) : 0;
    if (version < classVersion) {
      version = classVersion;
      if (maintenance) *maintenance = classMaintenance;
    }
  }
  return version;
}

void OdDbObject::requiredSaveVersion(int& version, int& maintenance) const {
  version = 0;
  maintenance = 0;
}

void OdDbObject::notifyStubOnce(int format, int version, void*) {
  OdDbIdStub* stub = m_pImpl->m_id.stub();
  // The mark sits on the stub and is set before the upgrade runs, so a call that comes back here
  // during the upgrade returns at once. An object without a stub is not upgraded by this method.
  if (!stub || stub->flagSet(OdDbIdStub::kUpgraded)) return;
  stub->setFlags(OdDbIdStub::kUpgraded);
  m_pImpl->upgradeAfterLoad(this, format, version);
}

OdDbEntity* OdDbObject::asEntity() { return nullptr; }

OdGiDrawable* OdDbObject::asDrawable() {
  // Entities and the records and objects that draw themselves; dictionaries, styles and the
  // other objects only carry data.
  static const OdChar* const kDrawableClasses[] = {OD_T("AcDbEntity"),           OD_T("AcDbBlockTableRecord"),
                                                   OD_T("AcDbLayerTableRecord"), OD_T("AcDbLinetypeTableRecord"),
                                                   OD_T("AcDbViewTableRecord"),  OD_T("AcDbBackground"),
                                                   OD_T("AcDbRenderSettings")};
  return classDerivesFromAnyNamed(classDescriptor(), kDrawableClasses) ? this : nullptr;
}

OdUInt32 OdDbObject::overrulableSmallQuery(void* argument) const {
  if (OdDbPropertiesOverrule* o = odDbPropertiesOverruleFor(this)) return o->smallQuery(this, argument);
  return overrulableSmallQueryDefault();
}

OdRxClass* OdDbObject::forwardToImplPassThrough(OdRxClass* cls) const { return m_pImpl->passThroughValue(cls); }
OdUInt32 OdDbObject::overrulableSmallQueryDefault() const { return 3; }

// ---------------------------------------------------------------------------------------------
// Checks and flags.

OdDbObjectImpl* OdDbObject::requireReadable() const {
  // The gate of the plain getters. It tests kOpen, and being open for write does not stand in for
  // it: undoRecorderFor tests both flags.
  if (!m_pImpl || !m_pImpl->flagSet(Impl::kOpen)) throw OdError(eNotOpenedForRead);
  return m_pImpl;
}

void OdDbObject::requireOpenState() const {
  if (!m_pImpl->flagSet(Impl::kOpenForNotify)) throw OdError(eInvalidOpenState);
}

bool OdDbObject::isOpenForWrite() const { return m_pImpl->flagSet(Impl::kOpenForWrite); }
bool OdDbObject::changedFlagSet() const { return m_pImpl->flagSet(Impl::kGraphicsChanged); }
void OdDbObject::assignChangedFlagWhenWritable(bool changed) {
  // Without write access the request is dropped silently, unlike in requireWritable, which throws.
  if (isOpenForWrite()) m_pImpl->setFlags(Impl::kGraphicsChanged, changed);
}
bool OdDbObject::notifyPendingFlagSet() const { return m_pImpl->flagSet(Impl::kAppendPending); }
bool OdDbObject::changedByUndo() const { return m_pImpl->flagSet(Impl::kChangedByUndo); }
bool OdDbObject::flagOneSet() const { return m_pImpl->flagSet(Impl::kFlagOne); }
bool OdDbObject::flagTwoSet() const { return m_pImpl->flagSet(Impl::kFlagTwo); }
bool OdDbObject::isNewOrChanged() const { return m_pImpl->flagSet(Impl::kModified | Impl::kGraphicsChanged); }

OdDbObjectId OdDbObject::ownId() const { return requireReadable()->m_id; }
bool OdDbObject::isInDatabase() const { return !requireReadable()->m_id.isNull(); }
OdDbDatabase* OdDbObject::residentDatabase() const { return requireReadable()->m_pDatabase; }
void OdDbObject::handleRef(OdUInt64& handle) const {
  handle = static_cast<OdUInt64>(requireReadable()->m_id.handleValue());
}
OdDbObjectId OdDbObject::recordedOwnerId() const { return requireReadable()->ownerIdFromStub(); }

bool OdDbObject::isErasedChecked() const {
  const Impl* impl = requireReadable();
  // An object without an id is reported as not erased, whatever isErasedOrMissing would say of a
  // null id.
  return !impl->m_id.isNull() && impl->m_id.isErasedOrMissing();
}

bool OdDbObject::isEraseStateDifferent() const {
  const Impl* impl = requireReadable();
  // Compares the state now with the one last announced. They differ from the moment the stub is
  // marked until firePendingNotifications sends the erased notice and brings kErasedAnnounced
  // level.
  return impl->m_id.isErasedOrMissing() != impl->flagSet(Impl::kErasedAnnounced);
}

OdArray<OdDbObjectId> OdDbObject::persistentReactorIds() const { return requireReadable()->m_persistentReactors; }
OdArray<OdDbObjectReactor*> OdDbObject::transientReactors() const { return requireReadable()->m_transientReactors; }

void OdDbObject::addTransientReactor(OdDbObjectReactor* reactor) {
  // The object must be open, even if only for read. A null reactor and one already on the list are
  // ignored, so that a reactor has one entry and one reference here, which a single removal gives
  // back.
  Impl* impl = requireReadable();
  if (!reactor) return;
  for (OdDbObjectReactor* r : static_cast<const OdArray<OdDbObjectReactor*>&>(impl->m_transientReactors))
    if (r == reactor) return;
  impl->m_transientReactors.append(reactor);
  reactor->addReference();
}

void OdDbObject::removeTransientReactor(OdDbObjectReactor* reactor) {
  Impl* impl = requireReadable();
  const OdArray<OdDbObjectReactor*>& list = impl->m_transientReactors;
  for (unsigned i = 0; i < list.length(); ++i) {
    if (list[i] == reactor) {
      // The entry leaves the list before the reference is given up, because that release may
      // destroy the reactor and the list must not point to it by then. A reactor that is not on
      // the list keeps its count.
      impl->m_transientReactors.removeAt(i);
      reactor->releaseReference();
      return;
    }
  }
}

OdDbObjectPtr OdDbObject::castFromRx(OdRxObject* object) { return OdDbObjectPtr::cast(object); }

// ---------------------------------------------------------------------------------------------
// Upgrade, close, erase.

void OdDbObject::upgradeToWrite() {
  // The result of the reopening is not passed on. A caller that depends on write access has to ask
  // isOpenForWrite afterwards.
  Impl* impl = requireReadable();
  if (impl->flagSet(Impl::kOpenForWrite)) return;
  OdDbObjectPtr again;
  // A refusal (notifying, being undone, the open hook) leaves the object open for read.
  impl->m_id.openObject(again, OdDb::kForWrite, true);
}

namespace {

// Ids of one database compare by stub address, as operator== does; only ids of two databases take
// its full compare. Every close compares twice.
inline bool sameId(const OdDbObjectId& a, const OdDbObjectId& b) {
  const OdDbIdStub* left = a.stub();
  const OdDbIdStub* right = b.stub();
  if (left == right) return true;
  // One null id against a real one differs, and so do two different stubs of the same database;
  // two null ids were already found equal above.
  if (!left || !right || left->database() == right->database()) return false;
  return a == b;
}

}  // namespace

void OdDbObject::closeAfterUse() {
  Impl* impl = m_pImpl;
  if (!impl || !impl->flagSet(Impl::kOpen)) throw OdError(eNotOpenedForRead);
  // An object without an id has no one to tell and keeps its flags.
  if (impl->m_id.isNull()) return;
  if (OdDbObject* databaseObject = OdDbCoreLink::databaseObject(impl->m_pDatabase)) {
    if (!databaseObject->m_pImpl->flagSet(Impl::kOpen)) throw OdError(eNotOpenedForRead);
    // A database without an id of its own is no object with an id (every close passes here).
    const OdDbObjectId& databaseId = databaseObject->m_pImpl->m_id;
    if (!databaseId.isNull() && sameId(databaseId, impl->m_id)) return;
  }
  if (OdDbObjectOverrule* o = odDbObjectOverruleFor(this))
    o->close(this);
  else
    beforeCloseHook();
  // The hook or overrule has run by now, while the object was still open for write, so changes it
  // made are covered by these notices. firePendingNotifications puts the open bits back as it
  // found them, the write bit included, so that bit is cleared after it. kOpen is left alone here.
  if (impl->flagSet(Impl::kOpenForWrite)) {
    firePendingNotifications();
    impl->setFlags(Impl::kOpenForWrite, false);
  }
}

void OdDbObject::firePendingNotifications() {
  Impl* impl = m_pImpl;
  if (!impl || !impl->flagSet(Impl::kOpen)) throw OdError(eNotOpenedForRead);
  // An opening for write that changed nothing ends without a notice, not even the closed one.
  if (impl->m_id.isNull() || !impl->flagSet(Impl::kModified | Impl::kGraphicsChanged)) return;
  OdDbDatabase* db = impl->m_pDatabase;
  OdDbCoreLink::noteChange(db);
  // The id, the erase state and the open bits are fixed here, before the first notice. The rest of
  // the round works with these values, whatever a reactor does to the object meanwhile.
  const OdDbObjectId id = impl->m_id;
  const bool erased = OdDbCoreLink::erasedOrMissing(id.stub());
  const OdUInt32 modeBits = impl->m_flags & (Impl::kOpen | Impl::kOpenForWrite | Impl::kOpenForNotify);
  impl->setFlags(Impl::kOpen);  // open for read while the notices go out

  if (impl->flagSet(Impl::kAppendPending)) {
    notifyOwnReactors(impl, [&] { impl->fireOpenedForModify(this); });
    OdDbCoreLink::fireObjectOpenedForModify(db, this);
    OdDbCoreLink::fireObjectAppended(db, this);
  }
  if (impl->flagSet(Impl::kGraphicsChanged)) notifyOwnReactors(impl, [&] { impl->fireGraphicsModified(this); });
  if (impl->flagSet(Impl::kChangedByUndo)) {
    notifyOwnReactors(impl, [&] { impl->fireModifyUndone(this); });
    // Set by applyUndoRecord when the replay takes back or repeats an appending. If the object is
    // now erased, its appending was undone; if not, it was redone. The flag is used up here, so
    // that a later ordinary erase is not reported this way.
    if (impl->flagSet(Impl::kUndoAppendChange)) {
      if (erased) {
        notifyOwnReactors(impl, [&] { impl->fireUnappended(this); });
        OdDbCoreLink::fireObjectUnappended(db, this);
      } else {
        notifyOwnReactors(impl, [&] { impl->fireReappended(this); });
        OdDbCoreLink::fireObjectReappended(db, this);
      }
      impl->setFlags(Impl::kUndoAppendChange, false);
    }
  }
  // Only a net change is announced. An object erased and unerased within one opening has erased
  // false and kErasedAnnounced false, so nothing is sent. The flag is brought level before the
  // notices, so a reactor that asks isEraseStateDifferent gets false.
  if (erased != impl->flagSet(Impl::kErasedAnnounced)) {
    impl->setFlags(Impl::kErasedAnnounced, erased);
    notifyOwnReactors(impl, [&] { impl->fireErased(this, erased); });
    OdDbCoreLink::fireObjectErased(db, this, erased);
  }
  if (impl->flagSet(Impl::kXDataReplaced)) notifyOwnReactors(impl, [&] { impl->fireXDataModified(this); });
  if (impl->flagSet(Impl::kModified)) {
    notifyOwnReactors(impl, [&] { impl->fireModified(this); });
    if (OdDbIdStub* stub = id.stub()) stub->setFlags(OdDbIdStub::kModified);
  }
  if (impl->flagSet(Impl::kModified | Impl::kGraphicsChanged)) OdDbCoreLink::fireObjectModified(db, this);
  // The owner hears of a changed child, except during undo. An erased or missing owner is passed
  // over, and so is an object that owns itself, which would otherwise be opened again in the
  // middle of its own notices. If the owner cannot be opened for write, the notice is dropped and
  // the close goes on.
  if (!impl->flagSet(Impl::kChangedByUndo)) {
    const OdDbObjectId owner = impl->ownerIdFromStub();
    if (!OdDbCoreLink::erasedOrMissing(owner.stub()) && !sameId(owner, id)) {
      OdDbObjectPtr ownerObject;
      if (owner.openObject(ownerObject, OdDb::kForWrite) == eOk) ownerObject->childModifiedNotice(this);
    }
  }
  notifyOwnReactors(impl, [&] { impl->fireClosed(this, id); });

  // Puts back just the three open bits and keeps the other flags. The change flags are cleared
  // after the last notice, because the steps above choose their notices by them.
  impl->m_flags = (impl->m_flags & ~(Impl::kOpen | Impl::kOpenForWrite | Impl::kOpenForNotify)) | modeBits;
  impl->setFlags(Impl::kAppendPending, false);
  impl->setModifiedFlags(false);
  impl->setFlags(Impl::kChangedByUndo, false);
  if (OdDbIdStub* stub = id.stub()) stub->setFlags(OdDbIdStub::kReadByLoader, false);
}

OdResult OdDbObject::setErasedState(bool erasing) {
  Impl* impl = m_pImpl;
  // Without an id there is no stub to carry the erased mark. Asking for the state the object
  // already has succeeds without a veto call, a notice or an undo record.
  if (impl->m_id.isNull()) return eNoDatabase;
  if (!impl->flagSet(Impl::kOpen)) throw OdError(eNotOpenedForRead);
  if (impl->m_id.isErasedOrMissing() == erasing) return eOk;

  OdResult veto;
  if (OdDbObjectOverrule* o = odDbObjectOverruleFor(this))
    veto = o->erase(this, erasing);
  else
    veto = eraseRequestHook(erasing);
  if (veto != eOk) return veto;

  OdDbDatabase* db = impl->m_pDatabase;
  OdDbDatabaseImpl* dbImpl = OdDbCoreLink::databaseImpl(db);
  // During playback the object may already count as recorded at this transaction depth. The force
  // bit makes the write check start a record all the same, so that the reverse of this step can be
  // recorded.
  if (dbImpl && dbImpl->undoStateBit(OdDbDatabaseImpl::kUndoPlayback))
    dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, true);

  // Asks for a record without automatic undo: when one is due, the write check writes its header
  // and leaves kUndoRecordOpen set, and the opcode below follows that header. It must therefore
  // come before the undoRecorderFor call.
  requireWritable(false, true);
  impl->markStubFlag(erasing);

  // With a recorder the object keeps its id and is merely marked erased, since a replay may bring
  // it back. kUndoAppendChange must still be set here, as it decides which pair of opcodes is
  // written.
  if (undoRecorderFor()) {
    if (impl->flagSet(Impl::kUndoAppendChange))
      writeAppendUndoRecord(erasing);
    else
      writeEraseUndoRecord(erasing);
    return eOk;
  }

  // All conditions must hold before the id is taken away: this is an erase, the database has no
  // undo recorder, the object is in no transaction and implFlagQuery agrees. Otherwise the object
  // stays in place, marked as erased.
  if (erasing && !(db && OdDbDatabaseImpl::undoRecorder(db, false)) && !impl->flagSet(Impl::kInTransaction) &&
      impl->implFlagQuery()) {
    // Nothing can bring the object back: detach it for good.
    closeAfterUse();
    // The close comes first because it needs the id: with a null id it would return early and the
    // erased notice would be lost. After it, the marks, the suppress counter and the flags go back
    // to those of a new object. The mask is cleared before kNewObjectFlags is set, so bits found
    // in both end up set.
    impl->m_undoTransactionMark = 0;
    impl->m_transactionAddMark = 0;
    impl->m_undoSuppressCounter.initWith(0);
    impl->m_flags &= ~OdUInt32(0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x400 | 0x800 | 0x2000 | 0x8000 |
                               0x10000 | 0x40000);
    impl->m_flags |= Impl::kNewObjectFlags;
    // The copy keeps the stub within reach after the object's own id is nulled; the last steps
    // mark that stub's id as gone for good.
    OdDbObjectId oldId = impl->m_id;
    impl->m_id.setNull();
    impl->m_extensionDictionary = nullptr;
    if (OdDbIdStub* stub = oldId.stub()) stub->setFlags(OdDbIdStub::kReadByLoader, false);
    oldId.markPermanentlyErased();
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Undo records of the object core.

OdDbUndoFiler* OdDbObject::undoRecorderFor() const {
  const Impl* impl = m_pImpl;
  // The write flag is tested first, so an object that is not open at all reports
  // eNotOpenedForWrite. A null result is no error: it means that nothing is to be recorded, and
  // the record writers below then write nothing.
  if (!impl->flagSet(Impl::kOpenForWrite)) throw OdError(eNotOpenedForWrite);
  if (!impl->flagSet(Impl::kOpen)) throw OdError(eNotOpenedForRead);
  OdDbDatabase* db = impl->m_pDatabase;
  if (!db || impl->m_undoSuppressCounter.value() != 0) return nullptr;
  return db->recorderForTaggedRecord();
}

void OdDbObject::suppressUndo(bool suppress) {
  // Suppression nests: two calls with true need two with false before records are written again.
  // Surplus calls with false do nothing.
  OdAtomicCounter& counter = m_pImpl->m_undoSuppressCounter;
  if (suppress) {
    counter.increment();
  } else {
    // Never below zero, even when two threads lower it at once.
    OdInt32 v = counter.value();
    // A failed exchange loads the current value into v, and the loop tests it again. If two
    // threads lower a count of 1, one makes it 0; the other fails, sees 0 and stops. The cast
    // relies on the counter object starting with its 32-bit value.
    while (v > 0) {
      if (__atomic_compare_exchange_n(reinterpret_cast<OdInt32*>(&counter), &v, v - 1, false, __ATOMIC_SEQ_CST,
                                      __ATOMIC_SEQ_CST))
        break;
    }
  }
}

void OdDbObject::writeEraseUndoRecord(bool erasing) {
  if (OdDbUndoFiler* rec = undoRecorderFor()) {
    // The tagged records of this class have the same beginning: the class descriptor, then the
    // opcode. applyUndoRecord refuses another class and reads the opcode first, so this order must
    // stay.
    rec->writeAddress(OdDbObject::desc());
    rec->writeInt16(erasing ? kUndoUnerase : kUndoErase);
  }
}

// Used in place of writeEraseUndoRecord while an appending is being undone or redone. The separate
// opcodes let the next replay raise kUndoAppendChange again, and so send the reappended or
// unappended notice rather than a plain erase alone.
void OdDbObject::writeAppendUndoRecord(bool erasing) {
  if (OdDbUndoFiler* rec = undoRecorderFor()) {
    rec->writeAddress(OdDbObject::desc());
    rec->writeInt16(erasing ? kUndoAppendUnerase : kUndoAppendErase);
  }
}

void OdDbObject::writeUndoMarkRecord(OdInt32 addMark, OdInt32 undoMark) {
  OdDbDatabase* db = m_pImpl->m_pDatabase;
  if (!db) return;
  // Nothing is written while undo is suspended: during playback this would land in the replayed stream.
  const OdDbDatabaseImpl* dbImpl = OdDbCoreLink::databaseImpl(db);
  if (dbImpl && dbImpl->undoSuspended()) return;
  OdDbUndoFiler* rec = OdDbDatabaseImpl::undoRecorder(db, true);
  if (!rec) return;
  // This record brings its own header, as it is written in the middle of the write check, before
  // the header of the actual change.
  rec->writeRecordHeader(this, false);
  rec->writeAddress(OdDbObject::desc());
  rec->writeInt16(kUndoMarks);
  rec->writeInt32(addMark);
  rec->writeInt32(undoMark);
}

// Writes the beginning only. The caller appends the id pairs and the closing null id to the
// recorder it gets back, or skips them when that is null.
OdDbUndoFiler* OdDbObject::writeXDataXlateUndoHead() {
  OdDbUndoFiler* rec = undoRecorderFor();
  if (rec) {
    rec->writeAddress(OdDbObject::desc());
    rec->writeInt16(kUndoXlate);
  }
  return rec;
}

OdDbUndoFiler* OdDbObject::writeSubObjectUndoHead() {
  OdDbUndoFiler* rec = undoRecorderFor();
  if (rec) {
    rec->writeAddress(OdDbObject::desc());
    rec->writeInt16(kUndoSubObject);
  }
  return rec;
}

namespace {

// Reads the pairs of a translation record, records the reverse translation and runs the object's
// complete state through a filer that maps every reference.
void replayReferenceTranslation(OdDbObject* object, OdDbDwgFiler* undoFiler) {
  Impl* impl = Impl::getImpl(object);
  OdDbDatabase* db = impl->m_pDatabase;
  OdSmartPtr<OdDbUndoXlateFiler> xlate = OdRxObjectImpl<OdDbUndoXlateFiler>::createObject(db);
  xlate->setPageSize(1024);
  // The list has no count; a null id in the first place of a pair ends it. The loop below writes
  // the same form with the pairs turned round: a record that maps A to B leaves one that maps B to
  // A.
  for (;;) {
    const OdDbObjectId from = undoFiler->readSoftPointerRef();
    if (from.isNull()) break;
    xlate->addTranslation(from, undoFiler->readSoftPointerRef());
  }
  if (OdDbDatabaseImpl* dbImpl = OdDbCoreLink::databaseImpl(db))
    dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, true);
  object->requireWritable(false, true);
  if (OdDbUndoFiler* recorder = object->writeXDataXlateUndoHead()) {
    for (const auto& pair : xlate->translations()) {
      recorder->writeSoftPointerRef(pair.second);
      recorder->writeSoftPointerRef(pair.first);
    }
    recorder->writeSoftPointerRef(OdDbObjectId());
  }
  const bool graphicsChanged = impl->flagSet(Impl::kGraphicsChanged);
  // The extended data is written into the translating filer and then read back from its start,
  // which replaces the references on the way. Without the second rewind the reading would begin
  // behind the written data. The graphics flag is restored since the round trip is not meant to
  // count as a change of the graphics.
  xlate->rewind();
  object->writeXDataForRegApps(xlate);
  xlate->rewind();
  object->readXDataFromDwg(xlate);
  impl->setFlags(Impl::kGraphicsChanged, graphicsChanged);
}

}  // namespace

void OdDbObject::applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) {
  if (recordClass != OdDbObject::desc()) throw OdError(eNotThatKindOfClass);
  const OdInt16 opcode = undoFiler->readInt16();
  switch (opcode) {
    case kUndoUnerase: setErasedState(false); break;
    case kUndoErase: setErasedState(true); break;
    case kUndoAppendErase:
      // The flag has to be up before setErasedState runs, which looks at it to choose the opcode
      // of the reverse record; the close looks at it again for the notices.
      m_pImpl->setFlags(Impl::kUndoAppendChange);
      setErasedState(true);
      break;
    case kUndoAppendUnerase:
      m_pImpl->setFlags(Impl::kUndoAppendChange);
      setErasedState(false);
      break;
    case kUndoIdentitySwap:
    case kUndoIdentitySwap + 1:
    case kUndoIdentitySwap + 2:
    case kUndoIdentitySwap + 3: {
      const OdDbObjectId other = undoFiler->readSoftPointerRef();
      // The two switches are packed into the opcode as an offset from 5. Opcode 6 gives extra 1,
      // so true and false; 7 gives 2, so false and true; 8 gives 3, so both are true.
      const int extra = opcode - kUndoIdentitySwap;
      swapIdentityWith(other, (extra & 1) != 0, (extra & 2) != 0);
      break;
    }
    case kUndoMarks: {
      // Both marks are read even when playback then ignores them, so that the filer ends up behind
      // the record and the next read starts in the right place.
      const OdInt32 addMark = undoFiler->readInt32();
      const OdInt32 undoMark = undoFiler->readInt32();
      OdDbDatabaseImpl* dbImpl = OdDbCoreLink::databaseImpl(m_pImpl->m_pDatabase);
      if (!(dbImpl && dbImpl->undoStateBit(OdDbDatabaseImpl::kUndoPlayback))) {
        m_pImpl->m_transactionAddMark = addMark;
        m_pImpl->m_undoTransactionMark = undoMark;
      }
      break;
    }
    case kUndoSubObject:
      // The write check opens a record and the head is written into it, so the reverse direction
      // gets a record of this kind too.
      requireWritable(false, true);
      writeSubObjectUndoHead();
      break;
    case kUndoXlate: replayReferenceTranslation(this, undoFiler); break;
    case kUndoIdentityHandBack: OdDbCoreLink::replayIdentityHandBack(this, undoFiler); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The write check.

void OdDbObject::requireWritable(bool autoUndo, bool notify) {
  // An object of a database open for write that is modified already, outside transactions and
  // without a recorder (every object a load reads): only its modified flags are set again.
  if (Impl* const ready = m_pImpl;
      ready && ready->flagSet(Impl::kOpenForWrite) && ready->flagSet(Impl::kModified) && !ready->m_id.isNull()) {
    // Skipping the notices here loses none: the long way below sends the opened for modify notices
    // only when kModified was still clear.
    OdDbDatabaseImpl* dbImpl = ready->m_pDatabase ? ready->m_pDatabase->impl() : nullptr;
    if (dbImpl && dbImpl->m_undo.depth == 0 && !dbImpl->m_undo.recorder) {
      if (notify) ready->setModifiedFlags(true);
      // Written only when set: the threads of a load come here together.
      if (dbImpl->undoStateBit(OdDbDatabaseImpl::kUndoRecordOpen))
        dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoRecordOpen, false);
      return;
    }
  }
  // The rest apart, so that the short way above does not pay for its frame.
  [this](bool autoUndo, bool notify) __attribute__((noinline)) {
    Impl* impl = m_pImpl;
    if (!impl) throw OdError_WithId(eNotOpenedForWrite, OdDbObjectId(), OdString());
    if (!impl->flagSet(Impl::kOpenForWrite)) throw OdError_WithId(eNotOpenedForWrite, impl->m_id, classNameOf(this));
    // An object that is in no database yet may be written freely: there is nobody to tell and
    // nothing to record, and its modified flags stay as they are.
    if (impl->m_id.isNull()) return;

    OdDbDatabase* db = impl->m_pDatabase;
    OdDbDatabaseImpl* dbImpl = db ? db->impl() : nullptr;
    const int depth = dbImpl ? dbImpl->m_undo.depth : 0;

    if (notify) {
      // Read before the flags are raised, so that the notices go out at the first change of an
      // opening and not at later ones. A reactor that writes to the object in turn finds kModified
      // set and starts no second round.
      const bool wasModified = impl->flagSet(Impl::kModified);
      impl->setModifiedFlags(true);
      if (!wasModified) {
        OdDbCoreLink::fireObjectOpenedForModify(db, this);
        notifyOwnReactors(impl, [&] { impl->fireOpenedForModify(this); });
      }
    }
    if (!db || !dbImpl) return;
    // Outside transactions and without a recorder (a load among others) nothing is recorded.
    if (depth == 0 && !dbImpl->m_undo.recorder) {
      // Written only when set: the threads of a load come here together.
      if (dbImpl->undoStateBit(OdDbDatabaseImpl::kUndoRecordOpen))
        dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoRecordOpen, false);
      return;
    }

    // Without a recorder the database has none to give, suspended or not.
    OdDbUndoFiler* recorder = dbImpl->m_undo.recorder ? OdDbDatabaseImpl::undoRecorder(db, false) : nullptr;
    // Outside a transaction, a recorder that holds no records yet counts as none.
    if (recorder && depth == 0 && !recorder->hasRecords()) recorder = nullptr;

    // Enters the object once for each depth at which it is changed. With a mark of 0 at depth 1 it
    // is added and the mark becomes 1; a second write at depth 1 is skipped, and a write at depth
    // 2 adds it again. The old marks are recorded before the new one is stored, since the replay
    // has to bring the old ones back.
    if (notify && depth > 0 && impl->m_transactionAddMark < depth) {
      impl->setFlags(Impl::kInTransaction);
      dbImpl->addTransactionObject(this);
      writeUndoMarkRecord(impl->m_transactionAddMark, impl->m_undoTransactionMark);
      impl->m_transactionAddMark = depth;
    }

    // A suspended database (undo playback among others) writes no records into the stream being replayed.
    if (!recorder || impl->m_undoSuppressCounter.value() != 0 || dbImpl->undoSuspended()) {
      // Written only when set: the threads of a load come here together.
      if (dbImpl->undoStateBit(OdDbDatabaseImpl::kUndoRecordOpen))
        dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoRecordOpen, false);
      return;
    }
    // The object's full record for this depth exists already. With a mark of 1, a write at depth 1
    // stops here, while one at depth 2 goes on to a new record. The force bit overrides this test.
    if (!dbImpl->undoStateBit(OdDbDatabaseImpl::kUndoForceRecord) && impl->m_undoTransactionMark >= depth) {
      // Written only when set: the threads of a load come here together.
      if (dbImpl->undoStateBit(OdDbDatabaseImpl::kUndoRecordOpen))
        dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoRecordOpen, false);
      return;
    }
    // Without notify no header is written and the force bit stays set for a later call.
    if (!notify) {
      dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoRecordOpen, true);
      return;
    }
    // With autoUndo the header is all that is written here, and the mark keeps later writes at
    // this depth from recording again. Without it the record stays open for the caller's own data
    // and the mark is not raised, so the next partial change gets a record of its own. The force
    // bit is spent either way.
    dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoRecordOpen, !autoUndo);
    recorder->writeRecordHeader(this, autoUndo);
    if (autoUndo) impl->m_undoTransactionMark = depth;
    dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, false);
  }
  (autoUndo, notify);
}

// ---------------------------------------------------------------------------------------------
// Class registration of the reactor and overrule classes.

void odDbRegisterObjectCoreClasses() {
  OdDbObjectReactor::rxInit();
  OdDbTransactionReactor::rxInit();
  OdDbObjectOverrule::rxInit();
  OdDbPropertiesOverrule::rxInit();
}

void odDbUnregisterObjectCoreClasses() {
  // Takes the classes down in the reverse order of their registration; a class added above belongs
  // at the mirrored place here.
  OdDbPropertiesOverrule::rxUninit();
  OdDbObjectOverrule::rxUninit();
  OdDbTransactionReactor::rxUninit();
  OdDbObjectReactor::rxUninit();
}
