// The database's own reactor list and the destroy notice of the event object.

#include "database/OdDbDatabase.h"
#include "database/OdDbDatabaseImpl.h"
#include "database/OdRxEvent.h"
#include "database/OdRxEventImpl.h"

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
