#pragma once
// The audit information the database objects and filers are handed: it names an object in a finding
// by its class name and handle.

#include "database/object/OdAuditInfo.h"

class OdDbAuditInfo : public OdAuditInfo {
 public:
  using OdAuditInfo::OdAuditInfo;

  // Passes describeObject of the object (AcDbLine(2F), "Null") as the name to reportNamedError.
  void reportObjectError(const OdDbObject* object, const OdString& valueText, const OdString& validationText,
                         const OdString& defaultText) override;
};
