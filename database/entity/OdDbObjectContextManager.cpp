// The run-time members of the object context manager.

#include "database/entity/OdDbObjectContextManager.h"

#include "runtime/OdRxObjectImpl.h"
#include "runtime/OdString.h"

ODRX_DEFINE_MEMBERS(OdDbObjectContextManager, OdRxObject, OD_T("OdDbObjectContextManager"),
                    OdDbObjectContextManager::createObject, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdRxObjectPtr OdDbObjectContextManager::createObject() {
  return OdRxObjectImpl<OdDbObjectContextManager>::createObject();
}
