#pragma once
// Copying objects with everything they own under a new owner, in the same drawing or into another.
// The database only asks for it; the library that copies between drawings installs the copier at
// its start and removes it at its stop. Without one every copy raises eNotImplementedYet.

#include "runtime/base/OdTypes.h"
#include "runtime/containers/OdArray.h"

class OdDbDatabase;
class OdDbIdMapping;
class OdDbObjectId;

using OdDbDuplicateObjectsFn = void (*)(OdDbDatabase* database, const OdArray<OdDbObjectId>& ids,
                                        const OdDbObjectId& ownerId, OdDbIdMapping& idMap, bool deferTranslation);
using OdDbDuplicateObjectsIntoFn = void (*)(OdDbDatabase* origin, const OdArray<OdDbObjectId>& ids,
                                            const OdDbObjectId& ownerId, OdDbIdMapping& idMap,
                                            OdUInt32 duplicateRecordMode, bool deferTranslation);

void odDbSetObjectDuplicators(OdDbDuplicateObjectsFn within, OdDbDuplicateObjectsIntoFn into);
bool odDbObjectDuplicatorsInstalled();

void odDbDuplicateObjects(OdDbDatabase* database, const OdArray<OdDbObjectId>& ids, const OdDbObjectId& ownerId,
                          OdDbIdMapping& idMap, bool deferTranslation);
void odDbDuplicateObjectsInto(OdDbDatabase* origin, const OdArray<OdDbObjectId>& ids, const OdDbObjectId& ownerId,
                              OdDbIdMapping& idMap, OdUInt32 duplicateRecordMode, bool deferTranslation);
