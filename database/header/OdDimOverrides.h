#pragma once
// The dimension variables an entity overrides for itself: pairs of (group code, value) in the entity's
// "ACAD" extended data, between 1002 "{" and "}" after the 1000 "DSTYLE" marker, and the value a
// variable takes for an entity (its override, else its style's).

#include "database/object/OdDbObjectId.h"
#include "database/xdata/OdResBuf.h"

class OdDbDatabase;
class OdDbObject;

// The first non-erased record of the database's dimension style table; the null id without a
// database or a record.
OdDbObjectId firstLiveStyle(OdDbDatabase* database);

// The first 1002 "{" item of a chain, or null.
OdResBufPtr findDimOverrideList(const OdResBuf* first);
// The value item of the first pair after the bracket whose key is the code; pairs are read while the
// item in key position is a 1070 item. Null when there is none.
OdResBufPtr findDimOverrideValue(const OdResBuf* brace, int groupCode);
// The value item of the entity's override of the code; null without "ACAD" data, list or pair.
OdResBufPtr dimOverrideValueOf(int groupCode, const OdDbObject* entity);
OdResBufPtr dimOverrideValueFor(const OdDbObject* entity, int groupCode);
// Stores the override (the entity open for write): an existing pair takes the new type and value in
// place; a new pair goes first in the list; a missing list is made right after the application name.
void storeDimOverride(OdDbObject* entity, int groupCode, const OdResBuf* value);
// Removes the pair of the code; nothing without list or pair. OdError 69 for an item in key position
// that is neither a 1070 item nor the closing bracket.
void removeDimOverride(OdDbObject* entity, int groupCode);

bool hasDimatfitOverride(const OdDbObject* entity);
bool hasDimldrblkOverride(const OdDbObject* entity);
bool hasDimsoxdOverride(const OdDbObject* entity);
bool hasDimtixOverride(const OdDbObject* entity);
bool hasDimtmoveOverride(const OdDbObject* entity);
bool hasDimtoflOverride(const OdDbObject* entity);

// The variable's value for the entity: its override, else the value of the style (the first record
// of the entity's dimension style table when the id does not open as a dimension style).
OdResBufPtr effectiveDimVarValue(const OdDbObjectId& styleId, int groupCode, const OdDbObject* entity);
// The same without overrides; the fallback style is the first record of the database's table.
OdResBufPtr styleDimVarValue(const OdDbObjectId& styleId, int groupCode, OdDbDatabase* database);
