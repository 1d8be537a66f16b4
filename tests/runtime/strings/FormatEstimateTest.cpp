/*
 * Checks the output length and the argument bytes that the estimators give for printf-style
 * formats, narrow and wide. Two variadic helpers pack both results into one value, so a table can
 * hold a call beside its expected numbers. The last test uses the estimators' other form, which
 * reads an array of FormatArg values, and holds really formatted text against the estimate.
 */
#include "runtime/strings/OdFormatEstimate.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>

#include "platform/Format.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdString.h"

namespace runtime_format_estimate_test {

namespace {

struct Estimate {
  int length;
  std::size_t bytes;
};

Estimate wideOf(const OdChar* format, ...) {
  va_list args;
  va_start(args, format);
  Estimate e{};
  e.length = estimateWideFormatLength(format, args, &e.bytes);
  va_end(args);
  return e;
}

// Arguments passed through the ellipsis undergo the default promotions, so each must have the type
// its conversion reads after them. The 'x' for %c arrives as an int, hence its 4 bytes.
Estimate narrowOf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Estimate e{};
  e.length = estimateNarrowFormatLength(format, args, &e.bytes);
  va_end(args);
  return e;
}

constexpr std::size_t kPointer = sizeof(void*);

// An integer's estimate is the larger of 32 and width plus precision: "%20.30x" gives 20 + 30 =
// 50, while "%#o" gives 32 + 2 = 34. A star takes an int of its own, so "%*d" counts 4 + 4 bytes.
TEST(FormatEstimateTest, NarrowConversionsCountByTheirTable) {
  const char* const abc = "abc";
  const OdChar* const wide = u"wxyz";
  const struct {
    Estimate got;
    int length;
    std::size_t bytes;
    const char* what;
  } cases[] = {
      {narrowOf("ab%%c"), 4, 0, "ordinary characters and %% count 1"},
      {narrowOf("%40I64d", std::int64_t{1}), 40, 8, "a 64-bit integer raised to its width"},
      {narrowOf("%lld", 1LL), 32, 8, "ll marks 64 bits too"},
      {narrowOf("%d", 5), 32, 4, "an integer counts at least 32"},
      {narrowOf("%20.30x", 5u), 50, 4, "width plus precision"},
      {narrowOf("%#o", 5), 34, 4, "# counts 2"},
      {narrowOf("%*d", 50, 5), 50, 8, "the width from an int argument"},
      {narrowOf("%.*s", 2, abc), 2, 4 + kPointer, "the precision from an int argument cuts the text"},
      {narrowOf("%s", abc), 3, kPointer, "a narrow text"},
      {narrowOf("%s", static_cast<const char*>(nullptr)), 6, kPointer, "a null text counts 6"},
      {narrowOf("%s", ""), 1, kPointer, "a text counts at least 1"},
      {narrowOf("%8s", abc), 8, kPointer, "raised to the width"},
      {narrowOf("%S", wide), 4, kPointer, "S is wide in a narrow format"},
      {narrowOf("%ls", wide), 4, kPointer, "l makes s wide"},
      {narrowOf("%hS", abc), 3, kPointer, "h makes S narrow"},
      {narrowOf("%c", 'x'), 2, 4, "a character counts 2"},
      {narrowOf("%.0c", 'x'), 0, 4, "cut to its precision"},
      {narrowOf("%g", 1.5), 128, 8, "g counts at least 128"},
      {narrowOf("%100.50E", 1.5), 150, 8, "E counts width plus precision above 128"},
      {narrowOf("%.3f", 1.5), 322, 8, "f counts precision + 319"},
      {narrowOf("%f", 1.5), 319, 8, "f without precision"},
      {narrowOf("%p", static_cast<void*>(nullptr)), 32, kPointer, "p"},
      {narrowOf("%Fd", 5), 32, 4, "F, L and N are skipped"},
      {narrowOf("%q", 5), 0, 0, "another letter counts 0 and takes nothing"},
      {narrowOf("ab%"), 2, 0, "a format that ends after %"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.length, c.length) << c.what;
    EXPECT_EQ(c.got.bytes, c.bytes) << c.what;
  }
}

// Only the format's own characters count double: "ab%%" is three characters, so 6, but the text
// wxyz still counts 4. In "x=%5.2f" the precision adds 2 + 319 = 321, far above the width of 5.
TEST(FormatEstimateTest, WideFormatsCountTwoPerCharacterAndSwapTheTextKinds) {
  const OdChar* const wide = u"wxyz";
  const char* const abc = "abc";
  EXPECT_EQ(wideOf(u"ab%%").length, 6);
  EXPECT_EQ(wideOf(u"%s", wide).length, 4) << "s is wide in a wide format";
  EXPECT_EQ(wideOf(u"%S", abc).length, 3) << "S is narrow in a wide format";
  EXPECT_EQ(wideOf(u"%hs", abc).length, 3);
  EXPECT_EQ(wideOf(u"%lS", wide).length, 4);
  EXPECT_EQ(wideOf(u"x=%5.2f", 1.5).length, 4 + 321);
  EXPECT_EQ(wideOf(u"%s", static_cast<const OdChar*>(nullptr)).length, 6);
}

TEST(FormatEstimateTest, EveryOutputFitsItsEstimate) {
  const auto fits = [](const OdString& out, int estimate) {
    EXPECT_LE(out.characterCount(), estimate) << "wide output longer than its estimate";
  };
  // The array must repeat the values passed to printFormatted, or output and estimate would belong
  // to different calls.
  const FormatArg wideArgs[] = {FormatArg(u"name"), FormatArg(-12345), FormatArg(2.5e-7)};
  OdString wide;
  wide.printFormatted(OD_T("%s: %d %g"), u"name", -12345, 2.5e-7);
  fits(wide, estimateWideFormatLength(OD_T("%s: %d %g"), wideArgs, 3));

  const FormatArg narrowArgs[] = {FormatArg(1e300), FormatArg("text")};
  OdAnsiString narrow;
  narrow.printFormatted("%.2f|%-9s", 1e300, "text");
  // 1e300 with two places takes 301 digits, a point and 2 digits, 304 in all. With the bar and the
  // padded text the output has 314 characters, against an estimate of 321 + 1 + 9 = 331.
  EXPECT_LE(narrow.length(), estimateNarrowFormatLength("%.2f|%-9s", narrowArgs, 2));
  EXPECT_EQ(estimateNarrowFormatLength("%-9s", narrowArgs + 1, 1), 9);
  EXPECT_EQ(estimateNarrowFormatLength("%s", narrowArgs, 1), 6) << "a number where a text belongs";
}

}  // namespace

}  // namespace runtime_format_estimate_test
