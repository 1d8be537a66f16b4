#pragma once
// A link of one record to another (a dictionary entry, an extension dictionary, a layout's block, a
// block's layout, a header handle) that names no record of the kind it needs: missing, the record
// itself, or a record of another kind (a dictionary entry naming a line). The link is dropped and
// what it named is left as it is, so that the fault costs the one link; each is named in the
// drawing's repair report.

#include "database/object/OdDbObjectId.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbObject;

// A record as the warnings name it: its DXF record name ("LINE", "BLOCK_RECORD"), or its class's
// name for a class that has none.
OdString odDbRecordNameOf(const OdDbObject* object);

// What a link named: 'LINE (handle 20)', "itself", "nothing", or "no record (handle 2FF)".
OdString odDbLinkTargetText(const OdDbObjectId& holder, const OdDbObjectId& target);

// Notes one dropped link in the repair report of the database's host: the link as the warning
// names it ('entry "ACAD_LAYOUT" of DICTIONARY', "extension dictionary of BLOCK_RECORD"), the
// record that holds it (null for the header), and what it named.
void odDbNoteDroppedLink(OdDbDatabase* database, const OdString& link, const OdDbObjectId& holder,
                         const OdDbObjectId& target);

// Whether the id names a record that is there (loaded or loadable, not erased).
bool odDbLinkNamesRecord(const OdDbObjectId& id);
