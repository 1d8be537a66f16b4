#pragma once
// Taking back, after a load, the header variables that older file formats park in dictionaries and
// xrecords of the drawing itself, and the conversion that brings a loaded database to its current
// form. Values go through the header setters, so they are checked and announced like any change.

#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbDictionary;
class OdDbObject;
class OdResBuf;
class OdRxClass;

// The header round-trip dictionary "ACDBHEADERROUNDTRIPXREC" of drawings of version code 21 and
// older. Problems inside it end the reading with warning 70; structural faults of the named objects
// dictionary propagate.
void readHeaderRoundTrip(OdDbDatabase* database);
// Removes the key's entry; true (and the xrecord erased) when it was an xrecord whose first item has
// the expected group code. OdError_InvalidResBuf for an xrecord with no or another first item.
bool takeRoundTripEntry(OdDbDictionary* dictionary, const OdString& key, int expectedCode, OdSmartPtr<OdResBuf>& chain);

// The 5-bit lineweight index of the packed "LWETCUNION" value and back. A lineweight that is not
// in the list gives index 0; indexes 24 to 28 read as ByLayer.
OdInt32 roundTripLineweightFromIndex(unsigned index);
unsigned roundTripLineweightIndex(OdInt32 lineweight);

// The variable dictionary "AcDbVariableDictionary": the old-file form (version code 23 and older,
// which also restores the colour and material dictionaries set aside by the round trip) and the
// newer form.
void applyVariableDictionaryOfOldFile(OdDbDatabase* database, OdInt32 fileFormat);
void applyVariableDictionary(OdDbDatabase* database);
// A value the header refused: an audit error while recovering, else a host warning; the variable
// object (may be null) is erased.
void reportInvalidHeaderVariable(OdDbDatabase* database, const OdString& name, OdDbObject* variable);

// The dictionary "ACAD_2007HEADERVARS_RT" of DWG files older than version code 27.
void apply2007HeaderVarsRoundTrip(OdDbDatabase* database);

// The conversion of a whole database, after loading (afterLoad true) or before saving to an older
// version: the conversion meter started, the body of the direction, the classes the target version
// needs and the version stamp, the meter stopped (also when a step throws).
void convertDatabaseVersion(OdDbDatabase* database, OdInt32 targetVersion, OdInt32 fileFormat, bool afterLoad);
// The tail both directions share: the classes by target version (and the VBA project class when
// the named objects dictionary holds "ACAD_VBA"), then the target version and its maintenance release.
void registerClassesAndStamp(OdDbDatabase* database, OdInt32 targetVersion);
// The body of the load direction: the header variables of version code 23 and older parked in the
// drawing's records taken back, the layouts relinked, then convertLoadedObjects.
void convertDatabaseAfterLoad(OdDbDatabase* database, OdInt32 fileFormat, OdInt32 loadedVersion);
// The defaults older versions imply, the current text size from the current style, and, once the
// load is complete, the drawing's objects brought up from its roots (the named objects dictionary
// and the tables).
void convertLoadedObjects(OdDbDatabase* database, OdInt32 fileFormat, OdInt32 loadedVersion);
// The load direction as the steps after a load run it, which take back the parked header variables
// and relink the layouts themselves: convertLoadedObjects from the current version, then the
// classes and the current version's stamp, under the conversion meter.
void convertLoadedDatabase(OdDbDatabase* database, OdInt32 fileFormat);
// The maintenance release stamped with a version code.
OdInt32 maintenanceReleaseOfVersion(OdInt32 version);
