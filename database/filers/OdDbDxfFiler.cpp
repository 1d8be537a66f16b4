// DXF filer interface: the defaults of its optional slots.
#include "database/filers/OdDbDxfFiler.h"

ODRX_DEFINE_RTTI(OdDbDxfFiler, OdDbFiler, OD_T("OdDbDxfFiler"))

void OdDbDxfFiler::beginItems() {}

bool OdDbDxfFiler::writesDefaultValues() const { return false; }
