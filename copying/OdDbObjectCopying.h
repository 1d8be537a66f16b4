#pragma once
// Copying objects, with everything they own, under a new owner of the same drawing or of another
// one, and the translation pass that attaches the copies and rewrites their references.

#include <vector>

#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"

class OdDbDatabase;
class OdDbIdMapping;
struct OdDbIdMapPair;
class OdDbSymbolTable;
class OdDbSymbolTableRecord;

// Copies objects of the database under an owner of the same database. OdError 188 for a null
// owner, 40 for an owner or a map origin of another database. With defer, the copies wait for a
// later call with the same map to be translated.
void duplicateObjects(OdDbDatabase* database, const OdArray<OdDbObjectId>& ids, const OdDbObjectId& ownerId,
                      OdDbIdMapping& idMap, bool deferTranslation = false);
// Copies objects of the origin under an owner in any database. Duplicate-record modes 1, 2, 4 and
// 5 (else OdError 5); 188 for a null owner, 40 when the map's destination is not the owner's
// database, 122 for an owner outside any database.
void duplicateObjectsInto(OdDbDatabase* origin, const OdArray<OdDbObjectId>& ids, const OdDbObjectId& ownerId,
                          OdDbIdMapping& idMap, OdUInt32 duplicateRecordMode, bool deferTranslation = false);
// Maps the origin's root objects (tables, standard records, the root dictionaries) onto the
// destination's, making the group, layout, plot settings, plot style name and multiline style
// dictionaries there when the origin has them. Nothing within one drawing.
void mapCopyRootObjects(OdDbIdMapping& idMap);
// The translation pass: owners first (copies whose owner was not copied are discarded), then every
// reference of the copies through the map.
void translateCopiedReferences(OdDbIdMapping& idMap);
// Attaches each copy to the copy (or the mapped object) of its owner; copies without one go to the
// orphans and their pairs map to null. OdError 187 for a new owner outside the destination.
void translateOwners(OdDbIdMapping& idMap, std::vector<OdDbObjectPtr>& orphans);
// A copied symbol table record joins its new table: under its own name, or, for a copy that loads
// an external reference, as "block|name" depending on the reference. A name the table holds
// already maps the copy onto that record (a reload with duplicate-record mode 2 gives that record
// the copy's values); the copy then waits to be discarded.
void attachCopiedRecord(OdDbSymbolTableRecord* copy, OdDbIdMapPair& idPair, OdDbSymbolTable* table,
                        OdDbIdMapping& idMap);
// The copies in the destination block take, among themselves, the draw order their sources had
// where that order departs from the source block's stored order. Nothing when the source block
// has no draw-order table or its draw order is its stored order.
void copyDrawOrder(OdDbIdMapping& idMap, const OdDbObjectId& sourceBlockId, const OdDbObjectId& destinationBlockId);
