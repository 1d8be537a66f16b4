#pragma once
// Replay of the undo records that the header-variable setters of a database write.

#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbDwgFiler;

// For a header-variable undo code: reads the old value that follows the code and gives it to the
// variable's setter, which runs its whole protocol again; true then. False for any other code.
bool odDbApplyHeaderUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler, OdInt16 code);

class OdJulianDateTime;

// "TDCREATE" and "TDUPDATE": the universal time stamps converted to local time. An out-of-range
// conversion leaves whatever it had set by then.
OdJulianDateTime localCreationTime(const OdDbDatabase* database);
OdJulianDateTime localUpdateTime(const OdDbDatabase* database);
// For a new drawing: created now (universal time), updated one millisecond later, and both timers
// at a duration of one millisecond.
void resetHeaderTimeStamps(OdDbDatabase* database);
