#pragma once
// Converters of system-variable values between their stored form (what a getter gives and a setter
// takes) and their outside form (what a user sees or types). Direction 1 turns the outside form into
// the stored form and refuses values that are out of range or name nothing; any other direction
// turns the stored form into the outside form. The buffer is changed in place, and left as it was
// when the conversion fails.

#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdResBuf;

// 290 and 5003 holding 0 or 1 (other numbers: OdError_InvalidSysvarValue with the range 0 to 1).
void convertBoolSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
// 280 and 5003 holding 0 to 255.
void convertInt8SysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
// 5011 and the colour's text ("BYLAYER", "BYBLOCK", "RGB:r,g,b", an index, a colour name).
void convertColorSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);

// 330 (the record's id) and 5005 (its name). A name that no record has: OdError 5.
void convertBlockSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);  // "." none
void convertTextStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
void convertLinetypeSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
void convertLayerSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
void convertDimStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
void convertUcsSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);  // "." none

// 330 (a dictionary entry's id) and 5005 (its name).
// Multiline styles: an unknown name gives the null id.
void convertMlineStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
// Default name "Standard".
void convertTableStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
void convertMLeaderStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
// Default name "Metric50" in metric drawings, else "Imperial24".
void convertDetailViewStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
void convertSectionViewStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
// No default name; the dictionary is created when missing.
void convertMaterialSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
void convertVisualStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);

// DIMDSEP: 5003 (a character code) and a one-character text.
void dimdsepVariableConverter(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
// 5003 (code page number) and 5005 (its name); read-only, so inward only for symmetry.
void convertCodePageSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
// Both forms the same.
void noOperation(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
