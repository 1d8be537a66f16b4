// The run-time members of the event broadcaster classes.

#include "database/core/OdEditorImpl.h"

#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

// Each macro names the C++ base as parent, so a lookup for OdRxEvent can accept an OdEditorImpl.
// Only OdEditorImpl is registered with a creation function.
ODRX_DEFINE_RTTI(OdRxEvent, OdRxObject, OD_T("OdRxEvent"))
ODRX_DEFINE_RTTI(OdEditor, OdRxEvent, OD_T("OdEditor"))
ODRX_DEFINE_RTTI(OdRxEventImpl, OdEditor, OD_T("OdRxEventImpl"))
ODRX_DEFINE_MEMBERS(OdEditorImpl, OdRxEventImpl, OD_T("OdEditorImpl"), OdEditorImpl::createObject, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

OdRxObjectPtr OdEditorImpl::createObject() { return OdRxObjectImpl<OdEditorImpl>::createObject(); }
