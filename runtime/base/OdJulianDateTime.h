#pragma once
// The engine's date-and-time value: a Julian day number and the milliseconds of that day.

#include "runtime/base/OdTypes.h"

class OdString;
class OdJulianDateTime;

// Supplies "now" as local time.
using OdLocalTimeSource = void (*)(OdJulianDateTime& now);

// The platform's local date and time with milliseconds.
void defaultLocalTimeHook(OdJulianDateTime& now);
// The process-wide source of "now"; set to defaultLocalTimeHook the first time it is needed.
OdLocalTimeSource currentLocalTimeHook();
// Replaces the source (null brings back the default on the next request).
void setCurrentLocalTimeHook(OdLocalTimeSource source);

class OdJulianDateTime {
 public:
  // Kinds of the constructor: zero date, (the same), the current local time, the current universal time.
  enum InitialValue { kZeroDate = 0, kUninitialised = 1, kLocalTime = 2, kUniversalTime = 3 };

  explicit OdJulianDateTime(int kind = kZeroDate);

  void setZero();
  void setDayAndMillis(OdUInt32 julianDay, OdUInt32 milliseconds);
  OdUInt32 julianDay() const { return m_julianDay; }
  OdUInt32 milliseconds() const { return m_milliseconds; }
  bool isEqualTo(const OdJulianDateTime& other) const;
  bool isEarlierThan(const OdJulianDateTime& other) const;

  // A negative value (or one that is not a number or too large for the day) is ignored.
  void setFromJulianDouble(double julianValue);
  double asJulianDayValue() const;

  OdInt16 hourOfDay() const;
  OdInt16 minuteOfHour() const;
  OdInt16 secondOfMinute() const;
  OdInt16 millisecondOfSecond() const;
  void timeOfDay(OdInt16& hour, OdInt16& minute, OdInt16& second, OdInt16& millisecond) const;
  // Out-of-range values raise OdError 145; setTimeOfDay keeps the parts set before the failing one.
  void setHour(OdInt16 hour);
  void setMinute(OdInt16 minute);
  void setTimeOfDay(OdInt16 hour, OdInt16 minute, OdInt16 second, OdInt16 millisecond);

  // Day 0 reads as 1 January 1990; a year outside 1801 to 32767 as 1 January 1601.
  void calendarDate(OdInt16& month, OdInt16& day, OdInt16& year) const;
  OdInt16 month() const;
  OdInt16 day() const;
  OdInt16 year() const;
  OdInt16 dayOfWeek() const;  // 0 is Sunday
  // Month 1-12, day 1-31, year above 0, else OdError 145; the day is not checked against the month.
  void setCalendarDate(OdInt16 month, OdInt16 day, OdInt16 year);
  void setDayOfMonth(OdInt16 day);
  void setMonth(OdInt16 month);

  void addDuration(const OdJulianDateTime& other);
  // A result below zero gives the zero date.
  void subtractDuration(const OdJulianDateTime& other);

  // With the time zone's offset in effect now; a value the platform cannot convert stays unchanged.
  void localToUniversal();
  void universalToLocal();
  void setToCurrentUniversal();

  void setFromTimeT(OdInt64 seconds);
  // Seconds since 1970 of the value read as local time without daylight saving; -1 when the platform
  // cannot convert it.
  OdInt64 toTimeT() const;

  // The C run-time's time formatting of the value; the out string changes only for a non-empty result.
  void formatWithPattern(const OdString& pattern, OdString& out) const;
  // The C run-time's ctime text without its line feed; empty when the value cannot be converted.
  void ctimeText(OdString& out) const;

 private:
  void setSecond(OdInt16 second);
  void setMillisecond(OdInt16 millisecond);

  OdUInt32 m_julianDay = 0;
  OdUInt32 m_milliseconds = 0;
};
