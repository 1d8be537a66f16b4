#pragma once
// The repair report's tally of one kind as the tests compare it: "2 LINE 2F", '1 LTYPE "X" (a
// continuous line)' (the count, then the first record, its handle and its detail).

#include <string>
#include <vector>

#include "database/core/OdDbRepairReport.h"
#include "tests/support/TestText.h"

namespace dbtest {

// Empty when the kind was not noted.
inline std::vector<std::string> repairNotes(const OdDbRepairReport& report, const OdDbRepairKind& kind) {
  const OdUInt64 count = report.count(kind);
  if (count == 0) return {};
  const OdDbRepair first = report.first(kind);
  std::string note = std::to_string(count) + " " + narrow(first.record);
  if (!first.handle.isEmpty()) note.append(" ").append(narrow(first.handle));
  if (!first.detail.isEmpty()) note.append(" (").append(narrow(first.detail)).append(")");
  return {note};
}

}  // namespace dbtest
