#pragma once
// The initial contents of a database, for the loaders that know the source of the drawing.

#include "runtime/base/OdTypes.h"

class OdDbDatabase;

// Fills the database as OdDbDatabase::createInitialContents does. While the database is being
// loaded, fileVersion is the version of the file read and defaultRecords is false for a drawing
// read from DWG (no layer "0", "Standard" text style, "ACAD" application or "Continuous" linetype);
// otherwise both are ignored.
void odDbFillInitialContents(OdDbDatabase* db, OdInt32 measurement, OdInt32 fileVersion, bool defaultRecords);

// Makes each symbol table (the block table aside) that the database lacks, empty: for a drawing
// read from a file that leaves some out. The records every drawing needs come after the load.
void odDbAddMissingSymbolTables(OdDbDatabase* db);
