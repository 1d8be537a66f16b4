#pragma once
// Preparing a database for being saved in an older file format: the mirror of the conversion after
// loading (database/OdDbHeaderRoundTrip.h). What an older format has no room for is parked in the
// drawing itself (the variable dictionary, the header round-trip dictionary), or dropped when the
// host's SAVEROUNDTRIP is off; the after-load conversion takes the parked values back.

#include "database/object/OdDbObjectId.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbDictionary;
class OdDbDictionaryVar;

// The whole save direction: convertDatabaseVersion with afterLoad false (the meter, the body below,
// the classes by target version and the version stamp).
void prepareDatabaseForSave(OdDbDatabase* database, OdInt32 targetVersion, OdInt32 fileFormat);
// The body of the save direction (file format 0 DWG, 1 DXF).
void convertDatabaseBeforeSave(OdDbDatabase* database, OdInt32 fileFormat, OdInt32 targetVersion);

// The header round-trip dictionary "ACDBHEADERROUNDTRIPXREC" built anew from the header.
void writeHeaderRoundTrip(OdDbDatabase* database);
// Removes the variables only newer formats hold from the variable dictionary.
void removeNewerDictionaryVariables(OdDbDatabase* database);

// The recompose record "ACDB_RECOMPOSE_DATA" of the objects that took themselves apart for the older
// format; the set is emptied at the start of every save direction.
void addToRecomposeSet(OdDbDatabase* database, const OdDbObjectId& id);
void writeRecomposeData(OdDbDatabase* database);
bool isListedForRecompose(OdDbDatabase* database, const OdDbObjectId& id);
// A loaded drawing has recomposed what the record listed: the record goes (an entry of that name
// that is no xrecord stays) and the set is emptied.
void dropRecomposeData(OdDbDatabase* database);

// The variable dictionary written for a file older than version code 25.
void writeVariableDictionaryForOldFile(OdDbDatabase* database);
// The variable of the name in the variable dictionary, or null. The caller's dictionary pointer may
// be null and is filled in when the dictionary is found or created (with create). The returned
// variable is open for write with create, else for read; the dictionary pointer holds no reference
// beyond the open object kept by the caller.
OdSmartPtr<OdDbDictionaryVar> dictionaryVariableFor(OdDbDatabase* database, OdSmartPtr<OdDbDictionary>& variables,
                                                    const OdString& name, bool create);
// Each writes the value as text when it differs from what the variable holds, or, without an entry,
// from the default; a value at its default gets no entry.
void storeDictionaryText(OdDbDatabase* database, OdSmartPtr<OdDbDictionary>& variables, const OdString& name,
                         const OdString& value, const OdString& defaultValue);
void storeDictionaryBool(OdDbDatabase* database, OdSmartPtr<OdDbDictionary>& variables, const OdString& name,
                         bool value, bool defaultValue);
void storeDictionaryInt(OdDbDatabase* database, OdSmartPtr<OdDbDictionary>& variables, const OdString& name, int value,
                        int defaultValue);
void storeDictionaryPoint(OdDbDatabase* database, OdSmartPtr<OdDbDictionary>& variables, const OdString& name,
                          const OdGeFlatPoint& value, const OdGeFlatPoint& defaultValue);
void storeDictionaryReal(OdDbDatabase* database, OdSmartPtr<OdDbDictionary>& variables, const OdString& name,
                         double value, double defaultValue);
