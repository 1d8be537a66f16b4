#pragma once
// The broadcaster's implementation: the attached reactors in the order of attachment, under a lock.
//
// A notice is sent under the same lock to a snapshot of the reactors: each one still attached when
// its turn comes is called (holding a reference meanwhile); reactors detached during the notice
// are skipped, reactors attached during it are not called. The lock is re-entrant, so a reactor
// may attach or detach reactors from inside a notice; other threads wait until the notice ends.
// A notice for editor reactors while none is attached (a system variable's change, thousands of
// times a drawing) takes no lock, so that drawings converted side by side do not queue for it.

#include <atomic>

#include "database/core/OdEditor.h"
#include "database/core/OdRxEventReactor.h"
#include "runtime/containers/OdArray.h"
#include "platform/RecursiveLock.h"

class OdDbIdMapping;
class OdEditorReactor;
class OdString;

class OdRxEventImpl : public OdEditor {
 public:
  ODRX_DECLARE_MEMBERS(OdRxEventImpl);

  void addReactor(OdRxEventReactor* reactor) override;
  void removeReactor(OdRxEventReactor* reactor) override;

  // Notices to every attached reactor.
  void notifyDatabaseCreated(OdDbDatabase* database);
  void notifyDatabaseToBeDestroyed(OdDbDatabase* database);
  void notifyDxfReadStarted(OdDbDatabase* database);
  void notifyDxfReadAborted(OdDbDatabase* database);
  void notifyDxfReadCompleted(OdDbDatabase* database);
  void notifyDeepCloneStarting(OdDbDatabase* destination, OdDbIdMapping& idMap);
  void notifyDeepCloneTranslating(OdDbIdMapping& idMap);
  void notifyDeepCloneAborted(OdDbIdMapping& idMap);
  void notifyDeepCloneFinished(OdDbIdMapping& idMap);
  void notifyCrossDatabaseCopyStarting(OdDbDatabase* origin, OdDbIdMapping& idMap);
  void notifyXrefLoadStarting(OdDbDatabase* host, const OdString& storedPath, OdDbDatabase* referenced);
  void notifyXrefLoadCloned(OdDbDatabase* host, OdDbDatabase* referenced);
  void notifyXrefLoadAborted(OdDbDatabase* referenced);
  void notifyXrefLoadFinished(OdDbDatabase* host);
  void notifyPartialOpenStarting(OdDbDatabase* database);
  void notifyFileRead(OdDbDatabase* database, const OdString& fileName);
  void notifyDatabaseLoaded(OdDbDatabase* database);
  // Notices to the attached reactors that are editor reactors.
  void notifySysvarAboutToChange(OdDbDatabase* database, const OdString& name);
  void notifySysvarChanged(OdDbDatabase* database, const OdString& name);

  // The attached reactors, in order (a shared copy).
  OdArray<OdRxEventReactorPtr> reactors() const;

 protected:
  using Notice = void (*)(OdRxEventReactor* reactor, void* context);
  // The fan-out; with editorsOnly, reactors that are no editor reactors are skipped and the notice
  // receives the editor interface.
  void sendNotice(Notice notice, void* context, bool editorsOnly);
  bool isAttached(const OdRxEventReactor* reactor) const;
  static bool isEditorReactor(OdRxEventReactor* reactor);

  OdArray<OdRxEventReactorPtr> m_reactors;
  // The critical section of the broadcaster.
  mutable RecursiveLock m_lock;
  // The attached reactors that are editor reactors; changed under the lock.
  std::atomic<int> m_editorReactors{0};
};
