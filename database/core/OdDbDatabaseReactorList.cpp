// The database's own reactor list, its notification operations and the destroy notice of the event
// object.

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "runtime/strings/OdString.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"

namespace {

// The list is guarded only while the database works with several threads.
class ListLock {
 public:
  explicit ListLock(OdDbDatabaseImpl* impl) : m_impl(impl), m_locked(impl->multiThreadingMode() != 0) {
    if (m_locked) m_impl->reactorListLock().lock();
  }
  ~ListLock() {
    if (m_locked) m_impl->reactorListLock().unlock();
  }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

 private:
  OdDbDatabaseImpl* m_impl;
  bool m_locked;
};

}  // namespace

void OdDbDatabase::addDatabaseReactor(OdDbDatabaseReactor* reactor) { appendDatabaseReactor(reactor); }

void OdDbDatabase::removeDatabaseReactor(OdDbDatabaseReactor* reactor) {
  OdDbDatabaseImpl* impl = this->impl();
  ListLock hold(impl);
  OdArray<OdDbDatabaseReactor*>& list = impl->databaseReactors();
  for (unsigned i = 0; i < list.size(); ++i) {
    if (list[i] == reactor) {
      list.removeAt(i);
      return;
    }
  }
}

void odDbNotifyDatabaseToBeDestroyed(OdDbDatabase* database) {
  OdSmartPtr<OdRxEvent> holder = findRxEventObject();
  OdSmartPtr<OdRxEventImpl> event = OdSmartPtr<OdRxEventImpl>::cast(holder);
  if (event) event->notifyDatabaseToBeDestroyed(database);
}

// Notification operations.

namespace {

// A notice goes to a copy of the list taken when it starts: a reactor added meanwhile waits for the
// next notice; one removed before its turn (searched for in the live list) is skipped. A reactor
// listed twice is told once per entry of the copy that still finds it. An exception of a reactor
// leaves at once; the copy is released on the way out.
template <class Call>
void walkCopy(OdDbDatabaseImpl* impl, const OdArray<OdDbDatabaseReactor*>& copy, const Call& call) {
  for (unsigned n = 0; n < copy.size(); ++n) {
    OdDbDatabaseReactor* reactor = copy[n];
    const OdArray<OdDbDatabaseReactor*>& live = impl->databaseReactors();
    for (unsigned k = 0; k < live.size(); ++k) {
      if (live[k] == reactor) {
        call(reactor);
        break;
      }
    }
  }
}

template <class Call>
void walkReactors(OdDbDatabaseImpl* impl, const Call& call) {
  const OdArray<OdDbDatabaseReactor*> copy = impl->databaseReactors();
  walkCopy(impl, copy, call);
}

}  // namespace

void OdDbDatabaseImpl::notifyHeaderVarWillChange(OdDbDatabase* database, const OdString& name) {
  walkReactors(this, [&](OdDbDatabaseReactor* r) { r->onHeaderVariableWillChange(database, name); });
}

void OdDbDatabaseImpl::notifyHeaderVarChanged(OdDbDatabase* database, const OdString& name) {
  walkReactors(this, [&](OdDbDatabaseReactor* r) { r->onHeaderVariableChanged(database, name); });
}

void OdDbDatabaseImpl::notifyVariableNotice(OdDbDatabase* database,
                                            void (OdDbDatabaseReactor::*notice)(const OdDbDatabase*)) {
  walkReactors(this, [&](OdDbDatabaseReactor* r) { (r->*notice)(database); });
}

// clang-format off
#define ODDB_IMPL_DEFINE_NOTIFY_WILL_CHANGE(NAME)                             \
  void OdDbDatabaseImpl::notifyWillChange_##NAME(OdDbDatabase* database) {   \
    notifyVariableNotice(database, &OdDbDatabaseReactor::onWillChange_##NAME); \
  }
// clang-format on
// clang-format off
#define ODDB_IMPL_DEFINE_NOTIFY_CHANGED(NAME)                               \
  void OdDbDatabaseImpl::notifyChanged_##NAME(OdDbDatabase* database) {    \
    notifyVariableNotice(database, &OdDbDatabaseReactor::onChanged_##NAME); \
  }
// clang-format on
#define ODDB_IMPL_NO_NOTIFY(NAME)
ODDB_HEADER_VARIABLE_NOTICES(ODDB_IMPL_DEFINE_NOTIFY_WILL_CHANGE, ODDB_IMPL_NO_NOTIFY)
ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_IMPL_DEFINE_NOTIFY_WILL_CHANGE)
ODDB_HEADER_VARIABLE_NOTICES(ODDB_IMPL_DEFINE_NOTIFY_CHANGED, ODDB_IMPL_NO_NOTIFY)
ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_IMPL_DEFINE_NOTIFY_CHANGED)
#undef ODDB_IMPL_DEFINE_NOTIFY_WILL_CHANGE
#undef ODDB_IMPL_DEFINE_NOTIFY_CHANGED
#undef ODDB_IMPL_NO_NOTIFY

void OdDbDatabaseImpl::notifyObjectAdded(OdDbDatabase* database, const OdDbObject* object) {
  walkReactors(this, [&](OdDbDatabaseReactor* r) { r->onObjectAdded(database, object); });
}
void OdDbDatabaseImpl::notifyObjectAppendUndone(OdDbDatabase* database, const OdDbObject* object) {
  walkReactors(this, [&](OdDbDatabaseReactor* r) { r->onObjectAppendUndone(database, object); });
}
void OdDbDatabaseImpl::notifyObjectAppendRedone(OdDbDatabase* database, const OdDbObject* object) {
  walkReactors(this, [&](OdDbDatabaseReactor* r) { r->onObjectAppendRedone(database, object); });
}
void OdDbDatabaseImpl::notifyObjectOpenedForWrite(OdDbDatabase* database, const OdDbObject* object) {
  walkReactors(this, [&](OdDbDatabaseReactor* r) { r->onObjectOpenedForWrite(database, object); });
}
void OdDbDatabaseImpl::notifyObjectModified(OdDbDatabase* database, const OdDbObject* object) {
  walkReactors(this, [&](OdDbDatabaseReactor* r) { r->onObjectModified(database, object); });
}
void OdDbDatabaseImpl::notifyObjectEraseChanged(OdDbDatabase* database, const OdDbObject* object, bool erased) {
  walkReactors(this, [&](OdDbDatabaseReactor* r) { r->onObjectEraseChanged(database, object, erased); });
}
// The last release may come on any thread: the copy is taken under the list's lock.
void OdDbDatabaseImpl::notifyDatabaseGoingAway(OdDbDatabase* database) {
  OdArray<OdDbDatabaseReactor*> copy;
  {
    ListLock hold(this);
    copy = databaseReactors();
  }
  walkCopy(this, copy, [&](OdDbDatabaseReactor* r) { r->onDatabaseGoingAway(database); });
}
