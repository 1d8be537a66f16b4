/*
 * Checks the code page layer in both directions: lookups by id, name and charset, single
 * characters, and whole texts. Where the platform knows a page, its answers are compared with
 * iconv called directly; where it does not, built-in tables for the upper 128 bytes take over, and
 * a fixture forces that case. Characters that a page cannot hold travel through texts as \U+ or
 * \M+ escapes, so writing and reading are tested as a pair. Converted texts come back in vectors
 * that include the terminator, which narrow() and wide() strip.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

#include "platform/CodePageConv.h"
#include "runtime/strings/OdCodePage.h"

namespace runtime_code_page_test {

namespace {

// The terminator is part of the vector, so a valid result has at least one element, and the last
// one is dropped from the returned text.
std::string narrow(int id, const std::u16string& text) {
  std::vector<char> out;
  wideToNarrowWithCodePage(id, text.data(), static_cast<int>(text.size()), out);
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(out.back(), 0);
  return std::string(out.data(), out.size() - 1);
}

// Counterpart of narrow() with the same rule for the terminator. The byte count is passed on, so a
// text may contain a zero to see where the conversion stops.
std::u16string wide(int id, const std::string& bytes) {
  std::vector<OdChar> out;
  narrowToWideWithCodePage(id, bytes.data(), static_cast<int>(bytes.size()), out);
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(out.back(), 0);
  return std::u16string(out.data(), out.size() - 1);
}

// Decodes bytes with iconv directly, as the reference; empty when iconv rejects them.
std::u16string iconvDecode(const char* name, const std::string& bytes) {
  // Naming the byte order keeps iconv from putting a byte order mark in front, which would count
  // as an extra unit.
  iconv_t cd = iconv_open("UTF-16LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Room for 8 units, enough for the one or two bytes the tests pass in.
  char16_t buffer[8];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* o = reinterpret_cast<char*>(buffer);
  size_t oLeft = sizeof buffer;
  // The second call, without input, flushes what the decoder holds back. Some pages keep a
  // character until they know whether a combining mark follows, and without the flush it would be
  // missing.
  const bool ok = iconv(cd, &in, &inLeft, &o, &oLeft) != static_cast<size_t>(-1) &&
                  iconv(cd, nullptr, nullptr, &o, &oLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  // iconv has moved the output pointer past the last unit written, so the pointer marks the end of
  // the text.
  return ok ? std::u16string(buffer, reinterpret_cast<char16_t*>(o)) : std::u16string();
}

// A process whose ANSI page the platform does not know, so the built-in tables answer.
class UnknownAnsiPage : public testing::Test {
 protected:
  // Tests that use ids without a page of their own depend on this setting, so it must go back to
  // 1252 afterwards; they expect 0xE9 for U+00E9 under id 0.
  void SetUp() override { setProcessAnsiCodePage(99999); }
  void TearDown() override { setProcessAnsiCodePage(1252); }
};

TEST(CodePage, TableDescribesEveryId) {
  for (int id = 0; id < kCodePageCount; ++id) {
    const OdCodePageDesc& d = codePageTable[id];
    EXPECT_EQ(d.id, id);
    ASSERT_NE(d.name, nullptr);
    ASSERT_NE(d.fallback, nullptr);
    // The four ids 38 to 41 are the ones marked incomplete; the table still has a fallback and a
    // name for them.
    EXPECT_EQ(d.complete, !(id >= 38 && id <= 41)) << id;
  }
  EXPECT_EQ(std::u16string(codePageTable[0].name), u"undefined");
  EXPECT_EQ(std::u16string(codePageTable[2].name), u"iso8859_1");
  EXPECT_EQ(std::u16string(codePageTable[21].name), u"dos869");
  EXPECT_EQ(std::u16string(codePageTable[30].name), u"ansi_1252");
  EXPECT_EQ(std::u16string(codePageTable[44].name), u"ansi_1258");
  EXPECT_EQ(codePageTable[38].leadRangeCount, 2);
  EXPECT_EQ(codePageTable[38].leadRanges[1].low, 0xE0);
  EXPECT_EQ(codePageTable[38].leadRanges[1].high, 0xFC);
  EXPECT_EQ(codePageTable[42].leadRangeCount, 0);
  // Ids outside the table, on either side, get entry 0 instead of an access beyond the array.
  EXPECT_EQ(&codePageDescriptor(45), &codePageTable[0]);
  EXPECT_EQ(&codePageDescriptor(-1), &codePageTable[0]);
}

TEST(CodePage, FallbackTablesKeepTheOlderEditions) {
  struct Row {
    int id;
    int byte;
    OdChar unit;
  };
  // A unit of 0 means that the table has no character for that byte, as for 0x80 under 30.
  const Row rows[] = {
      {0, 0x80, 0x0080}, {43, 0xFF, 0x00FF}, {30, 0x80, 0},      {30, 0x8D, 0x0164}, {30, 0x8F, 0x0179},
      {30, 0x9E, 0},     {30, 0xE9, 0x00E9}, {29, 0x88, 0},      {29, 0x80, 0x0402}, {28, 0xAC, 0},
      {28, 0x80, 0},     {37, 0x80, 0},      {8, 0xA1, 0x02BD},  {8, 0xA2, 0x02BC},  {8, 0xA4, 0x00A4},
      {9, 0xAF, 0x203E}, {23, 0xBD, 0x2126}, {23, 0xDB, 0x00A4}, {23, 0xF0, 0},      {4, 0xA5, 0x00A5},
      {2, 0xE9, 0x00E9}, {11, 0x82, 0x00E9}, {27, 0x80, 0x0410}, {38, 0xA1, 0xFF61}, {38, 0xDF, 0xFF9F},
      {38, 0x81, 0},     {39, 0xA1, 0},      {1, 0xE9, 0},       {44, 0xE9, 0},
  };
  for (const Row& r : rows) {
    // The tables start at 0x80, so byte 0x8D under id 30 is found at index 13 and holds 0x0164.
    // Bytes below 0x80 have no entry.
    EXPECT_EQ(codePageTable[r.id].fallback[r.byte - 0x80], r.unit) << r.id << " " << r.byte;
  }
}

TEST(CodePage, WindowsCodePageOfAnId) {
  // Different ids may share a page, such as 22 and 38 with 932. Ids without a page of their own,
  // and those outside the table like -7 or 1000, answer 3.
  const std::pair<int, int> cases[] = {{0, 3},     {1, 3},      {43, 3},    {45, 3},    {-7, 3},
                                       {1000, 3},  {22, 932},   {38, 932},  {24, 950},  {25, 949},
                                       {26, 1361}, {31, 936},   {30, 1252}, {2, 28591}, {10, 28599},
                                       {11, 437},  {23, 10000}, {27, 866},  {37, 874},  {44, 1258}};
  for (auto [id, page] : cases) {
    EXPECT_EQ(windowsCodePageOf(id), page) << id;
  }
}

TEST(CodePage, DoubleByteIdsAndCharsets) {
  // Starts below the first id and runs past the last, 44, so ids without a table entry are shown
  // to be not double-byte.
  for (int id = -1; id <= 46; ++id) {
    const bool expected = id == 22 || id == 24 || id == 25 || id == 26 || id == 31 || (id >= 38 && id <= 42);
    EXPECT_EQ(isDoubleByteCodePage(id), expected) << id;
  }
  // Charsets outside the known set, negative ones included, give id 0 rather than an error.
  const std::pair<int, int> charsets[] = {{0, 30},   {2, 30},   {128, 38}, {129, 40}, {134, 39}, {136, 41},
                                          {161, 32}, {162, 33}, {177, 34}, {178, 35}, {186, 36}, {204, 29},
                                          {222, 37}, {238, 28}, {130, 0},  {1, 0},    {255, 0},  {-1, 0}};
  for (auto [charset, id] : charsets) {
    EXPECT_EQ(codePageForCharset(charset), id) << charset;
  }
}

TEST(CodePage, LeadBytes) {
  struct Case {
    int byte;
    int id;
    bool lead;
  };
  // Both ends of a range belong to it: for 38, 0x9F and 0xFC are lead bytes while 0xA0 and 0xFD
  // are not. For 42 the answer cannot come from the table entry, which lists no ranges, yet 0x84
  // is a lead byte there.
  const Case cases[] = {
      {0x81, 38, true},  {0x9F, 38, true},  {0xA0, 38, false}, {0xE0, 38, true},  {0xFC, 38, true},
      {0xFD, 38, false}, {0x41, 38, false}, {0x81, 22, true},  {0x81, 39, true},  {0xFE, 39, true},
      {0x81, 31, true},  {0xFE, 41, true},  {0x80, 41, false}, {0xC9, 40, true},  {0x84, 42, true},
      {0x83, 42, false}, {0x84, 26, true},  {0x81, 30, false}, {0xE0, 11, false}, {0x81, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isLeadByte(static_cast<OdUInt8>(c.byte), c.id), c.lead) << c.byte << " " << c.id;
  }
}

TEST(CodePage, SupportedIds) {
  for (int id : {0, 1, 2, 22, 30, 38, 39, 40, 41, 42, 44}) {
    EXPECT_TRUE(isCodePageSupported(id)) << id;
  }
}

// The expected code counts for successful rows and for units below 128; in other failing rows it
// is not compared.
struct CharCase {
  OdChar c;
  int id;
  OdUInt16 code;
  OdResult result;
};

class WideCharToCodePage : public testing::TestWithParam<CharCase> {};

TEST_P(WideCharToCodePage, ConvertsOneUnit) {
  const CharCase& c = GetParam();
  // Starts from a value that no row expects, so a conversion that reports success without storing
  // a code is noticed.
  OdUInt16 code = 0xBEEF;
  EXPECT_EQ(wideCharToCodePage(c.c, c.id, code), c.result);
  // Units below 128 are stored even when the conversion fails, so their code is compared whatever
  // the result.
  if (c.result == eOk || c.c < 128) {
    EXPECT_EQ(code, c.code);
  }
}

// A two-byte code has its lead byte in the upper half: 0x93FA stands for the bytes 0x93 and 0xFA.
// The same character has different codes in different pages, such as 0xD55C with 0xC7D1 under 40
// and 0xD065 under 42, so a code means nothing without its id.
INSTANTIATE_TEST_SUITE_P(CodePage, WideCharToCodePage,
                         testing::Values(CharCase{0x00E9, 30, 0xE9, eOk}, CharCase{0x4E2D, 30, 0, eCodepageNotFound},
                                         CharCase{u'A', 30, 0x41, eOk}, CharCase{0x20AC, 30, 0x80, eOk},
                                         CharCase{0x0164, 30, 0x8D, eOk},  // only in the built-in table
                                         CharCase{0x65E5, 38, 0x93FA, eOk}, CharCase{0x65E5, 22, 0x93FA, eOk},
                                         CharCase{0xFF61, 38, 0xA1, eOk}, CharCase{0x4E2D, 39, 0xD6D0, eOk},
                                         CharCase{0x4E2D, 31, 0xD6D0, eOk}, CharCase{0xD55C, 40, 0xC7D1, eOk},
                                         CharCase{0x4E2D, 41, 0xA4A4, eOk}, CharCase{0xD55C, 42, 0xD065, eOk},
                                         CharCase{0x0416, 6, 0xB6, eOk}, CharCase{0x00E9, 11, 0x82, eOk},
                                         CharCase{0x00E9, 0, 0xE9, eOk}, CharCase{0x00E9, 45, 0xE9, eOk},
                                         // A character the page lacks is not taken from another page.
                                         CharCase{0x00E9, 38, 0, eCodepageNotFound},
                                         CharCase{0x00E9, 6, 0, eCodepageNotFound},
                                         CharCase{0x00E9, 1, 0xE9, eOk},  // ascii converts with the ANSI page
                                         CharCase{0xD800, 30, 0, eCodepageNotFound}));

// Font linking takes the first page of the character-set order that holds the unit, whatever the id.
TEST(CodePage, FontLinkTakesTheFirstPageThatHoldsTheUnit) {
  // The code belongs to the page that was found and not to the id passed in: 0xE9 for id 38 is a
  // 1252 code, and reading it back with 38 would not give the same character.
  const CharCase cases[] = {
      {0x00E9, 38, 0xE9, eOk},  // 1252, though the id's page lacks it
      {0x0416, 30, 0xC6, eOk},  // 1251
      {0x0E01, 30, 0xA1, eOk},  // 874
      {0x65E5, 30, 0x93FA, eOk},  // 932
      {0xD55C, 30, 0xC7D1, eOk},  // 949
      {u'A', 40, 0x41, eOk},
      {0xD800, 30, 0, eCodepageNotFound},  // no page holds it: the id's own conversion answers
  };
  for (const CharCase& c : cases) {
    OdUInt16 code = 0xBEEF;
    EXPECT_EQ(wideCharToCodePageByFontLink(c.c, c.id, code), c.result) << std::hex << int(c.c);
    if (c.result == eOk) {
      EXPECT_EQ(code, c.code) << std::hex << int(c.c);
    }
  }
}

// The reverse of CharCase: a code of one or two bytes goes in, with the lead byte in the upper
// half, and a wide unit comes out.
struct CodeCase {
  OdUInt16 code;
  int id;
  OdChar c;
  OdResult result;
};

class MultiByteCharToWide : public testing::TestWithParam<CodeCase> {};

TEST_P(MultiByteCharToWide, ConvertsOneCode) {
  const CodeCase& c = GetParam();
  OdChar unit = 0xBEEF;
  EXPECT_EQ(multiByteCharToWide(c.code, c.id, unit), c.result);
  // The unit is compared on success alone, so callers should not use it after an error.
  if (c.result == eOk) {
    EXPECT_EQ(unit, c.c);
  }
}

// Success does not promise a character: 0x81 under 30 gives eOk with unit 0, while the same byte
// under the double-byte id 40, or a pair without a character under 38, is an error.
INSTANTIATE_TEST_SUITE_P(CodePage, MultiByteCharToWide,
                         testing::Values(CodeCase{0xE9, 30, 0x00E9, eOk}, CodeCase{0x93FA, 38, 0x65E5, eOk},
                                         CodeCase{0x93FA, 22, 0x65E5, eOk}, CodeCase{0xA1, 38, 0xFF61, eOk},
                                         CodeCase{0xD6D0, 39, 0x4E2D, eOk}, CodeCase{0xA4A4, 41, 0x4E2D, eOk},
                                         CodeCase{0xD065, 42, 0xD55C, eOk}, CodeCase{u'A', 39, u'A', eOk},
                                         CodeCase{0x8D, 30, 0x0164, eOk},  // the platform lacks it; the table has it
                                         CodeCase{0x81, 30, 0, eOk},  // neither has it
                                         CodeCase{0x3441, 30, u'A', eOk},  // not a lead byte: the low byte alone
                                         CodeCase{0xFFFF, 39, 0, eCodepageNotFound},
                                         CodeCase{0x81, 40, 0, eCodepageNotFound},
                                         CodeCase{0x8120, 38, 0, eCodepageNotFound}, CodeCase{0xE9, 1, 0x00E9, eOk}));

TEST_F(UnknownAnsiPage, BuiltInTablesAnswerWhenThePlatformLacksThePage) {
  OdUInt16 code = 0;
  // 0xE9 is found in the identity table of id 0, whose entry for that byte is the same number.
  EXPECT_EQ(wideCharToCodePage(0x00E9, 0, code), eOk);
  EXPECT_EQ(code, 0xE9);
  EXPECT_EQ(wideCharToCodePage(u'A', 0, code), eCodepageNotFound);  // low units keep their value
  EXPECT_EQ(code, u'A');
  OdChar c = 0;
  EXPECT_EQ(multiByteCharToWide(0xE9, 43, c), eOk);
  EXPECT_EQ(c, 0x00E9);
  EXPECT_EQ(multiByteCharToWide(0x1E9, 0, c), eCodepageNotFound);  // beyond one byte: no table entry
  // Texts still travel: ASCII as is, the rest through the identity table.
  EXPECT_EQ(narrow(0, u"a\u00E9\u4E2D"), "a\xE9\\U+4E2D");
  EXPECT_EQ(wide(0, "a\xE9"), u"a\u00E9");
}

TEST(CodePage, SingleBytePagesRoundTripAgainstIconv) {
  const int ids[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                     18, 19, 20, 21, 23, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37};
  for (int id : ids) {
    const char* name = iconvNameOfCodePage(windowsCodePageOf(id));
    ASSERT_NE(name, nullptr) << id;
    for (int b = 0x80; b < 0x100; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const std::u16string expected = iconvDecode(name, byte);
      // Skips bytes that iconv rejects or turns into more than one unit, as there is no single
      // character to compare with.
      if (expected.size() != 1) continue;
      EXPECT_EQ(wide(id, byte), expected) << id << " byte " << b;
      const std::string back = narrow(id, expected);
      // Compares the decoded characters and not the bytes, because a page may hold one character
      // at two places and writing may then choose the other byte.
      EXPECT_EQ(iconvDecode(name, back), expected) << id << " byte " << b;
    }
  }
}

TEST(CodePage, DoubleBytePagesRoundTripAgainstIconv) {
  struct Page {
    int id;
    int lead;
  };
  // Each row takes one lead byte and runs through the possible trail bytes, so pairs with and
  // without a character both occur.
  const Page pages[] = {{38, 0x88}, {38, 0xE0}, {39, 0xB0}, {40, 0xB0}, {41, 0xA4}, {42, 0xB0}, {22, 0x93}};
  for (const Page& p : pages) {
    const char* name = iconvNameOfCodePage(windowsCodePageOf(p.id));
    ASSERT_NE(name, nullptr);
    for (int trail = 0x40; trail < 0xFF; ++trail) {
      const std::string pair{static_cast<char>(p.lead), static_cast<char>(trail)};
      const std::u16string expected = iconvDecode(name, pair);
      // The letters around the pair show that exactly two bytes were used up. An unmapped pair
      // gives 10 units: x, the 8 units of the escape (backslash, M, +, one digit, four hexadecimal
      // digits) and y.
      const std::u16string got = wide(p.id, "x" + pair + "y");
      if (expected.size() == 1) {
        EXPECT_EQ(got, u"x" + expected + u"y") << p.id << " " << p.lead << " " << trail;
        EXPECT_EQ(iconvDecode(name, narrow(p.id, expected)), expected);
      } else {
        // Without a mapping the pair travels as a multi-byte escape.
        ASSERT_EQ(got.size(), 10u) << p.id << " " << p.lead << " " << trail;
        EXPECT_EQ(got.substr(0, 4), std::u16string(u"x\\M+"));
      }
    }
  }
}

TEST(CodePage, TextsUseEscapesForWhatAPageCannotHold) {
  EXPECT_EQ(narrow(30, u"\u00E9"), "\xE9");
  EXPECT_EQ(narrow(30, u"a\u4E2Db"), "a\\U+4E2Db");
  // A character beyond 16 bits is written as two escapes, one for each surrogate, and reading
  // joins them again simply by putting the units side by side.
  EXPECT_EQ(narrow(30, u"\U0001F600"), "\\U+D83D\\U+DE00");
  // U+00E9 is missing from page 932, so it is escaped even though the built-in single-byte pages
  // could hold it.
  EXPECT_EQ(narrow(38, u"\u65E5\u00E9"), "\x93\xFA\\U+00E9");
  EXPECT_EQ(narrow(6, u"\u0416\u00E9"), "\xB6\\U+00E9");
  // Reading the escapes back, for any id and either case of the letter and the digits.
  for (int id : {0, 1, 30, 38, 41, 45}) {
    EXPECT_EQ(wide(id, "\\U+00e9"), u"\u00E9") << id;
    EXPECT_EQ(wide(id, "\\u+00E9"), u"\u00E9") << id;
    EXPECT_EQ(wide(id, "a\\U+4E2Db"), u"a\u4E2Db") << id;
    EXPECT_EQ(wide(id, "\\U+D83D\\U+DE00"), u"\U0001F600") << id;
    // The digit names the page of the code, whatever id the text has: 1 stands for 932, 2 for 950,
    // 3 for 949, 4 for 1361 and 5 for 936. So "\M+193FA" gives U+65E5 even under id 30.
    EXPECT_EQ(wide(id, "\\M+193FA"), u"\u65E5") << id;
    EXPECT_EQ(wide(id, "\\m+5D6D0"), u"\u4E2D") << id;
    EXPECT_EQ(wide(id, "\\M+2A4A4"), u"\u4E2D") << id;
    EXPECT_EQ(wide(id, "\\M+3C7D1"), u"\uD55C") << id;
    EXPECT_EQ(wide(id, "\\M+4D065"), u"\uD55C") << id;
  }
  // Not escapes: copied unit by unit.
  EXPECT_EQ(wide(30, "\\U+00G9"), u"\\U+00G9");
  EXPECT_EQ(wide(30, "\\U+00"), u"\\U+00");
  EXPECT_EQ(wide(30, "\\X+1234"), u"\\X+1234");
  EXPECT_EQ(wide(30, "\\M+093FA"), u"\\M+093FA");
  EXPECT_EQ(wide(30, "\\M+693FA"), u"\\M+693FA");
  EXPECT_EQ(wide(30, "\\M+1FFFF"), u"\\M+1FFFF");  // an escape whose code has no character
  EXPECT_EQ(wide(30, "C:\\Users"), u"C:\\Users");
}

TEST(CodePage, DoubleByteTextEdges) {
  // A pair without a character becomes a multi-byte escape with the id's digit.
  EXPECT_EQ(wide(38, "\x81\x20"), u"\\M+18120");
  EXPECT_EQ(wide(22, "\x81\x20"), u"\\M+18120");
  EXPECT_EQ(wide(39, "\xFF\x41"),
            u"\u00FF"
            u"A");  // 0xFF is no lead byte: its own value
  // A lead byte cut off by the end of the text is read on its own.
  EXPECT_EQ(wide(38, "a\x82"), u"a\u201A");
  // The zero ends the text although the length says 4, so the lead byte counts as cut off and 0x9F
  // is not reached.
  EXPECT_EQ(wide(38, std::string("a\x82\0\x9F", 4)), u"a\u201A");
  // The length ends the text even inside a pair or an escape.
  std::vector<OdChar> out;
  // With a length of 1 the second byte is out of bounds, although it is there in memory; joining
  // the two would read beyond what the caller allowed.
  narrowToWideWithCodePage(38, "\x93\xFA", 1, out);
  EXPECT_EQ(std::u16string(out.data(), out.size() - 1), u"\u201C");
  // Six of the seven characters are passed, so the last digit is missing and the rest stays plain
  // text.
  narrowToWideWithCodePage(30, "\\U+00E9", 6, out);
  EXPECT_EQ(std::u16string(out.data(), out.size() - 1), u"\\U+00E");
}

TEST(CodePage, TextLengthsAndTerminators) {
  std::vector<char> bytes;
  wideToNarrowWithCodePage(30, u"abc", 2, bytes);
  // The vector holds the two characters asked for and the terminator, 3 elements in all.
  EXPECT_EQ(std::string(bytes.data(), bytes.size()), std::string("ab\0", 3));
  wideToNarrowWithCodePage(30, u"a\0bc", 4, bytes);
  // A zero inside the text ends it before the given length of 4, leaving "a" and the terminator.
  EXPECT_EQ(bytes.size(), 2u);
  // A null pointer or a negative length gives an empty text that is still terminated, so callers
  // can use data() without a check.
  wideToNarrowWithCodePage(30, nullptr, 5, bytes);
  EXPECT_EQ(bytes.size(), 1u);
  wideToNarrowWithCodePage(30, u"abc", -1, bytes);
  EXPECT_EQ(bytes.size(), 1u);
  std::vector<OdChar> units;
  narrowToWideWithCodePage(30, "ab\0c", 4, units);
  EXPECT_EQ(std::u16string(units.data(), units.size()), std::u16string(u"ab\0", 3));
  narrowToWideWithCodePage(30, nullptr, 3, units);
  EXPECT_EQ(units.size(), 1u);
}

TEST(CodePage, Utf8FourByteSequencesBecomeSurrogatePairs) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  // U+1F600 shows the split: less 0x10000 it is 0xF600, whose upper bits give 0xD83D and whose
  // lower ten bits, 0x200, give 0xDE00. In UTF-8 the two units become one sequence of four bytes,
  // not two of three.
  const Case cases[] = {
      {u"A", "A"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\U00010000", "\xF0\x90\x80\x80"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {u"a\U0001F600b\u4E2D",
       "a\xF0\x9F\x98\x80"
       "b\xE4\xB8\xAD"},
      {u"\xD800", "\xED\xA0\x80"},  // a lone surrogate keeps its three bytes, and comes back
      {u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},  // pairs in the wrong order are two lone units
  };
  for (const Case& c : cases) {
    std::vector<char> bytes;
    // A length of 0 means "up to the terminator". The same text is then converted with its exact
    // length, and both ways must agree in each direction.
    wideToUtf8(c.text.c_str(), 0, bytes);
    EXPECT_EQ(std::string(bytes.data(), bytes.size() - 1), c.bytes);
    EXPECT_EQ(bytes.back(), 0);
    wideToUtf8(c.text.c_str(), static_cast<int>(c.text.size()), bytes);
    EXPECT_EQ(std::string(bytes.data(), bytes.size() - 1), c.bytes);
    std::vector<OdChar> units;
    utf8ToWide(c.bytes.c_str(), 0, units);
    EXPECT_EQ(std::u16string(units.data(), units.size() - 1), c.text);
    utf8ToWide(c.bytes.c_str(), static_cast<int>(c.bytes.size()), units);
    EXPECT_EQ(std::u16string(units.data(), units.size() - 1), c.text);
  }
}

TEST(CodePage, Utf8StopsAtTheLengthAndTakesStrayBytesAsUnits) {
  std::vector<OdChar> units;
  utf8ToWide("\xF0\x9F\x98\x80", 3, units);  // a cut sequence gives no pair
  // One unit and the terminator: the three bytes that remain are taken together and give neither a
  // pair nor half of one.
  EXPECT_EQ(units.size(), 2u);
  EXPECT_FALSE(units[0] >= 0xD800 && units[0] <= 0xDBFF);
  utf8ToWide(
      "\x80\xFF"
      "a",
      0, units);
  // Bytes that cannot start a sequence become units of the same value, so 0x80 and 0xFF are kept
  // instead of being dropped.
  EXPECT_EQ(std::u16string(units.data(), units.size() - 1), u"\u0080\u00FFa");
  utf8ToWide("\xF8\x88\x80\x80\x80", 0, units);  // beyond the four-byte forms: no pair
  for (OdChar u : units) {
    EXPECT_FALSE(u >= 0xD800 && u <= 0xDBFF);
  }
  utf8ToWide(nullptr, 0, units);
  EXPECT_EQ(units.size(), 1u);
  std::vector<char> bytes;
  // Just the first surrogate is inside the length, so it is written as a lone unit, 0xD83D, in
  // three bytes.
  wideToUtf8(u"\U0001F600", 1, bytes);  // the length cuts the pair
  EXPECT_EQ(std::string(bytes.data(), bytes.size() - 1), "\xED\xA0\xBD");
}

TEST(CodePage, EscapeWritersCheckTheirBuffers) {
  char bytes[8] = "-------";
  // The escape takes 7 characters. With room for 6 the writer returns 0 and leaves the buffer
  // untouched, so a caller can tell from the result that nothing was stored.
  EXPECT_EQ(writeUnicodeEscape(0x4E2D, bytes, 6), 0);
  EXPECT_STREQ(bytes, "-------");
  // Digits are written in upper case whatever the value looked like in the source.
  EXPECT_EQ(writeUnicodeEscape(0xabcd, bytes, 7), 7);
  EXPECT_EQ(std::string(bytes, 7), "\\U+ABCD");
  EXPECT_EQ(writeUnicodeEscape(0x4E2D, nullptr, 7), 0);

  OdChar units[9] = u"--------";
  EXPECT_EQ(writeMultiByteEscape(0x93FA, 38, units, 7), 0);
  EXPECT_EQ(std::u16string(units), u"--------");
  // The ids of one page share a digit, such as 22 and 38 with 1. Other ids get 0, and the reader
  // does not accept that digit: "\M+093FA" is copied as plain text.
  const std::pair<int, OdChar> digits[] = {{22, u'1'}, {38, u'1'}, {24, u'2'}, {41, u'2'}, {25, u'3'}, {40, u'3'},
                                           {26, u'4'}, {42, u'4'}, {31, u'5'}, {39, u'5'}, {30, u'0'}, {0, u'0'}};
  for (auto [id, digit] : digits) {
    EXPECT_EQ(writeMultiByteEscape(0x93fa, id, units, 8), 8);
    const std::u16string expected = std::u16string(u"\\M+") + std::u16string(1, digit) + std::u16string(u"93FA");
    EXPECT_EQ(std::u16string(units, 8), expected) << id;
  }
}

TEST(CodePage, BigFontNames) {
  // The name is compared without its directory, with either slash, and without regard to case; a
  // missing extension or .shx is accepted, others are not. In "dir.v2\whgtxt" the dot belongs to
  // the directory and must not be taken for the start of an extension.
  const std::pair<const OdChar*, int> cases[] = {
      {u"C:\\fonts\\WHGTXT", 40},
      {u"fonts/bigfont.shx", 38},
      {u"BIGFONT.SHX", 38},
      {u"@extfont2", 38},
      {u"extfont.shx", 38},
      {u"chineset", 41},
      {u"whtmtxt.shx", 40},
      {u"GbcBig.Shx", 39},
      {u"dir.v2\\whgtxt", 40},
      {u"txt.shx", 0},
      {u"whgtxt.ttf", 0},
      {u"whgtxt.", 0},
      {u"fonts\\", 0},
      {u"", 0},
      {nullptr, 0},
  };
  for (auto [name, id] : cases) {
    EXPECT_EQ(bigFontCodePage(name), id) << (name ? std::u16string(name).size() : 0);
  }
}

TEST(CodePage, NamesInEitherSpelling) {
  // Drawings write the names with "_" or "-" and in any case; unknown names are 0.
  const std::pair<const char16_t*, int> cases[] = {
      {u"ANSI_1252", 30}, {u"ansi_1252", 30}, {u"ANSI-1252", 30}, {u"ISO8859-1", 2},
      {u"iso8859_1", 2},  {u"MAC-ROMAN", 23}, {u"Mac_Roman", 23}, {u" ANSI_1251 ", 29},
      {u"undefined", 0},  {u"ANSI_125", 0},   {u"ANSI_12522", 0}, {u"latin", 0},
      {u"", 0},
  };
  for (auto [name, id] : cases) {
    const std::u16string text(name);
    // The length is passed separately from the text; a null name gives 0 even with a length of 4.
    EXPECT_EQ(codePageIdFromName(text.c_str(), int(text.size())), id) << std::string(text.begin(), text.end());
  }
  EXPECT_EQ(codePageIdFromName(nullptr, 4), 0);
}

}  // namespace

}  // namespace runtime_code_page_test
