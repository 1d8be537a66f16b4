#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include <cctype>
#include <vector>

#include "platform/PathLookup.h"

namespace platform_path_lookup_test {

namespace {

// A scratch folder with a few files, removed afterwards.
class PathLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rastova_paths_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
    for (const char* name : {"Drawing.DWG", "fonts.SHX", "Z\xC3\x89TA.txt", "mixed", "Mixed"}) {
      touch(m_dir + "/" + name);
      m_files.push_back(m_dir + "/" + name);
    }
  }
  void TearDown() override {
    for (const std::string& f : m_files) std::remove(f.c_str());
    ::rmdir(m_dir.c_str());
  }
  static void touch(const std::string& path) { std::ofstream(path) << "x"; }

  std::string m_dir;
  std::vector<std::string> m_files;
};

TEST(PathSeparators, BackslashesBecomeSlashes) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"C:\\Drawings\\a.dwg", "C:/Drawings/a.dwg"},
      {"\\\\server\\share", "//server/share"},
      {"plain/already", "plain/already"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nativePathSeparators(c.in), c.out) << c.in;
  }
}

TEST_F(PathLookupTest, FindsNamesWithoutRegardToCase) {
  struct Case {
    std::string asked;
    std::string found;
  };
  const Case cases[] = {
      {m_dir + "/Drawing.DWG", m_dir + "/Drawing.DWG"},  // as written
      {m_dir + "/drawing.dwg", m_dir + "/Drawing.DWG"},  // case differs
      {m_dir + "\\FONTS.shx", m_dir + "/fonts.SHX"},  // Windows separator too
      {m_dir + "/z\xC3\xA9ta.TXT", m_dir + "/Z\xC3\x89TA.txt"},  // beyond ASCII
      {m_dir + "/missing.dwg", m_dir + "/missing.dwg"},  // nothing matches: unchanged
      {m_dir + "/Drawing.DWGX", m_dir + "/Drawing.DWGX"},  // a prefix is not a match
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolvePathIgnoringCase(c.asked), c.found) << c.asked;
  }
}

TEST_F(PathLookupTest, SeveralMatchesPickTheFirstInByteOrder) {
  EXPECT_EQ(resolvePathIgnoringCase(m_dir + "/MIXED"), m_dir + "/Mixed");
  // An exact name wins over the order.
  EXPECT_EQ(resolvePathIgnoringCase(m_dir + "/mixed"), m_dir + "/mixed");
}

TEST_F(PathLookupTest, OnlyTheLastComponentIsLookedUp) {
  // The folder must exist as written.
  std::string upperDir = m_dir;
  for (std::size_t i = std::string("/tmp/").size(); i < upperDir.size(); ++i)
    upperDir[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upperDir[i])));
  EXPECT_EQ(resolvePathIgnoringCase(upperDir + "/drawing.dwg"), upperDir + "/drawing.dwg");
}

TEST_F(PathLookupTest, RelativeNamesLookInTheWorkingFolder) {
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(m_dir.c_str()), 0);
  const std::string found = resolvePathIgnoringCase("DRAWING.dwg");
  ASSERT_EQ(::chdir(old), 0);
  EXPECT_EQ(found, "Drawing.DWG");
}

// A name found in a folder is that entry: a backslash in it is a byte of the name, even where the
// path it would make with slashes names another file or lies outside the folder.
TEST_F(PathLookupTest, NamesThatExistAsWrittenAreNotResolvedAgain) {
  ASSERT_EQ(::mkdir((m_dir + "/a").c_str(), 0700), 0);
  for (const char* name : {"/a\\b.dxf", "/a/b.dxf", "/back\\slash.dxf", "/..\\..\\x.dxf"}) {
    touch(m_dir + name);
    m_files.insert(m_files.begin(), m_dir + name);
  }
  struct Case {
    std::string asked, found;
  };
  const Case cases[] = {
      {m_dir + "/a\\b.dxf", m_dir + "/a\\b.dxf"},
      {m_dir + "/a/b.dxf", m_dir + "/a/b.dxf"},
      {m_dir + "/back\\slash.dxf", m_dir + "/back\\slash.dxf"},
      {m_dir + "/..\\..\\x.dxf", m_dir + "/..\\..\\x.dxf"},
      {m_dir + "\\A\\B.DXF", m_dir + "/A/B.DXF"},  // no folder "A": only the separators change
      {m_dir + "\\a\\B.DXF", m_dir + "/a/b.dxf"},  // a path from a drawing still looks up
  };
  for (const Case& c : cases) EXPECT_EQ(resolvePathIgnoringCase(c.asked), c.found) << c.asked;
  // rmdir of the folder comes after its entries.
  std::remove((m_dir + "/a/b.dxf").c_str());
  ::rmdir((m_dir + "/a").c_str());
}

// A whole path written with backslashes is not a name in the working folder, even when the working
// folder holds an entry of that very name.
TEST_F(PathLookupTest, AWholePathInBackslashesIsNoNameOfTheWorkingFolder) {
  std::string backslashed = m_dir + "/Drawing.DWG";
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  touch(m_dir + "/" + backslashed);
  m_files.insert(m_files.begin(), m_dir + "/" + backslashed);
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(m_dir.c_str()), 0);
  const std::string found = resolvePathIgnoringCase(backslashed);
  ASSERT_EQ(::chdir(old), 0);
  EXPECT_EQ(found, m_dir + "/Drawing.DWG");
}

TEST(FileNameBytes, EveryNameComesBackAsItsBytes) {
  const std::string names[] = {
      "plain.dxf",        "Z\xC3\x89TA.dwg",      "\xFF\xFE.dxf", "a\xC3(.dxf", "\xF0\x9F\x98\x80.dwg",
      "\xED\xA0\x80.dxf", std::string("x\x80", 2)};
  for (const std::string& name : names) EXPECT_EQ(encodeFileName(decodeFileName(name)), name);
  EXPECT_EQ(decodeFileName("\xFF"), std::u16string(1, u'\xDCFF'));
}

}  // namespace

}  // namespace platform_path_lookup_test
