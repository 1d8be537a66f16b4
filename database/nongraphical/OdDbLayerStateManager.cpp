/*
 * Creates layer state managers and ties each to its implementation object, which is made in the
 * constructor and deleted in the destructor. The class's constructor function yields a manager
 * with a null database, while createFor fills in the pointer afterwards.
 */
#include "database/nongraphical/OdDbLayerStateManager.h"

#include "database/nongraphical/OdDbLayerStateManagerImpl.h"
#include "database/nongraphical/OdDbLayerStateManagerReactor.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdDbLayerStateManager, OdRxObject, OD_T("OdDbLayerStateManager"),
                    OdDbLayerStateManager::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbLayerStateManagerReactor, OdRxObject, OD_T("OdDbLayerStateManagerReactor"), nullptr, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

OdDbLayerStateManager::OdDbLayerStateManager() : m_pImpl(new OdDbLayerStateManagerImpl()) {}
OdDbLayerStateManager::~OdDbLayerStateManager() { delete m_pImpl; }

OdRxObjectPtr OdDbLayerStateManager::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdDbLayerStateManager>::createObject());
}

// The database pointer takes no reference, so it is usable only as long as the database lives.
OdDbLayerStateManagerPtr OdDbLayerStateManager::createFor(OdDbDatabase* database) {
  OdDbLayerStateManagerPtr manager = OdRxObjectImpl<OdDbLayerStateManager>::createObject();
  manager->m_pImpl->m_pDatabase = database;
  return manager;
}

OdDbDatabase* OdDbLayerStateManager::database() const { return m_pImpl->m_pDatabase; }
