// The registry's text file: keys by hive and name, values by name or the default, the first subkey
// when a key has no such value, escapes, and texts cut to the caller's room.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Registry.h"

namespace platform_registry_test {

namespace {

// Each test works on a temporary file of its own: SetUp writes it afresh, TearDown removes it, and
// m_file is the path handed to readRegistryTextFrom in between.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp overwrites the X characters in place, so this must be a writable array, and it holds
    // the real path afterwards.
    char pattern[] = "/tmp/rastova_registry_XXXXXX";
    const int fd = ::mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    m_file = pattern;
    std::ofstream out(m_file, std::ios::binary);
    // The hive appears both in full and as HKCU. Profiles has no section of its own and exists
    // only as part of longer names. The last header lacks its closing bracket, so the value under
    // it must not be found under Broken.
    out << "Windows Registry Editor Version 5.00\r\n"
           "\r\n"
           "; a comment\r\n"
           "[HKEY_CURRENT_USER\\Software\\Maker\\Product]\r\n"
           "\"CurVer\"=\"R19.1\"\r\n"
           "@=\"the default\"\r\n"
           "\"Quoted\"=\"a \\\"b\\\" c:\\\\d\"\r\n"
           "\"Long\"=\"0123456789\xC3\xA9xyz\"\r\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Maker\\Product]\r\n"
           "\"CurVer\"=\"machine\"\r\n"
           "[HKCU\\Software\\Maker\\Product\\Profiles\\First Profile\\General]\r\n"
           "\"ACAD\"=\"/a;/b\"\r\n"
           "[HKEY_CURRENT_USER\\Software\\Maker\\Product\\Profiles\\Second]\r\n"
           "[HKEY_CURRENT_USER\\Broken\r\n"
           "\"CurVer\"=\"not in a key\"\r\n";
  }
  void TearDown() override { std::remove(m_file.c_str()); }

  std::string m_file;
};

TEST_F(RegistryTest, ValuesDefaultsAndSubkeys) {
  struct Case {
    RegistryHive hive;
    const char* key;
    const char* value;
    // Counted in characters, not bytes: with room 11, "Long" gives ten digits and the two-byte
    // letter, which is 12 bytes.
    std::size_t room;
    bool found;
    const char* text;
  };
  const RegistryHive user = RegistryHive::kCurrentUser;
  // The first case differs from the file in the case of both key and value name, so neither may
  // matter. An empty value name asks for the default value.
  const Case cases[] = {
      {user, "SOFTWARE\\MAKER\\product", "curver", 31, true, "R19.1"},
      {RegistryHive::kLocalMachine, "Software\\Maker\\Product", "CurVer", 31, true, "machine"},
      {user, "Software\\Maker\\Product", "", 1023, true, "the default"},
      {user, "Software\\Maker\\Product", "Quoted", 1023, true, "a \"b\" c:\\d"},
      // Cut to the room, never inside a character.
      {user, "Software\\Maker\\Product", "Long", 11, true, "0123456789\xC3\xA9"},
      {user, "Software\\Maker\\Product", "Long", 3, true, "012"},
      // A key without the value names its first subkey, the one written first.
      {user, "Software\\Maker\\Product\\Profiles", "", 1023, true, "First Profile"},
      {user, "Software\\Maker\\Product\\Profiles\\First Profile\\General", "ACAD", 1023, true, "/a;/b"},
      {user, "Software\\Maker\\Product\\Profiles\\Second", "ACAD", 1023, false, ""},
      {user, "Software\\Other", "CurVer", 31, false, ""},
      {user, "Broken", "CurVer", 31, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    // Filled beforehand to show that a failed lookup leaves the caller's text as it was.
    std::string text = "untouched";
    EXPECT_EQ(readRegistryTextFrom(m_file, c.hive, c.key, c.value, text, c.room), c.found);
    EXPECT_EQ(text, c.found ? std::string(c.text) : std::string("untouched"));
  }
  std::string text;
  EXPECT_FALSE(readRegistryTextFrom(m_file + ".missing", RegistryHive::kCurrentUser, "Software", "", text, 31));
}

TEST(RegistryFileTest, LivesInTheUsersConfigurationFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer getenv returned; from here on, saved only
  // tells whether the variable was set.
  const std::string kept = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
  EXPECT_EQ(registryFilePath(), "/home/someone/.cfg/rastova/registry.reg");
  // A relative folder is no configuration folder; the home's is taken.
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  const char* home = std::getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(registryFilePath(), std::string(home) + "/.config/rastova/registry.reg");
  }
  // A variable that was unset is removed again rather than left empty.
  if (saved)
    ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

}  // namespace platform_registry_test
