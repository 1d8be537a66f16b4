#pragma once
// The counted id lists of DWG fields: an Int32 count, then that many soft-pointer references.

#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"

class OdDbDwgFiler;

// In-memory filers store every id, null ones included. A file filer stores only the ids that are not
// null, read in chunks so that a count from a damaged file never reserves more than it delivers.
void readIdArray(OdDbDwgFiler* filer, OdArray<OdDbObjectId>& ids);
// In-memory filers get the count and every id; a file filer only the ids of objects that are not
// erased, with their count.
void writeLiveIdArray(OdDbDwgFiler* filer, const OdArray<OdDbObjectId>& ids);
