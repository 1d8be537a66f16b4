#include "database/core/OdDbRequiredRecords.h"

namespace {

OdDbRequiredRecordsCheck g_check = nullptr;

}  // namespace

void odDbInstallRequiredRecordsCheck(OdDbRequiredRecordsCheck check) { g_check = check; }

void odDbEnsureRequiredRecords(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool fix) {
  if (g_check && database) g_check(database, auditInfo, fix);
}
