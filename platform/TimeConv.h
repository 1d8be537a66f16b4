#pragma once
// Local time, file-time conversions and the C run-time's time texts, as the engine's date code
// needs them. Texts follow the Microsoft C run-time in the "C" locale, not glibc.

#include <cstddef>
#include <cstdint>

// A calendar date and time with milliseconds (stands in for SYSTEMTIME). Month 1-12, day 1-31,
// day of week 0 (Sunday) to 6.
struct PlatformDateTime {
  int year = 0;
  int month = 0;
  int dayOfWeek = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
};

// A broken-down time (stands in for struct tm): year since 1900, month 0-11, day of year 0-365.
struct PlatformTm {
  int second = 0;
  int minute = 0;
  int hour = 0;
  int dayOfMonth = 1;
  int month = 0;
  int yearSince1900 = 0;
  int dayOfWeek = 0;
  int dayOfYear = 0;
  int isDaylight = 0;
};

// Stands in for GetLocalTime.
PlatformDateTime platformLocalTimeNow();

// Stands in for SystemTimeToFileTime: 100-nanosecond ticks since 1 January 1601. False for fields out of
// range (years 1601 to 30827, days checked against the month).
bool platformDateTimeToFileTime(const PlatformDateTime& time, std::int64_t& ticks);
// Stands in for FileTimeToSystemTime; false for negative ticks.
bool platformFileTimeToDateTime(std::int64_t ticks, PlatformDateTime& time);
// Stand in for LocalFileTimeToFileTime and FileTimeToLocalFileTime: both use the time zone's offset in
// effect now, whatever the date converted.
std::int64_t platformLocalFileTimeToFileTime(std::int64_t localTicks);
std::int64_t platformFileTimeToLocalFileTime(std::int64_t ticks);

// Stands in for _mktime64: a local broken-down time (daylight flag as given) to seconds since
// 1 January 1970 UTC; -1 when the result falls before 1970 or after the year 3000.
std::int64_t platformMakeTime(const PlatformTm& time);

// Stands in for _wctime64: "Wed Jan 02 02:03:55 1980\n" with the day zero-padded. False (and out
// empty) for negative seconds or seconds after the year 3000.
bool platformCtimeText(std::int64_t seconds, char16_t (&out)[26]);

// Stands in for wcsftime of the Microsoft C run-time in the "C" locale ("%c" gives
// "MM/DD/YY HH:MM:SS"; "#" flags; the C99 conversions). Returns the units written without the
// terminator, or 0 (and an empty buffer when size > 0) when the result does not fit, the format holds
// an unknown conversion, or a field is out of range.
std::size_t platformFormatTime(char16_t* buffer, std::size_t size, const char16_t* format, const PlatformTm& time);
