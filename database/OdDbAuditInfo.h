#pragma once
// The audit information the database objects and filers are handed.

#include "database/OdAuditInfo.h"

class OdDbAuditInfo : public OdAuditInfo {
 public:
  using OdAuditInfo::OdAuditInfo;
};
