#pragma once
// Audit information that keeps every finding as one line "name|value|validation|repair", and every
// information line. Shared by the audit and recovery tests.

#include <string>
#include <vector>

#include "database/object/OdDbAuditInfo.h"
#include "runtime/strings/OdAnsiString.h"

class AuditFindings : public OdDbAuditInfo {
 public:
  void reportNamedError(const OdString& name, const OdString& value, const OdString& validation,
                        const OdString& fix) override {
    lines.push_back(text(name) + "|" + text(value) + "|" + text(validation) + "|" + text(fix));
  }
  void reportInfo(const OdString& info) override { infos.push_back(text(info)); }
  bool has(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  std::string all() const {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
  }
  std::vector<std::string> lines, infos;

 private:
  static std::string text(const OdString& s) { return OdAnsiString(s).c_str(); }
};
