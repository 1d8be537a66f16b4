#pragma once
// Checks, and when fixing creates or repairs, the records a drawing must hold; reports go to the
// audit information when there is one. Installed as the database's required-records check.

class OdDbAuditInfo;
class OdDbDatabase;

void ensureRequiredRecords(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool fix);
// Only the checks of the symbol table records; installed as the database's table-records check.
void ensureRequiredTableRecords(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool fix);
