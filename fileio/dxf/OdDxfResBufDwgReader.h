#pragma once
// Reads one result-buffer item (group code and value) from a DWG filer: the twin of
// writeResBufToDwgFiler, item for item.

#include "database/xdata/OdResBuf.h"

class OdDbDwgFiler;

// OdError 67 for a code without a value type (except 5011, a colour, and -6, -5, -3, which carry no
// value); OdError 5 for a negative binary chunk length; the filer's own errors pass through.
OdResBufPtr readResBufFromDwgFiler(OdDbDwgFiler* filer);
