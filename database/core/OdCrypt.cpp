#include "database/core/OdCrypt.h"

ODRX_DEFINE_RTTI(OdCrypt, OdRxObject, OD_T("OdCrypt"))

bool OdCrypt::beginSession(const OdSecurityParams&) { return false; }
bool OdCrypt::encipherInPlace(OdUInt8*, OdUInt32) { return false; }
bool OdCrypt::decipherInPlace(OdUInt8*, OdUInt32) { return false; }
