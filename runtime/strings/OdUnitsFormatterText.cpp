/*
 * Turns distances and angles into drawing text and reads such text back. The formatters first
 * settle range, rounding and sign, then build a UTF-16 text from small integer and decimal pieces
 * and convert it to OdString at the end. The parsers walk a pointer through the source up to an
 * end pointer; the shared number readers move the caller's pointer past what they took, and the
 * outer parser raises eInvalidInput if its grammar is broken or text is left over. Distances count
 * in inches, 12 to the foot, and parsed angles come back in radians. There is no shared mutable
 * state, so calls do not depend on each other.
 */
#include "runtime/strings/OdUnitsFormatterText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "platform/Turn.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

namespace {

using Text = std::u16string;

// The same two marks serve twice: for inches and feet in distances, and for seconds and minutes in
// angles.
constexpr OdChar kInchMark = u'"';
constexpr OdChar kFootMark = u'\'';
// Power-of-two fractions keep their denominator within a 32-bit integer.
constexpr OdInt32 kMaxFractionPrecision = 30;

// The single way out for text that cannot be read. Being noreturn, it lets the parsers carry on
// after a failed check without a return value.
[[noreturn]] void invalidInput() { throw OdError(eInvalidInput); }

// Integer part of a double, saturated to 32 bits; not-a-number gives 0.
OdInt32 toInt32(double x) {
  // The tests must come before the cast, since converting a not-a-number or out-of-range double to
  // an integer is undefined behaviour. In range, the cast cuts towards zero.
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return INT_MAX;
  if (x <= -2147483648.0) return INT_MIN;
  return OdInt32(x);
}

// Copies the characters out, because the pointer from wideChars() belongs to the local string and
// dies with it.
Text byKind(double value, char letter, int precision) {
  OdString s;
  formatDoubleByKind(s, value, letter, precision, 0);
  return Text(s.wideChars());
}

void appendInt(Text& out, long long value) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of room
  // and its error code is not looked at.
  char digits[24];
  auto res = std::to_chars(digits, digits + sizeof digits, value);
  for (char* p = digits; p != res.ptr; ++p) out.push_back(OdChar(*p));
}

OdString toOdString(const Text& text) { return OdString(text.c_str(), int(text.size())); }

Text decimalText(double value, OdInt32 precision, OdUInt32 bits, OdChar separator) {
  if (precision < 0) precision = 0;
  Text text = byKind(std::fabs(value), 'f', precision);
  // With precision 0 there is no fraction to trim, and the loop would eat real digits: "100" would
  // become "1".
  if ((bits & 8) && precision > 0) {
    while (!text.empty() && text.back() == u'0') text.pop_back();
    if (!text.empty() && text.back() == u'.') text.pop_back();
  }
  // Runs after the trailing zeros are gone. "0.00" is then already "0", and the size test keeps
  // that last digit; the other order would leave an empty text.
  if ((bits & 4) && value < 1 && text.size() > 1 && text[0] == u'0') text.erase(0, 1);
  // The separator is swapped in only now because the trimming above looks for a plain point. A
  // separator of 0 keeps the point.
  if (separator != 0 && separator != u'.') {
    for (OdChar& c : text) {
      if (c == u'.') c = separator;
    }
  }
  if (value < 0) text.insert(text.begin(), u'-');
  return text;
}

// Joins parts that are already rounded. Feet 5, inches 6 and fraction 1/2 give 5'-6 1/2" in style
// 0 and 5'6-1/2" in other styles. Bit 1 leaves out zero feet, bit 2 zero inches after written
// feet.
Text feetInchesFraction(bool negative, OdInt32 feet, OdInt32 inches, OdInt32 numerator, OdInt32 denominator,
                        OdUInt32 bits, OdUInt32 style) {
  Text s;
  if (negative) s.push_back(u'-');
  const bool feetWritten = !(feet <= 0 && (bits & 1));
  if (feetWritten) {
    appendInt(s, feet);
    s.push_back(kFootMark);
  }
  if (inches != 0 || numerator != 0) {
    if (style == 0 && feetWritten) s.push_back(u'-');
    // Zero inches are still written after feet, as in 5'-0 3/4", but a lone fraction without feet
    // stays 3/4".
    const bool inchesWritten = inches != 0 || feetWritten || !(bits & 1);
    if (inchesWritten) appendInt(s, inches);
    if (numerator != 0) {
      if (feetWritten || inchesWritten) s.push_back(style == 0 ? u' ' : u'-');
      appendInt(s, numerator);
      s.push_back(u'/');
      appendInt(s, denominator);
    }
    s.push_back(kInchMark);
  } else {
    // The whole value is zero here if feet is 0, so the minus sign is taken back to avoid "-0".
    if (negative && feet == 0 && !s.empty() && s[0] == u'-') s.erase(0, 1);
    // Zero inches may be left out only when feet stand before them; otherwise 0" is written so
    // that the text is not empty.
    if (!(feetWritten && (bits & 2))) {
      if (style == 0 && feetWritten) s.push_back(u'-');
      s.push_back(u'0');
      s.push_back(kInchMark);
    }
  }
  return s;
}

// The code chooses how far the text goes: 0 or less stops at degrees, 1 and 2 at minutes, 3 and 4
// give whole seconds, and above that each step adds a decimal, so 6 gives two. The parts must
// already be rounded for the same code.
Text dmsText(OdInt32 degrees, OdInt32 minutes, double seconds, OdInt32 code) {
  Text s;
  appendInt(s, degrees);
  s.push_back(u'd');
  if (code <= 0) return s;
  appendInt(s, minutes);
  s.push_back(kFootMark);
  if (code <= 2) return s;
  s += byKind(seconds, 'f', (code < 4 ? 4 : code) - 4);
  s.push_back(kInchMark);
  return s;
}

Text dmsOf(double degrees, OdInt32 code) {
  OdInt32 d = 0, m = 0;
  double s = 0;
  splitDegreesMinutesSeconds(degrees, code, d, m, s);
  return dmsText(d, m, s, code);
}

bool isDigit(OdChar c) { return c >= u'0' && c <= u'9'; }

// A null end means that the text is zero-terminated. Finding the end once lets the readers compare
// pointers only, and lets a caller stop them short of the real end.
const OdChar* textEnd(const OdChar* text, const OdChar* end) {
  if (end) return end;
  const OdChar* p = text;
  while (*p) ++p;
  return p;
}

// The double of an ASCII decimal text (digits, optional point and digits, optional exponent).
double readNumber(const std::string& mantissa, long long exponent) {
  std::string text = mantissa;
  if (exponent != 0) {
    text += 'e';
    text += std::to_string(exponent);
  }
  double value = 0;
  // from_chars ignores the locale, so the point is read the same everywhere. It also takes "5."
  // and ".5", which the callers may pass.
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity, underflow zero.
    bool anyNonZero = false;
    for (char c : mantissa) anyNonZero |= (c >= '1' && c <= '9');
    return (exponent > 0 && anyNonZero) ? HUGE_VAL : 0.0;
  }
  if (res.ec != std::errc()) invalidInput();
  return value;
}

}  // namespace

// ---- supporting routines ----

double integerPower(double x, OdInt32 n) {
  // An exponent of 0 or less gives 1, because the loop does not run.
  double r = 1.0;
  for (OdInt32 i = 0; i < n; ++i) {
    r *= x;
    // Nothing changes once the result is infinite or zero; this also bounds the loop.
    if (!std::isfinite(r) || r == 0.0) break;
  }
  return r;
}

// Lowers the precision so that digits before and after the point stay within 16, about what a
// double can hold. For 123.4 the logarithm 2.09 rounds up to 3, which leaves at most 13 decimals.
// The precision is never raised.
void limitSignificantDigits(double value, OdInt32& precision) {
  const double a = std::fabs(value);
  if (a > 1e-16 && std::isfinite(a)) {
    const double lg = std::log10(a);
    const double up = std::ceil(lg);
    int n = int(up);
    // An exact power of ten has one digit more than its logarithm: 100 gives 2 but has three
    // digits.
    if (std::fabs(up - lg) <= 1e-16) ++n;
    if (n > 16) {
      precision = 0;
    } else if (precision > 16 - n) {
      precision = 16 - n;
    }
  } else if (precision > 15) {
    precision = 15;
  }
}

// True when the value lies below half of the last decimal place: at precision 2 the limit is
// 0.005, so 0.004 counts as zero. The value must be a magnitude, since a negative one would pass
// at once.
bool roundsToZero(double value, OdInt32 precision) {
  return 0.5 / integerPower(10.0, precision < 0 ? 0 : precision) > value;
}

// The number of rounding steps in a degree: 60 rounds to minutes, 3600 to seconds, and code 5
// gives 36000, a tenth of a second.
double dmsRoundingFactor(OdInt32 code) {
  if (code <= 0) return 1;
  if (code <= 2) return 60;
  if (code <= 4) return 3600;
  return 3600 * integerPower(10.0, code - 4);
}

void splitDegreesMinutesSeconds(double degrees, OdInt32 code, OdInt32& wholeDegrees, OdInt32& minutes,
                                double& seconds) {
  const double f = dmsRoundingFactor(code);
  // Rounds the whole angle before it is split, so a carry reaches the degrees: 29.9999 with code 2
  // becomes 30d0' and not 29d60'.
  const double r = std::floor(f * degrees + 0.5) / f;
  const double whole = std::floor(r);
  // The remainder is rounded again because the subtraction and the multiplication by 60 can leave
  // it a hair below a whole minute, which floor would then lose.
  const double e = std::floor((r - whole) * 60 * f + 0.5) / f;
  const double m = std::floor(e);
  wholeDegrees = toInt32(whole);
  minutes = toInt32(m);
  seconds = (e - m) * 60;
}

// Rounds to the nearest 1/2^precision, then reduces. With precision 3, 2.624 becomes 21/8, that is
// 2 and 5/8, and 2.75 gives 6/8, reduced to 3/4. A numerator of 0 means there is no fraction, and
// the denominator then stays at 2^precision.
void splitPowerOfTwoFraction(double value, OdInt32 precision, OdInt32& whole, OdInt32& numerator,
                             OdInt32& denominator) {
  if (precision < 0) precision = 0;
  if (precision > kMaxFractionPrecision) precision = kMaxFractionPrecision;
  OdInt32 d = OdInt32(1) << precision;
  const double x = std::floor(d * value + 0.5) / d;
  const double w = std::floor(x);
  OdInt32 n = toInt32((x - w) * d);
  // Halving is enough to reduce the fraction, as the denominator is a power of two.
  while (n != 0 && n % 2 == 0) {
    n /= 2;
    d /= 2;
  }
  whole = toInt32(w);
  numerator = n;
  denominator = d;
}

// ---- formatting ----

OdString formatDecimalText(double value, OdInt32 precision, OdUInt32 zeroSuppression, OdChar decimalSeparator) {
  return toOdString(decimalText(value, precision, zeroSuppression, decimalSeparator));
}

OdString formatFeetInchesFraction(bool negative, OdInt32 feet, OdInt32 inches, OdInt32 numerator, OdInt32 denominator,
                                  OdUInt32 zeroSuppression, OdUInt32 fractionStyle) {
  return toOdString(feetInchesFraction(negative, feet, inches, numerator, denominator, zeroSuppression, fractionStyle));
}

OdString formatDegreesMinutesSeconds(OdInt32 degrees, OdInt32 minutes, double seconds, OdInt32 precisionCode) {
  return toOdString(dmsText(degrees, minutes, seconds, precisionCode));
}

// Works on the magnitude and keeps the minus sign at the front of result, where the branches can
// drop it again if the rounded value is zero. Modes 1, 3, 4 and 5 have their own branches; other
// values are written as plain decimals.
void formatDistanceText(OdString& out, double value, OdInt32 unitsMode, OdInt32 precision, OdUInt32 bits,
                        OdUInt32 style, OdChar separator) {
  Text result;
  if (precision < 0) precision = 0;
  double v = value;
  if (v < 0) {
    result.push_back(u'-');
    v = -v;
  }

  bool scientific = unitsMode == 1 || !std::isfinite(v);
  // Past these limits a mode falls back to exponent form. 25769803776 is 12 x 2^31, so in modes 3
  // and 4 the foot count still fits 32 bits; mode 5 needs its whole part to fit. Infinities and
  // not-a-number always go that way.
  switch (unitsMode) {
    case 1: break;
    case 3: scientific |= v > 25769803775.0; break;
    case 4: scientific |= v > 25769803776.0 - 1.0 / integerPower(2.0, precision); break;
    case 5: scientific |= v > 2147483647.0; break;
    default: scientific |= v > 9999999999999998.0; break;
  }

  if (scientific) {
    Text s = byKind(v, 'E', precision < 15 ? precision : 15);
    const std::size_t e = s.find(u'E');
    // Shortens a three-digit exponent that starts with zero: "E+005" becomes "E+05", while "E+123"
    // stays.
    if (e != Text::npos && e + 4 < s.size() + 1 && s.size() - e == 5 && s[e + 2] == u'0') {
      s.erase(e + 2, 1);  // two-digit exponents
    }
    if (precision == 0) std::erase(s, u'.');
    result += s;
  } else if (unitsMode == 3) {
    const double scale = integerPower(10.0, precision);
    const double scaled = scale * v;
    // Rounds the full distance before feet are split off. At precision 2, 23.996 becomes 24.00 and
    // prints as 2 feet, not as 1 foot and 12.00 inches. If the scaling overflows, the value is
    // used as it is.
    const double r = std::isfinite(scaled) ? std::floor(scaled + 0.5) / scale : v;
    const OdInt32 feet = toInt32(r / 12);
    double inches = r - 12.0 * feet;
    if (inches < 0) inches = 0;
    OdInt32 inchPrecision = precision;
    limitSignificantDigits(inches, inchPrecision);
    const bool feetWritten = !(feet <= 0 && (bits & 1));
    if (feetWritten) {
      appendInt(result, feet);
      result.push_back(kFootMark);
    }
    const bool inchesZero = roundsToZero(inches, inchPrecision);
    // A tiny negative distance that prints as zero loses its sign; feet may already follow it, so
    // the first character is the one removed.
    if (value < 0 && feet == 0 && inchesZero && !result.empty() && result[0] == u'-') {
      result.erase(0, 1);
    }
    if (!(inchesZero && feetWritten && (bits & 2))) {
      if (style == 0 && feetWritten) result.push_back(u'-');
      const Text inchText = decimalText(inches, inchPrecision, bits, separator);
      result += inchText;
      if (!inchText.empty()) result.push_back(kInchMark);
    }
  } else if (unitsMode == 4) {
    const double scale = integerPower(12.0, precision);
    const double rounded = precision <= 8 ? std::floor(scale * v + 0.5) / scale : v + 0.5 / scale;
    OdInt32 feet = toInt32(rounded / 12);
    OdInt32 whole = 0, numerator = 0, denominator = 1;
    splitPowerOfTwoFraction(v - 12.0 * feet, precision, whole, numerator, denominator);
    // The fraction is rounded separately from the feet and can fill a whole foot. At precision 2,
    // 23.99 gives 1 foot and a rest of 11.99, which rounds to 12, so the result becomes 2 feet and
    // 0 inches.
    if (whole == 12) {
      ++feet;
      whole = 0;
    }
    // Assigns rather than appends: the helper writes its own sign, and the one already in result
    // would double it.
    result = feetInchesFraction(value < 0, feet, whole, numerator, denominator, bits, style);
  } else if (unitsMode == 5) {
    OdInt32 whole = 0, numerator = 0, denominator = 1;
    splitPowerOfTwoFraction(v, precision, whole, numerator, denominator);
    // Assigning "0" also throws away the minus sign of a value that rounded to nothing.
    if (whole == 0 && numerator == 0) {
      result = u"0";
    } else {
      if (whole != 0) appendInt(result, whole);
      if (numerator != 0) {
        if (whole != 0) result.push_back(style == 0 ? u' ' : u'-');
        appendInt(result, numerator);
        result.push_back(u'/');
        appendInt(result, denominator);
      }
    }
  } else {
    OdInt32 p = precision;
    limitSignificantDigits(v, p);
    const Text s = decimalText(v, p, bits, separator);
    // Tested with the lowered precision, the one actually printed; a value that shows only zeros
    // is written without its sign.
    if (roundsToZero(v, p)) {
      result = s;
    } else {
      result += s;
    }
  }
  out = toOdString(result);
}

void formatAngleText(OdString& out, double angle, OdInt32 mode, OdInt32 precision, OdUInt32 bits, OdUInt32 spacing,
                     OdChar separator) {
  if (precision < 0) precision = 0;
  // Only the fraction of a turn is kept, moved into 0 to 1, so -90 degrees is shown as 270 and 450
  // as 90.
  const double turns = angle / kTurn;
  double f = turns - std::trunc(turns);
  if (f < 0) f += 1;
  const double degrees = 360 * f;
  Text result;
  auto decimal = [&](double v) {
    OdInt32 p = precision;
    limitSignificantDigits(v, p);
    return decimalText(v, p, bits, separator);
  };
  switch (mode) {
    case 0: result = decimal(degrees); break;
    case 2: result = decimal(400 * f) + u"g"; break;
    case 3: result = decimal(kTurn * f) + u"r"; break;
    case 1:
    case 4: {
      if (!std::isfinite(degrees)) {
        result = decimal(degrees);  // "NaN": there are no degrees to split
        break;
      }
      // The cap keeps the rounding factor and the number of second decimals bounded.
      const OdInt32 a = precision < 18 ? precision : 18;
      if (mode == 1) {
        result = dmsOf(degrees, a);
        break;
      }
      const double w = dmsRoundingFactor(a);
      // Bearings compare the rounded angle, with half a rounding step of tolerance, so the
      // direction chosen agrees with the digits printed.
      const double g = std::floor(w * degrees + 0.5) / w;
      const double h = 0.5 / w;
      auto equals = [&](double x) { return std::fabs(g - x) <= h; };
      // Writes the angle away from north (90) or south (270). 45 degrees gives "N 45d E", 135
      // gives "N 45d W" and 200 gives "S 70d W"; spacing other than 0 leaves out the blanks.
      auto offset = [&](double from, OdChar below, OdChar above) {
        const Text dms = dmsOf(std::fabs(g - from), a);
        result += spacing == 0 ? u" " + dms + u" " : dms;
        result.push_back(g < from ? below : above);
      };
      if (equals(180)) {
        // Due west and east shrink to one letter, but at code 0 they are spelled out as a full
        // bearing.
        result = a > 0 ? u"W" : u"S 90d W";
      } else if (equals(0) || equals(360)) {
        // 360 is tested as well as 0, because an angle just short of a full turn can round up to
        // it.
        result = a > 0 ? u"E" : u"N 90d E";
      } else if (g < 180) {
        result = u"N";
        if (equals(90)) {
          if (a == 0) result += u" 0d E";
        } else {
          offset(90, u'E', u'W');
        }
      } else {
        result = u"S";
        if (equals(270)) {
          if (a == 0) result += u" 0d E";
        } else {
          offset(270, u'W', u'E');
        }
      }
      break;
    }
    // An unknown mode leaves the result empty, and so the output.
    default: break;
  }
  out = toOdString(result);
}

// ---- parsing ----

double readDecimalDigits(const OdChar*& text, const OdChar* end) {
  end = textEnd(text, end);
  const OdChar* p = text;
  if (p == end || !isDigit(*p)) invalidInput();
  std::string digits;
  while (p != end && isDigit(*p)) digits.push_back(char(*p++));
  text = p;
  return readNumber(digits, 0);
}

// Reads a number without sign and reports whether a point or an exponent was seen, which callers
// use to refuse fractions where only whole numbers fit. "5." and ".5" are accepted, a lone "." is
// not.
double parseUnsignedDecimal(const OdChar*& text, bool& hadPoint, bool& hadExponent, const OdChar* end) {
  end = textEnd(text, end);
  const OdChar* p = text;
  hadPoint = false;
  hadExponent = false;
  std::string mantissa;
  while (p != end && isDigit(*p)) mantissa.push_back(char(*p++));
  const bool leadingDigits = !mantissa.empty();
  if (!leadingDigits && (p == end || *p != u'.')) invalidInput();
  if (p != end && *p == u'.') {
    hadPoint = true;
    mantissa.push_back('.');
    ++p;
    bool fraction = false;
    while (p != end && isDigit(*p)) {
      mantissa.push_back(char(*p++));
      fraction = true;
    }
    if (!leadingDigits && !fraction) invalidInput();
  }
  long long exponent = 0;
  if (p != end && (*p == u'e' || *p == u'E')) {
    ++p;
    bool negative = false;
    if (p != end && *p == u'+') ++p;
    if (p != end && *p == u'-') {
      negative = true;
      ++p;
    }
    bool digits = false;
    while (p != end && isDigit(*p)) {
      // Stops growing at six digits, far beyond the range of a double, so a long run of digits
      // cannot overflow the counter.
      if (exponent < 100000) exponent = exponent * 10 + (*p - u'0');
      ++p;
      digits = true;
    }
    // An "e" without digits is still consumed but does not count as an exponent: "5e" reads as 5.
    hadExponent = digits;
    if (negative) exponent = -exponent;
  }
  text = p;
  if (mantissa == ".") invalidInput();
  return readNumber(mantissa, exponent);
}

// Reads a sign, a number, and then lets the next character choose the form: 30", 5-1/2, 3/4 or
// 5'6-1/2", the last giving 12 x 5 + 6.5 = 66.5. Leading blanks are skipped, but trailing ones are
// refused.
double parseDistanceText(const OdString& source) {
  const OdChar* p = source.wideChars();
  const OdChar* const end = p + source.characterCount();
  while (p != end && *p == u' ') ++p;
  bool negative = false;
  if (p != end && (*p == u'+' || *p == u'-')) negative = *p++ == u'-';
  bool point = false, exponent = false;
  const double number = parseUnsignedDecimal(p, point, exponent, end);

  auto optionalInchMark = [&] {
    if (p != end && *p == kInchMark) ++p;
  };
  // Digits after "/": a denominator that is not (nearly) zero or negative.
  auto readDenominator = [&] {
    const double d = readDecimalDigits(p, end);
    if (std::fabs(d) <= 1e-10 || d < 0) invalidInput();
    return d;
  };
  // "n/d" with the slash required.
  auto readFraction = [&](double& n, double& d) {
    n = readDecimalDigits(p, end);
    if (p == end || *p != u'/') invalidInput();
    ++p;
    d = readDenominator();
  };

  double result = number;
  if (p == end) {
    result = number;
  } else if (*p == kInchMark) {
    ++p;
  } else if (*p == u' ' || *p == u'-') {
    ++p;
    double n = 0, d = 1;
    readFraction(n, d);
    // Written as a negated comparison so that two infinite values fail too. The fraction must be
    // below 1: 5 3/4 passes, 5 4/4 does not.
    if (!(n < d)) invalidInput();
    optionalInchMark();
    result = number + n / d;
  } else if (*p == u'/') {
    // The first number turned out to be a numerator, so it must be whole.
    if (number != std::floor(number) || number < 0) invalidInput();
    ++p;
    const double d = readDenominator();
    optionalInchMark();
    result = number / d;
  } else if (*p == kFootMark) {
    ++p;
    if (p != end && (*p == u' ' || *p == u'-')) ++p;
    double inches = 0, fraction = 0;
    bool inchPart = false;
    if (p != end && (isDigit(*p) || *p == u'.')) {
      inchPart = true;
      bool inchPoint = false, inchExponent = false;
      const double first = parseUnsignedDecimal(p, inchPoint, inchExponent, end);
      if (p != end && *p == u'/') {
        // In 5'3/4" the number after the foot mark is a numerator and must be plain digits.
        if (inchPoint || inchExponent) invalidInput();
        ++p;
        const double d = readDenominator();
        fraction = first / d;
      } else {
        inches = first;
        // Looks one character ahead, so that a blank or hyphen is taken only when a fraction
        // starts behind it.
        if (p != end && (*p == u' ' || *p == u'-') && p + 1 != end && isDigit(p[1])) {
          if (inchPoint || inchExponent) invalidInput();
          ++p;
          double n = 0, d = 1;
          readFraction(n, d);
          fraction = n / d;
        }
      }
      if (!(inches + fraction < 12)) invalidInput();
    }
    optionalInchMark();
    // Feet may have a fraction only when they stand alone: 1.5' gives 18, but 1.5'6" is refused.
    if (inchPart && std::fabs(number - std::round(number)) > 1e-10) invalidInput();
    result = 12 * number + inches + fraction;
  } else {
    invalidInput();
  }
  if (p != end) invalidInput();
  return negative ? -result : result;
}

// Reads up to three parts marked d, ' and ", or one number without a mark, and leaves the pointer
// behind them for the caller to check the rest. 10d30' gives 10.5.
double parseDegreesMinutesSeconds(const OdChar*& text, const OdChar* end) {
  end = textEnd(text, end);
  const OdChar* p = text;
  bool negative = false;
  if (p != end && (*p == u'+' || *p == u'-')) negative = *p++ == u'-';
  // Ranks: 2 degrees, 1 minutes, 0 seconds; each marked part must be smaller than the one before.
  double parts[3] = {0, 0, 0};
  int lastRank = 3;
  bool lastFractional = false;
  bool marked = false;
  bool unitless = false;
  double unitlessValue = 0;
  int count = 0;
  while (count < 3 && p != end && (isDigit(*p) || *p == u'.')) {
    // A number without a mark must be the only one, so "1.5.5" fails here on its second part.
    if (unitless) invalidInput();
    bool point = false, exponent = false;
    const double v = parseUnsignedDecimal(p, point, exponent, end);
    ++count;
    int rank = -1;
    if (p != end) {
      if (*p == u'd' || *p == u'D')
        rank = 2;
      else if (*p == kFootMark)
        rank = 1;
      else if (*p == kInchMark)
        rank = 0;
    }
    if (rank < 0) {
      if (marked) invalidInput();
      unitless = true;
      unitlessValue = v;
      continue;
    }
    // Parts must come in falling order without repeats, and only the last may have a fraction:
    // 10.5d30' is refused.
    if (rank >= lastRank || lastFractional) invalidInput();
    ++p;
    parts[rank] = v;
    lastRank = rank;
    lastFractional = point || exponent;
    marked = true;
  }
  if (count == 0) invalidInput();
  text = p;
  const double value = unitless ? unitlessValue : parts[2] + parts[1] / 60 + parts[0] / 3600;
  return negative ? -value : value;
}

// Accepts a compass letter, a bearing such as "N 45d E", or a number with an optional d, g or r;
// without a unit it counts as degrees. Outer blanks are dropped first, so the last character can
// be tested directly.
double parseAngleText(const OdString& source) {
  const OdChar* p = source.wideChars();
  const OdChar* end = p + source.characterCount();
  while (p != end && *p == u' ') ++p;
  while (end != p && end[-1] == u' ') --end;
  bool negative = false;
  while (p != end && (*p == u'-' || *p == u' ' || *p == u'+')) {
    // Each minus flips the sign, so two of them cancel out.
    if (*p == u'-') negative = !negative;
    ++p;
  }
  double radians = 0;
  // Lower case is accepted for E and W only; "n" and "s" end up as invalid input.
  if (end - p == 1 && (*p == u'E' || *p == u'e' || *p == u'W' || *p == u'w' || *p == u'N' || *p == u'S')) {
    const OdChar c = *p;
    const double degrees = (c == u'E' || c == u'e') ? 0 : (c == u'W' || c == u'w') ? 180 : c == u'N' ? 90 : 270;
    radians = degrees * std::numbers::pi / 180;
  } else if (p != end && (*p == u'N' || *p == u'S')) {
    const bool north = *p++ == u'N';
    if (p != end && *p == u' ') ++p;
    // A final "E" would read as an exponent; keep it from the number reader.
    const OdChar* numberEnd = (end != p && end[-1] == u'E') ? end - 1 : end;
    const double a = parseDegreesMinutesSeconds(p, numberEnd);
    if (a > 90) invalidInput();
    if (p != end && *p == u' ') ++p;
    if (end - p != 1 || (*p != u'E' && *p != u'W')) invalidInput();
    const bool east = *p == u'E';
    // The reverse of the bearing output: north is 90 and south 270, and the offset turns towards
    // the named side. "S 70d W" gives 270 - 70 = 200.
    const double degrees = north ? (east ? 90 - a : 90 + a) : (east ? 270 + a : 270 - a);
    radians = degrees * std::numbers::pi / 180;
  } else {
    const double v = parseDegreesMinutesSeconds(p, end);
    // A unit may follow after one blank. A "d" directly behind the number was already consumed as
    // the degree mark.
    if (p != end && *p == u' ') ++p;
    double factor = std::numbers::pi / 180;
    if (p != end) {
      switch (*p) {
        case u'd':
        case u'D': break;
        case u'g':
        case u'G': factor = std::numbers::pi / 200; break;
        case u'r':
        case u'R': factor = 1; break;
        default: invalidInput();
      }
      ++p;
    }
    if (p != end) invalidInput();
    radians = v * factor;
  }
  return negative ? -radians : radians;
}

// Checks the shape first, then reads the value in a second pass. The first pass allows several
// signs but the second takes only one, so "+-5" reads as 0 and then still has to lie in the range.
OdInt32 parseIntegerInRange(const OdString& source, OdInt32 minimum, OdInt32 maximum) {
  const OdChar* const begin = source.wideChars();
  const OdChar* const end = begin + source.characterCount();
  if (begin == end) invalidInput();
  const OdChar* p = begin;
  while (p != end && (*p == u'+' || *p == u'-')) ++p;
  while (p != end && isDigit(*p)) ++p;
  if (p != end) invalidInput();

  // The run-time library's base-10 reading with a 32-bit long: one optional sign, then digits;
  // anything else reads as 0, and values beyond 32 bits clamp to the nearest limit.
  p = begin;
  bool negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  long long value = 0;
  while (p != end && isDigit(*p)) {
    // Stops adding digits once the value is past 32 bits, so the 64-bit total cannot overflow; the
    // clamp below settles the result.
    if (value <= 2147483648LL) value = value * 10 + (*p - u'0');
    ++p;
  }
  // The sign goes on before clamping, so that -2147483648 can be reached.
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  if (value < minimum || value > maximum) invalidInput();
  return OdInt32(value);
}
