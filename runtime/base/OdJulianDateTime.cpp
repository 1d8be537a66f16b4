/*
 * Keeps a date and time as a Julian day number plus milliseconds since midnight, and converts it
 * to and from calendar fields, fractional days, seconds since 1970 and text. Calendar setters go
 * through julianDayOf and readers through calendarDate, its inverse; durations are added as one
 * 64-bit millisecond total. The current time comes from a replaceable process-wide hook that
 * supplies local time, and universal time is derived from it by the platform's zone conversion.
 */
#include "runtime/base/OdJulianDateTime.h"

#include <atomic>
#include <cmath>

#include "platform/TimeConv.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

namespace {

constexpr OdInt64 kMsPerDay = 86400000;
constexpr OdInt64 kMsPerHour = 3600000;
constexpr OdInt64 kMsPerMinute = 60000;

std::atomic<OdLocalTimeSource> g_localTimeSource{nullptr};

void checkRange(OdInt16 value, unsigned low, unsigned high) {
  // A negative value becomes large, -1 being 65535, so the upper bound rejects it even where low
  // is 0.
  const unsigned v = OdUInt16(value);  // compared as unsigned 16-bit
  if (v < low || v > high) throw OdError(eOutOfRange);
}

// Fliegel and Van Flandern; quo truncates toward zero as C++ division does.
OdInt64 julianDayOf(OdInt64 m, OdInt64 d, OdInt64 y) {
  // (m - 14) / 12 is -1 for January and February and 0 otherwise, which counts those months with
  // the previous year and puts the leap day at its end. Rounding down instead would give -1 for
  // later months too. 1 January 1970 gives 2472377 + 336 - 51 + 1 - 32075 = 2440588.
  return (1461 * (y + 4800 + (m - 14) / 12)) / 4 + (367 * (m - 2 - 12 * ((m - 14) / 12))) / 12 -
         (3 * ((y + 4900 + (m - 14) / 12) / 100)) / 4 + d - 32075;
}

// A negative total becomes day 0 at midnight, so subtracting a longer duration from a shorter one
// gives zero.
void storeTotal(OdUInt32& day, OdUInt32& ms, OdInt64 total) {
  if (total < 0) total = 0;
  day = OdUInt32(total / kMsPerDay);
  ms = OdUInt32(total % kMsPerDay);
}

// The value as a platform date and time, for the time-zone conversions.
PlatformDateTime toPlatform(const OdJulianDateTime& v) {
  OdInt16 month, day, year, hour, minute, second, ms;
  v.calendarDate(month, day, year);
  v.timeOfDay(hour, minute, second, ms);
  PlatformDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.dayOfWeek = v.dayOfWeek();
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.milliseconds = ms;
  return t;
}

void fromPlatform(OdJulianDateTime& v, const PlatformDateTime& t) {
  v.setCalendarDate(OdInt16(t.month), OdInt16(t.day), OdInt16(t.year));
  v.setTimeOfDay(OdInt16(t.hour), OdInt16(t.minute), OdInt16(t.second), OdInt16(t.milliseconds));
}

// Leaves the value as it was when the platform cannot convert it or the resulting year does not
// fit the 16-bit calendar fields.
void convertZone(OdJulianDateTime& v, bool toUniversal) {
  std::int64_t ticks = 0;
  if (!platformDateTimeToFileTime(toPlatform(v), ticks)) return;
  ticks = toUniversal ? platformLocalFileTimeToFileTime(ticks) : platformFileTimeToLocalFileTime(ticks);
  PlatformDateTime converted;
  if (!platformFileTimeToDateTime(ticks, converted)) return;
  if (converted.year < 1 || converted.year > 32767) return;
  // Works on a copy because fromPlatform sets field by field and a setter may throw; v changes
  // only once all fields are in.
  OdJulianDateTime result = v;
  fromPlatform(result, converted);
  v = result;
}

PlatformTm toBrokenDown(const OdJulianDateTime& v) {
  OdInt16 month, day, year, hour, minute, second, ms;
  v.calendarDate(month, day, year);
  v.timeOfDay(hour, minute, second, ms);
  PlatformTm t;
  t.yearSince1900 = year - 1900;
  t.month = month - 1;
  t.dayOfMonth = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.dayOfWeek = v.dayOfWeek();
  t.isDaylight = 0;
  return t;
}

}  // namespace

void defaultLocalTimeHook(OdJulianDateTime& now) {
  const PlatformDateTime t = platformLocalTimeNow();
  fromPlatform(now, t);
}

// Installs the default source when none is set, so callers get a callable hook. Passing null to
// setCurrentLocalTimeHook therefore brings the default back at the next request.
OdLocalTimeSource currentLocalTimeHook() {
  OdLocalTimeSource source = g_localTimeSource.load();
  if (!source) {
    source = &defaultLocalTimeHook;
    g_localTimeSource.store(source);
  }
  return source;
}

void setCurrentLocalTimeHook(OdLocalTimeSource source) { g_localTimeSource.store(source); }

OdJulianDateTime::OdJulianDateTime(int kind) {
  if (kind == kLocalTime) {
    currentLocalTimeHook()(*this);
  } else if (kind == kUniversalTime) {
    setToCurrentUniversal();
  }
}

void OdJulianDateTime::setZero() {
  m_julianDay = 0;
  m_milliseconds = 0;
}

// Stores both numbers unchecked. A day or more of milliseconds is not carried into the day here,
// and isEqualTo compares field by field, so day 1 with 0 differs from day 0 with 86400000.
void OdJulianDateTime::setDayAndMillis(OdUInt32 julianDay, OdUInt32 milliseconds) {
  m_julianDay = julianDay;
  m_milliseconds = milliseconds;
}

bool OdJulianDateTime::isEqualTo(const OdJulianDateTime& other) const {
  return m_julianDay == other.m_julianDay && m_milliseconds == other.m_milliseconds;
}

bool OdJulianDateTime::isEarlierThan(const OdJulianDateTime& other) const {
  if (m_julianDay != other.m_julianDay) return m_julianDay < other.m_julianDay;
  return m_milliseconds < other.m_milliseconds;
}

void OdJulianDateTime::setFromJulianDouble(double julianValue) {
  // Also refuse what the fields cannot hold, rather than convert it with undefined results.
  if (!(julianValue >= 0.0) || julianValue >= 4294967296.0) return;
  const double whole = std::floor(julianValue);
  m_julianDay = OdUInt32(whole);
  // The fraction counts from midnight, not from noon as in astronomy: 2440588.5 is 1 January 1970
  // at 12:00, or 43200000 ms.
  OdInt64 ms = OdInt64((julianValue - whole) * double(kMsPerDay));
  if (ms >= kMsPerDay) ms = kMsPerDay - 1;
  m_milliseconds = OdUInt32(ms);
}

double OdJulianDateTime::asJulianDayValue() const {
  return double(m_julianDay) + double(m_milliseconds) / double(kMsPerDay);
}

OdInt16 OdJulianDateTime::hourOfDay() const { return OdInt16(m_milliseconds / kMsPerHour); }
OdInt16 OdJulianDateTime::minuteOfHour() const { return OdInt16(m_milliseconds / kMsPerMinute % 60); }
OdInt16 OdJulianDateTime::secondOfMinute() const { return OdInt16(m_milliseconds / 1000 % 60); }
OdInt16 OdJulianDateTime::millisecondOfSecond() const { return OdInt16(m_milliseconds % 1000); }

void OdJulianDateTime::timeOfDay(OdInt16& hour, OdInt16& minute, OdInt16& second, OdInt16& millisecond) const {
  hour = hourOfDay();
  minute = minuteOfHour();
  second = secondOfMinute();
  millisecond = millisecondOfSecond();
}

void OdJulianDateTime::setHour(OdInt16 hour) {
  checkRange(hour, 0, 23);
  m_milliseconds = OdUInt32(OdUInt16(hour) * kMsPerHour + m_milliseconds % kMsPerHour);
}

void OdJulianDateTime::setMinute(OdInt16 minute) {
  checkRange(minute, 0, 59);
  // Takes the old minute out and puts the new one in, leaving the other parts alone: 01:30 is
  // 5400000, rest is 3600000, and minute 45 gives 6300000.
  const OdInt64 rest = OdInt64(m_milliseconds) - minuteOfHour() * kMsPerMinute;
  m_milliseconds = OdUInt32(rest + OdUInt16(minute) * kMsPerMinute);
}

void OdJulianDateTime::setSecond(OdInt16 second) {
  checkRange(second, 0, 59);
  const OdInt64 rest = OdInt64(m_milliseconds) - secondOfMinute() * 1000;
  m_milliseconds = OdUInt32(rest + OdUInt16(second) * 1000);
}

void OdJulianDateTime::setMillisecond(OdInt16 millisecond) {
  checkRange(millisecond, 0, 999);
  m_milliseconds = OdUInt32(m_milliseconds - millisecondOfSecond() + OdUInt16(millisecond));
}

void OdJulianDateTime::setTimeOfDay(OdInt16 hour, OdInt16 minute, OdInt16 second, OdInt16 millisecond) {
  setHour(hour);
  setMinute(minute);
  setSecond(second);
  setMillisecond(millisecond);
}

void OdJulianDateTime::calendarDate(OdInt16& month, OdInt16& day, OdInt16& year) const {
  // Day 0 acts as an unset date and reads as 1 January 1990.
  if (m_julianDay == 0) {
    month = 1;
    day = 1;
    year = 1990;
    return;
  }
  // Undoes julianDayOf in integers: n counts 400-year cycles, i years within one and k months from
  // March. For 2440588, n is 68, i is 69 and k is 11, which gives month 1, day 1 and year 100 * 19
  // + 69 + 1 = 1970.
  OdInt64 l = OdInt64(m_julianDay) + 68569;
  const OdInt64 n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const OdInt64 i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const OdInt64 k = 80 * l / 2447;
  const OdInt64 d = l - 2447 * k / 80;
  l = k / 11;
  const OdInt64 m = k + 2 - 12 * l;
  const OdInt64 y = 100 * (n - 49) + i + l;
  // Years outside 1801 to 32767 read as 1 January 1601, though the stored day number is untouched.
  if (y < 1801 || y > 32767) {
    month = 1;
    day = 1;
    year = 1601;
    return;
  }
  month = OdInt16(m);
  day = OdInt16(d);
  year = OdInt16(y);
}

OdInt16 OdJulianDateTime::month() const {
  OdInt16 m, d, y;
  calendarDate(m, d, y);
  return m;
}

OdInt16 OdJulianDateTime::day() const {
  OdInt16 m, d, y;
  calendarDate(m, d, y);
  return d;
}

OdInt16 OdJulianDateTime::year() const {
  OdInt16 m, d, y;
  calendarDate(m, d, y);
  return y;
}

// 0 is Sunday: for 1 January 1970, 2440589 % 7 is 4, a Thursday.
OdInt16 OdJulianDateTime::dayOfWeek() const { return OdInt16((OdInt64(m_julianDay) + 1) % 7); }

void OdJulianDateTime::setCalendarDate(OdInt16 month, OdInt16 day, OdInt16 year) {
  // Day 31 is accepted for every month; the day is simply added in julianDayOf, so 31 April
  // becomes 1 May.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year <= 0) throw OdError(eOutOfRange);
  m_julianDay = OdUInt32(julianDayOf(month, day, year));
}

void OdJulianDateTime::setDayOfMonth(OdInt16 day) {
  checkRange(day, 1, 31);
  OdInt16 m, d, y;
  calendarDate(m, d, y);
  setCalendarDate(m, day, y);
}

void OdJulianDateTime::setMonth(OdInt16 month) {
  checkRange(month, 1, 12);
  OdInt16 m, d, y;
  calendarDate(m, d, y);
  setCalendarDate(month, d, y);
}

void OdJulianDateTime::addDuration(const OdJulianDateTime& other) {
  // The other value is read as a length of days and milliseconds. Adding two hours to 23:00 totals
  // 90000000 ms for the day part, which storeTotal splits into the next day at 01:00.
  const OdInt64 total = (OdInt64(m_julianDay) + other.m_julianDay) * kMsPerDay + m_milliseconds + other.m_milliseconds;
  storeTotal(m_julianDay, m_milliseconds, total);
}

void OdJulianDateTime::subtractDuration(const OdJulianDateTime& other) {
  const OdInt64 total =
      (OdInt64(m_julianDay) - other.m_julianDay) * kMsPerDay + OdInt64(m_milliseconds) - OdInt64(other.m_milliseconds);
  storeTotal(m_julianDay, m_milliseconds, total);
}

void OdJulianDateTime::localToUniversal() { convertZone(*this, true); }

void OdJulianDateTime::universalToLocal() { convertZone(*this, false); }

void OdJulianDateTime::setToCurrentUniversal() {
  // The hook delivers local time, so the conversion has to follow it.
  currentLocalTimeHook()(*this);
  localToUniversal();
}

void OdJulianDateTime::setFromTimeT(OdInt64 seconds) {
  // Seconds beyond what the day field can hold are clamped so that the arithmetic stays exact.
  constexpr OdInt64 kLimit = OdInt64(1) << 48;
  if (seconds > kLimit) seconds = kLimit;
  if (seconds < -kLimit) seconds = -kLimit;
  OdJulianDateTime epoch;
  epoch.setCalendarDate(1, 1, 1970);
  // Only the epoch's day is used, so 86400 seconds give day 2440589 at midnight. Times before day
  // 0 end up at zero through storeTotal.
  const OdInt64 total = OdInt64(epoch.m_julianDay) * kMsPerDay + seconds * 1000;
  constexpr OdInt64 kMaxTotal = (OdInt64(1) << 32) * kMsPerDay - 1;
  storeTotal(m_julianDay, m_milliseconds, total > kMaxTotal ? kMaxTotal : total);
}

OdInt64 OdJulianDateTime::toTimeT() const {
  PlatformTm t = toBrokenDown(*this);
  return platformMakeTime(t);
}

void OdJulianDateTime::formatWithPattern(const OdString& pattern, OdString& out) const {
  if (pattern.characterCount() == 0) return;
  PlatformTm t = toBrokenDown(*this);
  // The day of the year as well, so that "%j", "%U" and "%W" are right.
  OdJulianDateTime january;
  january.setCalendarDate(1, 1, OdInt16(t.yearSince1900 + 1900));
  // Counts from 0 for 1 January. Day 0 is formatted as 1 January 1990, so january's own day number
  // replaces it and the difference is 0.
  t.dayOfYear = int(OdInt64(m_julianDay == 0 ? january.m_julianDay : m_julianDay) - OdInt64(january.m_julianDay));
  if (t.dayOfYear < 0 || t.dayOfYear > 365) t.dayOfYear = 0;
  char16_t buffer[256];
  const std::size_t n = platformFormatTime(buffer, 256, pattern.wideChars(), t);
  // An empty pattern or a result of no characters leaves out unchanged, whereas ctimeText clears
  // it on failure.
  if (n > 0) out = OdString(buffer, int(n));
}

void OdJulianDateTime::ctimeText(OdString& out) const {
  // Room for the 24 characters of a ctime text, its newline and the terminator; the newline is
  // removed below.
  char16_t text[26];
  const OdInt64 seconds = toTimeT();
  if (seconds == -1 || !platformCtimeText(seconds, text)) {
    out = OdString();
    return;
  }
  out = OdString(text);
  out.removeChar(u'\n');
}
