/*
 * Converts between a drawing's version string and its version number by scanning one table, in
 * which several strings may share a number.
 */
#include "fileio/dwg/OdDwgVersionNames.h"

#include <cstring>

namespace {

struct VersionName {
  const char* name;
  OdInt32 version;
};

// No string gives 1 to 4, 24, 28 or 30; "AC402b" and "AC1018" are the same format.
constexpr VersionName kVersionNames[] = {
    {"AC1.2", 0},   {"AC1.40", 0},  {"AC1.50", 0},  {"AC2.10", 5},  {"AC2.21", 6},  {"AC2.22", 7},  {"AC1001", 8},
    {"AC1002", 9},  {"AC1003", 10}, {"AC1004", 11}, {"AC1005", 12}, {"AC1006", 13}, {"AC1007", 14}, {"AC1008", 15},
    {"AC1009", 16}, {"AC1010", 17}, {"AC1011", 18}, {"AC1012", 19}, {"AC1013", 20}, {"AC1014", 21}, {"AC1500", 22},
    {"AC1015", 23}, {"AC402b", 25}, {"AC1018", 25}, {"AC701a", 26}, {"AC1021", 27}, {"AC1024", 29}, {"AC1027", 31},
};

}  // namespace

// The match is exact and case-sensitive; null and unknown names both give 32766.
OdInt32 dwgVersionFromName(const char* name) {
  if (!name) return 32766;
  for (const VersionName& entry : kVersionNames) {
    if (std::strcmp(entry.name, name) == 0) return entry.version;
  }
  return 32766;
}

const char* dwgVersionName(OdInt32 version) {
  const char* found = nullptr;
  for (const VersionName& entry : kVersionNames) {
    // The scan goes on after a match, so the last name wins: 25 gives "AC1018", not "AC402b".
    // Without a match the result is null.
    if (entry.version == version) found = entry.name;
  }
  return found;
}
