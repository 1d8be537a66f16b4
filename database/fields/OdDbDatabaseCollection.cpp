/*
 * Keeps a list of live databases and publishes it through the system registry. A reactor attached
 * to the event object adds a database on its created notice and removes it on its destroyed
 * notice. Readers take a count or an iterator, and both work under the same recursive lock as
 * those changes.
 */
#include "database/fields/OdDbDatabaseCollection.h"

#include <list>
#include <mutex>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventReactor.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace {

const OdChar* const kCollectionKey = OD_T("OdDbDatabaseCollection");

using DatabaseList = std::list<OdDbDatabase*>;

// Refers to the collection's list and lock, so the collection has to outlive it. A recursive mutex
// must be released by the thread that took it, so destroy the iterator on the thread that created
// it.
class DatabaseIterator : public OdRxIterator {
 public:
  DatabaseIterator(DatabaseList& list, std::recursive_mutex& lock) : m_list(list), m_lock(lock) {
    m_lock.lock();
    m_at = m_list.begin();
  }
  ~DatabaseIterator() override { m_lock.unlock(); }
  bool isDone() const override { return m_at == m_list.end(); }
  bool advance() override {
    if (isDone()) return false;
    ++m_at;
    return true;
  }
  OdRxObjectPtr currentObject() const override { return isDone() ? OdRxObjectPtr() : OdRxObjectPtr(*m_at); }

 private:
  DatabaseList& m_list;
  std::recursive_mutex& m_lock;
  DatabaseList::iterator m_at;
};

class CollectionReactor : public OdRxEventReactor {
 public:
  // The word "class" in the parameter also declares DatabaseCollectionImpl in this namespace,
  // which lets m_owner name it before its definition.
  explicit CollectionReactor(class DatabaseCollectionImpl& owner) : m_owner(owner) {}
  void onDatabaseCreated(OdDbDatabase* database) override;
  void onDatabaseToBeDestroyed(OdDbDatabase* database) override;

 private:
  DatabaseCollectionImpl& m_owner;
};

// The list holds no references: the destroyed notice takes a database out before it goes.
class DatabaseCollectionImpl : public OdDbDatabaseCollection {
 public:
  // The event object's lock comes before the list's (its notices hold it while they add and remove
  // databases here), so the list's lock is never held while the event object is called. Removing
  // the reactor waits for a notice in flight, after which none comes.
  DatabaseCollectionImpl() : m_reactor(*this) {
    // Without an event object no reactor is attached and the list stays empty.
    if (OdSmartPtr<OdRxEvent> events = findRxEventObject(); !events.isNull()) events->addReactor(&m_reactor);
  }
  // Runs before the members are destroyed: a notice arriving later would use a dead list and lock.
  ~DatabaseCollectionImpl() override {
    if (OdSmartPtr<OdRxEvent> events = findRxEventObject(); !events.isNull()) events->removeReactor(&m_reactor);
  }
  OdRxIteratorPtr newIterator() override {
    // A second iterator on the same thread is fine because the lock is recursive; another thread
    // blocks here until the first iterator is gone.
    return OdRxIteratorPtr(OdRxObjectImpl<DatabaseIterator, OdRxIterator>::createObject(m_list, m_lock));
  }
  int count() const override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return static_cast<int>(m_list.size());
  }
  void add(OdDbDatabase* database) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_list.push_back(database);
  }
  void remove(OdDbDatabase* database) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Drops every entry equal to the pointer and does nothing when there is none.
    m_list.remove(database);
  }

 private:
  DatabaseList m_list;
  mutable std::recursive_mutex m_lock;
  OdStaticRxObject<CollectionReactor> m_reactor;
};

void CollectionReactor::onDatabaseCreated(OdDbDatabase* database) { m_owner.add(database); }
void CollectionReactor::onDatabaseToBeDestroyed(OdDbDatabase* database) { m_owner.remove(database); }

OdRxObjectPtr newCollection() {
  return OdRxObjectPtr(OdRxObjectImpl<DatabaseCollectionImpl, OdDbDatabaseCollection>::createObject());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbDatabaseCollection, OdRxObject, OD_T("OdDbDatabaseCollection"), newCollection, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

void odDbRegisterDatabaseCollection() {
  // The class descriptor has to exist before desc() can create the instance.
  OdDbDatabaseCollection::rxInit();
  systemRegistry()->storeByKey(OdString(kCollectionKey), OdDbDatabaseCollection::desc()->createInstance().get());
}

void odDbUnregisterDatabaseCollection() {
  // The entry goes first, while its class is still registered.
  systemRegistry()->removeByKey(OdString(kCollectionKey));
  OdDbDatabaseCollection::rxUninit();
}
