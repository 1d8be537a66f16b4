#pragma once
// Replay of the database's own undo records that the header and dimension replays leave: the whole
// current and paper-space UCS (opcodes 6 and 7), the dimension variable chain (5), USERS1 to USERS5 and BINDTYPE (268
// to 273) and the codes that carry nothing to restore.

#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbDwgFiler;

// For opcode 5, 6, 7, 268 to 273, an unused code (210 to 267) or one outside -5 to 351: reads what follows and
// restores it; true then.
// False for every other opcode, which other replays handle.
bool odDbApplyDatabaseUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler, OdInt16 opcode);
