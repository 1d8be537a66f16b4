/*
 * Converts between calendar fields, 100-nanosecond ticks counted from 1601 and seconds counted
 * from 1970, and writes dates as UTF-16 text. The tick conversions are plain day arithmetic on the
 * Gregorian calendar, while local time rests on the C library's time zone. Format strings go
 * through TimeFormatter, which checks a field when a conversion uses it and calls itself again for
 * compound conversions. Refused input shows as false, -1 or 0, depending on the function.
 */
#include "platform/TimeConv.h"

#include <ctime>
#include <string>

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kTicksPerMillisecond = 10000;
// 369 years with 89 leap days: 369 * 365 + 89 = 134774.
constexpr std::int64_t kDaysFrom1601To1970 = 134774;
constexpr std::int64_t kLatestTime = 32535215999;  // 3000-12-31 23:59:59 UTC

const char* const kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(std::int64_t y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && isLeap(y)) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March here, so January and February belong to the year before and a
  // leap day comes last.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe in 0 to 399: y = -1 gives era -1 and yoe
  // 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Days since 1 March: the month term gives 0 for March, (153 + 2) / 5 = 31 for April and (306 +
  // 2) / 5 = 61 for May.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the days in 400 years; 719468 moves day 0 from 0000-03-01 to 1970-01-01. For that
  // date era is 4 and doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the same years from March and the same rounding down before
// day 0.
void civilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing, so the era's last day does not start a year 400:
  // (146096 - 100 + 4 - 1) / 365 = 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months from March: 10 and 11 are January and February, which is why the year gets one more for
  // them below.
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// Seconds east of UTC in effect now.
std::int64_t currentUtcOffsetSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  return local.tm_gmtoff;
}

void appendAscii(std::u16string& out, const char* text) {
  while (*text) out.push_back(char16_t(static_cast<unsigned char>(*text++)));
}

// Decimal of a non-negative number, zero-padded to width unless noPad.
void appendNumber(std::u16string& out, long long value, int width, bool noPad, char pad = '0') {
  bool negative = value < 0;
  // Negated as unsigned, since the smallest long long has no positive counterpart.
  unsigned long long magnitude =
      negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  char digits[24];
  int n = 0;
  // Runs at least once, so 0 still gives a digit. The digits come lowest first and are written out
  // in reverse.
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (negative) out.push_back(u'-');
  if (!noPad) {
    // The sign is not counted in the width: -5 with width 2 gives "-05".
    for (int i = n; i < width; ++i) out.push_back(char16_t(pad));
  }
  while (n) out.push_back(char16_t(digits[--n]));
}

// ISO 8601 week number and its year.
int isoWeeksInYear(long long y) {
  // p(v) is the weekday of 31 December of year v, Sunday being 0. A year has 53 weeks when it ends
  // on a Thursday, or when the year before ended on a Wednesday and it so begins on a Thursday.
  // For 2020, 2510 % 7 = 4, hence 53.
  auto p = [](long long v) { return ((v + v / 4 - v / 100 + v / 400) % 7 + 7) % 7; };
  return 52 + ((p(y) == 4 || p(y - 1) == 3) ? 1 : 0);
}

void isoWeek(const PlatformTm& t, long long& isoYear, int& week) {
  const long long year = t.yearSince1900 + 1900LL;
  const int weekday = t.dayOfWeek == 0 ? 7 : t.dayOfWeek;  // Monday 1 .. Sunday 7
  // dayOfYear counts from 0. Friday 1 January 2021 gives (0 + 1 - 5 + 10) / 7 = 0, which the
  // branch below turns into week 53 of 2020.
  week = (t.dayOfYear + 1 - weekday + 10) / 7;
  isoYear = year;
  if (week < 1) {
    isoYear = year - 1;
    week = isoWeeksInYear(isoYear);
  } else if (week > isoWeeksInYear(year)) {
    // Tuesday 31 December 2024 computes as week 53, but 2024 has 52, so it is week 1 of 2025.
    isoYear = year + 1;
    week = 1;
  }
}

// Keeps a reference to the PlatformTm, which must outlive the formatter. When expand fails, what
// it appended before stays in the output, so the caller has to discard it.
class TimeFormatter {
 public:
  explicit TimeFormatter(const PlatformTm& t) : m_t(t) {}

  // False for an unknown conversion or a field out of range.
  bool expand(const char16_t* format, std::u16string& out) {
    for (const char16_t* p = format; *p; ++p) {
      if (*p != u'%') {
        out.push_back(*p);
        continue;
      }
      ++p;
      bool alternate = false;
      if (*p == u'#') {
        // For numbers '#' drops the padding (%#d gives 5, not 05); for %c and %x it picks the long
        // form.
        alternate = true;
        ++p;
      }
      // An E or O modifier is accepted and changes nothing.
      if (*p == u'E' || *p == u'O') ++p;
      // A format that ends inside a conversion is refused here, before the loop could step past
      // the terminator.
      if (*p == 0 || !conversion(*p, alternate, out)) return false;
    }
    return true;
  }

 private:
  // Years 0 to 9999.
  bool yearOk() const { return m_t.yearSince1900 >= -1900 && m_t.yearSince1900 <= 8099; }
  bool monthOk() const { return m_t.month >= 0 && m_t.month <= 11; }
  bool dayOk() const { return m_t.dayOfMonth >= 1 && m_t.dayOfMonth <= 31; }
  bool weekdayOk() const { return m_t.dayOfWeek >= 0 && m_t.dayOfWeek <= 6; }
  // Counted from 0, so 365 is the last day of a leap year.
  bool yearDayOk() const { return m_t.dayOfYear >= 0 && m_t.dayOfYear <= 365; }
  bool hourOk() const { return m_t.hour >= 0 && m_t.hour <= 23; }
  bool minuteOk() const { return m_t.minute >= 0 && m_t.minute <= 59; }
  // 60 is let through for a leap second.
  bool secondOk() const { return m_t.second >= 0 && m_t.second <= 60; }
  long long year() const { return m_t.yearSince1900 + 1900LL; }

  // Fields are checked by the conversions that use them: a bad month does not disturb "%H". The
  // checks also keep the name tables from being indexed out of range.
  bool conversion(char16_t c, bool alt, std::u16string& out) {
    switch (c) {
      case u'a':
        if (!weekdayOk()) return false;
        appendAscii(out, kShortDays[m_t.dayOfWeek]);
        return true;
      case u'A':
        if (!weekdayOk()) return false;
        appendAscii(out, kLongDays[m_t.dayOfWeek]);
        return true;
      case u'b':
      case u'h':
        if (!monthOk()) return false;
        appendAscii(out, kShortMonths[m_t.month]);
        return true;
      case u'B':
        if (!monthOk()) return false;
        appendAscii(out, kLongMonths[m_t.month]);
        return true;
      case u'c':
        // The "C" locale: short date "MM/dd/yy", long date "dddd, MMMM dd, yyyy", time "HH:mm:ss".
        return alt ? expand(u"%A, %B %d, %Y %H:%M:%S", out) : expand(u"%m/%d/%y %H:%M:%S", out);
      case u'x': return alt ? expand(u"%A, %B %d, %Y", out) : expand(u"%m/%d/%y", out);
      // Compound conversions do not pass '#' on, so %#T is still zero-padded.
      case u'X':
      case u'T': return expand(u"%H:%M:%S", out);
      case u'D': return expand(u"%m/%d/%y", out);
      case u'F': return expand(u"%Y-%m-%d", out);
      case u'R': return expand(u"%H:%M", out);
      case u'r': return expand(u"%I:%M:%S %p", out);
      case u'C':
        if (!yearOk()) return false;
        appendNumber(out, year() / 100, 2, alt);
        return true;
      case u'd':
        if (!dayOk()) return false;
        appendNumber(out, m_t.dayOfMonth, 2, alt);
        return true;
      case u'e':
        if (!dayOk()) return false;
        appendNumber(out, m_t.dayOfMonth, 2, alt, ' ');
        return true;
      case u'H':
        if (!hourOk()) return false;
        appendNumber(out, m_t.hour, 2, alt);
        return true;
      case u'I':
        if (!hourOk()) return false;
        // Hours 0 and 12 both show as 12.
        appendNumber(out, m_t.hour % 12 == 0 ? 12 : m_t.hour % 12, 2, alt);
        return true;
      case u'j':
        if (!yearDayOk()) return false;
        appendNumber(out, m_t.dayOfYear + 1, 3, alt);
        return true;
      case u'm':
        if (!monthOk()) return false;
        appendNumber(out, m_t.month + 1, 2, alt);
        return true;
      case u'M':
        if (!minuteOk()) return false;
        appendNumber(out, m_t.minute, 2, alt);
        return true;
      case u'S':
        if (!secondOk()) return false;
        appendNumber(out, m_t.second, 2, alt);
        return true;
      case u'p':
        if (!hourOk()) return false;
        appendAscii(out, m_t.hour < 12 ? "AM" : "PM");
        return true;
      case u'U':
        if (!yearDayOk() || !weekdayOk()) return false;
        // Weeks start on Sunday, and days before the first one are week 0. In a year starting on a
        // Wednesday, day 0 gives (0 + 7 - 3) / 7 = 0 and Sunday, day 4, gives (4 + 7 - 0) / 7 = 1.
        appendNumber(out, (m_t.dayOfYear + 7 - m_t.dayOfWeek) / 7, 2, alt);
        return true;
      case u'W':
        if (!yearDayOk() || !weekdayOk()) return false;
        // The same with weeks from Monday: (dayOfWeek + 6) % 7 renumbers Monday as 0 and Sunday as
        // 6.
        appendNumber(out, (m_t.dayOfYear + 7 - (m_t.dayOfWeek + 6) % 7) / 7, 2, alt);
        return true;
      case u'V':
      case u'g':
      case u'G': {
        if (!yearOk() || !yearDayOk() || !weekdayOk()) return false;
        long long isoYear = 0;
        int week = 0;
        isoWeek(m_t, isoYear, week);
        if (c == u'V') appendNumber(out, week, 2, alt);
        // The ISO year can be -1 for the first days of year 0; the second modulo makes that 99.
        if (c == u'g') appendNumber(out, ((isoYear % 100) + 100) % 100, 2, alt);
        if (c == u'G') appendNumber(out, isoYear, 4, alt);
        return true;
      }
      case u'u':
        if (!weekdayOk()) return false;
        appendNumber(out, m_t.dayOfWeek == 0 ? 7 : m_t.dayOfWeek, 1, alt);
        return true;
      case u'w':
        if (!weekdayOk()) return false;
        appendNumber(out, m_t.dayOfWeek, 1, alt);
        return true;
      case u'y':
        if (!yearOk()) return false;
        appendNumber(out, year() % 100, 2, alt);
        return true;
      case u'Y':
        if (!yearOk()) return false;
        appendNumber(out, year(), 4, alt);
        return true;
      case u'z': {
        // Sets the globals timezone, daylight and tzname that are read below.
        tzset();
        // timezone counts seconds west of UTC, so its sign is turned: -19800 gives 330 minutes and
        // "+0530".
        const long offset = -timezone + (m_t.isDaylight > 0 && daylight ? 3600 : 0);
        const long minutes = (offset < 0 ? -offset : offset) / 60;
        out.push_back(offset < 0 ? u'-' : u'+');
        appendNumber(out, minutes / 60, 2, false);
        appendNumber(out, minutes % 60, 2, false);
        return true;
      }
      case u'Z':
        tzset();
        appendAscii(out, tzname[m_t.isDaylight > 0 ? 1 : 0]);
        return true;
      case u'n': out.push_back(u'\n'); return true;
      case u't': out.push_back(u'\t'); return true;
      case u'%': out.push_back(u'%'); return true;
      default: return false;
    }
  }

  const PlatformTm& m_t;
};

}  // namespace

PlatformDateTime platformLocalTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  PlatformDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.dayOfWeek = local.tm_wday;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  // A leap second becomes 59, because platformDateTimeToFileTime refuses 60.
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  t.milliseconds = int(now.tv_nsec / 1000000);
  return t;
}

// dayOfWeek is neither checked nor used, and ticks is left alone on failure.
bool platformDateTimeToFileTime(const PlatformDateTime& t, std::int64_t& ticks) {
  // The month is tested before the day because daysInMonth uses it as a table index. The upper
  // year limit keeps the tick count within 64 bits: the end of 30827 is just below the largest
  // value.
  if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > daysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
      t.second < 0 || t.second > 59 || t.milliseconds < 0 || t.milliseconds > 999) {
    return false;
  }
  const std::int64_t days = daysFromCivil(t.year, t.month, t.day) + kDaysFrom1601To1970;
  const std::int64_t seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  ticks = seconds * kTicksPerSecond + t.milliseconds * kTicksPerMillisecond;
  return true;
}

bool platformFileTimeToDateTime(std::int64_t ticks, PlatformDateTime& t) {
  // With negative ticks refused, the divisions and remainders below need no rounding down.
  if (ticks < 0) return false;
  // What is left below a whole millisecond is dropped.
  const std::int64_t totalMs = ticks / kTicksPerMillisecond;
  const std::int64_t days = totalMs / 86400000;
  const std::int64_t ms = totalMs % 86400000;
  std::int64_t year = 0;
  int month = 0, day = 0;
  civilFromDays(days - kDaysFrom1601To1970, year, month, day);
  t.year = int(year);
  t.month = month;
  t.day = day;
  t.dayOfWeek = int((days + 1) % 7);  // 1 January 1601 was a Monday
  t.hour = int(ms / 3600000);
  t.minute = int(ms / 60000 % 60);
  t.second = int(ms / 1000 % 60);
  t.milliseconds = int(ms % 1000);
  return true;
}

// The offset is the present one, whatever date the ticks stand for; this and the reverse
// conversion undo each other as long as it does not change in between.
std::int64_t platformLocalFileTimeToFileTime(std::int64_t localTicks) {
  return localTicks - currentUtcOffsetSeconds() * kTicksPerSecond;
}

std::int64_t platformFileTimeToLocalFileTime(std::int64_t ticks) {
  return ticks + currentUtcOffsetSeconds() * kTicksPerSecond;
}

std::int64_t platformMakeTime(const PlatformTm& time) {
  // Years far outside the supported range would overflow the normalisation; refuse them early.
  if (time.yearSince1900 < 69 || time.yearSince1900 > 1101) return -1;
  // A copy, because mktime rewrites its argument: it normalises fields out of range, turning 32
  // January into 1 February.
  std::tm t{};
  t.tm_sec = time.second;
  t.tm_min = time.minute;
  t.tm_hour = time.hour;
  t.tm_mday = time.dayOfMonth;
  t.tm_mon = time.month;
  t.tm_year = time.yearSince1900;
  // A negative flag leaves it to mktime to find out whether daylight saving applies.
  t.tm_isdst = time.isDaylight > 0 ? 1 : (time.isDaylight == 0 ? 0 : -1);
  const std::time_t result = std::mktime(&t);
  // 1969 passes the year check since its last hours west of UTC lie past the epoch. Earlier times
  // come out negative and are refused here, together with mktime's own -1.
  if (result < 0 || result > kLatestTime) return -1;
  return result;
}

bool platformCtimeText(std::int64_t seconds, char16_t (&out)[26]) {
  // Emptied first, so a false return leaves an empty string.
  out[0] = 0;
  if (seconds < 0 || seconds > kLatestTime) return false;
  const std::time_t value = seconds;
  std::tm local{};
  if (!localtime_r(&value, &local)) return false;
  std::u16string text;
  appendAscii(text, kShortDays[local.tm_wday]);
  text.push_back(u' ');
  appendAscii(text, kShortMonths[local.tm_mon]);
  text.push_back(u' ');
  appendNumber(text, local.tm_mday, 2, false);
  text.push_back(u' ');
  appendNumber(text, local.tm_hour, 2, false);
  text.push_back(u':');
  appendNumber(text, local.tm_min, 2, false);
  text.push_back(u':');
  appendNumber(text, local.tm_sec, 2, false);
  text.push_back(u' ');
  appendNumber(text, local.tm_year + 1900LL, 4, false);
  text.push_back(u'\n');
  // With a four-digit year the text is exactly 25 characters, line feed included, and the 26th
  // place holds the terminator.
  if (text.size() > 25) return false;
  text.copy(out, text.size());
  out[text.size()] = 0;
  return true;
}

std::size_t platformFormatTime(char16_t* buffer, std::size_t size, const char16_t* format, const PlatformTm& time) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (!format) return 0;
  std::u16string out;
  TimeFormatter formatter(time);
  // Text that does not fit with its terminator is not shortened: the buffer stays empty. An empty
  // result also returns 0, so the return value alone does not tell it from a failure.
  if (!formatter.expand(format, out) || out.size() + 1 > size) return 0;
  out.copy(buffer, out.size());
  // u16string::copy writes no terminator.
  buffer[out.size()] = 0;
  return out.size();
}
