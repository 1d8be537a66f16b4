#pragma once
// Small conversions the database uses in many places: a lineweight and its index in the compact
// file form, symbol-table records and their positions (the R12 files store layers and linetypes by
// position), the plot style name at a position, the "ACAD" extended data chain, and the parameter
// of a point on one segment of a polyline.

#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGeTolerance.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbObject;
class OdDbSymbolTable;
class OdGeCurve3d;
struct OdGePoint3d;
class OdResBuf;

namespace OdDbTableIndexes {

// The lineweight of the index's low byte: 0 to 23 the standard ones, 30 by block (-2), 31 the
// default (-3), any other (29 too) by layer (-1).
OdInt32 lineweightFromIndex(OdInt32 index);
// The inverse: a standard lineweight's index, 29 by layer, 30 by block, 31 the default; 0 for any
// other value.
OdInt32 lineweightToIndex(OdInt32 lineweight);

// The id of the record at the position among the table's records that are not erased; the default
// id past the last. The table must be open for read.
OdDbObjectId symbolTableIdAtIndex(const OdDbSymbolTable* table, OdInt32 index, const OdDbObjectId& defaultId);
OdDbObjectId linetypeIdAtIndex(OdInt32 index, OdDbDatabase* database, const OdDbObjectId& defaultId);
OdDbObjectId layerIdAtIndex(OdInt32 index, OdDbDatabase* database, const OdDbObjectId& defaultId);
// The record's position; OdError_InvalidKey when the table does not hold it.
OdUInt16 symbolTableIndexOf(const OdDbSymbolTable* table, const OdDbObjectId& id);
// The record's position in the database's table; 0xFFFF when it is not there.
OdUInt16 linetypeIndexOf(const OdDbObjectId& id, OdDbDatabase* database);
OdUInt16 layerIndexOf(const OdDbObjectId& id, OdDbDatabase* database);
// The entry at the position of "ACAD_PLOTSTYLENAME", its default entry past the last, the null id
// without the dictionary.
OdDbObjectId plotStyleNameIdAtIndex(OdInt32 index, OdDbDatabase* database);

// A new attribute made through its registered class (the class lives with the texts, above the
// database): OdError 254 when it is not registered, OdError_NotThatKindOfClass when its factory
// makes something else.
OdDbObjectPtr newAttribute();

// Links the chain after the object's "ACAD" extended data (made when it has none); the object
// must be open for write.
void appendResBufStringChain(OdDbObject* object, OdResBuf* chain);

// The polyline parameter of a point on the segment's curve: the segment index plus the point's
// share of the curve's interval; false, the parameter untouched, when the point is not on it.
bool segmentParameterOf(const OdGeCurve3d& segment, const OdGePoint3d& point, OdInt32 segmentIndex, double& parameter,
                        const OdGeTolerance& tolerance = geDefaultTolerance);

}  // namespace OdDbTableIndexes
