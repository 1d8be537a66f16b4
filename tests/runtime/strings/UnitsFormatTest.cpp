/*
 * Tests turning distances and angles into text and parsing them back, together with the arithmetic
 * beneath and the registration of the formatter class. Small wrappers call the formatters and
 * return narrow text, so tables of plain literals can drive most of the tests. The parsing tests
 * compare error codes, with eOk standing for success. The registration test changes process-wide
 * state: it needs the class to be unregistered at the start and leaves it that way.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"
#include "runtime/strings/OdUnitsFormatter.h"
#include "runtime/strings/OdUnitsFormatterText.h"
#include "tests/support/TestText.h"

namespace runtime_units_format_test {

namespace {

constexpr double kPi = 3.141592653589793;
// Multiplying by this turns degrees into radians, the unit the angle formatter takes and the angle
// parser returns.
constexpr double kDeg = kPi / 180;

using dbtest::narrow;

OdString wide(const char* text) { return OdString(text); }

std::string distance(double v, int mode, int precision, unsigned bits = 0, unsigned style = 0, OdChar separator = 0) {
  // The old content must be replaced completely; a formatter that appended or left its output
  // alone would show "stale".
  OdString out(OD_T("stale"));
  formatDistanceText(out, v, mode, precision, bits, style, separator);
  return narrow(out);
}

std::string angle(double radians, int mode, int precision, unsigned bits = 0, unsigned spacing = 0,
                  OdChar separator = 0) {
  // Matters most for an unknown mode, where the expected text is empty: the formatter has to clear
  // its output even when it writes nothing.
  OdString out(OD_T("stale"));
  formatAngleText(out, radians, mode, precision, bits, spacing, separator);
  return narrow(out);
}

using dbtest::codeOf;

struct DistanceCase {
  double value;
  // The tables use 1 for scientific, 2 for decimal, 3 for engineering, 4 for architectural and 5
  // for fractional text.
  int mode;
  // Decimal places in modes 1 to 3. In modes 4 and 5 it is the power of two of the finest
  // fraction: 2 allows quarters, so 13.75 becomes 1'-1 3/4", while 0.01 rounds to 0.
  int precision;
  // Bits 1 and 2 drop zero feet and zero inches, and bits 4 and 8 drop a leading zero and trailing
  // zeros. They combine: 5 with 0.5 leaves out both the feet and the zero before the separator.
  unsigned bits;
  // With 1, the dash after the feet goes and a dash joins inches and fraction: 2'6-1/2" instead of
  // 2'-6 1/2".
  unsigned style;
  OdChar separator;
  const char* expected;
};

void checkDistances(const DistanceCase* begin, const DistanceCase* end) {
  for (const DistanceCase* c = begin; c != end; ++c) {
    EXPECT_EQ(distance(c->value, c->mode, c->precision, c->bits, c->style, c->separator), c->expected)
        << "value " << c->value << " mode " << c->mode << " precision " << c->precision << " bits " << c->bits
        << " style " << c->style;
  }
}

TEST(UnitsFormat, DecimalAndScientificDistances) {
  // A value that rounds to zero loses its sign, so -0.001 at two places is "0.00". Dropping both
  // leading and trailing zeros still leaves one digit for zero itself.
  const DistanceCase cases[] = {
      {-0.001, 2, 2, 0, 0, 0, "0.00"},
      {1.5, 2, 2, 8, 0, 0, "1.5"},
      {0.5, 2, 2, 4, 0, 0, ".50"},
      {1.5, 2, 2, 0, 0, u',', "1,50"},
      {-1.5, 2, 2, 0, 0, 0, "-1.50"},
      {-0.5, 2, 2, 4, 0, 0, "-.50"},
      {100, 2, 2, 8, 0, 0, "100"},
      {0, 2, 2, 12, 0, 0, "0"},
      {1.25, 2, -3, 0, 0, 0, "1"},  // negative precision counts as 0
      {1.25, 77, 3, 0, 0, 0, "1.250"},  // unknown modes write decimals
      {123456789012.5, 2, 8, 0, 0, 0, "123456789012.5000"},  // 12 whole digits leave 4 places
      {1e17, 2, 2, 0, 0, 0, "1.00E+17"},  // above the decimal limit
      {150, 1, 2, 0, 0, 0, "1.50E+02"},
      {150, 1, 0, 0, 0, 0, "2E+02"},
      {-150, 1, 2, 0, 0, 0, "-1.50E+02"},
      {15, 1, 1, 0, 0, 0, "1.5E+01"},
      {1.5e-300, 1, 1, 0, 0, 0, "1.5E-300"},
      {1.0 / 3, 1, 40, 0, 0, 0, "3.333333333333333E-01"},  // at most 15 places
  };
  checkDistances(std::begin(cases), std::end(cases));
}

TEST(UnitsFormat, EngineeringDistances) {
  // Values are in inches: 30.5 is 2 feet and 6.5 inches. The last value is 12 * 2147483648, so its
  // feet would no longer fit in a signed 32-bit integer, and scientific text is written instead.
  const DistanceCase cases[] = {
      {24, 3, 0, 0, 0, 0, "2'-0\""},      {24, 3, 0, 2, 0, 0, "2'"},
      {30.5, 3, 2, 0, 0, 0, "2'-6.50\""}, {30.5, 3, 2, 8, 1, 0, "2'6.5\""},
      {6, 3, 0, 0, 0, 0, "0'-6\""},       {6, 3, 0, 1, 0, 0, "6\""},
      {-30, 3, 0, 0, 0, 0, "-2'-6\""},    {-0.001, 3, 2, 0, 0, 0, "0'-0.00\""},  // no sign before a zero
      {0.5, 3, 2, 5, 0, u',', ",50\""},   {25769803776.0, 3, 0, 0, 0, 0, "3E+10"},  // above the engineering limit
  };
  checkDistances(std::begin(cases), std::end(cases));
}

TEST(UnitsFormat, ArchitecturalAndFractionalDistances) {
  // Rounding comes before the split is final: 11.99 to the nearest sixteenth is 12 inches, which
  // must carry into the feet rather than appear as 0'-12".
  const DistanceCase cases[] = {
      {11.99, 4, 4, 0, 0, 0, "1'-0\""},  // the inches come to 12
      {30.5, 4, 4, 0, 0, 0, "2'-6 1/2\""},
      {30.5, 4, 4, 0, 1, 0, "2'6-1/2\""},
      {-30.5, 4, 4, 0, 0, 0, "-2'-6 1/2\""},
      {60, 4, 0, 0, 0, 0, "5'-0\""},
      {60, 4, 0, 2, 0, 0, "5'"},
      {0.5, 4, 1, 0, 0, 0, "0'-0 1/2\""},
      {0.5, 4, 1, 1, 0, 0, "1/2\""},
      {-0.01, 4, 2, 0, 0, 0, "0'-0\""},
      {6.4, 4, 0, 0, 0, 0, "0'-6\""},
      {13.75, 4, 2, 0, 0, 0, "1'-1 3/4\""},
      {1.0 / 3, 4, 99, 1, 0, 0, "357913941/1073741824\""},  // the fraction stays within 32 bits
      {6.5, 5, 4, 0, 0, 0, "6 1/2"},
      {6.5, 5, 4, 0, 1, 0, "6-1/2"},
      {-6.5, 5, 4, 0, 0, 0, "-6 1/2"},
      {0.25, 5, 2, 0, 0, 0, "1/4"},
      {0.01, 5, 2, 0, 0, 0, "0"},
      {-0.01, 5, 2, 0, 0, 0, "0"},
      {7, 5, 3, 0, 0, 0, "7"},
      {3e9, 5, 0, 0, 0, 0, "3E+09"},  // above the fractional limit
  };
  checkDistances(std::begin(cases), std::end(cases));
}

TEST(UnitsFormat, FeetInchesFractionPieces) {
  // The pieces arrive already rounded and split. A numerator of 0 writes no fraction, and a
  // negative sign is dropped when all the pieces are zero.
  const struct {
    bool negative;
    int feet, inches, numerator, denominator;
    unsigned bits, style;
    const char* expected;
  } cases[] = {
      {false, 2, 6, 1, 2, 0, 0, "2'-6 1/2\""}, {false, 5, 0, 0, 1, 0, 0, "5'-0\""},
      {false, 0, 0, 1, 2, 0, 0, "0'-0 1/2\""}, {false, 0, 0, 1, 2, 1, 0, "1/2\""},
      {false, 5, 0, 0, 1, 2, 0, "5'"},         {true, 0, 0, 0, 1, 0, 0, "0'-0\""},
      {true, 0, 3, 0, 1, 1, 0, "-3\""},        {false, 1, 0, 3, 8, 0, 1, "1'0-3/8\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        narrow(formatFeetInchesFraction(c.negative, c.feet, c.inches, c.numerator, c.denominator, c.bits, c.style)),
        c.expected);
  }
}

TEST(UnitsFormat, AngleTexts) {
  // Modes 0 to 4 give decimal degrees, degrees with minutes and seconds, grads, radians and
  // bearings. Angles are first brought into one turn, so -90 degrees is written as 270. A bearing
  // counts from north or south: 100.25 degrees is 10.25 past north towards west. On an axis, the
  // higher precisions shown write just the letter.
  const struct {
    double radians;
    int mode, precision;
    unsigned spacing;
    const char* expected;
  } cases[] = {
      {kPi / 4, 0, 2, 0, "45.00"},
      {-kPi / 2, 0, 0, 0, "270"},
      {2 * kPi, 0, 1, 0, "0.0"},
      {kPi / 2, 2, 1, 0, "100.0g"},
      {kPi, 3, 4, 0, "3.1416r"},
      {45.5 * kDeg, 1, 4, 0, "45d30'0\""},
      {45.5 * kDeg, 1, 2, 0, "45d30'"},
      {45.5 * kDeg, 1, 0, 0, "46d"},
      {45.5125 * kDeg, 1, 5, 0, "45d30'45.0\""},
      {kPi / 2, 4, 0, 0, "N 0d E"},
      {kPi / 2, 4, 2, 0, "N"},
      {kPi / 4, 4, 0, 0, "N 45d E"},
      {kPi / 4, 4, 0, 1, "N45dE"},
      {135 * kDeg, 4, 0, 0, "N 45d W"},
      {225 * kDeg, 4, 0, 0, "S 45d W"},
      {315 * kDeg, 4, 0, 0, "S 45d E"},
      {100.25 * kDeg, 4, 2, 0, "N 10d15' W"},
      {kPi, 4, 0, 0, "S 90d W"},
      {kPi, 4, 1, 0, "W"},
      {0, 4, 0, 0, "N 90d E"},
      {0, 4, 2, 0, "E"},
      {3 * kPi / 2, 4, 0, 0, "S 0d E"},
      {3 * kPi / 2, 4, 3, 0, "S"},
      {1.0, 9, 2, 0, ""},
      {std::nan(""), 0, 2, 0, "NaN"},
      {std::nan(""), 4, 2, 0, "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(angle(c.radians, c.mode, c.precision, 0, c.spacing), c.expected)
        << c.radians / kDeg << " degrees, mode " << c.mode << " precision " << c.precision;
  }
  // Zero suppression and the separator apply to decimal angles only.
  EXPECT_EQ(angle(0.5 * kDeg, 0, 2, 4, 0, u','), ",50");
  EXPECT_EQ(angle(45.5 * kDeg, 1, 4, 4, 0, u','), "45d30'0\"");
}

TEST(UnitsFormat, DegreesMinutesSecondsPieces) {
  // The last argument decides how far the text goes: 0 stops at degrees, 2 at minutes and 3 at
  // whole seconds, while 6 adds two decimals to the seconds.
  EXPECT_EQ(narrow(formatDegreesMinutesSeconds(45, 30, 0, 0)), "45d");
  EXPECT_EQ(narrow(formatDegreesMinutesSeconds(45, 30, 0, 2)), "45d30'");
  EXPECT_EQ(narrow(formatDegreesMinutesSeconds(45, 30, 12, 3)), "45d30'12\"");
  EXPECT_EQ(narrow(formatDegreesMinutesSeconds(45, 30, 12.25, 6)), "45d30'12.25\"");

  OdInt32 d = 0, m = 0;
  double s = 0;
  // The fraction 0.2625 of a degree is 15.75 minutes, and 0.75 of a minute is 45 seconds. Only the
  // seconds are a double and need a tolerance.
  splitDegreesMinutesSeconds(10.2625, 4, d, m, s);  // 10d15'45"
  EXPECT_EQ(d, 10);
  EXPECT_EQ(m, 15);
  EXPECT_NEAR(s, 45, 1e-9);
  // The factor is the number of smallest written units in a degree: 60 minutes, 3600 seconds or
  // 360000 hundredths of a second.
  EXPECT_EQ(dmsRoundingFactor(0), 1);
  EXPECT_EQ(dmsRoundingFactor(2), 60);
  EXPECT_EQ(dmsRoundingFactor(4), 3600);
  EXPECT_EQ(dmsRoundingFactor(6), 360000);
}

TEST(UnitsFormat, SupportingRoutines) {
  OdInt32 whole = 0, numerator = 0, denominator = 0;
  // 0.5 is 8/16 at this precision and is reduced to 1/2.
  splitPowerOfTwoFraction(6.5, 4, whole, numerator, denominator);
  EXPECT_EQ(whole, 6);
  EXPECT_EQ(numerator, 1);
  EXPECT_EQ(denominator, 2);
  // 2.99 is 23.92 eighths, which rounds to 24 and so carries into the whole part. The denominator
  // stays 8 when the numerator is 0.
  splitPowerOfTwoFraction(2.99, 3, whole, numerator, denominator);
  EXPECT_EQ(whole, 3);
  EXPECT_EQ(numerator, 0);
  EXPECT_EQ(denominator, 8);

  const struct {
    double value;
    int precision, expected;
  } limits[] = {
      {150, 20, 13}, {100, 20, 13}, {99, 20, 14},   {0.5, 20, 16}, {1e20, 4, 0},
      {0, 20, 15},   {1e-20, 2, 2}, {-150, 20, 13}, {150, 3, 3},
  };
  for (const auto& c : limits) {
    // The routine lowers its argument in place, so the table value is copied first. Whole digits
    // and places together are held to 16: 150 has three whole digits and keeps at most 13 places.
    // A request already below the limit, such as 3, is unchanged.
    OdInt32 p = c.precision;
    limitSignificantDigits(c.value, p);
    EXPECT_EQ(p, c.expected) << c.value;
  }
  EXPECT_TRUE(roundsToZero(0.004, 2));
  // Half a unit in the last place already rounds away from zero, so 0.005 at two places is not
  // zero.
  EXPECT_FALSE(roundsToZero(0.005, 2));
  EXPECT_EQ(integerPower(2, 10), 1024);
  EXPECT_EQ(integerPower(3, 0), 1);
  EXPECT_TRUE(std::isinf(integerPower(10, 2000000000)));  // ends early once infinite
}

TEST(UnitsFormat, ParseDistances) {
  // A plain number is inches and a foot mark multiplies by 12. The dash in "1'-6" only separates,
  // giving 12 + 6 = 18, whereas a leading minus applies to the whole value: "-2 1/2" is -2.5. An
  // exponent letter without digits, as in "2e", is left out of the number.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"6", 6},         {"1'6\"", 18},     {"1'-6", 18},      {"1'6-1/2", 18.5}, {"1.5'", 18},     {"3/4", 0.75},
      {"-2 1/2", -2.5}, {"  +4.5\"", 4.5}, {"1e1", 10},       {"2'", 24},        {"1'3/4", 12.75}, {"1' 6 1/2\"", 18.5},
      {".5", 0.5},      {"1'-0", 12},      {"5 1/4\"", 5.25}, {"1E+2", 100},     {"2e", 2},        {"-1'", -12},
      {"7/2", 3.5},
  };
  for (const auto& c : cases) {
    double value = 0;
    // The value is declared outside the lambda and captured by reference, so it can be checked
    // after the code.
    EXPECT_EQ(codeOf([&] { value = parseDistanceText(wide(c.text)); }), eOk) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  // Once feet are given, the inches must stay below 12 and the feet must be whole. A fraction
  // after a whole number must be below 1, although "7/2" on its own is accepted.
  const char* const failing[] = {
      "1.5'6",   "1'12",     "1 3/2", "",  "abc",     "1/0",  "1.5/2",   "6\" ", "1 1/2x", "1'6.5 1/2",
      "1.5'3/4", "1'11 3/2", ".",     "-", "1'1.5/2", "1 /2", "1'6\"\"", "--1",  "4 0/0",
  };
  for (const char* text : failing) {
    EXPECT_EQ(codeOf([&] { parseDistanceText(wide(text)); }), eInvalidInput) << text;
  }
}

TEST(UnitsFormat, ParseAngles) {
  // Without a unit the number is degrees. Bearings turn from north or south: "N 45d W" is 90 + 45
  // = 135 and "S 10 W" is 270 - 10 = 260. Several leading signs multiply, so "--45" is positive,
  // and "-90" stays negative instead of being moved into one turn.
  const struct {
    const char* text;
    double radians;
  } cases[] = {
      {"N 45d W", 135 * kDeg},
      {"S45dE", 315 * kDeg},
      {"100g", kPi / 2},
      {"-90", -kPi / 2},
      {"E", 0},
      {"w", kPi},
      {"N", kPi / 2},
      {"S", 3 * kPi / 2},
      {"45d30'", 45.5 * kDeg},
      {"1.5r", 1.5},
      {"  --45  ", 45 * kDeg},
      {"N45E", 45 * kDeg},
      {"S 10 W", 260 * kDeg},
      {"45 d", 45 * kDeg},
      {"30d15'36\"", 30.26 * kDeg},
      {"-+ -10D", 10 * kDeg},
      {"N 90d E", 0},
      {"2e1", 20 * kDeg},
      {"0.5", 0.5 * kDeg},
      {"N 12d30'E", 77.5 * kDeg},
  };
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(codeOf([&] { value = parseAngleText(wide(c.text)); }), eOk) << c.text;
    EXPECT_NEAR(value, c.radians, 1e-12) << c.text;
  }
  // Parts must run from degrees down to seconds with no space between them, and only the last may
  // have decimals. A bearing needs both letters around its angle, and that angle may not exceed
  // 90.
  const char* const failing[] = {
      "N 95d E", "",      "   ",    "45x",     "45d 30'", "30'45d", "45 30",     "1.5d30'",
      "N 45d",   "N45dX", "45d45d", "n 45d e", "d",       "45gr",   "S 45d E W", "10\"5'",
  };
  for (const char* text : failing) {
    EXPECT_EQ(codeOf([&] { parseAngleText(wide(text)); }), eInvalidInput) << text;
  }
}

TEST(UnitsFormat, ParseDegreesMinutesSecondsAdvances) {
  const OdString source(OD_T("-12d30'rest"));
  // The pointer is passed by reference and moves past the text that was read. It points into the
  // string's own buffer, so the string must outlive it.
  const OdChar* p = source.wideChars();
  // The sign covers all parts: -(12 + 30/60) is -12.5, not -11.5.
  EXPECT_DOUBLE_EQ(parseDegreesMinutesSeconds(p), -12.5);
  EXPECT_EQ(std::u16string(p), u"rest");
  const OdString unitless(OD_T("7.25 x"));
  p = unitless.wideChars();
  EXPECT_DOUBLE_EQ(parseDegreesMinutesSeconds(p), 7.25);
  EXPECT_EQ(std::u16string(p), u" x");
}

TEST(UnitsFormat, ParseIntegersInRange) {
  const struct {
    const char* text;
    int minimum, maximum;
    int value;
  } cases[] = {
      {"+12", 0, 100, 12},
      {"-5", -10, 10, -5},
      {"007", 0, 10, 7},
      {"99999999999", INT_MIN, INT_MAX, INT_MAX},  // clamped to 32 bits, as a 32-bit long reads it
      {"-99999999999", INT_MIN, INT_MAX, INT_MIN},
      {"2147483648", 0, INT_MAX, INT_MAX},
      {"+-5", -10, 10, 0},  // the library reads no number after two signs
  };
  for (const auto& c : cases) {
    int value = -1;
    EXPECT_EQ(codeOf([&] { value = parseIntegerInRange(wide(c.text), c.minimum, c.maximum); }), eOk) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  // Text is refused when anything follows the number. The range is checked after clamping to 32
  // bits, so "99999999999" fails against 100 but passes above, where the maximum is INT_MAX.
  const struct {
    const char* text;
    int minimum, maximum;
  } failing[] = {
      {"12a", 0, 100}, {"", 0, 100},   {"150", 0, 100},         {"1 2", 0, 100},
      {"5-", 0, 100},  {"-1", 0, 100}, {"99999999999", 0, 100}, {"0x10", 0, 100},
  };
  for (const auto& c : failing) {
    EXPECT_EQ(codeOf([&] { parseIntegerInRange(wide(c.text), c.minimum, c.maximum); }), eInvalidInput) << c.text;
  }
}

TEST(UnitsFormatterClass, RegistrationIsCounted) {
  // Stops the test at once if the class is already registered, since the later steps depend on
  // this starting state.
  ASSERT_EQ(OdUnitsFormatter::desc(), nullptr);
  registerUnitsFormatterClass();
  OdRxClass* cls = OdUnitsFormatter::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(std::u16string(cls->className().wideChars()), u"OdUnitsFormatter");
  EXPECT_EQ(cls->parentClass(), OdRxObject::desc());
  EXPECT_TRUE(cls->isDerivedFromClass(OdRxObject::desc()));
  // A second registration is refused and leaves the class object in place. It does not count as
  // another user either: the single unregister below removes the class.
  EXPECT_EQ(codeOf([] { registerUnitsFormatterClass(); }), eExtendedError);
  EXPECT_EQ(OdUnitsFormatter::desc(), cls);
  unregisterUnitsFormatterClass();
  EXPECT_EQ(OdUnitsFormatter::desc(), nullptr);
  // Unregistering again raises a different code, because there is no class left to remove.
  EXPECT_EQ(codeOf([] { unregisterUnitsFormatterClass(); }), eNotInitializedYet);
}

TEST(UnitsFormatTest, DecimalTextAppliesTheZeroBitsAndTheSeparator) {
  struct Case {
    double value;
    OdInt32 precision;
    OdUInt32 bits;
    OdChar separator;
    const char* text;
  } const cases[] = {
      {2.5, 3, 0, u'.', "2.500"},   {2.5, 3, 8, u'.', "2.5"},  // trailing zeros go
      {2.0, 3, 8, u'.', "2"},  // and then the point
      {0.5, 2, 4, u'.', ".50"},  // the leading zero goes
      {-0.25, 2, 12, u',', "-,25"},  // both, another separator, the sign in front
      {7.0, 0, 8, u'.', "7"},       {1.25, 2, 0, 0, "1.25"},  // separator 0 keeps the point
  };
  for (const Case& c : cases) {
    // Adds the expected text to a failure message, so the failing row can be identified.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(narrow(formatDecimalText(c.value, c.precision, c.bits, c.separator)), c.text);
  }
}

}  // namespace

}  // namespace runtime_units_format_test
