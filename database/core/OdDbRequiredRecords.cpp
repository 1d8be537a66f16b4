/*
 * Holds two independent check callbacks, one for all required records and one for the table
 * records alone, and forwards each call to its own. A call does nothing while its callback or the
 * database is null.
 */
#include "database/core/OdDbRequiredRecords.h"

namespace {

OdDbRequiredRecordsCheck g_check = nullptr;
OdDbRequiredRecordsCheck g_tableRecordsCheck = nullptr;

}  // namespace

void odDbInstallRequiredRecordsCheck(OdDbRequiredRecordsCheck check) { g_check = check; }

void odDbEnsureRequiredRecords(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool fix) {
  if (g_check && database) g_check(database, auditInfo, fix);
}

void odDbInstallRequiredTableRecordsCheck(OdDbRequiredRecordsCheck check) { g_tableRecordsCheck = check; }

void odDbEnsureRequiredTableRecords(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool fix) {
  if (g_tableRecordsCheck && database) g_tableRecordsCheck(database, auditInfo, fix);
}
