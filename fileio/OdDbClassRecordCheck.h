#pragma once
// A class record of a file (the CLASSES section of a DXF file, the class section of a DWG file)
// that names a record this engine reads itself (LINE, CIRCLE, DICTIONARY, BLOCK_RECORD, ...) as
// another class: followed, it would make every such record of the file something else, or fail
// the drawing. It is ignored, and named in the drawing's repair report; the record is read as
// itself.

#include "runtime/base/OdTypes.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdRxClass;

// Whether the class record's class name is another class than the built-in one its DXF name
// stands for (a stand-in that finds its kind as it reads agrees with any entity class).
bool odDbClassRecordDisagrees(const OdRxClass* builtIn, const OdString& className);

// The class this engine registers for the DXF record name, or null: the first in the class
// dictionary's order that gives the name, found through the run time's index of the names.
OdRxClass* odDbBuiltInClassOfDxfName(const OdString& dxfName);

void odDbNoteIgnoredClassRecord(OdDbDatabase* database, const OdString& dxfName, const OdString& className);
