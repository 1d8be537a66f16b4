/*
 * Checks conversion between code pages and UTF-16 in two ways: against iconv called directly, and
 * against bytes written out by hand. The round-trip tests decode each byte or byte pair both ways,
 * encode the result again, and let iconv judge the bytes that come back. The remaining tests cover
 * default characters, size queries, failures and lead bytes. The process ANSI and OEM pages are
 * shared state, so the one test that changes them runs on a fixture that sets them back.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

#include "platform/CodePageConv.h"

namespace platform_code_page_conv_test {

namespace {

// Decodes one byte sequence with iconv directly; false when iconv rejects it.
bool iconvDecode(const char* name, const std::string& bytes, std::u16string& out) {
  // Naming the byte order keeps iconv from putting a byte-order mark before the text, which would
  // add a unit to each expected result.
  iconv_t cd = iconv_open("UTF-16LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char16_t buffer[16];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* o = reinterpret_cast<char*>(buffer);
  size_t oLeft = sizeof buffer;
  // The second call, with no input, flushes what a stateful decoder holds back, such as a base
  // letter waiting for a combining mark; without it that character would be missing. A lone lead
  // byte makes the first call fail as incomplete input, so it counts as rejected.
  bool ok = iconv(cd, &in, &inLeft, &o, &oLeft) != static_cast<size_t>(-1) &&
            iconv(cd, nullptr, nullptr, &o, &oLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  // iconv moves o past the last byte it wrote, so o marks the end of the result. On failure out
  // holds whatever was decoded before it.
  out.assign(buffer, reinterpret_cast<char16_t*>(o));
  return ok;
}

// Keeps the process code pages as they were.
class ProcessCodePages : public testing::Test {
 protected:
  // Runs after a failed assertion too, so a changed page cannot leak into later tests. The values
  // are the ones the fixture's test expects to find at its start.
  void TearDown() override {
    setProcessAnsiCodePage(1252);
    setProcessOemCodePage(437);
  }
};

TEST(CodePageConv, SingleBytePagesRoundTripAgainstIconv) {
  const int pages[] = {437,   850,   852,   855,   857,   860,   861,   863,   864,  865,  866,
                       869,   874,   1250,  1251,  1252,  1253,  1254,  1255,  1256, 1257, 10000,
                       28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599};
  for (int page : pages) {
    const char* name = iconvNameOfCodePage(page);
    ASSERT_NE(name, nullptr) << page;
    EXPECT_TRUE(isValidCodePage(page)) << page;
    int mapped = 0;
    for (int b = 0x80; b < 0x100; ++b) {
      const std::string byte(1, static_cast<char>(b));
      std::u16string expected;
      char16_t unit = 0;
      // Converted before iconv's verdict is looked at, because both outcomes are checked: 0 where
      // iconv rejects the byte or yields other than one unit, otherwise exactly one equal unit.
      const int n = multiByteToWide(page, byte.data(), 1, &unit, 1);
      if (!iconvDecode(name, byte, expected) || expected.size() != 1) {
        EXPECT_EQ(n, 0) << page << " byte " << b;
        continue;
      }
      ++mapped;
      ASSERT_EQ(n, 1) << page << " byte " << b;
      EXPECT_EQ(unit, expected[0]) << page << " byte " << b;
      char back[4] = {};
      // Starts as true so that the check below passes only if the call itself writes false.
      bool usedDefault = true;
      ASSERT_EQ(wideToMultiByte(page, &unit, 1, back, sizeof back, &usedDefault), 1) << page << " byte " << b;
      EXPECT_FALSE(usedDefault);
      // Where two bytes share a character either one is a right answer.
      std::u16string again;
      ASSERT_TRUE(iconvDecode(name, std::string(back, 1), again));
      EXPECT_EQ(again, expected) << page << " byte " << b;
    }
    // Rejected bytes just move on to the next, so a page where both sides refused everything would
    // pass without this floor. At most 128 bytes are tried per page.
    EXPECT_GT(mapped, 80) << page;  // ISO 8859-6 has the fewest
  }
}

TEST(CodePageConv, DoubleBytePagesRoundTripAgainstIconv) {
  struct Page {
    int page;
    unsigned char leads[3];
  };
  const Page pages[] = {{932, {0x82, 0x93, 0xE0}},
                        {936, {0x81, 0xB0, 0xD6}},
                        {949, {0x81, 0xB0, 0xC7}},
                        {950, {0xA4, 0xB0, 0xF9}},
                        {1361, {0x88, 0xD0, 0xE0}}};
  for (const Page& p : pages) {
    const char* name = iconvNameOfCodePage(p.page);
    ASSERT_NE(name, nullptr);
    int mapped = 0;
    for (unsigned char lead : p.leads) {
      EXPECT_TRUE(isDbcsLeadByte(p.page, lead)) << p.page << " " << int(lead);
      // The range goes beyond the valid trail bytes on purpose: 0x30, for one, is no trail byte in
      // page 932, and pairs that iconv rejects must convert to 0.
      for (int trail = 0x30; trail < 0x100; ++trail) {
        const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
        std::u16string expected;
        char16_t unit[2] = {};
        const int n = multiByteToWide(p.page, pair.data(), 2, unit, 2);
        if (!iconvDecode(name, pair, expected)) {
          EXPECT_EQ(n, 0) << p.page << " " << int(lead) << " " << trail;
          continue;
        }
        ++mapped;
        // The count is compared with iconv's instead of being taken as 1, which is why the buffer
        // has room for two units.
        ASSERT_EQ(n, static_cast<int>(expected.size()));
        EXPECT_EQ(std::u16string(unit, unit + n), expected);
        char back[4] = {};
        bool usedDefault = true;
        const int m = wideToMultiByte(p.page, unit, n, back, sizeof back, &usedDefault);
        ASSERT_GT(m, 0);
        EXPECT_FALSE(usedDefault);
        // The bytes are judged by the text they decode to, not by equality with the original pair,
        // since a double-byte page may hold one character at two codes.
        std::u16string again;
        ASSERT_TRUE(iconvDecode(name, std::string(back, static_cast<size_t>(m)), again));
        EXPECT_EQ(again, expected);
      }
    }
    // Three leads with 208 trails each give 624 pairs per page; more than 150 must decode, or the
    // loop has proved too little.
    EXPECT_GT(mapped, 150) << p.page;
  }
}

TEST(CodePageConv, KnownCharacters) {
  struct Case {
    int page;
    std::u16string text;
    std::string bytes;
  };
  // Pages 1258 and 20127 are not in the round-trip lists above; here they are tried with ASCII
  // letters only.
  const Case cases[] = {
      {932, u"\u65E5\u672C", "\x93\xFA\x96\x7B"},
      {936, u"\u4E2D", "\xD6\xD0"},
      {949, u"\uD55C", "\xC7\xD1"},
      {950, u"\u4E2D", "\xA4\xA4"},
      {1361, u"\uD55C", "\xD0\x65"},
      {1252, u"\u20AC", "\x80"},
      {28595, u"\u0416", "\xB6"},
      {1258, u"a", "a"},
      {20127, u"Az", "Az"},
  };
  for (const Case& c : cases) {
    char bytes[8];
    bool usedDefault = true;
    const int n =
        wideToMultiByte(c.page, c.text.data(), static_cast<int>(c.text.size()), bytes, sizeof bytes, &usedDefault);
    // A result of 0 or less becomes an empty string, so a failure shows up as a plain mismatch; a
    // negative count cast to size_t would be a huge length.
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(n > 0 ? n : 0)), c.bytes) << c.page;
    EXPECT_FALSE(usedDefault);
    char16_t units[8];
    const int m = multiByteToWide(c.page, c.bytes.data(), static_cast<int>(c.bytes.size()), units, 8);
    EXPECT_EQ(std::u16string(units, units + (m > 0 ? m : 0)), c.text) << c.page;
  }
}

TEST(CodePageConv, UnmappableUnitsBecomeTheDefaultCharacter) {
  struct Case {
    int page;
    std::u16string text;
    std::string bytes;
  };
  // The default replaces a whole character, not a unit: the two units of U+1F600 give a single
  // question mark. After a lone high surrogate the next unit is kept, so x, 0xD800, y becomes x?y
  // and the y is not swallowed as a second half.
  const Case cases[] = {
      {1252, u"a\u4E2Db", "a?b"},
      {1252, u"\U0001F600", "?"},  // one default for a surrogate pair
      {1252, u"x\xD800y", "x?y"},  // a lone high surrogate
      {1252, u"\xDC00", "?"},  // a lone low surrogate
      {932, u"\u00E9\u65E5", "?\x93\xFA"},  // no e-acute in the Japanese page
      {20127, u"\u00E9", "?"},
  };
  for (const Case& c : cases) {
    char bytes[16];
    // Starts as false here, the opposite of the tests above, so that a true must come from the
    // call.
    bool usedDefault = false;
    const int n =
        wideToMultiByte(c.page, c.text.data(), static_cast<int>(c.text.size()), bytes, sizeof bytes, &usedDefault);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(n > 0 ? n : 0)), c.bytes) << c.page;
    EXPECT_TRUE(usedDefault) << c.page;
  }
}

TEST(CodePageConv, SizesAndFailures) {
  const std::u16string text = u"\u65E5\u672C";
  char bytes[4];
  bool usedDefault = true;
  // A null buffer of size 0 asks for the length: two characters of two bytes each make 4. The
  // default flag is written on such a query as well.
  EXPECT_EQ(wideToMultiByte(932, text.data(), 2, nullptr, 0, &usedDefault), 4);  // size asked
  EXPECT_FALSE(usedDefault);
  // Three bytes would hold the first character, yet the answer is 0 and not 2: a partial
  // conversion is never reported as a count.
  EXPECT_EQ(wideToMultiByte(932, text.data(), 2, bytes, 3, nullptr), 0);  // does not fit
  EXPECT_EQ(wideToMultiByte(932, text.data(), 0, bytes, 4, nullptr), 0);
  EXPECT_EQ(wideToMultiByte(12345, text.data(), 2, bytes, 4, nullptr), 0);  // unknown page

  char16_t units[4];
  EXPECT_EQ(multiByteToWide(932, "\x93\xFA\x96\x7B", 4, nullptr, 0), 2);
  // The same rule in the other direction: two units are needed and one is offered, so the answer
  // is 0.
  EXPECT_EQ(multiByteToWide(932, "\x93\xFA\x96\x7B", 4, units, 1), 0);
  EXPECT_EQ(multiByteToWide(932, "\x93", 1, units, 4), 0);  // a lead byte alone
  EXPECT_EQ(multiByteToWide(936, "\x81\x20", 2, units, 4), 0);  // a bad trail byte
  EXPECT_EQ(multiByteToWide(20127, "\xE9", 1, units, 4), 0);  // beyond ASCII
  EXPECT_EQ(multiByteToWide(12345, "a", 1, units, 4), 0);
  EXPECT_EQ(multiByteToWide(1252, nullptr, 1, units, 4), 0);
}

TEST(CodePageConv, ValidPagesAndLeadBytes) {
  EXPECT_TRUE(isValidCodePage(1252));
  EXPECT_TRUE(isValidCodePage(932));
  EXPECT_TRUE(isValidCodePage(1361));
  EXPECT_FALSE(isValidCodePage(12345));
  EXPECT_FALSE(isValidCodePage(0));
  EXPECT_FALSE(isValidCodePage(3));

  struct Case {
    int page;
    unsigned char byte;
    bool lead;
  };
  // Most values sit on both sides of a range edge. Page 932 has two lead ranges, 0x81 to 0x9F and
  // 0xE0 to 0xFC, so 0xA0 and 0xDF between them must answer false, as must 0x80 and 0xFD outside.
  // Single-byte and unknown pages have no lead bytes.
  const Case cases[] = {
      {932, 0x80, false},  {932, 0x81, true},   {932, 0x9F, true},   {932, 0xA0, false}, {932, 0xDF, false},
      {932, 0xE0, true},   {932, 0xFC, true},   {932, 0xFD, false},  {936, 0x80, false}, {936, 0x81, true},
      {936, 0xFE, true},   {936, 0xFF, false},  {949, 0xC9, true},   {950, 0x81, true},  {950, 0x7F, false},
      {1361, 0x83, false}, {1361, 0x84, true},  {1361, 0xD4, false}, {1361, 0xD8, true}, {1361, 0xF9, true},
      {1361, 0xFA, false}, {20936, 0xA1, true}, {1252, 0x81, false}, {437, 0xE0, false}, {12345, 0x81, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isDbcsLeadByte(c.page, c.byte), c.lead) << c.page << " " << int(c.byte);
  }
}

// Pages 0 and 3 stand for the ANSI page in force, 1 for the OEM page and 2 for page 10000.
TEST_F(ProcessCodePages, SymbolicPagesFollowTheProcessSettings) {
  EXPECT_EQ(processAnsiCodePage(), 1252);
  EXPECT_EQ(processOemCodePage(), 437);
  EXPECT_STREQ(iconvNameOfCodePage(0), iconvNameOfCodePage(1252));
  EXPECT_STREQ(iconvNameOfCodePage(3), iconvNameOfCodePage(1252));
  EXPECT_STREQ(iconvNameOfCodePage(1), iconvNameOfCodePage(437));
  EXPECT_STREQ(iconvNameOfCodePage(2), iconvNameOfCodePage(10000));

  const char16_t eAcute = 0xE9;
  char byte = 0;
  ASSERT_EQ(wideToMultiByte(0, &eAcute, 1, &byte, 1, nullptr), 1);
  EXPECT_EQ(static_cast<unsigned char>(byte), 0xE9);
  ASSERT_EQ(wideToMultiByte(1, &eAcute, 1, &byte, 1, nullptr), 1);
  EXPECT_EQ(static_cast<unsigned char>(byte), 0x82);  // e-acute in the DOS page

  // Page 0 was already used above while it meant 1252, where 0x81 is no lead byte. A true answer
  // now shows that the symbolic page is looked up at each call and not remembered from its first
  // use.
  setProcessAnsiCodePage(932);
  EXPECT_TRUE(isDbcsLeadByte(0, 0x81));
  EXPECT_TRUE(isDbcsLeadByte(3, 0x81));
  setProcessOemCodePage(850);
  EXPECT_EQ(processOemCodePage(), 850);
  EXPECT_STREQ(iconvNameOfCodePage(1), iconvNameOfCodePage(850));
}

}  // namespace

}  // namespace platform_code_page_conv_test
