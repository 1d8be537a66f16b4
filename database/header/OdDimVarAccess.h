#pragma once
// The dimension variables of an entity as its own accessors read and write them: the value of its
// override in the "ACAD" data, else its style's; writing stores an override. One fetch and one
// assign per variable, generated from the group-code list of OdDimensionInfo.h.

#include "database/color/OdCmColor.h"
#include "database/header/OdDimensionInfo.h"
#include "database/object/OdDbObjectId.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbDimStyleTableRecord;
class OdDbObject;

// Readers of an override or style value: each writes the value and returns true; a null item, or
// one of another type, returns false and leaves the value as it was.
bool resBufToBool(OdResBufPtr item, bool& value);
bool resBufToInt8(OdResBufPtr item, OdUInt8& value);
bool resBufToInt16(OdResBufPtr item, OdInt16& value);
// A 16-bit value widened with its sign.
bool resBufToInt32(OdResBufPtr item, OdInt32& value);
bool resBufToReal(OdResBufPtr item, double& value);
bool resBufToText(OdResBufPtr item, OdString& value);
// A colour item is copied; a 16-bit integer is a colour index, ByBlock when negative or above 257.
bool resBufToColor(OdResBufPtr item, OdCmColor& value);
// A handle is resolved in the database, where no stub is made for an unknown one; false without a
// database.
bool resBufToObjectId(OdResBufPtr item, OdDbDatabase* database, OdDbObjectId& value);

// The arrow block of code 342, 343 or 344 for the entity: its override, else its override under the
// legacy key (the code minus 337) naming the block, else the style's, else the null id.
OdDbObjectId effectiveDimBlockId(const OdDbObjectId& styleId, const OdDbObject* entity, int groupCode);

// Copies the style (the first live style of the entity's database for a null id) into the target,
// open for write, then applies each override pair of the entity. A pair of the wrong type is
// skipped and the result is eInvalidResBufWithDimensionStyleData; eOk otherwise.
OdResult applyDimOverridesToStyle(const OdDbObjectId& styleId, const OdDbObject* entity,
                                  OdDbDimStyleTableRecord* target);
// The same, and a failure is reported to the host services as a warning about the entity.
OdResult applyDimOverridesWithWarning(const OdDbObjectId& styleId, const OdDbObject* entity,
                                      OdDbDimStyleTableRecord* target);

// What a fetch of each kind returns.
using OdDimFetchBool = bool;
using OdDimFetchByte = OdUInt8;
using OdDimFetchInt16 = OdInt16;
using OdDimFetchChar = OdChar;
using OdDimFetchInt32 = OdInt32;
using OdDimFetchDouble = double;
using OdDimFetchString = OdString;
using OdDimFetchId = OdDbObjectId;
using OdDimFetchColor = OdCmColor;

class DimVarOverrides {
 public:
  // fetch: the entity's value (its override, else the style's); a value of the wrong type gives the
  // default of the drawing's measurement after a warning (311) about the entity.
  // assign: with validate set (and the entity not being changed by undo) the value must pass the
  // variable's check, else OdError_InvalidSysvarValue and nothing is stored; then the override is
  // stored in the entity, which must be open for write.
#define ODDB_DIM_ACCESS_DECLARE(id, name, code, kind)                                         \
  static OdDimFetch##kind fetch##name(const OdDbObjectId& styleId, const OdDbObject* entity); \
  static void assign##name(OdDbObject* entity, OdDbHvArg##kind value, bool validate);
  ODDB_DIMENSION_GROUP_CODES(ODDB_DIM_ACCESS_DECLARE)
#undef ODDB_DIM_ACCESS_DECLARE
};
