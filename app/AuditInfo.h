#pragma once
// The converter's audit information, handed to the recovery of a drawing that failed to open. It
// shows nothing: the conversion logs only whether the drawing was converted.

#include "database/object/OdDbAuditInfo.h"

class AuditInfo : public OdDbAuditInfo {
 public:
  // Counters 0, fix mode off (the recovery switches it on).
  AuditInfo() = default;

  // Virtual operations after the inherited ones. The auditors call the inherited reports, not these.
  // Notes that an error was reported.
  virtual void printError(const OdString& name, const OdString& valueText, const OdString& validationText,
                          const OdString& defaultText);
  // Does nothing.
  virtual void printInfo(const OdString& text);

  bool errorsReported() const { return m_errorsReported; }

 private:
  bool m_errorsReported = false;
};
