/*
 * Manages the life of a database object: its open state, reactors, extension dictionary member and
 * final release. State sits in one flag word, the reference counter and the id stub, and a null
 * m_id marks an object outside a database, which changes how several members are read. Each notice
 * runs through fanOut to transient and then persistent reactors, except the deletion notice, which
 * has its own loop. releaseReference picks the locking for the database's threading mode, and
 * releaseStep then closes a resident object at count 2 or destroys the object at count 1.
 */
#include "database/object/OdDbObjectImpl.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectCoreLink.h"
#include "database/object/OdDbObjectReactor.h"
#include "database/object/OdDbStubLockTable.h"
#include "gs/OdGsNode.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"

OdDbObjectImpl::OdDbObjectImpl() = default;

// With an id the dictionary member is a stub address that owns nothing and is just dropped;
// without one it is an owned dictionary and is released.
OdDbObjectImpl::~OdDbObjectImpl() {
  if (m_pGsNode && OdGsNode::desc()) {
    // The interface returned here carries its own reference, given back once the node has been
    // told that its drawable is gone.
    if (OdRxObject* node = m_pGsNode->queryInterface(OdGsNode::desc())) {
      static_cast<OdGsNode*>(node)->drawableGone();
      node->releaseReference();
    }
  }
  m_pGsNode = nullptr;
  if (m_pXData) freeXData();
  if (m_id.isNull()) clearExtensionDictionaryMember();
  m_extensionDictionary = nullptr;
  // The member list is emptied before the references go, so code run by a reactor's release finds
  // no reactors on this half-destroyed object.
  OdArray<OdDbObjectReactor*> reactors = m_transientReactors;
  m_transientReactors.clear();
  for (OdDbObjectReactor* r : static_cast<const OdArray<OdDbObjectReactor*>&>(reactors)) r->releaseReference();
}

void* OdDbObjectImpl::operator new(std::size_t bytes) { return kitAllocOrThrow(bytes); }
void OdDbObjectImpl::operator delete(void* block) { kitOperatorDelete(block); }

// ---------------------------------------------------------------------------------------------
// Virtual operations.

void OdDbObjectImpl::destroyAndFree(bool freeBlock) {
  // The start of the most derived object must be taken before the destructor runs, since the
  // dynamic type is gone afterwards. With freeBlock false the memory stays with the caller.
  void* block = dynamic_cast<void*>(this);
  this->~OdDbObjectImpl();
  if (freeBlock) kitOperatorDelete(block);
}

// Clearing also drops the mark for replaced extended data; setting leaves that mark as it was.
void OdDbObjectImpl::setModifiedFlags(bool modified) {
  if (modified)
    setFlags(kModified);
  else
    setFlags(kModified | kXDataReplaced, false);
}

OdProxyStuff* OdDbObjectImpl::proxyStuffPart() { return nullptr; }
OdEntityContainer* OdDbObjectImpl::entityContainerPart() { return nullptr; }
OdEntityContainerChainLinks* OdDbObjectImpl::chainLinksPart() { return nullptr; }
bool OdDbObjectImpl::implFlagQuery() const { return true; }
void OdDbObjectImpl::beforeDxfWrite(OdDbDxfFiler*) {}
OdRxClass* OdDbObjectImpl::passThroughValue(OdRxClass* cls) const { return cls; }
OdResult OdDbObjectImpl::readDxfGroupImpl(OdDbDxfFiler*, int, void*) { return eOk; }
// The save conversion every object shares: the object's extension dictionary (its field dictionary
// left out of files that cannot keep it without the round trip) and one step of the conversion
// meter. A replacement of the object for an older file is made by the classes that need one.
void OdDbObjectImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  const OdDbObjectId extensionId = extensionDictionaryMemberId();
  if (!extensionId.isNull() && m_pDatabase) {
    OdDbObjectPtr opened;
    if (extensionId.openObject(opened, OdDb::kForWrite) == eOk && !opened.isNull()) {
      OdDbDictionaryPtr extension = OdDbDictionaryPtr::cast(opened.get());
      if (!extension.isNull()) {
        // The entry is removed before the dictionary is converted in turn, so that conversion no
        // longer meets it.
        if (version <= 23 && !odDbSaveRoundTripOn(object)) extension->removeName(OdString(OD_T("ACAD_FIELD")));
        // The dictionary is an object with its own implementation, so the call recurses into any
        // extension dictionary it has itself.
        OdDbObjectImpl::getImpl(extension.get())->downgradeForSave(extension.get(), format, version);
      }
    }
  }
  // Runs even when the extension dictionary is absent or fails to open, so the meter does not fall
  // behind.
  if (m_pDatabase) m_pDatabase->impl()->conversionMeter().meterAdvance();
}

void OdDbObjectImpl::upgradeAfterLoad(OdDbObject*, int, int) {}
void OdDbObjectImpl::emptyImplHook() {}
void OdDbObjectImpl::childModifiedImpl(OdDbObject*, const OdDbObject*) {}
OdDbContextDataHolder* OdDbObjectImpl::attachedDataHolder() const { return nullptr; }
void OdDbObjectImpl::threeArgImplHook(void*, void*, void*) {}
bool OdDbObjectImpl::isEntityImpl() const { return false; }
bool OdDbObjectImpl::isAnnotativeImpl() const { return false; }

// ---------------------------------------------------------------------------------------------
// Open mode and stub access.

OdInt32 OdDbObjectImpl::openMode() const {
  // Write is tested first because the modes overlap: a write open also sets kOpen, and a notify
  // open sets all three bits (0x5400) and therefore answers kForWrite. kForNotify is answered when
  // its bit stands alone.
  if (flagSet(kOpenForWrite)) return OdDb::kForWrite;
  if (flagSet(kOpen)) return OdDb::kForRead;
  if (flagSet(kOpenForNotify)) return OdDb::kForNotify;
  return OdDb::kNotOpen;
}

namespace {

// setOpenMode(kNotOpen), inline for the release of every object.
inline void leaveOpenState(OdDbObjectImpl* impl) {
  // The mask covers bits 0x80 to 0x40000, so the change, notifying and append flags go together
  // with the open ones. A new object's 0x25208 becomes 0x8.
  impl->setFlags(OdDbObjectImpl::kReleaseMask, false);
  impl->m_undoTransactionMark = -1;
  impl->m_transactionAddMark = -1;
  impl->m_undoSuppressCounter.initWith(0);
}

}  // namespace

// Opening adds bits and removes none: asking for read on an object open for write leaves it open
// for write. kNotOpen is the way back, and an unknown mode changes nothing.
void OdDbObjectImpl::setOpenMode(OdInt32 mode) {
  switch (mode) {
    case OdDb::kForRead: setFlags(kOpen); break;
    case OdDb::kForWrite: setFlags(kOpenForWrite | kOpen); break;
    case OdDb::kForNotify: setFlags(kOpenForNotify | kOpenForWrite | kOpen); break;
    case OdDb::kNotOpen: leaveOpenState(this); break;
    default: break;
  }
}

void OdDbObjectImpl::markStubFlag(bool erased) {
  if (OdDbIdStub* stub = m_id.stub()) stub->setFlags(OdDbIdStub::kErased, erased);
}

OdDbObjectId OdDbObjectImpl::ownerIdFromStub() const {
  const OdDbIdStub* stub = m_id.stub();
  return stub ? stub->ownerId() : OdDbObjectId();
}

// The owner is kept in the stub, not here. Reading it without a stub gives a null id, but storing
// has nowhere to go and throws.
void OdDbObjectImpl::storeInOwnerRecord(const OdDbObjectId& owner) {
  OdDbIdStub* stub = m_id.stub();
  if (!stub) throw OdError(eObjectNotInDatabase);
  stub->setOwnerId(owner);
}

// ---------------------------------------------------------------------------------------------
// Extension dictionary member.

void OdDbObjectImpl::setExtensionDictionaryMemberId(const OdDbObjectId& id) {
  // Without an id the member may own a dictionary, which must be released before it is
  // overwritten.
  if (m_id.isNull()) clearExtensionDictionaryMember();
  m_extensionDictionary = id.stub();
}

// m_id tells what the untyped member holds, so a resident object answers null here rather than
// having its stub read as a dictionary.
OdRxDictionary* OdDbObjectImpl::inMemoryDictionary() const {
  if (!m_id.isNull()) return nullptr;
  return static_cast<OdRxDictionary*>(m_extensionDictionary);
}

void OdDbObjectImpl::setInMemoryDictionary(OdRxDictionary* dictionary) {
  OdRxDictionary* old = inMemoryDictionary();
  // The new pointer is stored before the old reference is dropped, so code run by that release
  // sees the new dictionary. Passing the current dictionary again releases nothing.
  m_extensionDictionary = dictionary;
  if (old && old != dictionary) old->releaseReference();
}

void OdDbObjectImpl::clearExtensionDictionaryMember() {
  OdRxDictionary* old = inMemoryDictionary();
  m_extensionDictionary = nullptr;
  if (old) old->releaseReference();
}

// moveInMemoryFields: OdDbObjectExtDict.cpp.

// ---------------------------------------------------------------------------------------------
// Notice fan-out.

namespace {

// Clears the notifying flag even when a reactor throws.
struct NotifyingScope {
  explicit NotifyingScope(OdDbObjectImpl* impl) : m_impl(impl) { impl->setFlags(OdDbObjectImpl::kNotifying); }
  ~NotifyingScope() { m_impl->setFlags(OdDbObjectImpl::kNotifying, false); }
  OdDbObjectImpl* m_impl;
};

// Compares addresses without touching the reactor, which may already have been destroyed.
bool stillAttached(const OdArray<OdDbObjectReactor*>& live, const OdDbObjectReactor* reactor) {
  for (const OdDbObjectReactor* r : live)
    if (r == reactor) return true;
  return false;
}

// An exception from a reactor ends the fan-out and reaches the caller; the remaining reactors are
// not told.
template <class Transient, class Persistent>
void fanOut(OdDbObjectImpl* impl, Transient transient, Persistent persistent) {
  // Nobody listens to most objects (every object of a load passes here several times): the notice
  // then only leaves the notifying flag clear, as the scope below does.
  if (impl->m_transientReactors.isEmpty() && impl->m_persistentReactors.isEmpty()) {
    impl->setFlags(OdDbObjectImpl::kNotifying, false);
    return;
  }
  NotifyingScope scope(impl);
  const OdArray<OdDbObjectReactor*>& live = impl->m_transientReactors;
  if (live.length() == 1) {
    // One reactor is still attached when it is called: no copy of the list is needed for it.
    transient(live[0]);
  } else if (!live.isEmpty()) {
    // The copy fixes who may be called, while the live list tells who still is attached. With A, B
    // and C attached, if A detaches C and attaches D, then B is called, C is skipped and D waits
    // for the next notice.
    const OdArray<OdDbObjectReactor*> reactors = live;
    for (OdDbObjectReactor* r : reactors) {
      if (stillAttached(live, r)) transient(r);
    }
  }
  // A transient reactor may have attached a persistent one meanwhile: the list is read only now.
  if (impl->m_persistentReactors.isEmpty()) return;
  // Copied because a receiver may change the list while it is walked. Unlike transient reactors,
  // one detached meanwhile is still called.
  const OdArray<OdDbObjectId> receivers = impl->m_persistentReactors;
  for (const OdDbObjectId& id : receivers) {
    // An object listed as its own reactor is not opened for notify to hear of its own change.
    if (id == impl->m_id) continue;
    OdDbObjectPtr receiver;
    // Erased receivers are opened too and hear the notice; one that cannot be opened is passed
    // over without stopping the rest.
    if (id.openObject(receiver, OdDb::kForNotify, true) != eOk || receiver.isNull()) continue;
    persistent(receiver.heldObject());
    OdDbObjectImpl::getImpl(receiver.heldObject())->setFlags(OdDbObjectImpl::kOpenForNotify, false);
  }
}

}  // namespace

void OdDbObjectImpl::fireCopied(OdDbObject* object, const OdDbObject* copy) {
  fanOut(
      this, [&](OdDbObjectReactor* r) { r->copiedNotice(object, copy); },
      [&](OdDbObject* p) { p->notificationHookA(object, copy); });
}

void OdDbObjectImpl::fireErased(OdDbObject* object, bool erased) {
  fanOut(
      this, [&](OdDbObjectReactor* r) { r->erasedNotice(object, erased); },
      [&](OdDbObject* p) { p->notificationHookB(object, erased); });
}

void OdDbObjectImpl::fireOpenedForModify(OdDbObject* object) {
  fanOut(
      this, [&](OdDbObjectReactor* r) { r->openedForModifyNotice(object); },
      [&](OdDbObject* p) { p->notificationHookD(object); });
}

void OdDbObjectImpl::fireModified(OdDbObject* object) {
  fanOut(
      this, [&](OdDbObjectReactor* r) { r->modifiedNotice(object); },
      [&](OdDbObject* p) { p->notificationHookE(object); });
}

void OdDbObjectImpl::fireGraphicsModified(OdDbObject* object) {
  fanOut(
      this, [&](OdDbObjectReactor* r) { r->graphicsModifiedNotice(object); },
      [&](OdDbObject* p) { p->notificationHookL(object); });
}

void OdDbObjectImpl::fireModifyUndone(OdDbObject* object) {
  fanOut(
      this, [&](OdDbObjectReactor* r) { r->modifyUndoneNotice(object); },
      [&](OdDbObject* p) { p->notificationHookG(object); });
}

void OdDbObjectImpl::fireXDataModified(OdDbObject* object) {
  fanOut(
      this, [&](OdDbObjectReactor* r) { r->xDataModifiedNotice(object); },
      [&](OdDbObject* p) { p->notificationHookH(object); });
}

void OdDbObjectImpl::fireUnappended(OdDbObject* object) {
  fanOut(
      this, [&](OdDbObjectReactor* r) { r->unappendedNotice(object); },
      [&](OdDbObject* p) { p->notificationHookI(object); });
}

void OdDbObjectImpl::fireReappended(OdDbObject* object) {
  fanOut(
      this, [&](OdDbObjectReactor* r) { r->reappendedNotice(object); },
      [&](OdDbObject* p) { p->notificationHookJ(object); });
}

// Receivers get the id instead of the object.
void OdDbObjectImpl::fireClosed(OdDbObject*, const OdDbObjectId& id) {
  fanOut(
      this, [&](OdDbObjectReactor* r) { r->closedNotice(id); }, [&](OdDbObject* p) { p->notificationHookK(id); });
}

// Stays apart from fanOut: the notifying flag is not set and persistent reactors are not told.
// Reactors detached during the loop are skipped.
void OdDbObjectImpl::fireDeleted(OdDbObject* object) {
  if (m_transientReactors.isEmpty()) return;
  const OdArray<OdDbObjectReactor*> reactors = m_transientReactors;
  for (OdDbObjectReactor* r : reactors) {
    if (stillAttached(m_transientReactors, r)) r->deletedNotice(object);
  }
}

// ---------------------------------------------------------------------------------------------
// Release.

void OdDbObjectImpl::releaseReference(OdDbObject* object) {
  // Both are read before the step, which may destroy this object; the lock guard below outlives it
  // and works from these copies.
  OdDbIdStub* stub = m_id.stub();
  OdDbDatabase* db = m_pDatabase;
  if (!stub || !db) {
    releaseStep(object);
    return;
  }
  switch (OdDbCoreLink::threadingMode(db)) {
    case 1: {
      OdDbStubLockGuard guard(OdDbCoreLink::stubLockPool(db), stub);
      releaseStep(object);
      return;
    }
    case 2:
      // With deferred release on, a drop from 2 to 1 just lowers the count: no close and no
      // handover to the pager. The last reference still takes the full step.
      if (OdDbCoreLink::deferredReleaseOn(db) && m_nRefCounter.value() >= 2) {
        m_nRefCounter.decrement();
        return;
      }
      releaseStep(object);
      return;
    default: releaseStep(object); return;
  }
}

void OdDbObjectImpl::releaseStep(OdDbObject* object) {
  const OdInt32 count = m_nRefCounter.value();
  if (count == 2 && !m_id.isNull()) {
    // Kept from before the close, which may clear the object's id.
    OdDbIdStub* stub = m_id.stub();
    OdDbDatabase* db = m_pDatabase;
    // Release runs from destructors: a failing close must not escape, and an object that was never
    // opened has nothing to close.
    if (flagSet(kOpen)) {
      try {
        object->closeAfterUse();
      } catch (...) {
      }
    }
    // Done here as well as in leaveOpenState, because that call is skipped when the count has
    // grown.
    setFlags(kAppendPending, false);
    // The close may have changed the count. If someone took a reference meanwhile, it is now 3:
    // the object stays open and just drops to 2, and a later release does the handover.
    const OdInt32 now = m_nRefCounter.value();
    if (now == 2 || (now == 1 && m_id.isNull())) {
      // The open state is reset before the pager gets the stub, and the reference being released
      // still counts during both steps.
      leaveOpenState(this);
      if (db && stub) OdDbCoreLink::handToPager(db, stub);
    }
    m_nRefCounter.decrement();
  } else if (count == 1) {
    const OdDbIdStub* stub = m_id.stub();
    // An object behind a placeholder stub is destroyed without a deletion notice.
    if (!(stub && stub->flagSet(OdDbIdStub::kPlaceholder))) {
      setOpenMode(OdDb::kForRead);
      // The extra reference keeps a reactor that takes and drops one at 2, 3, 2, a plain
      // decrement. Starting from 1, the drop from 2 would send a resident object through the close
      // branch in the middle of its deletion.
      m_nRefCounter.increment();
      try {
        fireDeleted(object);
      } catch (...) {
        // A reactor that fails must not stop the release, which runs from destructors.
      }
      m_nRefCounter.decrement();
    }
    setOpenMode(OdDb::kNotOpen);
    // Must stay last: no member may be read once the object is destroyed. The count is left at 1,
    // not lowered to 0.
    object->destroyAndFree(true);
  } else {
    m_nRefCounter.decrement();
  }
}
