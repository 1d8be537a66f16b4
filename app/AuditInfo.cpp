/*
 * Keeps one flag for a reported error and drops every text.
 */
#include "app/AuditInfo.h"

void AuditInfo::printError(const OdString&, const OdString&, const OdString&, const OdString&) {
  m_errorsReported = true;
}

void AuditInfo::printInfo(const OdString&) {}
