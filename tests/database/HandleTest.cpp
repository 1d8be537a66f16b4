// Handle text: parsing, upper-case text without leading zeros, and the stored layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "database/object/OdObjectHandle.h"
#include "runtime/strings/OdString.h"
#include "tests/support/TestText.h"

namespace database_handle_test {

namespace {

// Checks the conversion between 64-bit handles and hexadecimal text in both directions, and the
// layout of a handle in memory. One table feeds the narrow and the wide parser with the same
// expected values, and a second takes numbers to text and back. This helper turns each char into
// one UTF-16 unit, which suits the ASCII texts in the table; it needs a non-null pointer, so null
// text has its own test.
std::u16string wide(const char* text) { return std::u16string(text, text + std::strlen(text)); }

using dbtest::narrow;

// An expected 0 stands for a real zero, for empty text and for text that is refused, since the
// parsers return the null handle for all three. "1A" gives 1 * 16 + 10 = 26.
struct ParseCase {
  const char* text;
  OdUInt64 expected;
};

class HandleParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(HandleParseTest, WideAndNarrowTextGiveTheSameHandle) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(OdUInt64(OdObjectHandle::fromNarrowHexText(c.text)), c.expected);
  const std::u16string w = wide(c.text);
  EXPECT_EQ(OdUInt64(OdObjectHandle::fromHexText(w.c_str())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, HandleParseTest,
                         ::testing::Values(ParseCase{"1A", 26}, ParseCase{"ff", 255}, ParseCase{"aBc", 0xABC},
                                           ParseCase{"0", 0}, ParseCase{"", 0}, ParseCase{"00000012", 0x12},
                                           ParseCase{"FFFFFFFFFFFFFFFF", ~OdUInt64(0)},
                                           // Digits beyond 64 bits push the oldest ones out.
                                           ParseCase{"123456789ABCDEF01", 0x23456789ABCDEF01ull},
                                           // Any character that is not a digit makes the whole handle 0.
                                           ParseCase{"1G", 0}, ParseCase{"G1", 0}, ParseCase{"12 ", 0},
                                           ParseCase{" 12", 0}, ParseCase{"-1", 0}, ParseCase{"0x10", 0},
                                           ParseCase{"+5", 0}));

TEST(HandleTextTest, NullTextIsTheNullHandle) {
  EXPECT_TRUE(OdObjectHandle::fromHexText(nullptr).isNull());
  EXPECT_TRUE(OdObjectHandle::fromNarrowHexText(nullptr).isNull());
}

TEST(HandleTextTest, NonAsciiCharactersAreNotDigits) {
  // A full-width 'A' and a narrow byte above 127 must not pass for digits.
  const OdChar fullWidth[] = {u'1', 0xFF21, 0};
  // The valid '1' in front must not survive as handle 1; one bad character voids the whole text.
  EXPECT_TRUE(OdObjectHandle::fromHexText(fullWidth).isNull());
  // The low seven bits of 0xC1 are those of 'A', so a parser that masked the byte would accept it.
  const char high[] = {'1', static_cast<char>(0xC1), 0};
  EXPECT_TRUE(OdObjectHandle::fromNarrowHexText(high).isNull());
}

TEST(HandleTextTest, DigitValues) {
  struct Case {
    OdChar c;
    int value;
  };
  // Besides the ends of each digit range, the table tries the characters just outside them: '/'
  // and ':' around 0-9, '@' and 'G' around A-F, '`' and 'g' around a-f.
  const Case cases[] = {{u'0', 0},  {u'9', 9},  {u'A', 10}, {u'F', 15},   {u'a', 10},
                        {u'f', 15}, {u'/', -1}, {u':', -1}, {u'@', -1},   {u'G', -1},
                        {u'`', -1}, {u'g', -1}, {0, -1},    {0xFF10, -1}, {0x0660, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(hexDigitValue(c.c), c.value) << int(c.c);
  }
}

struct TextCase {
  OdUInt64 handle;
  const char* text;
};

class HandleToTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(HandleToTextTest, UpperCaseWithoutLeadingZerosAndBack) {
  const TextCase& c = GetParam();
  // Sixteen digits are the most a 64-bit handle needs, plus one unit for the terminator.
  OdChar buffer[17];
  // With the buffer full of '#', a terminator found later can only have been written by
  // toHexChars.
  std::fill(std::begin(buffer), std::end(buffer), OdChar(u'#'));
  OdObjectHandle(c.handle).toHexChars(buffer);
  EXPECT_EQ(narrow(buffer), c.text);
  EXPECT_EQ(handleToText(OdObjectHandle(c.handle)), OdString(c.text));
  EXPECT_EQ(OdUInt64(OdObjectHandle::fromHexText(buffer)), c.handle);
}

// Zero still gives one digit, and only leading zeros go: 0x100 keeps both of its zeros, while
// 0x0F00000000000000 comes out with 15 digits.
INSTANTIATE_TEST_SUITE_P(Handles, HandleToTextTest,
                         ::testing::Values(TextCase{0, "0"}, TextCase{10, "A"}, TextCase{0xF, "F"},
                                           TextCase{0x10, "10"}, TextCase{0x100, "100"}, TextCase{0x1234, "1234"},
                                           TextCase{0xABCDEF, "ABCDEF"}, TextCase{0x10000000000ull, "10000000000"},
                                           TextCase{0x0F00000000000000ull, "F00000000000000"},
                                           TextCase{~OdUInt64(0), "FFFFFFFFFFFFFFFF"}));

TEST(HandleLayoutTest, LowWordIsStoredFirst) {
  const OdObjectHandle h(0x1122334455667788ull);
  // The size check ensures that copying two 32-bit words takes in the whole object.
  static_assert(sizeof(OdObjectHandle) == 8);
  OdUInt32 words[2];
  std::memcpy(words, &h, sizeof words);
  EXPECT_EQ(words[0], 0x55667788u);
  EXPECT_EQ(words[1], 0x11223344u);
  EXPECT_EQ(h.lowPart(), 0x55667788u);
  EXPECT_EQ(h.highPart(), 0x11223344u);
  EXPECT_EQ(OdUInt64(h), 0x1122334455667788ull);
}

}  // namespace

}  // namespace database_handle_test
