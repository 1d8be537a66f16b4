/*
 * Checks the conversions between doubles and text in both directions: digit generation, reading,
 * and the e, f and g layouts. Tables drive the three parameterised suites, and one test joins the
 * directions by reading generated digits back. Results that are doubles are mostly compared by bit
 * pattern. The remaining tests cover buffer limits, extreme arguments, refused letters and the
 * agreement of the wide and narrow forms.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/strings/OdDToStr.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdString.h"

namespace runtime_number_text_test {

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Comparing doubles with == would let -0.0 pass for 0.0. The bit patterns differ, so a lost sign
// of zero shows up.
std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

// The digits stand behind an implied "0." and position is the power of ten: "12345" with 4 means
// 0.12345e4 = 1234.5. Infinity and NaN carry the position 9999 in place of a power.
struct DigitsCase {
  double value;
  int mode;
  int ndigits;
  const char* digits;
  int position;
};

class DigitModes : public testing::TestWithParam<DigitsCase> {};

TEST_P(DigitModes, GiveDigitsAndDecimalPosition) {
  const DigitsCase& c = GetParam();
  DigitBuffer buffer;
  // The sign starts at -1, which is neither expected result, so a call that leaves it unset fails
  // for positive and negative values alike.
  int position = 0, sign = -1;
  const char* end = nullptr;
  const char* digits = doubleToDigits(buffer, c.value, c.mode, c.ndigits, &position, &sign, &end);
  EXPECT_STREQ(digits, c.digits) << c.value << " mode " << c.mode << " ndigits " << c.ndigits;
  EXPECT_EQ(position, c.position);
  EXPECT_EQ(sign, std::signbit(c.value) ? 1 : 0);
  EXPECT_EQ(end, digits + std::strlen(c.digits));
}

// In mode 2 ndigits counts significant digits, with 0 treated as 1, and in mode 3 it counts
// decimal places. Trailing zeros are dropped: 9.96 to two digits becomes 10, given as "1" with
// position 2. With ndigits -2, 60 rounds up to 100, while 50 is a tie that goes to the even 0.
// Such an empty result has position -ndigits, here 2. Modes 4, 5, 7 and 8 round the shortest
// digits, so 1e23 is "1" in mode 5 but shows its exact value in mode 3. Modes 99 and -1 act as
// mode 0.
INSTANTIATE_TEST_SUITE_P(
    NumberText, DigitModes,
    testing::Values(
        // Shortest round trip.
        DigitsCase{0.1, 0, 0, "1", 0}, DigitsCase{1e23, 0, 0, "1", 24}, DigitsCase{-1234.5, 0, 0, "12345", 4},
        DigitsCase{5e-324, 0, 0, "5", -323}, DigitsCase{1.7976931348623157e308, 0, 0, "17976931348623157", 309},
        DigitsCase{0.1, 99, 5, "1", 0}, DigitsCase{0.1, -1, 5, "1", 0},
        // Significant digits, exact and halves to even.
        DigitsCase{123.456, 2, 4, "1235", 3}, DigitsCase{0.1, 2, 20, "10000000000000000555", 0},
        DigitsCase{2.5, 2, 1, "2", 1}, DigitsCase{3.5, 2, 1, "4", 1}, DigitsCase{7.6, 2, 0, "8", 1},
        DigitsCase{9.96, 2, 2, "1", 2}, DigitsCase{0.1, 6, 20, "10000000000000000555", 0},
        DigitsCase{0.1, 4, 20, "1", 0}, DigitsCase{0.1, 8, 20, "1", 0},
        // Places after the point, also negative.
        DigitsCase{0.125, 3, 2, "12", 0}, DigitsCase{0.375, 3, 2, "38", 0},
        DigitsCase{1e23, 3, 0, "99999999999999991611392", 23}, DigitsCase{1234.5, 3, -2, "12", 4},
        DigitsCase{1250, 3, -2, "12", 4}, DigitsCase{1350, 3, -2, "14", 4}, DigitsCase{60, 3, -2, "1", 3},
        DigitsCase{50, 3, -2, "", 2}, DigitsCase{40, 3, -2, "", 2}, DigitsCase{0.001, 3, 2, "", -2},
        DigitsCase{0.006, 3, 2, "1", -1}, DigitsCase{0.5, 3, 0, "", 0}, DigitsCase{1.5, 3, 0, "2", 1},
        DigitsCase{0.1, 5, 20, "1", 0}, DigitsCase{0.125, 5, 2, "12", 0}, DigitsCase{0.001, 7, 2, "", -2},
        DigitsCase{1e23, 5, 0, "1", 24},
        // Zero and the special values.
        DigitsCase{0.0, 0, 0, "0", 1}, DigitsCase{-0.0, 3, 5, "0", 1}, DigitsCase{kInf, 0, 0, "Infinity", 9999},
        DigitsCase{-kInf, 2, 3, "Infinity", 9999}, DigitsCase{kNaN, 5, 2, "NaN", 9999},
        DigitsCase{-kNaN, 0, 0, "NaN", 9999}));

// Both calls share one buffer, and the returned pointer leads into it, so the digits must be used
// before the next call and while the buffer lives. Although 800 digits are requested, the result
// stops at 751, where the exact value ends.
TEST(NumberText, LongDigitStringsGoToTheHeapBuffer) {
  DigitBuffer buffer;
  int position = 0, sign = 0;
  const char* end = nullptr;
  // The smallest subnormal has 751 significant digits in its exact value.
  const char* digits = doubleToDigits(buffer, 5e-324, 2, 800, &position, &sign, &end);
  EXPECT_NE(buffer.heap, nullptr);
  EXPECT_EQ(digits, buffer.heap);
  EXPECT_EQ(end - digits, 751);
  EXPECT_EQ(std::string(digits, 18), "494065645841246544");
  EXPECT_EQ(position, -323);
  // A short result afterwards uses the inline characters again.
  digits = doubleToDigits(buffer, 2.0, 0, 0, &position, &sign, &end);
  EXPECT_EQ(digits, buffer.inlineChars);
  EXPECT_STREQ(digits, "2");
}

TEST(NumberText, ShortestDigitsReadBackToTheSameDouble) {
  // A spread of bit patterns over the whole range, subnormals included.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 3000; ++i) {
    // The unsigned arithmetic wraps modulo 2^64, and the start value is fixed, so each run tries
    // the same 3000 patterns.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double v = std::bit_cast<double>(state);
    // The reader knows no words for the special values ("inf" and "nan" read as 0), so those
    // patterns cannot make the round trip.
    if (!std::isfinite(v)) continue;
    DigitBuffer buffer;
    int position = 0, sign = 0;
    const char* digits = doubleToDigits(buffer, v, 0, 0, &position, &sign, nullptr);
    // This rebuilds the number from the implied "0." form: -1234.5 becomes "-0.12345e4".
    const std::string text = std::string(sign ? "-" : "") + "0." + digits + "e" + std::to_string(position);
    const char* end = nullptr;
    EXPECT_EQ(bitsOf(narrowTextToDouble(text.c_str(), &end)), bitsOf(v)) << text;
    EXPECT_EQ(*end, '\0');
    char g17[64];
    // The returned length is that of the whole text even when it was cut, so a result below 64
    // proves that the text and its terminator fitted. Seventeen significant digits are enough to
    // identify any double.
    ASSERT_LT(formatDoubleByKindNarrow(g17, sizeof g17, v, 'g', 17, 0), 64);
    EXPECT_EQ(bitsOf(narrowTextToDouble(g17)), bitsOf(v)) << g17;
  }
}

// endOffset counts the characters consumed, leading white space included. It is 0 when no number
// is found, even if spaces or a sign came first, as with "-x".
struct ReadCase {
  const char* text;
  double value;
  int endOffset;
};

class TextToDouble : public testing::TestWithParam<ReadCase> {};

TEST_P(TextToDouble, NarrowAndWideAgree) {
  const ReadCase& c = GetParam();
  const char* end = nullptr;
  const double v = narrowTextToDouble(c.text, &end);
  EXPECT_EQ(bitsOf(v), bitsOf(c.value)) << '"' << c.text << "\" gave " << v;
  EXPECT_EQ(end - c.text, c.endOffset) << c.text;

  // Each ASCII character becomes one wide unit, so the same endOffset holds for both readers.
  std::u16string wide(c.text, c.text + std::strlen(c.text));
  const OdChar* wideEnd = nullptr;
  EXPECT_EQ(bitsOf(wideTextToDouble(wide.c_str(), &wideEnd)), bitsOf(c.value)) << c.text;
  EXPECT_EQ(wideEnd - wide.c_str(), c.endOffset) << c.text;
  // The narrow string object's reader (every real of an ASCII DXF file) drops the end.
  EXPECT_EQ(bitsOf(narrowStringToDouble(OdAnsiString(c.text))), bitsOf(c.value)) << c.text;
}

// An exponent without digits is not consumed, so "1e+" ends at offset 1. In "  +12.5e1xyz" the two
// spaces, the sign and "12.5e1" make 9. The two texts near 2.47e-324 lie just below and just above
// half the smallest subnormal, so one gives 0 and the other 5e-324. 9007199254740993 is 2^53 + 1,
// a tie between two doubles that goes to the even one.
INSTANTIATE_TEST_SUITE_P(
    NumberText, TextToDouble,
    testing::Values(ReadCase{" \t-0", -0.0, 4}, ReadCase{"-x", 0.0, 0}, ReadCase{"1e", 1.0, 1}, ReadCase{"1e+", 1.0, 1},
                    ReadCase{"1e-x", 1.0, 1}, ReadCase{"1e99999", kInf, 7}, ReadCase{"-1e99999", -kInf, 8},
                    ReadCase{"1e-99999", 0.0, 8}, ReadCase{"-1e-99999", -0.0, 9}, ReadCase{"1,5", 1.0, 1},
                    ReadCase{"0x10", 0.0, 1}, ReadCase{"inf", 0.0, 0}, ReadCase{"nan", 0.0, 0},
                    ReadCase{"-inf", 0.0, 0}, ReadCase{".", 0.0, 0}, ReadCase{"", 0.0, 0}, ReadCase{"   ", 0.0, 0},
                    ReadCase{"+", 0.0, 0}, ReadCase{"+-1", 0.0, 0}, ReadCase{"- 1", 0.0, 0}, ReadCase{".5", 0.5, 2},
                    ReadCase{"5.", 5.0, 2}, ReadCase{"1.2.3", 1.2, 3}, ReadCase{"  +12.5e1xyz", 125.0, 9},
                    ReadCase{"\v\f\r\n7", 7.0, 5}, ReadCase{"0.1", 0.1, 3},
                    ReadCase{"2.2250738585072011e-308", 2.2250738585072011e-308, 23}, ReadCase{"1e0000000005", 1e5, 12},
                    ReadCase{"1e123456789", kInf, 11}, ReadCase{"1.7976931348623157e308", 1.7976931348623157e308, 22},
                    ReadCase{"1.7976931348623159e308", kInf, 22}, ReadCase{"2.4703282292062327e-324", 0.0, 23},
                    ReadCase{"2.4703282292062328e-324", 5e-324, 23},
                    ReadCase{"9007199254740993", 9007199254740992.0, 16}, ReadCase{"000123.4500", 123.45, 11},
                    ReadCase{"1E3", 1000.0, 3}));

TEST(NumberText, ReaderHandlesLongMantissasAndClampsHugeExponents) {
  // 400 zeros after a one, scaled back down: exactly 1.
  std::string text = "1" + std::string(400, '0') + "e-400";
  const char* end = nullptr;
  EXPECT_EQ(narrowTextToDouble(text.c_str(), &end), 1.0);
  EXPECT_EQ(end, text.c_str() + text.size());
  // An exponent above 19999 counts as 19999, so many leading zeros are not made up for.
  text = "0." + std::string(30000, '0') + "1e30000";
  EXPECT_EQ(narrowTextToDouble(text.c_str(), &end), 0.0);
  EXPECT_EQ(end, text.c_str() + text.size());
  text = "0." + std::string(30000, '0') + "1e30001";
  EXPECT_EQ(narrowTextToDouble(text.c_str()), 0.0);
  EXPECT_EQ(narrowTextToDouble("0.000001e19999"), kInf);
  EXPECT_EQ(narrowTextToDouble(nullptr), 0.0);
}

// For g the flag decides about trailing zeros. With 123.0 and precision 16, flag 0 drops them
// ("123"), flag 1 fills up to the precision ("123.0000000000000") and flag 2 keeps one decimal
// ("123.0").
struct FormatCase {
  double value;
  char letter;
  int precision;
  int flag;
  const char* text;
};

class FormatByKind : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatByKind, WritesTheLayout) {
  const FormatCase& c = GetParam();
  char buffer[512];
  const int length = formatDoubleByKindNarrow(buffer, sizeof buffer, c.value, c.letter, c.precision, c.flag);
  EXPECT_STREQ(buffer, c.text) << c.value << " " << c.letter << c.precision << " flag " << c.flag;
  EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)));
}

// The f layout pads the shortest digits with zeros, so 0.1 with 20 places shows no binary
// remainder, whereas g with 17 digits does. For g the exponent form is chosen after rounding:
// 999999.5 with 6 digits becomes 1e+006, while 100000 stays fixed. At the small end 0.0001 is
// still fixed and 0.00001 is not. Exponents have at least three digits.
INSTANTIATE_TEST_SUITE_P(
    NumberText, FormatByKind,
    testing::Values(FormatCase{0.1, 'g', 17, 0, "0.10000000000000001"}, FormatCase{kInf, 'f', 6, 0, "Infinity"},
                    FormatCase{-kInf, 'f', 2, 0, "-Infinity"}, FormatCase{-kInf, 'e', 6, 0, "-Infinity"},
                    FormatCase{-kInf, 'G', 16, 1, "-Infinity"}, FormatCase{kNaN, 'f', 6, 0, "NaN"},
                    FormatCase{kNaN, 'E', 6, 0, "NaN"}, FormatCase{0.125, 'f', 2, 0, "0.12"},
                    FormatCase{0.375, 'f', 2, 0, "0.38"}, FormatCase{-0.001, 'f', 2, 0, "-0.00"},
                    FormatCase{0.1, 'f', 20, 0, "0.10000000000000000000"}, FormatCase{0.5, 'f', 0, 0, "0"},
                    FormatCase{1.5, 'f', 0, 0, "2"}, FormatCase{2.5, 'f', 0, 0, "2"},
                    FormatCase{123.456, 'f', 1, 0, "123.5"}, FormatCase{9.99, 'f', 1, 0, "10.0"},
                    FormatCase{1e23, 'f', 0, 0, "100000000000000000000000"}, FormatCase{1234.0, 'f', 3, 0, "1234.000"},
                    FormatCase{0.0, 'f', 3, 0, "0.000"}, FormatCase{0.00012, 'f', 6, 0, "0.000120"},
                    FormatCase{1e-10, 'f', 3, 0, "0.000"}, FormatCase{123.0, 'g', 16, 1, "123.0000000000000"},
                    FormatCase{123.0, 'g', 16, 2, "123.0"}, FormatCase{123.0, 'g', 16, 0, "123"},
                    FormatCase{1234.5, 'e', 2, 0, "1.23e+003"}, FormatCase{0.0, 'e', 6, 0, "0.000000e+000"},
                    FormatCase{1234.5, 'E', 0, 0, "1E+003"}, FormatCase{1e300, 'E', 3, 0, "1.000E+300"},
                    FormatCase{1e-300, 'e', 2, 0, "1.00e-300"}, FormatCase{-2.5, 'e', 0, 0, "-2e+000"},
                    FormatCase{100000.0, 'g', 6, 0, "100000"}, FormatCase{1e6, 'g', 6, 0, "1e+006"},
                    FormatCase{0.0001, 'g', 6, 0, "0.0001"}, FormatCase{0.00001, 'g', 6, 0, "1e-005"},
                    FormatCase{1.5, 'G', 16, 1, "1.500000000000000"},
                    FormatCase{1e20, 'G', 16, 1, "1.000000000000000E+020"}, FormatCase{1e20, 'G', 16, 2, "1.0E+020"},
                    FormatCase{1e20, 'G', 16, 0, "1E+020"}, FormatCase{12345.678, 'g', 4, 0, "1.235e+004"},
                    FormatCase{1.25e-7, 'g', 7, 1, "1.250000e-007"}, FormatCase{0.000123456789, 'g', 4, 1, "0.0001235"},
                    FormatCase{0.0001, 'g', 4, 1, "0.0001000"}, FormatCase{100000.0, 'g', 6, 1, "100000."},
                    FormatCase{999999.5, 'g', 6, 0, "1e+006"}, FormatCase{-0.0, 'g', 6, 0, "-0"},
                    FormatCase{0.0, 'g', 6, 1, "0.00000"}, FormatCase{0.0, 'g', 6, 2, "0.0"},
                    FormatCase{5e-324, 'g', 17, 0, "4.9406564584124654e-324"},
                    FormatCase{1.7976931348623157e308, 'G', 16, 1, "1.797693134862316E+308"},
                    FormatCase{0.1, 'g', 4, 0, "0.1"}, FormatCase{0.1, 'g', 7, 2, "0.1"}));

TEST(NumberText, NarrowFormatterStaysInsideItsBuffer) {
  // "1234.000": 8 characters.
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  // A size of 9 is the smallest that holds the 8 characters and the terminator.
  EXPECT_EQ(formatDoubleByKindNarrow(buffer, 9, 1234.0, 'f', 3, 0), 8);
  EXPECT_STREQ(buffer, "1234.000");
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(formatDoubleByKindNarrow(buffer, 5, 1234.0, 'f', 3, 0), 8);  // too small: cut, length told
  EXPECT_STREQ(buffer, "1234");
  // With a stated size of 5, index 5 is the first byte outside, and it must still hold the fill
  // character.
  EXPECT_EQ(buffer[5], 'x');
  EXPECT_EQ(formatDoubleByKindNarrow(nullptr, 0, 1234.0, 'f', 3, 0), 8);
  // A very long fixed text is only measured beyond the buffer.
  EXPECT_EQ(formatDoubleByKindNarrow(buffer, sizeof buffer, 1e300, 'f', 2, 0), 304);
  EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
}

// The precision is capped at 100000, so the largest int gives 2 + 100000 characters, and a
// negative precision acts as 0. The smallest int has no positive counterpart, so simply negating
// ndigits would overflow; the call must yield an empty string instead.
TEST(NumberText, ExtremeRequestsStayInRange) {
  // "1." and the largest precision's zeros.
  EXPECT_EQ(formatDoubleByKindNarrow(nullptr, 0, 1.0, 'f', std::numeric_limits<int>::max(), 0), 100002);
  EXPECT_EQ(formatDoubleByKindNarrow(nullptr, 0, 1.0, 'e', -5, 0), 6);  // "1e+000"
  DigitBuffer buffer;
  int position = 0, sign = 0;
  EXPECT_STREQ(doubleToDigits(buffer, 1e300, 3, std::numeric_limits<int>::min(), &position, &sign, nullptr), "");
  EXPECT_STREQ(doubleToDigits(buffer, 0.5, 3, std::numeric_limits<int>::max(), &position, &sign, nullptr), "5");
  EXPECT_EQ(position, 0);
  EXPECT_STREQ(doubleToDigits(buffer, 0.5, 2, std::numeric_limits<int>::max(), &position, &sign, nullptr), "5");
}

TEST(NumberText, OtherLettersAreRefused) {
  // The buffer starts with text, so finding it empty shows that a refusal writes a terminator
  // besides returning -1.
  char buffer[8] = "keep";
  for (char letter : {'F', 'd', 'a', '\0'}) {
    EXPECT_EQ(formatDoubleByKindNarrow(buffer, sizeof buffer, 1.0, letter, 3, 0), -1) << letter;
    EXPECT_STREQ(buffer, "");
  }
  OdString out;
  // The form that writes to an OdString reports a refused letter by raising OdError, not by a
  // return value, so reaching the line after the call is itself a failure.
  try {
    formatDoubleByKind(out, 1.0, 'F', 3, 0);
    ADD_FAILURE() << "no error raised";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST(NumberText, WideFormMatchesNarrowForm) {
  const double values[] = {0.1, -1234.5, 1e300, 5e-324, kInf};
  for (double v : values) {
    for (char letter : {'e', 'f', 'g', 'G'}) {
      // The longest text here is 1e300 in the f layout: 301 digits, a point and 16 places, 318
      // characters. A smaller buffer could cut the narrow text and make the comparison fail.
      char narrow[400];
      formatDoubleByKindNarrow(narrow, sizeof narrow, v, letter, 16, 1);
      OdString wide;
      formatDoubleByKind(wide, v, letter, 16, 1);
      EXPECT_EQ(std::u16string(wide.c_str()), std::u16string(narrow, narrow + std::strlen(narrow))) << narrow;
    }
  }
}

TEST(NumberText, StartUpCheckPasses) { EXPECT_TRUE(checkPowersOfFiveTable()); }

}  // namespace

}  // namespace runtime_number_text_test
