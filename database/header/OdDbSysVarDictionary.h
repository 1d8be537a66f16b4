#pragma once
// The process-wide system-variable dictionary "ODDB_SYSVARDICT" (name to OdSysVarInfo, names
// compared without case) and the text-formatter dictionary "ODDB_SETVARDICT" beside it, both kept in
// the system registry while the database module is initialised.

#include "database/header/OdDbSysVarInfo.h"
#include "runtime/strings/OdString.h"

class OdRxDictionary;
class OdDbDatabase;

// Builds both dictionaries and adds the database's rows, which are stored when the dictionary is
// first used; called once by the database library's entry function. The layouts library adds the
// view rows after them.
void registerDimensionSysvars();
// The header rows; called only while the database's rows are stored.
void registerHeaderSysvars();

// Stores a library's rows through storeSysVarRow (and reserveSysVarRows); run once, when the
// dictionary is first used, after the fillers added before it.
using SysVarRowFiller = void (*)();
// Adds a filler to the dictionary; false without the dictionary.
bool addSysVarRows(SysVarRowFiller filler);
// For fillers only, while they run.
void reserveSysVarRows(OdUInt32 more);
void storeSysVarRow(const OdString& key, OdSysVarInfo* info);
// Removes both registry entries and forgets the dictionary; called by the module's shutdown.
void unregisterSysVarDictionaries();

// The system-variable dictionary without a registry lookup; null outside the module's lifetime.
OdRxDictionary* sysVarDictionary();

// The row of a name, or null (also before registration).
OdSysVarInfoPtr findSysVar(const OdString& name);

// Sets a variable by name from its outside form: the converter in direction 1 (when the row has
// one), then the setter. OdError 5 for an unknown name, OdError 4 for a read-only variable; the
// converter's and setter's errors (among them OdError_InvalidSysvarValue) pass through.
void setSysVarByName(OdDbDatabase* database, const OdString& name, const OdResBuf* value);
// The value of a variable in its outside form (the getter, then the converter in direction 0);
// OdError 5 for an unknown name, null for a null database.
OdResBufPtr sysVarOutsideValue(OdDbDatabase* database, const OdString& name);
