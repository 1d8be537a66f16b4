/*
 * Ties a record's file name to an entry in the dependency manager of its database, with a flag
 * that tells whether the link counts as registered. The flag lets registerWith be called
 * repeatedly without adding the entry twice.
 */
#include "database/objects/OdDbFileDependencyLink.h"

#include "database/objects/OdFileDependencyManager.h"

void OdDbFileDependencyLink::replaceFileName(const OdString& newName, OdDbDatabase* database, bool fromFile) {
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
  OdFileDependencyManagerPtr manager = fileDependencyManagerOf(database);
  if (!manager.isNull()) {
    // The release needs the old name, so m_fileName is overwritten only after the manager has been
    // updated.
    if (!m_fileName.isEmpty()) manager->releaseEntryForFile(m_feature, m_fileName, false);
    if (!newName.isEmpty()) manager->addEntry(m_feature, newName, false, false);
  }
  m_registered = 1;
  m_fileName = newName;
}

void OdDbFileDependencyLink::registerWith(OdDbDatabase* database) {
  if (m_registered || m_fileName.isEmpty()) return;
  OdFileDependencyManagerPtr manager = fileDependencyManagerOf(database);
  // Without a manager the flag stays 0, so a later call can still register the file.
  if (manager.isNull()) return;
  manager->addEntry(m_feature, m_fileName, false, false);
  m_registered = 1;
}

void OdDbFileDependencyLink::setRegistered(bool remove, OdDbDatabase* database) {
  if (!database || m_fileName.isEmpty()) return;
  OdFileDependencyManagerPtr manager = fileDependencyManagerOf(database);
  if (manager.isNull()) return;
  if (remove) {
    manager->releaseEntryForFile(m_feature, m_fileName, false);
    m_registered = 0;
  } else {
    manager->addEntry(m_feature, m_fileName, false, false);
    m_registered = 1;
  }
}
