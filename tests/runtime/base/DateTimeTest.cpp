/*
 * Checks a date-time value kept as a Julian day number and the milliseconds since midnight, with
 * its conversions to calendar fields, calendar seconds, universal time and text. Tests whose
 * results depend on the time zone use the fixture, which pins the zone to UTC and lets a test
 * choose another. The source of the current time is a process-wide hook, so a test that replaces
 * it has to put the saved one back before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "runtime/errors/OdError.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/strings/OdString.h"
#include "tests/support/TestText.h"

namespace runtime_date_time_test {

namespace {

// Days are counted from midnight here, so the whole number stands for 00:00 of that date. The two
// constants are 10957 days apart.
constexpr OdUInt32 kJan1st1970 = 2440588;
constexpr OdUInt32 kJan1st2000 = 2451545;

std::u16string text(const OdString& s) { return std::u16string(s.wideChars()); }

OdJulianDateTime dateTime(int month, int day, int year, int h = 0, int m = 0, int s = 0, int ms = 0) {
  OdJulianDateTime v;
  v.setCalendarDate(OdInt16(month), OdInt16(day), OdInt16(year));
  v.setTimeOfDay(OdInt16(h), OdInt16(m), OdInt16(s), OdInt16(ms));
  return v;
}

using dbtest::codeOf;

// Pins the process time zone for one test and restores it afterwards.
class JulianDateTimeZone : public ::testing::Test {
 protected:
  void useZone(const char* zone) {
    // Setting the variable is not enough: tzset makes the C library read the zone again.
    setenv("TZ", zone, 1);
    tzset();
  }
  void SetUp() override {
    const char* old = std::getenv("TZ");
    m_hadZone = old != nullptr;
    // Copied at once, because the pointer from getenv may no longer hold after setenv.
    if (old) m_oldZone = old;
    useZone("UTC0");
  }
  void TearDown() override {
    if (m_hadZone) {
      setenv("TZ", m_oldZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Tells a variable that was not set from one that was set to an empty text, so that each is
  // restored as it was.
  bool m_hadZone = false;
  std::string m_oldZone;
};

// The zero value stores day 0 but reads as 1 January 1990. That date is a stand-by for reading;
// the stored number stays 0.
TEST(JulianDateTime, ZeroDateAndWeekday) {
  OdJulianDateTime zero;
  OdInt16 m, d, y;
  zero.calendarDate(m, d, y);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(y, 1990);
  EXPECT_EQ(zero.asJulianDayValue(), 0.0);
  OdJulianDateTime other(OdJulianDateTime::kUninitialised);
  EXPECT_TRUE(other.isEqualTo(zero));

  OdJulianDateTime v;
  v.setDayAndMillis(kJan1st2000, 0);
  // The weekday is (day + 1) % 7 with Sunday as 0: 2451546 % 7 is 6, a Saturday.
  EXPECT_EQ(v.dayOfWeek(), 6);
  v.setDayAndMillis(kJan1st1970, 0);
  EXPECT_EQ(v.dayOfWeek(), 4);  // a Thursday
  v.setDayAndMillis(0xFFFFFFFFu, 0);
  // Worked out in 64 bits. In 32 bits the addition would wrap to 0 and give weekday 0 in place of
  // 4.
  EXPECT_EQ(v.dayOfWeek(), (0xFFFFFFFFll + 1) % 7);
}

// A day past the end of its month rolls over: 31 February 2001 is three days after the 28th, so it
// is stored and read as 3 March. The stored number can also be right where reading is not
// possible, as for 1800.
TEST(JulianDateTime, CalendarDateRoundTrips) {
  const struct {
    int month, day, year;
    OdUInt32 julian;
    int readMonth, readDay, readYear;
  } cases[] = {
      {1, 1, 1970, kJan1st1970, 1, 1, 1970},    {1, 1, 2000, kJan1st2000, 1, 1, 2000},
      {2, 29, 2001, 2451970, 3, 1, 2001},  // no 29 February: the day after 28 February
      {2, 29, 2000, 2451604, 2, 29, 2000},      {2, 31, 2001, 2451972, 3, 3, 2001},
      {12, 31, 1999, 2451544, 12, 31, 1999},    {1, 1, 1801, 2378862, 1, 1, 1801},
      {1, 1, 1800, 2378497, 1, 1, 1601},  // before 1801 reads as the fall-back date
      {12, 31, 32767, 13689325, 12, 31, 32767},
  };
  for (const auto& c : cases) {
    OdJulianDateTime v;
    v.setCalendarDate(OdInt16(c.month), OdInt16(c.day), OdInt16(c.year));
    EXPECT_EQ(v.julianDay(), c.julian) << c.month << "/" << c.day << "/" << c.year;
    EXPECT_EQ(v.month(), c.readMonth);
    EXPECT_EQ(v.day(), c.readDay);
    EXPECT_EQ(v.year(), c.readYear);
  }
}

TEST(JulianDateTime, RangeViolationsRaise145AndChangeNothing) {
  const struct {
    int month, day, year;
  } bad[] = {{13, 1, 2000}, {1, 0, 2000}, {1, 1, 0}, {0, 1, 2000}, {1, 32, 2000}, {1, 1, -5}};
  // The day is held to 1 to 31 whatever the month, so 32 January fails while 31 February would
  // pass and roll over. Years start at 1.
  for (const auto& c : bad) {
    OdJulianDateTime v;
    v.setDayAndMillis(kJan1st2000, 5);
    EXPECT_EQ(codeOf([&] { v.setCalendarDate(OdInt16(c.month), OdInt16(c.day), OdInt16(c.year)); }), eOutOfRange);
    EXPECT_EQ(v.julianDay(), kJan1st2000);
  }
  OdJulianDateTime v = dateTime(1, 31, 2001, 10, 20, 30, 400);
  // All the bad calls act on the same value, so a partial write by any of them would show in the
  // comparison at the end.
  const OdUInt32 ms = v.milliseconds();
  EXPECT_EQ(codeOf([&] { v.setHour(24); }), eOutOfRange);
  EXPECT_EQ(codeOf([&] { v.setHour(-1); }), eOutOfRange);
  EXPECT_EQ(codeOf([&] { v.setMinute(60); }), eOutOfRange);
  EXPECT_EQ(codeOf([&] { v.setDayOfMonth(0); }), eOutOfRange);
  EXPECT_EQ(codeOf([&] { v.setMonth(13); }), eOutOfRange);
  EXPECT_EQ(v.milliseconds(), ms);
  EXPECT_EQ(v.julianDay(), dateTime(1, 31, 2001).julianDay());
}

TEST(JulianDateTime, TimeOfDaySetters) {
  OdJulianDateTime v = dateTime(6, 15, 2010, 13, 45, 30, 250);
  EXPECT_EQ(v.milliseconds(), 13u * 3600000 + 45u * 60000 + 30u * 1000 + 250);
  OdInt16 h, m, s, ms;
  v.timeOfDay(h, m, s, ms);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(m, 45);
  EXPECT_EQ(s, 30);
  EXPECT_EQ(ms, 250);
  v.setHour(2);
  // Each setter replaces its own field alone; the 30 seconds and 250 milliseconds remain.
  v.setMinute(7);
  EXPECT_EQ(v.milliseconds(), 2u * 3600000 + 7u * 60000 + 30u * 1000 + 250);

  // A bad minute fails after the hour was set.
  EXPECT_EQ(codeOf([&] { v.setTimeOfDay(12, 60, 0, 0); }), eOutOfRange);
  // Unlike setCalendarDate, setting the time is not all or nothing. Fields are stored one after
  // the other, so hour 12 stays while the minute is still the 7 from before; likewise the second
  // below is already 3 when the milliseconds fail.
  EXPECT_EQ(v.hourOfDay(), 12);
  EXPECT_EQ(v.minuteOfHour(), 7);
  EXPECT_EQ(codeOf([&] { v.setTimeOfDay(1, 2, 3, 1000); }), eOutOfRange);
  EXPECT_EQ(v.secondOfMinute(), 3);
}

TEST(JulianDateTime, DayAndMonthSettersKeepTheOtherFields) {
  OdJulianDateTime v = dateTime(1, 31, 2001, 8);
  v.setMonth(2);  // 31 February 2001 is 3 March
  EXPECT_EQ(v.month(), 3);
  EXPECT_EQ(v.day(), 3);
  EXPECT_EQ(v.year(), 2001);
  EXPECT_EQ(v.hourOfDay(), 8);
  // The rollover has moved the value into March, so day 15 lands there. Setting the day before the
  // month would have given 15 February.
  v.setDayOfMonth(15);
  EXPECT_EQ(v.month(), 3);
  EXPECT_EQ(v.day(), 15);
}

TEST(JulianDateTime, JulianDoubles) {
  OdJulianDateTime v;
  // The fraction counts from midnight, not from noon as in astronomy: 0.75 of 86400000 ms is
  // 64800000, which is 18:00.
  v.setFromJulianDouble(2451545.75);
  EXPECT_EQ(v.julianDay(), kJan1st2000);
  EXPECT_EQ(v.milliseconds(), 64800000u);
  EXPECT_EQ(v.hourOfDay(), 18);
  EXPECT_DOUBLE_EQ(v.asJulianDayValue(), 2451545.75);
  // Negative numbers, not-a-number and anything from 2 to the power 32 up are ignored without an
  // error, and the old value stays. -0.5 is refused too, not cut to day 0.
  for (double ignored : {-1.0, -0.5, std::nan(""), 1e300, 4294967296.0}) {
    v.setFromJulianDouble(ignored);
    EXPECT_EQ(v.julianDay(), kJan1st2000) << ignored;
    EXPECT_EQ(v.milliseconds(), 64800000u);
  }
}

TEST(JulianDateTime, OrderingAndDurations) {
  OdJulianDateTime a, b;
  a.setDayAndMillis(0, 1);
  b.setDayAndMillis(0, 86399999);
  // 1 ms and 86399999 ms make exactly one day, which has to be carried and leave 0 ms.
  a.addDuration(b);
  EXPECT_EQ(a.julianDay(), 1u);
  EXPECT_EQ(a.milliseconds(), 0u);

  OdJulianDateTime c, d;
  c.setDayAndMillis(10, 100);
  d.setDayAndMillis(3, 200);
  // 100 ms less 200 ms borrows a day: 86400000 - 100 is 86399900, and the days are 10 - 3 - 1 = 6.
  c.subtractDuration(d);
  EXPECT_EQ(c.julianDay(), 6u);
  EXPECT_EQ(c.milliseconds(), 86399900u);
  // A later value subtracted from an earlier one cannot be held: the zero date.
  d.subtractDuration(c);
  EXPECT_EQ(d.julianDay(), 0u);
  EXPECT_EQ(d.milliseconds(), 0u);

  OdJulianDateTime e, f;
  e.setDayAndMillis(5, 10);
  f.setDayAndMillis(5, 10);
  EXPECT_TRUE(e.isEqualTo(f));
  EXPECT_FALSE(e.isEarlierThan(f));
  f.setDayAndMillis(5, 11);
  EXPECT_TRUE(e.isEarlierThan(f));
  // The day decides first; the larger milliseconds of the earlier day must not count.
  f.setDayAndMillis(4, 99999);
  EXPECT_FALSE(e.isEarlierThan(f));
  EXPECT_TRUE(f.isEarlierThan(e));
}

// Seconds are split by rounding down, so -1 is the last second of the day before 1970 and not a
// negative time on day 0. No zone is applied.
TEST(JulianDateTime, FromCalendarSeconds) {
  const struct {
    long long seconds;
    OdUInt32 day, ms;
  } cases[] = {
      {0, kJan1st1970, 0},          {86399, kJan1st1970, 86399000}, {-1, kJan1st1970 - 1, 86399000},
      {-86400, kJan1st1970 - 1, 0}, {946684800, kJan1st2000, 0},    {946684800 + 64800, kJan1st2000, 64800000},
  };
  for (const auto& c : cases) {
    OdJulianDateTime v;
    v.setFromTimeT(c.seconds);
    EXPECT_EQ(v.julianDay(), c.day) << c.seconds;
    EXPECT_EQ(v.milliseconds(), c.ms) << c.seconds;
  }
}

TEST(JulianDateTime, CurrentTimeComesFromTheHook) {
  const OdLocalTimeSource saved = currentLocalTimeHook();
  // Fails if a test that ran earlier left its own hook in place.
  EXPECT_EQ(saved, &defaultLocalTimeHook);
  setCurrentLocalTimeHook([](OdJulianDateTime& now) { now.setDayAndMillis(kJan1st2000, 1234); });
  OdJulianDateTime local(OdJulianDateTime::kLocalTime);
  EXPECT_EQ(local.julianDay(), kJan1st2000);
  EXPECT_EQ(local.milliseconds(), 1234u);
  setCurrentLocalTimeHook(saved);

  // The default source gives today's date in a plausible range.
  OdJulianDateTime now(OdJulianDateTime::kLocalTime);
  EXPECT_GE(now.year(), 2020);
  EXPECT_LT(now.milliseconds(), 86400000u);
}

TEST_F(JulianDateTimeZone, LocalAndUniversalTime) {
  useZone("EST5");
  OdJulianDateTime v = dateTime(12, 31, 1999, 22, 30, 15, 120);
  // "EST5" lies five hours behind universal time: 22:30:15.120 becomes 03:30:15.120, and the date
  // moves on to the next year.
  v.localToUniversal();
  EXPECT_EQ(v.julianDay(), kJan1st2000);
  EXPECT_EQ(v.milliseconds(), 3u * 3600000 + 30u * 60000 + 15000 + 120);
  v.universalToLocal();
  EXPECT_TRUE(v.isEqualTo(dateTime(12, 31, 1999, 22, 30, 15, 120)));

  // The zero date converts as the date it reads as, 1 January 1990.
  OdJulianDateTime zero;
  zero.localToUniversal();
  EXPECT_EQ(zero.year(), 1990);
  EXPECT_EQ(zero.hourOfDay(), 5);

  const OdLocalTimeSource saved = currentLocalTimeHook();
  setCurrentLocalTimeHook([](OdJulianDateTime& now) { now = dateTime(7, 4, 2021, 12); });
  // Universal time also starts from the local hook and is then converted: noon becomes 17:00.
  OdJulianDateTime universal(OdJulianDateTime::kUniversalTime);
  EXPECT_TRUE(universal.isEqualTo(dateTime(7, 4, 2021, 17)));
  OdJulianDateTime again;
  again.setToCurrentUniversal();
  EXPECT_TRUE(again.isEqualTo(universal));
  setCurrentLocalTimeHook(saved);
}

TEST_F(JulianDateTimeZone, CalendarSecondsOfLocalTime) {
  EXPECT_EQ(dateTime(1, 1, 2000).toTimeT(), 946684800);
  EXPECT_EQ(dateTime(1, 1, 1970).toTimeT(), 0);
  // Both this date and the year 3001 give -1. Here it equals the count of seconds before 1970; for
  // 3001 it cannot be a count.
  EXPECT_EQ(dateTime(12, 31, 1969, 23, 59, 59).toTimeT(), -1);
  EXPECT_EQ(dateTime(1, 1, 3001).toTimeT(), -1);
  useZone("EST5");
  // Local midnight is 05:00 universal time, hence the five hours added.
  EXPECT_EQ(dateTime(1, 1, 2000).toTimeT(), 946684800 + 5 * 3600);
  // Daylight saving is never taken as in effect: summer times count as standard time.
  useZone("EST5EDT,M3.2.0,M11.1.0");
  // 962409600 is midnight of 1 July 2000 in universal time. With daylight saving the difference
  // would be four hours, not five.
  EXPECT_EQ(dateTime(7, 1, 2000).toTimeT(), 962409600 + 5 * 3600);
}

// The day is padded with a zero and no line break follows, both unlike the C function ctime. A
// date that cannot be written clears the old text, whereas formatWithPattern would keep it.
TEST_F(JulianDateTimeZone, CtimeTextIsTheMicrosoftForm) {
  OdString out(OD_T("old"));
  dateTime(1, 2, 1980, 2, 3, 55).ctimeText(out);
  EXPECT_EQ(text(out), u"Wed Jan 02 02:03:55 1980");
  dateTime(12, 25, 2023, 23, 0, 9).ctimeText(out);
  EXPECT_EQ(text(out), u"Mon Dec 25 23:00:09 2023");
  dateTime(1, 1, 1960).ctimeText(out);  // before 1970: no text
  EXPECT_EQ(text(out), u"");
}

// A "#" after the percent sign drops leading zeros, as in "4/3/1995", or picks the long form of %c
// and %x. %e pads with a space, which is why two spaces stand before the last 4.
TEST_F(JulianDateTimeZone, PatternTexts) {
  const OdJulianDateTime v = dateTime(3, 4, 1995, 14, 5, 9);
  const struct {
    const char16_t* pattern;
    const char16_t* expected;
  } cases[] = {
      {u"%c", u"03/04/95 14:05:09"},
      {u"%x", u"03/04/95"},
      {u"%X", u"14:05:09"},
      {u"%#c", u"Saturday, March 04, 1995 14:05:09"},
      {u"%#x", u"Saturday, March 04, 1995"},
      {u"%a %A %b %B", u"Sat Saturday Mar March"},
      {u"%d.%m.%Y %y", u"04.03.1995 95"},
      {u"%#d/%#m/%#Y %#H", u"4/3/1995 14"},
      {u"%I:%M %p", u"02:05 PM"},
      {u"%j %U %W %w %u", u"063 09 09 6 6"},
      {u"%F %T %D %R %e", u"1995-03-04 14:05:09 03/04/95 14:05  4"},
      {u"%G-W%V", u"1995-W09"},
      {u"100%%", u"100%"},
      {u"plain", u"plain"},
  };
  for (const auto& c : cases) {
    OdString out;
    v.formatWithPattern(OdString(c.pattern), out);
    EXPECT_EQ(text(out), c.expected) << std::string(c.pattern,
                                                    c.pattern + std::char_traits<char16_t>::length(c.pattern));
  }
  // Midnight and noon on the 12-hour clock.
  OdString out;
  dateTime(1, 1, 2000, 0).formatWithPattern(OdString(u"%I %p"), out);
  EXPECT_EQ(text(out), u"12 AM");
  dateTime(1, 1, 2000, 12).formatWithPattern(OdString(u"%I %p"), out);
  EXPECT_EQ(text(out), u"12 PM");
  // ISO week of early January belongs to the year before.
  dateTime(1, 1, 2000).formatWithPattern(OdString(u"%G %V %g"), out);
  // ISO weeks belong to the year of their Thursday, here 30 December 1999.
  EXPECT_EQ(text(out), u"1999 52 99");
}

// Nothing partial is written: "abc %" loses its good start as well, because the output is replaced
// only once the whole pattern has worked.
TEST_F(JulianDateTimeZone, PatternFailuresLeaveTheOutputAlone) {
  const OdJulianDateTime v = dateTime(3, 4, 1995, 14, 5, 9);
  const char16_t* const failing[] = {u"", u"%Q", u"%", u"abc %"};
  for (const char16_t* pattern : failing) {
    OdString out(OD_T("kept"));
    v.formatWithPattern(OdString(pattern), out);
    EXPECT_EQ(text(out), u"kept");
  }
  // A result longer than the 255-character buffer gives nothing.
  std::u16string longPattern(200, u'x');
  // The pattern is 218 characters and would fit; nine times "Saturday" brings the result to 272,
  // so it is the result that is too long.
  longPattern += u"%A%A%A%A%A%A%A%A%A";
  OdString out(OD_T("kept"));
  v.formatWithPattern(OdString(longPattern.c_str()), out);
  EXPECT_EQ(text(out), u"kept");
  // A year the run-time library does not format.
  dateTime(1, 1, 12000).formatWithPattern(OdString(u"%Y"), out);
  EXPECT_EQ(text(out), u"kept");
  // The same year is no obstacle to a pattern that does not print it.
  dateTime(1, 1, 12000).formatWithPattern(OdString(u"%H"), out);
  EXPECT_EQ(text(out), u"00");
}

}  // namespace

}  // namespace runtime_date_time_test
