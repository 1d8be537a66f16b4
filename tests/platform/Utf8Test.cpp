/*
 * Checks the conversion of UTF-16 units to UTF-8 bytes, above all for surrogates without a
 * partner, which have no proper encoding. One table runs through the three rules for them: kept as
 * three bytes, turned back into the file name byte they carry, or replaced. Separate tests cover
 * the upper end of the code points and file names that are not valid UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PathLookup.h"
#include "platform/Utf8.h"

namespace platform_utf8_test {

namespace {

struct Case {
  const char* what;
  std::u16string units;
  std::string plain;  // every lone surrogate as the three bytes of its unit
  std::string fileName;  // 0xDC80 to 0xDCFF as the bytes they carry
  std::string shown;  // every lone surrogate as U+FFFD
};

// The pair D83D DE00 makes 0x1F600, hence four bytes. 0xDCFF carries the byte 0xFF, its low eight
// bits, while 0xDC7F lies just below that range and keeps three bytes. Texts with a zero need
// their length given, or they would end at it.
const Case kCases[] = {
    {"ASCII", u"plan.dwg", "plan.dwg", "plan.dwg", "plan.dwg"},
    {"two bytes", u"\u00e9", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
    {"three bytes", u"\u20ac", "\xE2\x82\xAC", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    {"a pair is four bytes", u"\xD83D\xDE00", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"lone high at the end", u"a\xD83D", "a\xED\xA0\xBD", "a\xED\xA0\xBD", "a\xEF\xBF\xBD"},
    {"lone high before a letter", u"\xD83Dz", "\xED\xA0\xBDz", "\xED\xA0\xBDz", "\xEF\xBF\xBDz"},
    {"lone low", u"\xDE00", "\xED\xB8\x80", "\xED\xB8\x80", "\xEF\xBF\xBD"},
    {"a pair reversed", u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD", "\xED\xB8\x80\xED\xA0\xBD",
     "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"a carried byte", u"x\xDCFFy", "x\xED\xB3\xBFy", "x\xFFy", "x\xEF\xBF\xBDy"},
    {"below the carried bytes", u"\xDC7F", "\xED\xB1\xBF", "\xED\xB1\xBF", "\xEF\xBF\xBD"},
    {"a zero unit is a character", std::u16string(u"a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3),
     std::string("a\0b", 3)},
};

TEST(Utf8Test, EncodesEachCaseUnderEachRuleForLoneSurrogates) {
  for (const Case& c : kCases) {
    EXPECT_EQ(utf8Of(c.units), c.plain) << c.what;
    EXPECT_EQ(utf8Of(c.units, Utf8LoneSurrogates::kFileNameBytes), c.fileName) << c.what;
    EXPECT_EQ(utf8Of(c.units, Utf8LoneSurrogates::kReplaced), c.shown) << c.what;
  }
}

TEST(Utf8Test, CodePointsBeyondUnicodeAreReplaced) {
  std::string out;
  // 0x10FFFF is the last code point and keeps its four bytes; the next one up becomes U+FFFD.
  appendUtf8(out, char32_t(0x10FFFF));
  EXPECT_EQ(out, "\xF4\x8F\xBF\xBF");
  out.clear();
  appendUtf8(out, char32_t(0x110000));
  EXPECT_EQ(out, "\xEF\xBF\xBD");
}

// A name of any bytes comes back as the same bytes.
TEST(Utf8Test, FileNamesRoundTripThroughTheirUnits) {
  for (const std::string& name : {std::string("plain"), std::string("Z\xC3\x89TA"), std::string("bad\xFF\xC3"),
                                  std::string("\xED\xA0\x80surrogate bytes"), std::string("\xF0\x9F\x98\x80")}) {
    EXPECT_EQ(encodeFileName(decodeFileName(name)), name);
  }
}

}  // namespace

}  // namespace platform_utf8_test
