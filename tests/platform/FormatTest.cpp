/*
 * Checks a printf-style formatter with wide and narrow output, using the Windows rules for text
 * width, integer size prefixes and three-digit exponents. Most tests pass a list of typed
 * FormatArg values, which lets the formatter compare each argument with its directive. The last
 * tests go through va_list, where the format alone tells the types. Small helpers build the
 * argument list, check the status and return plain text, so a case is a format, its arguments and
 * the expected output.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace platform_format_test {

namespace {

// Units beyond ASCII turn into a hash mark, so such output can be compared and printed as narrow
// text. Different non-ASCII units therefore look alike here, and tests that care about them
// compare the wide string itself.
std::string narrowOf(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '#');
  return out;
}

// Each FormatArg is built from the C++ type of its argument, so the type written at the call
// decides which directives accept it. The status check does not end the test, and the text is
// returned even after a failure.
template <class... Args>
std::string wide(FormatStatus expected, const char16_t* format, const Args&... args) {
  std::u16string out;
  std::vector<FormatArg> list{FormatArg(args)...};
  EXPECT_EQ(formatWide(out, format, list.data(), list.size()), expected);
  return narrowOf(out);
}

template <class... Args>
std::string wideOk(const char16_t* format, const Args&... args) {
  return wide(FormatStatus::kOk, format, args...);
}

template <class... Args>
std::string narrowOk(const char* format, const Args&... args) {
  std::string out;
  std::vector<FormatArg> list{FormatArg(args)...};
  EXPECT_EQ(formatNarrow(out, format, list.data(), list.size()), FormatStatus::kOk);
  return out;
}

// A bare s or c takes the format's own width and the capital takes the other. A prefix overrides
// both: h means narrow and l or w means wide, whatever the case of the letter.
TEST(FormatTextTest, WideFormatTakesWideForLowerAndNarrowForCapital) {
  EXPECT_EQ(wideOk(u"[%s]", u"abc"), "[abc]");
  EXPECT_EQ(wideOk(u"[%S]", "abc"), "[abc]");
  EXPECT_EQ(wideOk(u"[%ls|%lS]", u"w1", u"w2"), "[w1|w2]");
  EXPECT_EQ(wideOk(u"[%hs|%hS]", "n1", "n2"), "[n1|n2]");
  EXPECT_EQ(wideOk(u"[%ws]", u"w"), "[w]");
  EXPECT_EQ(wideOk(u"[%c%C%hc%lc]", u'a', 'b', 'c', u'd'), "[abcd]");
}

TEST(FormatTextTest, NarrowFormatTakesNarrowForLowerAndWideForCapital) {
  EXPECT_EQ(narrowOk("[%s]", "abc"), "[abc]");
  EXPECT_EQ(narrowOk("[%S]", u"abc"), "[abc]");
  EXPECT_EQ(narrowOk("[%ls|%hS]", u"w", "n"), "[w|n]");
  EXPECT_EQ(narrowOk("[%c%C]", 'x', u'y'), "[xy]");
}

// Precision cuts before width pads: %5.2s shortens abcdef to ab, then adds three spaces. A null
// pointer prints as (null) under either letter, since nullptr has no width of its own to mismatch.
TEST(FormatTextTest, WidthPrecisionAndNull) {
  EXPECT_EQ(wideOk(u"[%5.2s]", u"abcdef"), "[   ab]");
  EXPECT_EQ(wideOk(u"[%-4s]", u"ab"), "[ab  ]");
  EXPECT_EQ(wideOk(u"[%.2S]", "xyz"), "[xy]");
  EXPECT_EQ(wideOk(u"[%s]", nullptr), "[(null)]");
  EXPECT_EQ(narrowOk("[%s|%S]", nullptr, nullptr), "[(null)|(null)]");
  EXPECT_EQ(wideOk(u"[%3c]", u'z'), "[  z]");
}

TEST(FormatTextTest, PrecisionStopsReadingUnterminatedText) {
  const char16_t units[3] = {u'a', u'b', u'c'};  // no terminator
  // The cast passes a bare pointer, so the array's length is lost and the precision is the only
  // bound. Looking for a terminator after three units would read past the array.
  EXPECT_EQ(wideOk(u"%.3s", static_cast<const char16_t*>(units)), "abc");
}

TEST(FormatTextTest, OtherWidthTextGoesThroughConverters) {
  std::u16string out;
  const FormatArg arg("\xE9");
  ASSERT_EQ(formatWide(out, u"%S", &arg, 1), FormatStatus::kOk);
  EXPECT_EQ(out, u"\u00E9");  // Latin-1 when no converter is given

  std::string narrow;
  const FormatArg wideArg(u"\u4E2D");
  ASSERT_EQ(formatNarrow(narrow, "%S", &wideArg, 1), FormatStatus::kOk);
  EXPECT_EQ(narrow, "?");

  FormatTextConverters converters;
  converters.narrowToWide = [](const char* text, std::size_t length, std::u16string& o) {
    o.assign(u"<");
    o.append(length, u'*');
    (void)text;
  };
  out.clear();
  ASSERT_EQ(formatWide(out, u"%S", &arg, 1, converters), FormatStatus::kOk);
  EXPECT_EQ(out, u"<*");
}

struct IntCase {
  const char16_t* format;
  FormatArg arg;
  const char* expected;
};

// A size prefix cuts the value to that many bits before printing: 70000 under %hd leaves 70000 -
// 65536 = 4464, and 300 under %hhd leaves 300 - 256 = 44. Zero padding counts the sign, so -42 in
// width 5 is -0042, but a precision switches it off and %08.3d pads with spaces. Zero gets no 0x
// prefix, and with precision 0 it prints nothing.
TEST(FormatNumberTest, Integers) {
  const IntCase cases[] = {
      {u"%d", -42, "-42"},
      {u"%5d", 42, "   42"},
      {u"%-5d|", 42, "42   |"},
      {u"%05d", -42, "-0042"},
      {u"%+d", 5, "+5"},
      {u"% d", 5, " 5"},
      {u"%.3d", 7, "007"},
      {u"%08.3d", 7, "     007"},
      {u"%.0d", 0, ""},
      {u"%i", 12, "12"},
      {u"%x", 255, "ff"},
      {u"%#X", 255, "0XFF"},
      {u"%#x", 0, "0"},
      {u"%o", 8, "10"},
      {u"%#o", 8, "010"},
      {u"%u", -1, "4294967295"},
      {u"%I64d", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {u"%I64u", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {u"%lld", -5LL, "-5"},
      {u"%I32d", (1LL << 32) + 3, "3"},
      {u"%ld", (1LL << 33) + 5, "5"},  // long is 32 bits here
      {u"%Id", 1LL << 40, "1099511627776"},
      {u"%hd", 70000, "4464"},
      {u"%hhd", 300, "44"},
      {u"%hu", -1, "65535"},
      {u"%zu", 7u, "7"},
  };
  for (const IntCase& c : cases) {
    std::u16string out;
    ASSERT_EQ(formatWide(out, c.format, &c.arg, 1), FormatStatus::kOk) << narrowOf(c.format);
    EXPECT_EQ(narrowOf(out), c.expected) << narrowOf(c.format);
  }
}

// A star takes its own argument ahead of the value. A negative width means left-aligned in its
// absolute value, so -4 gives the digit and three spaces; a negative precision counts as none,
// which brings back the default six decimals.
TEST(FormatNumberTest, StarWidthAndPrecision) {
  EXPECT_EQ(wideOk(u"[%*d]", 5, 42), "[   42]");
  EXPECT_EQ(wideOk(u"[%*d]", -4, 1), "[1   ]");
  EXPECT_EQ(wideOk(u"[%.*f]", 2, 1.0), "[1.00]");
  EXPECT_EQ(wideOk(u"[%.*f]", -1, 1.0), "[1.000000]");
}

struct DoubleCase {
  const char16_t* format;
  double value;
  const char* expected;
};

// With the default precision of 6, %g stays in fixed notation for decimal exponents from -4 to 5:
// 0.0001 and 123456 are fixed, while 0.00001 and 1234567 switch to an exponent. The double nearest
// 2.675 lies slightly below it, hence 2.67. Zero padding does not apply to infinity, and the
// binary exponent of %a is not widened to three digits. The 1e300 case needs 301 exact digits, so
// output length cannot be capped at a small size.
TEST(FormatNumberTest, DoublesWithThreeDigitExponents) {
  const double inf = std::numeric_limits<double>::infinity();
  const DoubleCase cases[] = {
      {u"%e", 1500.0, "1.500000e+003"},
      {u"%E", 1500.0, "1.500000E+003"},
      {u"%.2e", 1e-300, "1.00e-300"},
      {u"%.0e", 5.0, "5e+000"},
      {u"%#.0e", 5.0, "5.e+000"},
      {u"%g", 1e20, "1e+020"},
      {u"%g", 0.0001, "0.0001"},
      {u"%g", 0.00001, "1e-005"},
      {u"%g", 123456.0, "123456"},
      {u"%g", 1234567.0, "1.23457e+006"},
      {u"%G", 1e-10, "1E-010"},
      {u"%g", 0.0, "0"},
      {u"%g", 2.5, "2.5"},
      {u"%#g", 1.0, "1.00000"},
      {u"%.17g", 0.1, "0.10000000000000001"},
      {u"%f", 3.14159, "3.141590"},
      {u"%.2f", 2.675, "2.67"},
      {u"%08.3f", -3.5, "-003.500"},
      {u"%+.1f", 2.0, "+2.0"},
      {u"%#.0f", 2.0, "2."},
      {u"%.0f", 1e300,
       "100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137508044786404370444383"
       "288387817694252323536043057564479218478670698284838720092657580373783023379478809005936895323497079994508111903"
       "8967640880074652742780142494579258788820056842838115669472196386865459400540160"},
      {u"%f", -0.0, "-0.000000"},
      {u"%f", inf, "inf"},
      {u"%E", -inf, "-INF"},
      {u"%05f", inf, "  inf"},
      {u"%f", std::nan(""), "nan"},
      {u"%a", 1.0, "0x1.0000000000000p+0"},
      {u"%.1A", 3.0, "0X1.8P+1"},
  };
  for (const DoubleCase& c : cases) {
    std::u16string out;
    const FormatArg arg(c.value);
    ASSERT_EQ(formatWide(out, c.format, &arg, 1), FormatStatus::kOk) << narrowOf(c.format);
    EXPECT_EQ(narrowOf(out), c.expected) << narrowOf(c.format);
  }
  EXPECT_EQ(narrowOk("%e|%g", 1500.0, 1e100), "1.500000e+003|1e+100");
}

// Pointers are padded to the full 64-bit width without a 0x prefix, and null prints as sixteen
// zeros instead of a word.
TEST(FormatNumberTest, PointersAreSixteenUpperHexDigits) {
  const void* p = reinterpret_cast<const void*>(std::uintptr_t{0xAB12});
  EXPECT_EQ(wideOk(u"%p", p), "000000000000AB12");
  EXPECT_EQ(narrowOk("%p", nullptr), "0000000000000000");
}

// None of these counts as an error. An unknown letter is copied together with its percent sign,
// while a directive cut off by the end of the format is dropped, so a%-5 leaves just a.
TEST(FormatDirectiveTest, PercentUnknownAndCutShortDirectives) {
  EXPECT_EQ(wideOk(u"100%%"), "100%");
  EXPECT_EQ(wideOk(u"a%yb"), "a%yb");
  EXPECT_EQ(wideOk(u"a%-5"), "a");
  EXPECT_EQ(wideOk(u"%d|%d", 1, 2, 3), "1|2");  // surplus arguments are ignored
  EXPECT_EQ(narrowOk(""), "");
}

struct ErrorCase {
  const char16_t* format;
  std::vector<FormatArg> args;
  FormatStatus status;
  const char* before;  // what was written before the failure
};

// Formatting stops at the first bad directive and keeps what was already written: %d %d with one
// argument leaves the digit and the space. In %*d with a single argument the star uses it up, so
// the value is the one missing. An oversized width is refused whether it is spelled in the format
// or passed through a star.
TEST(FormatDirectiveTest, ArgumentsAreCheckedAndPercentNIsRefused) {
  int target = 0;
  const ErrorCase cases[] = {
      {u"x%n", {FormatArg(&target)}, FormatStatus::kRefusedConversion, "x"},
      {u"%hn", {FormatArg(&target)}, FormatStatus::kRefusedConversion, ""},
      {u"a%d", {}, FormatStatus::kMissingArgument, "a"},
      {u"%d %d", {FormatArg(1)}, FormatStatus::kMissingArgument, "1 "},
      {u"%*d", {FormatArg(1)}, FormatStatus::kMissingArgument, ""},
      {u"%d", {FormatArg("x")}, FormatStatus::kWrongArgument, ""},
      {u"%d", {FormatArg(1.5)}, FormatStatus::kWrongArgument, ""},
      {u"%f", {FormatArg(1)}, FormatStatus::kWrongArgument, ""},
      {u"%s", {FormatArg("narrow")}, FormatStatus::kWrongArgument, ""},
      {u"%S", {FormatArg(u"wide")}, FormatStatus::kWrongArgument, ""},
      {u"%s", {FormatArg(&target)}, FormatStatus::kWrongArgument, ""},
      {u"%p", {FormatArg(7)}, FormatStatus::kWrongArgument, ""},
      {u"%*d", {FormatArg(1.0), FormatArg(1)}, FormatStatus::kWrongArgument, ""},
      {u"%99999999d", {FormatArg(1)}, FormatStatus::kBadFormat, ""},
      {u"%.99999999f", {FormatArg(1.0)}, FormatStatus::kBadFormat, ""},
      {u"%*d", {FormatArg(INT_MAX), FormatArg(1)}, FormatStatus::kBadFormat, ""},
  };
  for (const ErrorCase& c : cases) {
    std::u16string out;
    EXPECT_EQ(formatWide(out, c.format, c.args.data(), c.args.size()), c.status) << narrowOf(c.format);
    EXPECT_EQ(narrowOf(out), c.before) << narrowOf(c.format);
  }
  // The target is still 0, so no %n case stored a count through its pointer.
  EXPECT_EQ(target, 0);
}

// The type of each argument is known only from the format here, so callers must pass exactly what
// the directives read; a mismatch is undefined behaviour, not a kWrongArgument.
FormatStatus wideV(std::u16string& out, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const FormatStatus status = formatWideV(out, format, args);
  va_end(args);
  return status;
}

FormatStatus narrowV(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const FormatStatus status = formatNarrowV(out, format, args);
  va_end(args);
  return status;
}

TEST(FormatListTest, ArgumentListIsReadAsTheFormatSays) {
  std::u16string out;
  // The cast makes the shifted value 64 bits wide, which is what %I64d reads from the list.
  // Reading an argument at the wrong size could also upset those after it, so the mixed order
  // checks that each directive takes just its own.
  ASSERT_EQ(wideV(out, u"%d %ls %S %I64d %.1f %c", -3, u"w", "n", static_cast<long long>(1) << 40, 2.26, u'q'),
            FormatStatus::kOk);
  EXPECT_EQ(narrowOf(out), "-3 w n 1099511627776 2.3 q");

  std::string narrow;
  ASSERT_EQ(narrowV(narrow, "%s=%e", "k", 1.0), FormatStatus::kOk);
  EXPECT_EQ(narrow, "k=1.000000e+000");

  int target = 0;
  narrow.clear();
  // Refusal must hold on this path too, where target is a real int address that %n could write to.
  EXPECT_EQ(narrowV(narrow, "%n", &target), FormatStatus::kRefusedConversion);
  EXPECT_EQ(target, 0);
}

}  // namespace

}  // namespace platform_format_test
