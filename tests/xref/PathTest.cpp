// What the file search of a reference may look for: paths that could lead outside the searched
// folders are cut to their file name, and addresses on the network are refused.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestText.h"
#include "xref/OdDbXrefLoader.h"

namespace xref_PathTest {

struct PathCase {
  const char* stored;
  const char* searched;
};

class XrefSearchPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(XrefSearchPath, StaysInsideTheSearchedFolders) {
  const PathCase& c = GetParam();
  EXPECT_EQ(dbtest::narrow(xrefSearchPath(OdString(c.stored))), std::string(c.searched)) << c.stored;
}

INSTANTIATE_TEST_SUITE_P(
    StoredPaths, XrefSearchPath,
    ::testing::Values(PathCase{"walls.dwg", "walls.dwg"}, PathCase{"sub/walls.dxf", "sub\\walls.dxf"},
                      PathCase{".\\sub\\.\\walls.dwg", "sub\\walls.dwg"}, PathCase{"..\\walls.dwg", "walls.dwg"},
                      PathCase{"sub\\..\\..\\etc\\passwd", "passwd"}, PathCase{"C:\\Projects\\walls.dwg", "walls.dwg"},
                      PathCase{"C:walls.dwg", "walls.dwg"}, PathCase{"/etc/walls.dwg", "walls.dwg"},
                      PathCase{"\\\\server\\share\\walls.dwg", "walls.dwg"}, PathCase{"http://host/walls.dwg", ""},
                      PathCase{"HTTPS://host/walls.dwg", ""}, PathCase{"file:///tmp/walls.dwg", ""},
                      PathCase{"ftp:walls.dwg", ""}, PathCase{"", ""}, PathCase{"..", ""}, PathCase{"  ", ""},
                      PathCase{"sub\\", "sub"}));

}  // namespace xref_PathTest
