#pragma once
// The system variables by name that are not drawing-header values: the settings of the host services
// (one value shared by every database of those services) and USERS1 to USERS5 and BINDTYPE, which
// each database implementation keeps. Their rows' callbacks check, notify through the event
// broadcaster and store.

#include "runtime/base/OdTypes.h"

struct OdDbSysVarRow;
class OdDbDatabase;
class OdDbDwgFiler;

// The host-held rows, in the order of the host services' accessor pairs (MtMode last).
const OdDbSysVarRow* hostSysVarRows(int& count);
// USERS1 ... USERS5, BINDTYPE.
const OdDbSysVarRow* databaseImplSysVarRows(int& count);

// For the undo codes 268 to 273 (USERS1 ... USERS5, BINDTYPE): reads the old value that follows the
// code and puts it straight back, without notices; true then. False for any other code.
bool odDbApplyDatabaseImplSysVarUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler, OdInt16 code);
