/*
 * Tracks one outside file name and whether it is registered with the database's dependency
 * manager. A name may be pending as a deferred one; the operations that change the link first
 * settle it into plain fields, while the queries answer from it directly. Finding a deferred name
 * happens once, under a lock, and later readers skip the lock.
 */
#include "database/nongraphical/OdDbFileDependencyLink.h"

#include "database/nongraphical/OdFileDependencyManagerImpl.h"

namespace {

OdSmartPtr<OdFileDependencyManagerImpl> managerOf(OdDbDatabase* database) {
  return OdSmartPtr<OdFileDependencyManagerImpl>::cast(fileDependencyManagerOf(database));
}

}  // namespace

const OdString& OdDbDeferredFileName::name() {
  // The acquire load pairs with the release store below: a thread that sees true also sees the
  // finished name.
  if (m_found.load(std::memory_order_acquire)) return m_name;
  m_lock.lock();
  try {
    // Another thread may have found the name while this one waited for the lock. If findName
    // throws, the flag stays false and the next call tries again.
    if (!m_found.load(std::memory_order_relaxed)) {
      m_name = findName();
      // A text made from narrow characters makes its wide copy when first read: made here, the
      // threads that read it after find nothing left to change.
      m_name.getLength();
      m_found.store(true, std::memory_order_release);
    }
  } catch (...) {
    m_lock.unlock();
    throw;
  }
  m_lock.unlock();
  return m_name;
}

bool OdDbFileDependencyLink::isRegistered() const {
  if (!m_deferred) return m_registered != 0;
  // Empty to empty leaves the state as it was; anything else registers.
  if (!m_fileName.isEmpty() || !m_deferred->mayBeEmpty()) return true;
  return !m_deferred->name().isEmpty() || m_registered != 0;
}

void OdDbFileDependencyLink::settle() {
  if (!m_deferred) return;
  // Must come before m_fileName is overwritten, because isRegistered looks at the old name.
  const bool registered = isRegistered();
  m_fileName = m_deferred->name();
  m_registered = registered ? 1 : 0;
  m_deferred = nullptr;
}

void OdDbFileDependencyLink::replaceFileName(const OdString& newName, OdDbDatabase* database, bool fromFile) {
  settle();
  if (newName.isEmpty() && m_fileName.isEmpty()) return;
  if (!fromFile) {
    m_fileName = newName;
    m_registered = 1;
    return;
  }
  if (!database) {
    m_fileName = newName;
    return;
  }
  OdSmartPtr<OdFileDependencyManagerImpl> manager = managerOf(database);
  if (!manager.isNull()) {
    // Changing "a" to "b" releases "a" and adds "b"; changing "a" to empty only releases "a", yet
    // the link still counts as registered.
    if (!m_fileName.isEmpty()) manager->releaseFromLink(m_feature, m_fileName);
    if (!newName.isEmpty()) manager->addFromLink(m_feature, newName);
  }
  m_registered = 1;
  m_fileName = newName;
}

void OdDbFileDependencyLink::replaceFileNameDeferred(const OdDbDeferredFileNamePtr& newName, OdDbDatabase* database) {
  settle();
  OdSmartPtr<OdFileDependencyManagerImpl> manager = managerOf(database);
  if (!newName || manager.isNull()) {
    replaceFileName(newName ? newName->name() : OdString(), database, true);
    return;
  }
  if (!m_fileName.isEmpty()) manager->releaseFromLink(m_feature, m_fileName);
  manager->addDeferredFromLink(m_feature, newName);
  // m_fileName keeps the old name on purpose: isRegistered needs it until settle runs.
  m_deferred = newName;
}

void OdDbFileDependencyLink::registerWith(OdDbDatabase* database) {
  settle();
  if (m_registered || m_fileName.isEmpty()) return;
  OdSmartPtr<OdFileDependencyManagerImpl> manager = managerOf(database);
  if (manager.isNull()) return;
  manager->addFromLink(m_feature, m_fileName);
  m_registered = 1;
}

void OdDbFileDependencyLink::setRegistered(bool remove, OdDbDatabase* database) {
  settle();
  if (!database || m_fileName.isEmpty()) return;
  OdSmartPtr<OdFileDependencyManagerImpl> manager = managerOf(database);
  if (manager.isNull()) return;
  if (remove) {
    manager->releaseFromLink(m_feature, m_fileName);
    m_registered = 0;
  } else {
    manager->addFromLink(m_feature, m_fileName);
    m_registered = 1;
  }
}
