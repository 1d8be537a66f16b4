// The display text of a value by its format's percent codes. Formats come from drawings: they never
// reach printf or strftime as formats. Numbers go through odFormatOneConversion (one conversion of
// the argument's kind, capped widths, everything else copied) and dates through an allow-list.

#include <cmath>
#include <string>

#include "database/fields/OdFieldText.h"
#include "database/fields/OdValue.h"
#include "database/fields/OdValueFormatting.h"
#include "database/object/OdObjectHandle.h"
#include "platform/DatePicture.h"
#include "platform/Format.h"
#include "platform/TimeConv.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/errors/OdError.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/strings/OdUnitsFormatterText.h"

namespace {

using odfield::ascii;
using odfield::Text;
using odfield::toOd;
using odfield::toText;
constexpr std::size_t npos = Text::npos;

// Widths and precisions a drawing may ask for; more is clamped.
constexpr int kMostWidth = 256;
constexpr int kMostPrecision = 64;

bool has(const Text& format, const char* code) { return format.find(ascii(code)) != npos; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The digit right after the first occurrence of code; -1 when there is none.
int digitAfter(const Text& format, const char* code) {
  // The offset of 3 fits since the codes passed in, such as "%tc" and "%bl", are three units long;
  // a longer code would need its own length here. "%bl2" gives 2, and a bare "%bl" gives -1.
  const std::size_t at = format.find(ascii(code));
  if (at == npos) return -1;
  const std::size_t next = at + 3;
  return next < format.size() && isDigit(format[next]) ? format[next] - u'0' : -1;
}

// Takes a trailing code and its digit off a format, so callers that pass 4 rely on a code like
// "%by2" standing last. A text no longer than count becomes empty.
Text dropLast(const Text& format, std::size_t count) {
  return format.size() > count ? format.substr(0, format.size() - count) : Text();
}

Text numberText(double value, char letter, int precision) {
  OdString out;
  formatDoubleByKind(out, value, letter, precision, 0);
  return toText(out);
}

}  // namespace

// Reads the integer after a code's first occurrence, or the default.
OdInt32 odReadFormatOption(const OdString& code, const OdString& format, OdInt32 fallback) {
  // "%pr" in "%lu2%pr3" gives 3 and "%pr-1" gives -1. A code with no digits after it counts as
  // absent and gives the fallback, even when a minus sign follows.
  const Text f = toText(format);
  const std::size_t at = f.find(toText(code));
  if (at == npos) return fallback;
  std::size_t i = at + static_cast<std::size_t>(code.getLength());
  bool negative = false;
  if (i < f.size() && f[i] == u'-') {
    negative = true;
    ++i;
  }
  if (i >= f.size() || !isDigit(f[i])) return fallback;
  OdInt64 value = 0;
  for (; i < f.size() && isDigit(f[i]); ++i) {
    value = value * 10 + (f[i] - u'0');
    // Clamping at each digit keeps the next multiplication by 10 well inside 64 bits, and the
    // result always fits OdInt32 after the sign is applied.
    if (value > 0x7fffffff) value = 0x7fffffff;  // a long digit run saturates
  }
  return static_cast<OdInt32>(negative ? -value : value);
}

// Rebuilds the one accepted conversion from its parsed parts instead of passing the format on, so
// the formatter sees just one conversion and one argument of the matching kind. "%%" becomes a
// single percent sign, and other text is copied as it is.
OdString odFormatOneConversion(const OdString& format, bool integerArgument, OdInt64 integer, double real) {
  const Text f = toText(format);
  Text out;
  bool used = false;
  std::size_t i = 0;
  while (i < f.size()) {
    const char16_t c = f[i];
    if (c != u'%') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < f.size() && f[i + 1] == u'%') {
      out.push_back(u'%');
      i += 2;
      continue;
    }
    const std::size_t start = i++;
    Text flags;
    while (i < f.size() && Text(u"-+ #0").find(f[i]) != npos) {
      // Flags past the fifth are skipped, not kept, so a long run of them cannot lengthen the
      // rebuilt conversion.
      if (flags.size() < 5) flags.push_back(f[i]);
      ++i;
    }
    int width = -1;
    while (i < f.size() && isDigit(f[i])) {
      // The cap is applied at each digit, so a long run settles at 256 and cannot overflow. The -1
      // start means that no width was given.
      width = std::min(kMostWidth, (width < 0 ? 0 : width) * 10 + (f[i] - u'0'));
      ++i;
    }
    // Stays -1 without a dot, while "%.f" gives 0, as printf reads a dot with no digits.
    int precision = -1;
    if (i < f.size() && f[i] == u'.') {
      precision = 0;
      ++i;
      while (i < f.size() && isDigit(f[i])) {
        precision = std::min(kMostPrecision, precision * 10 + (f[i] - u'0'));
        ++i;
      }
    }
    while (i < f.size() && (f[i] == u'l' || f[i] == u'L' || f[i] == u'h')) ++i;
    // The format ended inside a conversion: its text is copied from the percent sign on.
    if (i >= f.size()) {
      out.append(f, start, npos);
      break;
    }
    const char16_t letter = f[i++];
    const bool integerLetter = Text(u"diuxXo").find(letter) != npos;
    const bool realLetter = Text(u"fFeEgG").find(letter) != npos;
    // The letter must suit the argument, because a real read as an integer, or the reverse, would
    // be undefined in a printf-style call. A second conversion has no argument left, so "%d of %d"
    // with 7 gives "7 of %d".
    if (used || !(integerArgument ? integerLetter : realLetter)) {
      out.append(f, start, i - start);  // another conversion stays as text
      continue;
    }
    used = true;
    Text conversion = u"%" + flags;
    if (width >= 0) conversion += toText(OdString().printFormatted(OD_T("%d"), width));
    if (precision >= 0) conversion += u"." + toText(OdString().printFormatted(OD_T("%d"), precision));
    // The length letters of the format were skipped above; "ll" is put in their place to match the
    // long long argument.
    if (integerArgument) conversion += u"ll";
    conversion.push_back(letter);
    Text piece;
    const FormatArg arg = integerArgument ? FormatArg(static_cast<long long>(integer)) : FormatArg(real);
    // A conversion that cannot be formatted appears as it was spelled in the format, and it still
    // counts as the one used.
    if (formatWide(piece, conversion.c_str(), &arg, 1) == FormatStatus::kOk)
      out += piece;
    else
      out.append(f, start, i - start);
  }
  return toOd(out);
}

namespace {

// Applies "%tc" to a non-empty text.
Text textCase(Text text, const Text& format) {
  // Case 3 below reads text[0], which needs at least one unit.
  if (text.empty()) return text;
  const int n = digitAfter(format, "%tc");
  auto upperNarrow = [](char16_t c) -> char16_t { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
  switch (n) {
    case 1: return toText(toOd(text).toUpperInPlace());
    case 2: return toText(toOd(text).toLowerInPlace());
    case 3: text[0] = upperNarrow(text[0]); return text;
    case 4:
      // Only a blank starts a new word and only a to z are raised: "new york" becomes "New York",
      // while a letter after a hyphen stays as it is.
      for (std::size_t i = 0; i < text.size(); ++i)
        if (i == 0 || text[i - 1] == u' ') text[i] = upperNarrow(text[i]);
      return text;
    default: return text;
  }
}

// The digit is a set of bits: 1 keeps the folder, 2 the name and 4 the extension. For
// "C:\d\plan.dwg", "%fn2" gives "plan", "%fn6" gives "plan.dwg" and "%fn7" the whole path.
Text fileNameText(Text text, const Text& format) {
  const int n = digitAfter(format, "%fn");
  if (n < 0) return text;
  // The extension is taken to be the last four units, as in ".dwg". It goes first, so the steps
  // below work on the shortened text.
  if (!(n & 4)) text = dropLast(text, 4);
  const std::size_t back = text.rfind(u'\\');
  const std::size_t slash = text.rfind(u'/');
  std::size_t sep = npos;
  if (back != npos && (slash == npos || back > slash))
    sep = back;
  else
    sep = slash;
  // A text without a separator is returned before the folder and name bits are looked at.
  if (sep == npos) return text;
  if (!(n & 2)) return text.substr(0, sep);
  if (!(n & 1)) return text.substr(sep + 1);
  return text;
}

// Gives the multiplier for the value before it is formatted: "%ct3" turns 30 into 2.5, and
// "%ct8[25.4]" multiplies by 25.4. A missing code, an unknown digit or a missing bracket gives
// 1.0, which leaves the value alone.
double conversionFactor(const Text& format) {
  const std::size_t at = format.find(u"%ct");
  if (at == npos || at + 3 >= format.size()) return 1.0;
  switch (format[at + 3]) {
    case u'1': return 1.0;
    case u'2': return 12.0;
    case u'3': return 1.0 / 12.0;
    case u'4': return 1.0 / 144.0;
    case u'8':
    case u'9': {
      if (at + 4 >= format.size() || format[at + 4] != u'[') return 1.0;
      const std::size_t close = format.find(u']', at + 5);
      if (close == npos) return 1.0;
      return toOd(format.substr(at + 5, close - at - 5)).toDouble();
    }
    default: return 1.0;
  }
}

// "%ps[~, mm]" gives the prefix "~" and the suffix " mm"; blanks are kept. Without a comma the
// whole content is the prefix, and without a closing bracket the content runs to the end of the
// format.
void prefixSuffix(const Text& format, Text& prefix, Text& suffix) {
  prefix.clear();
  suffix.clear();
  const std::size_t at = format.find(u"%ps[");
  if (at == npos) return;
  const std::size_t open = at + 4;
  const std::size_t comma = format.find(u',', open);
  const std::size_t close = format.find(u']', comma == npos ? open : comma);
  if (comma == npos || (close != npos && close < comma)) {
    prefix = format.substr(open, close == npos ? npos : close - open);
    return;
  }
  prefix = format.substr(open, comma - open);
  suffix = format.substr(comma + 1, close == npos ? npos : close - comma - 1);
}

Text withThousands(const Text& number, char16_t decimal, char16_t separator) {
  if (!separator) return number;
  std::size_t first = 0;
  while (first < number.size() && !isDigit(number[first])) ++first;
  std::size_t last = first;
  while (last < number.size() && isDigit(number[last])) ++last;
  // A digit run that ends in anything but the decimal mark, an exponent or the end of the text
  // belongs to a compound form such as feet and inches, and is left ungrouped.
  if (last < number.size() && number[last] != decimal && number[last] != u'E') return number;
  Text out = number.substr(0, first);
  for (std::size_t i = first; i < last; ++i) {
    out.push_back(number[i]);
    // Counts the digits still to come in the run: for 1234567 a separator follows the 1 (six left)
    // and the 4 (three left). The test for zero keeps one from following the last digit.
    const std::size_t left = last - i - 1;
    if (left && left % 3 == 0) out.push_back(separator);
  }
  out.append(number, last, npos);
  return out;
}

// The order of these members matters, because angleText fills the struct by position.
struct Units {
  OdInt32 units;
  OdInt32 precision;
  OdInt32 zeros;
  char16_t decimal;
};

// The linear units of a distance or point under the expression option.
void expressionUnits(Units& u) {
  if (u.units == 3 || u.units == 4) {
    u.zeros = 11;
    u.precision = 15;
  } else {
    // Turning 5 into 2 sends the number through odFullPrecisionText in linearNumber, which has its
    // own rule for digits and does not read precision or zeros.
    if (u.units == 5) u.units = 2;
    u.zeros = 0;
    u.precision = 16;
  }
  u.decimal = u'.';
}

Text linearNumber(double x, const Units& u, bool expression, char16_t thousands) {
  if (expression && u.units == 2) return toText(odFullPrecisionText(x));
  try {
    OdString out;
    formatDistanceText(out, x, u.units, u.precision, static_cast<OdUInt32>(u.zeros), 0, u.decimal);
    return withThousands(toText(out), u.decimal, thousands);
  } catch (const OdError&) {
    // Callers add their prefix, suffix or separators around the empty number, so one failed number
    // does not stop the whole text.
    return Text();  // the number is left out
  }
}

Units readUnits(const OdString& format, const char* unitsCode, OdInt32 unitsDefault, OdInt32 precisionDefault,
                OdInt32 options) {
  Units u;
  u.units = odReadFormatOption(OdString(unitsCode), format, unitsDefault);
  u.zeros = odReadFormatOption(OD_T("%zs"), format, 0);
  // The decimal mark is given as a character code: the default 46 is a point, and "%ds44" gives a
  // comma.
  u.decimal = static_cast<char16_t>(odReadFormatOption(OD_T("%ds"), format, 46));
  u.precision = odReadFormatOption(OD_T("%pr"), format, precisionDefault);
  // Overrides "%pr". The expression option is applied after this by the callers and replaces the
  // precision again.
  if (options & OdValue::kMaximumPrecision) u.precision = 16;
  return u;
}

Text distanceText(const OdString& format, double x, OdInt32 options) {
  const Text f = toText(format);
  const bool expression = (options & OdValue::kForExpression) != 0;
  Units u = readUnits(format, "%lu", 2, 4, options);
  char16_t thousands = static_cast<char16_t>(odReadFormatOption(OD_T("%th"), format, 0));
  // Scaling comes before formatting, so rounding to the precision applies to the converted number.
  if (!expression) x *= conversionFactor(f);
  Text prefix, suffix;
  // This fixed text takes precedence over a "%ps" suffix, and with it no prefix is read. Under the
  // expression option the suffix is dropped further down.
  if (f.find(u"%qf1 SQ. FT.") != npos)
    suffix = u" SQ. FT.";
  else if (!expression)
    prefixSuffix(f, prefix, suffix);
  if (expression) {
    expressionUnits(u);
    thousands = 0;
  }
  Text out = prefix + linearNumber(x, u, expression, thousands);
  if (!expression) out += suffix;
  return out;
}

Text angleText(const OdString& format, double x, OdInt32 options) {
  const Text f = toText(format);
  Units u = readUnits(format, "%au", 2, 0, options);
  Text prefix, suffix;
  if (options & OdValue::kForExpression) {
    // Replaces everything read from the format, and prefix and suffix stay empty, so the
    // expression text is the bare number whatever the drawing asks for.
    u = Units{0, 16, 8, u'.'};
  } else {
    prefixSuffix(f, prefix, suffix);
  }
  OdString number;
  formatAngleText(number, x, u.units, u.precision, static_cast<OdUInt32>(u.zeros), 0, u.decimal);
  return prefix + toText(number) + suffix;
}

Text pointText(const OdString& format, const OdGePoint3d& p, OdInt32 options) {
  const bool expression = (options & OdValue::kForExpression) != 0;
  Units u = readUnits(format, "%lu", 2, 4, options);
  // A set of bits, 1 for x, 2 for y and 4 for z: "%pt3" shows x and y, and the default 7 shows all
  // three.
  OdInt32 which = odReadFormatOption(OD_T("%pt"), format, 7);
  // "%ls" gives the separator as a character code, 44 being a comma. With "%ls0" the numbers
  // follow each other with nothing between them, not even a blank.
  char16_t separator = static_cast<char16_t>(odReadFormatOption(OD_T("%ls"), format, 44));
  if (expression) {
    expressionUnits(u);
    separator = u',';
    which = 7;
  }
  const double values[3] = {p.x, p.y, p.z};
  Text out;
  for (int axis = 0; axis < 3; ++axis) {
    if (!(which & (1 << axis))) continue;
    out += linearNumber(values[axis], u, expression, 0);
    // Looks for a later axis that is still to be shown, so "%pt5" puts one separator between x and
    // z and none after z.
    const bool more = (which >> (axis + 1)) != 0;
    if (separator && more) {
      out.push_back(separator);
      out.push_back(u' ');
    }
  }
  return expression ? u"[" + out + u"]" : out;
}

Text integerText(const OdString& format, OdInt32 value, OdInt32 options) {
  const Text f = toText(format);
  if (has(f, "%by")) {
    const int n = digitAfter(f, "%by");
    // What stands before "%by2" is the number's own format: "%.1f KB%by2" with 1536 gives "1.5
    // KB". Digit 1 needs an integer conversion there; 2 and 3 divide first and need a real one.
    const OdString printf = toOd(dropLast(f, 4));
    if (n == 1) return toText(odFormatOneConversion(printf, true, value, 0.0));
    if (n == 2) return toText(odFormatOneConversion(printf, false, 0, value * (1.0 / 1024)));
    if (n == 3) return toText(odFormatOneConversion(printf, false, 0, value * (1.0 / 1048576)));
    return Text();
  }
  if (has(f, "%bl")) {
    static const char* const kWords[][2] = {
        {"1", "0"}, {"True", "False"}, {"Yes", "No"}, {"On", "Off"}, {"Enabled", "Disabled"}};
    const int n = digitAfter(f, "%bl");
    if (n < 0) return Text();
    // Digits outside 1 to 4 use the "1" and "0" row. Any value but zero takes the first word, so
    // "%tc1%bl2" with 5 gives "YES".
    const int row = n >= 1 && n <= 4 ? n : 0;
    return textCase(ascii(kWords[row][value != 0 ? 0 : 1]), dropLast(f, 4));
  }
  if (has(f, "%lw")) {
    if (value == -3) return u"Default";
    if (value == -2) return u"ByBlock";
    if (value == -1) return u"ByLayer";
    if (value < 0) return Text();
    double x = value;
    Text copy = f;
    int occurrences = 0;
    double scale = 1.0;
    // Each pass removes one code with the unit after it, so the loop ends, and the last code found
    // decides the scale. "%.2f%lw1" with 25 becomes "%.2f" with 0.25.
    for (std::size_t at; (at = copy.find(u"%lw")) != npos;) {
      ++occurrences;
      const char16_t next = at + 3 < copy.size() ? copy[at + 3] : u'\0';
      scale = next == u'1' ? 0.01 : next == u'2' ? 1.0 / 25.4 / 100.0 : 1.0;
      copy.erase(at, std::min<std::size_t>(4, copy.size() - at));
    }
    Text noBackslash;
    for (char16_t c : copy)
      if (c != u'\\') noBackslash.push_back(c);
    if (occurrences > 6) return u"0.00";
    return toText(odFormatOneConversion(toOd(noBackslash), false, 0, x * scale));
  }
  if (has(f, "%ds")) return toText(OdString().printFormatted(OD_T("%d"), value));
  if (has(f, "%lu")) return distanceText(format, value, options);
  if (has(f, "%au")) return angleText(format, value, options);
  // One accepted %d or %i conversion prints through the format; anything else prints the number.
  int accepted = 0;
  // A format without a percent sign would print the same text for each value, so it counts as
  // rejected and the number is printed. "No. %d" with 7 gives "No. 7", while "%s" gives "7".
  bool rejected = f.find(u'%') == npos;
  for (std::size_t i = 0; i < f.size() && !rejected;) {
    if (f[i] != u'%') {
      ++i;
      continue;
    }
    if (i + 1 < f.size() && f[i + 1] == u'%') {
      i += 2;
      continue;
    }
    if (i + 1 == f.size()) break;
    std::size_t j = i + 1;
    while (j < f.size() && Text(u"+-.0123456789lL").find(f[j]) != npos) ++j;
    if (accepted == 0 && j < f.size() && (f[j] == u'd' || f[j] == u'i')) {
      accepted = 1;
      i = j + 1;
    } else {
      rejected = true;
    }
  }
  if (accepted == 1 && !rejected) return toText(odFormatOneConversion(format, true, value, 0.0));
  return toText(OdString().printFormatted(OD_T("%d"), value));
}

PlatformTm brokenDown(const OdJulianDateTime& when) {
  PlatformTm t;
  OdInt16 month = 0, day = 0, year = 0;
  when.calendarDate(month, day, year);
  // calendarDate gives the full year and a month from 1, whereas the platform structure counts
  // years from 1900 and months from 0.
  t.yearSince1900 = year - 1900;
  t.month = month - 1;
  t.dayOfMonth = day;
  t.hour = when.hourOfDay();
  t.minute = when.minuteOfHour();
  t.second = when.secondOfMinute();
  t.dayOfWeek = when.dayOfWeek();
  OdJulianDateTime first;
  first.setCalendarDate(1, 1, year);
  // The distance in days from 1 January of the same year, so that day is 0 and 1 February is 31.
  t.dayOfYear = static_cast<int>(when.julianDay() - first.julianDay());
  t.isDaylight = 0;
  return t;
}

// The time conversions a drawing may name; any other makes the date text empty.
bool allowedTimeFormat(const Text& format) {
  static const Text kAllowed = u"aAbBcdHIjmMpSUwWxXyY%";
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    ++i;
    // The "#" modifier may stand before an allowed letter, as in "%#c", the default of
    // odFormatDateText.
    if (i < format.size() && format[i] == u'#') ++i;
    if (i >= format.size() || kAllowed.find(format[i]) == npos) return false;
  }
  return true;
}

Text dateText(const OdJulianDateTime& when, const Text& format) {
  const PlatformTm t = brokenDown(when);
  // A percent sign selects the time formatter, which gets the text from the last percent sign on.
  // Without one, the format is a picture such as "M/d/yyyy".
  const std::size_t percent = format.rfind(u'%');
  if (percent != npos) {
    const Text tail = format.substr(percent);
    if (!allowedTimeFormat(tail)) return Text();
    char16_t buffer[256];
    const std::size_t n = platformFormatTime(buffer, 256, tail.c_str(), t);
    return Text(buffer, n);
  }
  // Case tells the two parts apart: "m" is a minute and "M" a month. In "M/d/yyyy h:mm tt" the
  // time starts at index 9 and the date at 0, which splits it into "M/d/yyyy" and "h:mm tt".
  const std::size_t timeAt = format.find_first_of(u"hHmst");
  const std::size_t dateAt = format.find_first_of(u"dMyg");
  Text datePicture, timePicture;
  if (timeAt == npos) {
    datePicture = format;
  } else if (dateAt == npos) {
    timePicture = format;
  } else if (dateAt > timeAt) {
    datePicture = format.substr(dateAt);
    timePicture = dropLast(format.substr(0, dateAt), 1);
  } else {
    timePicture = format.substr(timeAt);
    // Drops the one unit between the parts. The output joins them with a blank, date first, even
    // when the format has the time first.
    datePicture = dropLast(format.substr(0, timeAt), 1);
  }
  Text out;
  if (!datePicture.empty()) out = platformFormatDatePicture(datePicture, t);
  if (!timePicture.empty()) {
    if (!out.empty()) out.push_back(u' ');
    out += platformFormatDatePicture(timePicture, t);
  }
  return out;
}

}  // namespace

OdString odFullPrecisionText(double x) {
  // Zero would otherwise meet the small-number test below and come out with an exponent.
  if (x == 0.0) return OdString(OD_T("0.000000000000000"));
  Text out;
  // The budget counts units of text, not digits: one for the point and, for a negative number, one
  // more for the sign.
  std::size_t budget = 17;
  if (x < 0) {
    out = u"-";
    x = -x;
    budget = 18;
  }
  if (x > 999998 || x <= 0.00001) return toOd(out + numberText(x, 'E', 15));
  // Zeros right after the point would use up the budget, so each adds one: 0.05 has a logarithm of
  // about -1.3, rounded up to -1, and gets 18 units.
  if (x < 1) budget += static_cast<std::size_t>(-std::ceil(std::log10(x)));
  out += numberText(x, 'f', 19);
  // The text is cut, not rounded: two thirds ends in 6, as "0.666666666666666".
  if (out.size() > budget) out.resize(budget);
  return toOd(out);
}

OdString odFormatDateText(OdInt64 seconds, const OdString& format) {
  OdJulianDateTime when;
  when.setFromTimeT(seconds);
  // The shift to local time must come before the date is broken down, since it can change the day.
  when.universalToLocal();
  return toOd(dateText(when, format.isEmpty() ? Text(u"%#c") : toText(format)));
}

bool odFormatValueText(const OdValue& value, const OdString& formatIn, OdString& out, OdInt32 options) {
  Text format = toText(formatIn);
  Text leading;
  const std::size_t tf = format.find(u"%tf");
  if (tf != npos) {
    const std::size_t close = format.find(u']', tf);
    if (close != npos) {
      // The text starts after "%tf[", four units in: "%tf[Area: ]%lu2" leads with "Area: ". The
      // test keeps the length from going below zero when the bracket follows "%tf" directly.
      if (tf + 4 <= close) leading = format.substr(tf + 4, close - tf - 4);
      // Removed before other codes are looked for, so a percent code inside the leading text is
      // not obeyed.
      format.erase(tf, close - tf + 1);
    } else {
      format.erase(tf, 5);
    }
  }
  const OdString f = toOd(format);
  Text body;
  switch (value.dataType()) {
    case OdValue::kLong: {
      OdInt32 v = 0;
      value.getInteger(v);
      body = integerText(f, v, options);
      break;
    }
    // Without "%lu" or "%au" a real prints by the fixed "%g", whatever else the format holds.
    case OdValue::kDouble:
      if (has(format, "%lu"))
        body = distanceText(f, value.realValue(), options);
      else if (has(format, "%au"))
        body = angleText(f, value.realValue(), options);
      else
        body = toText(OdString().printFormatted(OD_T("%g"), value.realValue()));
      break;
    // The file name is cut out first and its case changed after: "C:\d\plan.dwg" with "%tc1%fn2"
    // gives "PLAN".
    case OdValue::kString: body = textCase(fileNameText(toText(value.textValue()), format), format); break;
    case OdValue::kDate: {
      OdInt64 seconds = 0;
      if (!value.getDate(seconds)) return false;  // a date record that gave no date
      body = toText(odFormatDateText(seconds, f));
      break;
    }
    case OdValue::kPoint:
    case OdValue::k3dPoint: {
      OdGePoint3d p;
      if (!odValuePoint(value, p)) return false;
      body = pointText(f, p, options);
      break;
    }
    case OdValue::kObjectId: body = toText(handleToText(value.objectIdValue().handleValue())); break;
    default: return false;
  }
  // The only write to out; the earlier returns of false leave it as the caller had it. The leading
  // text is added under the expression option too.
  out = toOd(leading + body);
  return true;
}
