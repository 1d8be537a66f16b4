#pragma once
// The check of the records every drawing must hold (standard linetypes and styles, the active
// viewport, layer "0", the root dictionaries, the registered application table). The loaders and the
// audit run it through this hook; the drawing-to-graphics bridge installs the check.

class OdDbAuditInfo;
class OdDbDatabase;

using OdDbRequiredRecordsCheck = void (*)(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool fix);

// Null removes the check.
void odDbInstallRequiredRecordsCheck(OdDbRequiredRecordsCheck check);
// Runs the installed check; nothing while none is installed. With audit information its fix mode
// replaces fix.
void odDbEnsureRequiredRecords(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool fix);

// The same check confined to the symbol table records (linetypes, text and dimension styles, the
// active viewport, layer "0"): for a loader that has read the tables and is still to read the
// entities that name those records, and the dictionaries.
void odDbInstallRequiredTableRecordsCheck(OdDbRequiredRecordsCheck check);
void odDbEnsureRequiredTableRecords(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool fix);
