#include "database/core/OdCrypt.h"

ODRX_DEFINE_RTTI(OdCrypt, OdRxObject, OD_T("OdCrypt"))
