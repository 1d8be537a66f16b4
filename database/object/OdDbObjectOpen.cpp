// Opening objects through their ids, and the stub's hold on its object.

#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectCoreLink.h"
#include "database/object/OdDbObjectId.h"
#include "database/object/OdDbOpenRefusal.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectOverrule.h"
#include "database/object/OdDbStubLockTable.h"
#include "database/object/OdError_WithId.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

namespace {

using Impl = OdDbObjectImpl;

// Redirections are made by the engine itself, but a cycle must not hang an open.
constexpr int kMaxRedirections = 64;

// The stub's object as a database object, with one reference for the caller; null when it has none.
OdDbObject* stubObject(const OdDbIdStub* stub) {
  OdRxObject* held = stub->object();
  if (!held) return nullptr;
  // With either flag set the held object need not be an OdDbObject, so it is asked for that
  // interface instead of being cast. The query hands over a reference, which becomes the caller's.
  if (stub->flagSet(OdDbIdStub::kPendingLoad | OdDbIdStub::kPlaceholder)) {
    if (!OdDbObject::desc()) return nullptr;
    return static_cast<OdDbObject*>(held->queryInterface(OdDbObject::desc()));
  }
  // The plain cast adds no reference, so one is added by hand; both branches then owe the caller
  // the same.
  auto* object = static_cast<OdDbObject*>(held);
  object->addReference();
  return object;
}

// The bits an open may set. openLoadedObject saves and restores them as one group, so a mode bit
// added to enterOpenMode belongs here too.
constexpr OdUInt32 kModeBits = Impl::kOpen | Impl::kOpenForWrite | Impl::kOpenForNotify;

// Impl::openMode and setOpenMode for the modes an open gives, inline: every open asks both.
inline OdInt32 currentOpenMode(const Impl* impl) {
  // The write bit is tested before kOpen because enterOpenMode sets the two together; the reverse
  // order would report a write open as a read. A notify open sets the write bit as well and so
  // reads back as kForWrite.
  if (impl->flagSet(Impl::kOpenForWrite)) return OdDb::kForWrite;
  if (impl->flagSet(Impl::kOpen)) return OdDb::kForRead;
  if (impl->flagSet(Impl::kOpenForNotify)) return OdDb::kForNotify;
  return OdDb::kNotOpen;
}

// Bits are added and none are cleared: a read open of an object already open for write leaves it
// in write mode.
inline void enterOpenMode(Impl* impl, OdDb::OpenMode mode) {
  switch (mode) {
    case OdDb::kForRead: impl->setFlags(Impl::kOpen); break;
    case OdDb::kForWrite: impl->setFlags(Impl::kOpenForWrite | Impl::kOpen); break;
    case OdDb::kForNotify: impl->setFlags(Impl::kOpenForNotify | Impl::kOpenForWrite | Impl::kOpen); break;
    default: impl->setOpenMode(mode); break;
  }
}

}  // namespace

namespace {
// Points at a flag the caller owns, one per thread. The flag must outlive its use here, until the
// pointer is replaced or set to null.
thread_local bool* t_refusedOpens = nullptr;
}  // namespace

void odDbNoteRefusedOpensOnThisThread(bool* refused) { t_refusedOpens = refused; }

// ---------------------------------------------------------------------------------------------
// Ids.

OdResult OdDbObjectId::openObject(OdDbObjectPtr& object, OdDb::OpenMode mode, bool openErased) const {
  object = nullptr;
  OdDbIdStub* stub = m_stub;
  // Follows the stub to its final target. Up to 64 redirections are followed; a stub still
  // redirected after the 64th gives eNullObjectId.
  for (int step = 0; stub && stub->flagSet(OdDbIdStub::kRedirected); ++step) {
    if (step == kMaxRedirections) return eNullObjectId;
    stub = static_cast<OdDbIdStub*>(stub->extensionEntry(OdDbIdStub::kExtTarget));
  }
  if (!stub) return eNullObjectId;
  // Erasure is judged on the target stub, after the redirections, not on the stub this id names.
  if (!openErased && OdDbCoreLink::erasedOrMissing(stub)) return eObjectWasErased;

  OdDbDatabase* db = stub->database();
  // A stub without a database counts as mode 0 and takes the plain open at the end.
  const int threading = db ? OdDbCoreLink::threadingMode(db) : 0;
  if (threading == 1) return stub->openShared(object, mode, openErased);
  // In this mode just pinned objects are handed out, with a reference but without a mode change or
  // an open hook. For others the thread's flag is set before the throw, because fetchObject
  // swallows the error and the flag is then the remaining trace.
  if (threading == 2 && OdDbCoreLink::deferredReleaseOn(db)) {
    if (!stub->flagSet(OdDbIdStub::kPinned)) {
      if (bool* refused = t_refusedOpens) *refused = true;
      throw OdError(eWrongObjectType);
    }
    object.adopt(stubObject(stub));
    return eOk;
  }
  return stub->openLoadedObject(object, mode, openErased);
}

OdDbObjectPtr OdDbObjectId::fetchObject(OdDb::OpenMode mode, bool openErased) const {
  OdDbObjectPtr object;
  try {
    // The result codes and OdError exceptions both become a null pointer here; exceptions of other
    // types pass through.
    if (openObject(object, mode, openErased) != eOk) object = nullptr;
  } catch (const OdError&) {
    object = nullptr;
  }
  return object;
}

OdDbObjectPtr OdDbObjectId::fetchObjectOrThrow(OdDb::OpenMode mode, bool openErased) const {
  OdDbObjectPtr object;
  const OdResult result = openObject(object, mode, openErased);
  if (result != eOk) throw OdError_WithId(result, *this, OdString());
  return object;
}

void OdDbObjectId::bindObject(OdDbObject* object) {
  if (!m_stub) throw OdError(eNullObjectId);
  m_stub->bindObject(object);
}

// ---------------------------------------------------------------------------------------------
// Stubs.

OdDbDatabase* OdDbIdStub::bindObject(OdDbObject* object) {
  if (!object) throw OdError(eInvalidInput);
  replaceObjectReference(object);
  // A stub that receives an object is no longer erased, whatever its flags said before.
  setFlags(kErasedMask, false);
  Impl* impl = Impl::getImpl(object);
  // Completes the link in both directions: the stub holds the object, and the object knows its id
  // and database. detachObject undoes this pair.
  impl->m_id = OdDbObjectId(this);
  impl->m_pDatabase = m_database;
  return m_database;
}

void OdDbIdStub::replaceObjectReference(OdRxObject* object) {
  if (object == m_object) return;
  // The new reference is taken and stored before the old one is released, since that release may
  // destroy the old object while this stub is in use.
  if (object) object->addReference();
  OdRxObject* old = m_object;
  m_object = object;
  unsettleLinks();
  if (old) old->releaseReference();
}

// Takes over a reference the caller already owns, where replaceObjectReference adds its own.
void OdDbIdStub::adoptObjectReference(OdRxObject* object) {
  OdRxObject* old = m_object;
  m_object = object;
  unsettleLinks();
  if (old) old->releaseReference();
}

void OdDbIdStub::detachObject() {
  // When the stub's reference is the last one, a detach would destroy the object, so nothing
  // happens. It goes ahead if someone else holds the object too.
  if (!m_object || m_object->referenceCount() <= 1) return;
  if (flagSet(kPendingLoad | kPlaceholder)) return;
  if (!OdDbObject::desc()) return;
  OdRxObject* asObject = m_object->queryInterface(OdDbObject::desc());
  if (!asObject) return;
  // The query's reference can go at once, because the stub's own still keeps the object alive.
  asObject->releaseReference();
  Impl* impl = Impl::getImpl(static_cast<OdDbObject*>(asObject));
  // An object that has since been bound to another stub keeps the id and database it has there.
  if (impl->m_id.stub() == this) {
    impl->m_id.setNull();
    impl->m_pDatabase = nullptr;
    impl->m_extensionDictionary = nullptr;
  }
  OdRxObject* held = m_object;
  m_object = nullptr;
  unsettleLinks();
  held->releaseReference();
}

// The pin is a flag and an extra reference together. openShared takes both back; undoing one
// without the other would leak the object or release it too early.
void OdDbIdStub::pinObject() {
  if (m_object) m_object->addReference();
  setFlags(kPinned);
}

// The pointer comes without a reference and without an open, so it holds only while the stub keeps
// the object. An overruled object gives null, since its overrule takes part in opens.
OdDbObject* OdDbIdStub::residentObjectForLook() const noexcept {
  if (!m_object || flagSet(kPendingLoad | kPlaceholder | kRedirected)) return nullptr;
  auto* object = static_cast<OdDbObject*>(m_object);
  if (odDbObjectOverruleFor(object)) return nullptr;
  return object;
}

OdResult OdDbIdStub::openLoadedObject(OdDbObjectPtr& object, OdDb::OpenMode mode, bool openErased, int* previousMode) {
  (void)openErased;
  object.adopt(stubObject(this));
  OdDbObject* obj = object.heldObject();
  if (!obj) {
    setFlags(kPermErased);
    return eObjectWasPermanentlyErased;
  }
  Impl* impl = Impl::getImpl(obj);
  const OdInt32 previous = currentOpenMode(impl);
  if (previousMode) *previousMode = previous;
  if (previous == OdDb::kNotOpen) {
    // Recorded on the first open alone; opens nested in another leave the flag as it stands.
    impl->setFlags(Impl::kErasedAnnounced, OdDbCoreLink::erasedOrMissing(this));
  } else if (mode == OdDb::kForWrite || mode == OdDb::kForNotify) {
    if (impl->flagSet(Impl::kNotifying)) {
      // Clearing the pointer gives back the reference taken by stubObject above.
      object = nullptr;
      return eWasNotifying;
    }
    if (impl->flagSet(Impl::kChangedByUndo) && !impl->flagSet(Impl::kInTransaction)) {
      object = nullptr;
      return eWasOpenForUndo;
    }
  }
  // Saved before the mode is entered, because the overrule or the hook already runs with the new
  // bits in place and may still refuse.
  const OdUInt32 modeBefore = impl->m_flags & kModeBits;
  enterOpenMode(impl, mode);
  OdResult result;
  if (OdDbObjectOverrule* overrule = odDbObjectOverruleFor(obj))
    result = overrule->open(obj, mode);
  else
    result = obj->openRequestHook(mode);
  if (result == eOk) {
    // Does nothing when the stub already holds this object; when the object came from a query, the
    // stub now holds it directly.
    replaceObjectReference(obj);
    return eOk;
  }
  // A refused open must not leave the object in the refused mode for its other holders.
  impl->m_flags = (impl->m_flags & ~kModeBits) | modeBefore;
  object = nullptr;
  return result;
}

OdResult OdDbIdStub::openShared(OdDbObjectPtr& object, OdDb::OpenMode mode, bool openErased) {
  // Read opens of a pinned object skip the lock, the mode bits and the hook.
  if (mode == OdDb::kForRead && flagSet(kPinned)) {
    object.adopt(stubObject(this));
    return eOk;
  }
  int previous = OdDb::kNotOpen;
  OdResult result;
  {
    // The lock covers the open itself and is released before the pin is changed.
    OdDbStubLockGuard guard(OdDbCoreLink::stubLockPool(m_database), this);
    result = openLoadedObject(object, mode, openErased, &previous);
  }
  if (result != eOk) return result;
  if (mode == OdDb::kForRead) {
    // The first read open pins the object, so later read opens take the short way at the top.
    if (previous == OdDb::kNotOpen && !flagSet(kPinned)) pinObject();
  } else if (flagSet(kPinned)) {
    // A successful open for writing or notifying ends the pin, so later reads go through the lock
    // again. The caller's pointer still holds the object when the pin's reference goes.
    setFlags(kPinned, false);
    if (m_object) m_object->releaseReference();
  }
  return eOk;
}
