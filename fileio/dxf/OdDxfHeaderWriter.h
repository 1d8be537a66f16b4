#pragma once
// The writer of a DXF HEADER section: the mirror of the reader (OdDxfHeaderReader.h), from its table.

class OdDbDxfFiler;
class OdDbDatabase;

// Writes the whole section, from "0 SECTION" to "0 ENDSEC", in the filer's version.
void dxfWriteHeaderSection(OdDbDxfFiler* filer, OdDbDatabase* database);
