#include "gs/cache/OdGsNestedMetafile.h"

#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdGsNestedMetafile, OdRxObject, OD_T("OdGsNestedMetafile"))

OdGsNestedMetafilePtr OdGsNestedMetafile::createObject() { return OdRxObjectImpl<OdGsNestedMetafile>::createObject(); }
