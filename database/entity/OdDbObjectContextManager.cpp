// The object context manager: its run-time members and its collections by name.

#include "database/entity/OdDbObjectContextManager.h"

#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

ODRX_DEFINE_MEMBERS(OdDbObjectContextManager, OdRxObject, OD_T("OdDbObjectContextManager"),
                    OdDbObjectContextManager::createObject, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdRxObjectPtr OdDbObjectContextManager::createObject() {
  // OdRxObjectImpl supplies the reference counting that the class itself leaves open.
  return OdRxObjectImpl<OdDbObjectContextManager>::createObject();
}

OdResult OdDbObjectContextManager::registerContextCollection(const OdString& name,
                                                             OdDbObjectContextCollection* collection) {
  if (name.isEmpty() || !collection) return eInvalidInput;
  // emplace does not replace, so registering a held name again answers eOk although the new
  // collection is not kept.
  m_collections.emplace(name, OdDbObjectContextCollectionPtr(collection));
  return eOk;
}

OdDbObjectContextCollection* OdDbObjectContextManager::findCollection(const OdString& name) const {
  auto found = m_collections.find(name);
  // The map holds the reference and nothing here removes entries, so the pointer stays usable as
  // long as the manager lives.
  return found == m_collections.end() ? nullptr : found->second.get();
}
