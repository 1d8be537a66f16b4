#pragma once
// The database records the entity base falls back to (layer "0", the BYLAYER linetype, the default
// materials, the two space blocks) and name lookups in the tables; all answer the null id when the
// database or the record is missing.

#include "database/object/OdDbObjectId.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbObject;
class OdDbAuditInfo;

namespace odDbEntityLookups {
OdDbObjectId layerZero(OdDbDatabase* db);
OdDbObjectId byLayerLinetype(OdDbDatabase* db);
OdDbObjectId byBlockLinetype(OdDbDatabase* db);
OdDbObjectId continuousLinetype(OdDbDatabase* db);
// Kind 0 "ByLayer", 1 "ByBlock", 2 "Global".
OdDbObjectId material(OdDbDatabase* db, int kind);
OdDbObjectId modelSpace(OdDbDatabase* db);
OdDbObjectId paperSpace(OdDbDatabase* db);
OdDbObjectId layerByName(OdDbDatabase* db, const OdString& name);
OdDbObjectId linetypeByName(OdDbDatabase* db, const OdString& name);
OdDbObjectId materialByName(OdDbDatabase* db, const OdString& name, bool create);
// One audit finding (value text, "Invalid", fix text), counted found and fixed; nothing without audit.
void report(OdDbAuditInfo* audit, OdDbObject* object, OdDbDatabase* db, OdResult valueCode, const OdString& value,
            OdResult fixCode, const OdString& fixValue);
}  // namespace odDbEntityLookups
