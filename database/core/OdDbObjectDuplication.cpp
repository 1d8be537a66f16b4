/*
 * Passes each copy request on to one of two installed function pointers and raises an error when
 * the one it needs is null.
 */
#include "database/core/OdDbObjectDuplication.h"

#include "database/object/OdDbObjectId.h"
#include "runtime/errors/OdError.h"

namespace {
OdDbDuplicateObjectsFn g_within = nullptr;
OdDbDuplicateObjectsIntoFn g_into = nullptr;
}  // namespace

// Replaces both pointers at once; passing null for both takes the copier out again.
void odDbSetObjectDuplicators(OdDbDuplicateObjectsFn within, OdDbDuplicateObjectsIntoFn into) {
  g_within = within;
  g_into = into;
}

// True only with both installed, though each copy call checks just its own pointer.
bool odDbObjectDuplicatorsInstalled() { return g_within && g_into; }

void odDbDuplicateObjects(OdDbDatabase* database, const OdArray<OdDbObjectId>& ids, const OdDbObjectId& ownerId,
                          OdDbIdMapping& idMap, bool deferTranslation) {
  if (!g_within) throw OdError(eNotImplementedYet);
  g_within(database, ids, ownerId, idMap, deferTranslation);
}

void odDbDuplicateObjectsInto(OdDbDatabase* origin, const OdArray<OdDbObjectId>& ids, const OdDbObjectId& ownerId,
                              OdDbIdMapping& idMap, OdUInt32 duplicateRecordMode, bool deferTranslation) {
  if (!g_into) throw OdError(eNotImplementedYet);
  g_into(origin, ids, ownerId, idMap, duplicateRecordMode, deferTranslation);
}
