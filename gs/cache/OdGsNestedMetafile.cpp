#include "gs/cache/OdGsNestedMetafile.h"

#include "runtime/rx/OdRxObjectImpl.h"

namespace {
OdRxObjectPtr makeNestedMetafile() { return OdRxObjectPtr(OdRxObjectImpl<OdGsNestedMetafile>::createObject().get()); }
}  // namespace

// Made through its registered class, as the vectorizer's chain of a node asks for it.
ODRX_DEFINE_MEMBERS(OdGsNestedMetafile, OdRxObject, OD_T("OdGsNestedMetafile"), makeNestedMetafile, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

OdGsNestedMetafilePtr OdGsNestedMetafile::createObject() { return OdRxObjectImpl<OdGsNestedMetafile>::createObject(); }
