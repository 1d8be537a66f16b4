/*
 * Keeps the list of attached reactors and fans application events out to them, one after another
 * on the calling thread. Each notify method packs its arguments behind one untyped pointer and
 * gives sendNotice a captureless lambda that unpacks them and calls the matching reactor method.
 * Attaching, detaching and sending share one re-entrant lock, and a separate atomic count of
 * editor reactors lets system variable notices return early. Callers reach the broadcaster through
 * the system registry, which may not be available yet.
 */
#include "database/core/OdRxEventImpl.h"

#include "database/core/OdEditorReactor.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

ODRX_DEFINE_RTTI(OdRxEventReactor, OdRxObject, OD_T("OdRxEventReactor"))
ODRX_DEFINE_RTTI(OdEditorReactor, OdRxEventReactor, OD_T("OdEditorReactor"))

namespace {

// Releases the lock on every way out of a scope, including an exception thrown by a reactor.
// Copying is disabled because a copy would leave the lock a second time.
class LockHold {
 public:
  explicit LockHold(RecursiveLock& lock) : m_lock(lock) { m_lock.enter(); }
  ~LockHold() { m_lock.leave(); }
  LockHold(const LockHold&) = delete;
  LockHold& operator=(const LockHold&) = delete;

 private:
  RecursiveLock& m_lock;
};

// Used by two notices with different meanings of database: the destination for a deep clone, the
// origin for a copy across databases.
struct CopyNotice {
  OdDbDatabase* database;
  OdDbIdMapping* map;
};

// The path is null for the cloned notice, whose lambda does not read it.
struct XrefNotice {
  OdDbDatabase* host;
  const OdString* path;
  OdDbDatabase* referenced;
};

// The name is borrowed from the caller, not copied. This holds because sendNotice returns only
// after the last reactor has been called.
struct SysvarNotice {
  OdDbDatabase* database;
  const OdString* name;
};

}  // namespace

OdSmartPtr<OdRxEvent> findRxEventObject() {
  OdRxDictionary* registry = nullptr;
  // A registry that cannot be had is reported by an exception, which is turned into a null result
  // here, so callers need only one test.
  try {
    registry = systemRegistry();
  } catch (const OdError&) {
    return OdSmartPtr<OdRxEvent>();
  }
  // The class descriptor is null until the class is registered, and the cast below depends on it.
  if (!registry || !OdRxEvent::desc()) return OdSmartPtr<OdRxEvent>();
  OdRxObjectPtr found = registry->itemByKey(OdString(OD_T("OdRxEvent")));
  return OdSmartPtr<OdRxEvent>::cast(found);
}

bool OdRxEventImpl::isEditorReactor(OdRxEventReactor* reactor) {
  // The descriptor is tested first so that no cast is tried before the editor reactor class is
  // registered.
  return OdEditorReactor::desc() && !OdEditorReactorPtr::cast(reactor).isNull();
}

// Compares object addresses. It takes no lock itself; addReactor and sendNotice call it with the
// lock held.
bool OdRxEventImpl::isAttached(const OdRxEventReactor* reactor) const {
  for (const OdRxEventReactorPtr& attached : m_reactors)
    if (attached.heldObject() == reactor) return true;
  return false;
}

void OdRxEventImpl::addReactor(OdRxEventReactor* reactor) {
  if (!reactor) return;
  LockHold hold(m_lock);
  // Attaching twice has no effect, so one removeReactor call is enough to detach, and the editor
  // count rises once per reactor.
  if (isAttached(reactor)) return;
  m_reactors.push_back(OdRxEventReactorPtr(reactor));
  if (isEditorReactor(reactor)) m_editorReactors.fetch_add(1, std::memory_order_release);
}

void OdRxEventImpl::removeReactor(OdRxEventReactor* reactor) {
  LockHold hold(m_lock);
  const OdRxEventReactorPtr* items = m_reactors.getPtr();
  for (unsigned int i = 0; i < m_reactors.length(); ++i) {
    if (items[i].heldObject() == reactor) {
      // The type is asked before removeAt, because the array may hold the last reference and the
      // reactor could be destroyed with its entry.
      if (isEditorReactor(reactor)) m_editorReactors.fetch_sub(1, std::memory_order_release);
      m_reactors.removeAt(i);
      return;
    }
  }
}

OdArray<OdRxEventReactorPtr> OdRxEventImpl::reactors() const {
  LockHold hold(m_lock);
  return m_reactors;
}

// With A, B and C attached, if A detaches B and attaches D during its call, B is skipped, C is
// called, and D first hears the next notice. An exception from a reactor ends the notice, so those
// after it are not called.
void OdRxEventImpl::sendNotice(Notice notice, void* context, bool editorsOnly) {
  // Without the editor reactor class no reactor can be one.
  if (editorsOnly && (!OdEditorReactor::desc() || m_editorReactors.load(std::memory_order_acquire) == 0)) return;
  LockHold hold(m_lock);
  // Shares the buffer: a change made during the notice goes to a fresh copy of the live array.
  const OdArray<OdRxEventReactorPtr> snapshot = m_reactors;
  for (unsigned int i = 0; i < snapshot.length(); ++i) {
    OdRxEventReactor* reactor = snapshot[i].heldObject();
    // Checked against the live list, not the snapshot, which still holds reactors detached since
    // the notice began.
    if (!isAttached(reactor)) continue;
    if (editorsOnly) {
      // The cast both filters and holds a reference during the call. Only pointers that passed it
      // reach the system variable lambdas, which is what makes their static_cast to
      // OdEditorReactor valid.
      OdEditorReactorPtr editor = OdEditorReactorPtr::cast(reactor);
      if (editor.isNull()) continue;
      notice(editor.heldObject(), context);
    } else {
      OdRxEventReactorPtr held(reactor);
      notice(held.heldObject(), context);
    }
  }
}

// The database travels as the untyped context itself and is cast back to the same type, so no
// argument struct is needed. The other notices with a single argument work alike.
void OdRxEventImpl::notifyDatabaseCreated(OdDbDatabase* database) {
  sendNotice([](OdRxEventReactor* r, void* db) { r->onDatabaseCreated(static_cast<OdDbDatabase*>(db)); }, database,
             false);
}

void OdRxEventImpl::notifyDatabaseToBeDestroyed(OdDbDatabase* database) {
  sendNotice([](OdRxEventReactor* r, void* db) { r->onDatabaseToBeDestroyed(static_cast<OdDbDatabase*>(db)); },
             database, false);
}

void OdRxEventImpl::notifyDxfReadStarted(OdDbDatabase* database) {
  sendNotice([](OdRxEventReactor* r, void* db) { r->dxfReadStarted(static_cast<OdDbDatabase*>(db)); }, database, false);
}

void OdRxEventImpl::notifyDxfReadAborted(OdDbDatabase* database) {
  sendNotice([](OdRxEventReactor* r, void* db) { r->dxfReadAborted(static_cast<OdDbDatabase*>(db)); }, database, false);
}

void OdRxEventImpl::notifyDxfReadCompleted(OdDbDatabase* database) {
  sendNotice([](OdRxEventReactor* r, void* db) { r->dxfReadCompleted(static_cast<OdDbDatabase*>(db)); }, database,
             false);
}

void OdRxEventImpl::notifyPartialOpenStarting(OdDbDatabase* database) {
  sendNotice([](OdRxEventReactor* r, void* db) { r->onPartialOpenStarting(static_cast<OdDbDatabase*>(db)); }, database,
             false);
}

namespace {
struct FileReadNotice {
  OdDbDatabase* database;
  const OdString* fileName;
};
}  // namespace

void OdRxEventImpl::notifyFileRead(OdDbDatabase* database, const OdString& fileName) {
  // Lives on this stack frame for the whole synchronous fan-out; a reactor that wants the name
  // later must copy it.
  FileReadNotice args{database, &fileName};
  sendNotice(
      [](OdRxEventReactor* r, void* c) {
        const FileReadNotice* a = static_cast<const FileReadNotice*>(c);
        r->onFileRead(a->database, *a->fileName);
      },
      &args, false);
}

void OdRxEventImpl::notifyDatabaseLoaded(OdDbDatabase* database) {
  sendNotice([](OdRxEventReactor* r, void* db) { r->onDatabaseLoaded(static_cast<OdDbDatabase*>(db)); }, database,
             false);
}

void OdRxEventImpl::notifySysvarAboutToChange(OdDbDatabase* database, const OdString& name) {
  SysvarNotice args{database, &name};
  // The final true limits the notice to editor reactors and allows the early return without a lock
  // when none is attached.
  sendNotice(
      [](OdRxEventReactor* r, void* c) {
        const SysvarNotice* a = static_cast<const SysvarNotice*>(c);
        static_cast<OdEditorReactor*>(r)->onSysvarAboutToChange(a->database, *a->name);
      },
      &args, true);
}

void OdRxEventImpl::notifySysvarChanged(OdDbDatabase* database, const OdString& name) {
  SysvarNotice args{database, &name};
  sendNotice(
      [](OdRxEventReactor* r, void* c) {
        const SysvarNotice* a = static_cast<const SysvarNotice*>(c);
        static_cast<OdEditorReactor*>(r)->onSysvarChanged(a->database, *a->name);
      },
      &args, true);
}

void OdRxEventImpl::notifyDeepCloneStarting(OdDbDatabase* destination, OdDbIdMapping& idMap) {
  CopyNotice args{destination, &idMap};
  sendNotice(
      [](OdRxEventReactor* r, void* c) {
        const CopyNotice* a = static_cast<const CopyNotice*>(c);
        r->deepCloneStarting(a->database, *a->map);
      },
      &args, false);
}

void OdRxEventImpl::notifyDeepCloneTranslating(OdDbIdMapping& idMap) {
  // The mapping is passed by address and turned back into a reference, so all reactors work on the
  // caller's own mapping.
  sendNotice([](OdRxEventReactor* r, void* m) { r->deepCloneTranslating(*static_cast<OdDbIdMapping*>(m)); }, &idMap,
             false);
}

void OdRxEventImpl::notifyDeepCloneAborted(OdDbIdMapping& idMap) {
  sendNotice([](OdRxEventReactor* r, void* m) { r->deepCloneAborted(*static_cast<OdDbIdMapping*>(m)); }, &idMap, false);
}

void OdRxEventImpl::notifyDeepCloneFinished(OdDbIdMapping& idMap) {
  sendNotice([](OdRxEventReactor* r, void* m) { r->deepCloneFinished(*static_cast<OdDbIdMapping*>(m)); }, &idMap,
             false);
}

void OdRxEventImpl::notifyCrossDatabaseCopyStarting(OdDbDatabase* origin, OdDbIdMapping& idMap) {
  CopyNotice args{origin, &idMap};
  sendNotice(
      [](OdRxEventReactor* r, void* c) {
        const CopyNotice* a = static_cast<const CopyNotice*>(c);
        r->crossDatabaseCopyStarting(a->database, *a->map);
      },
      &args, false);
}

void OdRxEventImpl::notifyXrefLoadStarting(OdDbDatabase* host, const OdString& storedPath, OdDbDatabase* referenced) {
  XrefNotice args{host, &storedPath, referenced};
  sendNotice(
      [](OdRxEventReactor* r, void* c) {
        const XrefNotice* a = static_cast<const XrefNotice*>(c);
        r->xrefLoadStarting(a->host, *a->path, a->referenced);
      },
      &args, false);
}

void OdRxEventImpl::notifyXrefLoadCloned(OdDbDatabase* host, OdDbDatabase* referenced) {
  // No path belongs to this notice, so the field is left null.
  XrefNotice args{host, nullptr, referenced};
  sendNotice(
      [](OdRxEventReactor* r, void* c) {
        const XrefNotice* a = static_cast<const XrefNotice*>(c);
        r->xrefLoadCloned(a->host, a->referenced);
      },
      &args, false);
}

void OdRxEventImpl::notifyXrefLoadAborted(OdDbDatabase* referenced) {
  sendNotice([](OdRxEventReactor* r, void* db) { r->xrefLoadAborted(static_cast<OdDbDatabase*>(db)); }, referenced,
             false);
}

void OdRxEventImpl::notifyXrefLoadFinished(OdDbDatabase* host) {
  sendNotice([](OdRxEventReactor* r, void* db) { r->xrefLoadFinished(static_cast<OdDbDatabase*>(db)); }, host, false);
}
