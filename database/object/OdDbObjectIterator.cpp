// The run-time members of the entity iterator interface.

#include "database/object/OdDbObjectIterator.h"

#include "runtime/strings/OdString.h"

ODRX_DEFINE_RTTI(OdDbObjectIterator, OdRxObject, OD_T("OdDbObjectIterator"))
