#pragma once
// The check that a symbol name holds only allowed characters, and the lookups of the drawing's
// standard styles.

#include "database/object/OdDbObjectId.h"
#include "database/tables/OdDbSymbolNameRanges.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;

// A character allowed only in the positions whose class shares a bit with the mask.
struct OdSymbolNameClassRule {
  OdChar character;
  OdUInt32 mask;
};

// The built-in rules beside the allowed ranges (database/OdDbSymbolNameRanges.h): the blank (inside
// only) and the vertical bar (inside extended names only).
OdSymbolNameTable<OdSymbolNameClassRule> standardNameClassRules();

// Position of the first character neither table allows, else -1. An empty text gives 0; a text of
// 4096 characters or more gives -1 once the first 4096 passed.
int firstInvalidNameCharacter(const OdString& text, bool extended,
                              OdSymbolNameTable<OdSymbolNameRange> ranges = standardNameRanges(),
                              OdSymbolNameTable<OdSymbolNameClassRule> rules = standardNameClassRules());

// eOk when every character is allowed, else eInvalidInput; the database is not consulted.
OdResult checkSymbolName(const OdString& name, OdDbDatabase* database, bool extended);

// The entry "Standard" of the multiline style dictionary (null when absent); OdError 2 when the
// dictionary has no entries.
OdDbObjectId standardMlineStyleId(OdDbDatabase* database);
// "Standard" of the text style table, cached per database after the first lookup.
OdDbObjectId standardTextStyleId(OdDbDatabase* database);
// "ISO-25" for metric drawings (MEASUREMENT non-zero), else "Standard"; cached the same way.
OdDbObjectId defaultDimStyleId(OdDbDatabase* database);
