// Version strings of drawing files and their version numbers.
#include <gtest/gtest.h>

#include "fileio/dwg/OdDwgVersionNames.h"

namespace fileio_dwg_header_version_names_test {

namespace {

TEST(DwgHeaderVersionNames, KnownStringsAndLookAlikes) {
  const struct {
    const char* name;
    OdInt32 version;
  } cases[] = {
      {"AC1.2", 0},
      {"AC1.40", 0},
      {"AC1.50", 0},
      {"AC2.10", 5},
      {"AC2.21", 6},
      {"AC2.22", 7},
      {"AC1001", 8},
      {"AC1008", 15},
      {"AC1009", 16},
      {"AC1010", 17},
      {"AC1013", 20},
      {"AC1014", 21},
      {"AC1500", 22},
      {"AC1015", 23},
      {"AC402b", 25},
      {"AC1018", 25},
      {"AC701a", 26},
      {"AC1021", 27},
      {"AC1024", 29},
      {"AC1027", 31},
      // Exact bytes and length only.
      {"ac1015", 32766},
      {"AC1015 ", 32766},
      {"AC101", 32766},
      {"AC10150", 32766},
      {"AC402B", 32766},
      {"AC701A", 32766},
      {"AC1.4", 32766},
      {"", 32766},
      {"AC1032", 32766},
      {"AC1016", 32766},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dwgVersionFromName(c.name), c.version) << '"' << c.name << '"';
  }
}

TEST(DwgHeaderVersionNames, NullTextIsUnknown) { EXPECT_EQ(dwgVersionFromName(nullptr), 32766); }

}  // namespace

TEST(DwgHeaderVersionNames, NumbersNameTheirNewestString) {
  const struct {
    OdInt32 version;
    const char* name;
  } cases[] = {{19, "AC1012"}, {21, "AC1014"}, {23, "AC1015"}, {25, "AC1018"},
               {27, "AC1021"}, {29, "AC1024"}, {31, "AC1027"}, {16, "AC1009"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(dwgVersionName(c.version), c.name) << c.version;
  }
  EXPECT_EQ(dwgVersionName(24), nullptr);
  EXPECT_EQ(dwgVersionName(32766), nullptr);
}

}  // namespace fileio_dwg_header_version_names_test
