#pragma once
// Reader of a DWG file's header variables section (R13 and later) and the helpers that go with it.

#include "database/object/OdDbObjectId.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"
#include "database/xdata/OdResBuf.h"

class OdDbDatabaseImpl;
class OdDbDwgFiler;
class OdResBuf;

// What the header sequence holds besides the database's fields.
struct OdDbDwgHeaderExtras {
  // R14 and older name the arrow blocks DIMBLK, DIMBLK1 and DIMBLK2 by text; the loader turns them
  // into block ids once the block table is read.
  OdString blockNames[3];
  OdDbObjectId viewportEntityHeader;  // current viewport entity header (version 23 and older)
  OdDbObjectId paperSpaceBlock;  // the block table keeps it once loaded
  OdDbObjectId unnamedReference;  // version 30 and later
};

// Reads the whole header sequence of the filer's version into the database and the extras. Errors
// of the filer pass on; values are stored as read, not validated.
void readDwgHeaderSequence(OdDbDatabaseImpl& database, OdDbDwgFiler* filer, OdDbDwgHeaderExtras& extras);

// The writing twin of readDwgHeaderSequence: the database's fields and the extras in the filer's
// version.
void writeDwgHeaderSequence(const OdDbDatabaseImpl& database, OdDbDwgFiler* filer, const OdDbDwgHeaderExtras& extras);
// The values after the header sequence (version 20 and later), as zeros.
void writeDwgHeaderTail(OdDbDwgFiler* filer);

// Reads and drops the values after the header sequence (version 20 and later); an improperly read
// object ends them quietly, any other error passes on.
void readDwgHeaderTail(OdDbDwgFiler* filer);

// CELWEIGHT of a lineweight index of the packed header flags (0 to 31).
OdInt32 dwgLineweightFromIndex(OdUInt32 index);

// One result-buffer item through a DWG filer: the 16-bit group code, then the value by the code's
// value type. Handle texts are looked up in the filer's database.
void writeResBufToDwgFiler(OdDbDwgFiler* filer, const OdResBuf* item);
// The reading twin of writeResBufToDwgFiler, item for item. OdError 67 for a code without a value
// type (except 5011, a colour, and -6, -5, -3, which carry no value); OdError 5 for a negative binary
// chunk length; the filer's own errors pass through.
OdResBufPtr readResBufFromDwgFiler(OdDbDwgFiler* filer);
// The same with the group code read already: its value alone.
OdResBufPtr readResBufValueOfCode(OdDbDwgFiler* filer, int code);
