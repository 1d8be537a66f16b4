#pragma once
// Date and time pictures of the user's locale, in English (stands in for GetDateFormatW and
// GetTimeFormatW): d dd ddd dddd, M MM MMM MMMM, y yy yyyy, gg, h hh H HH, m mm, s ss, t tt, and
// text in apostrophes copied; any other character is copied.

#include <string>

#include "platform/TimeConv.h"

// English names: month 0 (January) to 11, weekday 0 (Sunday) to 6; others give the first.
const char* platformMonthName(int month);
const char* platformDayName(int weekday);

std::u16string platformFormatDatePicture(const std::u16string& picture, const PlatformTm& time);
