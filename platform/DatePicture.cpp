/*
 * Formats a date and time from a picture string. The picture is read left to right as quoted text
 * and runs of one repeated character; the character picks the field and the length of the run
 * picks its form. Names are always the English ones from the two tables here.
 */
#include "platform/DatePicture.h"

#include <string>

namespace {

std::u16string twoDigits(int v) {
  std::u16string t;
  // Keeps the last two digits, so 7 gives "07" and 123 gives "23".
  t.push_back(char16_t(u'0' + (v / 10) % 10));
  t.push_back(char16_t(u'0' + v % 10));
  return t;
}
std::u16string decimal(int v) {
  const std::string digits = std::to_string(v);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string ascii(const char* s) {
  std::u16string out;
  while (*s) out.push_back(static_cast<char16_t>(*s++));
  return out;
}

}  // namespace

// Months count from 0, so 0 is January; an index out of range also gives January.
const char* platformMonthName(int month) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  return kMonths[month >= 0 && month < 12 ? month : 0];
}

const char* platformDayName(int weekday) {
  static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return kDays[weekday >= 0 && weekday < 7 ? weekday : 0];
}

std::u16string platformFormatDatePicture(const std::u16string& picture, const PlatformTm& t) {
  // Clamped here as well, because the numeric forms print month + 1 without going through the name
  // table.
  const int month = t.month >= 0 && t.month < 12 ? t.month : 0;
  const int weekday = t.dayOfWeek >= 0 && t.dayOfWeek < 7 ? t.dayOfWeek : 0;
  const int year = t.yearSince1900 + 1900;
  std::u16string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      // Quoted text is copied without its quotes, and letters in it are not fields. An unclosed
      // quote takes the rest of the picture, and two adjacent quotes give nothing.
      const std::size_t close = picture.find(u'\'', i + 1);
      out.append(picture, i + 1, close == std::u16string::npos ? std::u16string::npos : close - i - 1);
      i = close == std::u16string::npos ? picture.size() : close + 1;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    switch (c) {
      case u'd':
        if (run == 1)
          out += decimal(t.dayOfMonth);
        else if (run == 2)
          out += twoDigits(t.dayOfMonth);
        else if (run == 3)
          out += ascii(platformDayName(weekday)).substr(0, 3);
        else
          out += ascii(platformDayName(weekday));
        break;
      case u'M':
        if (run == 1)
          out += decimal(month + 1);
        else if (run == 2)
          out += twoDigits(month + 1);
        else if (run == 3)
          out += ascii(platformMonthName(month)).substr(0, 3);
        else
          out += ascii(platformMonthName(month));
        break;
      case u'y':
        // For 2005, "y" gives "5", "yy" gives "05" and three or more give "2005".
        if (run == 1)
          out += decimal(year % 100);
        else if (run == 2)
          out += twoDigits(year % 100);
        else
          out += decimal(year);
        break;
      // The length of the run makes no difference here.
      case u'g': out += u"A.D."; break;
      case u'h': out += run == 1 ? decimal(hour12) : twoDigits(hour12); break;
      case u'H': out += run == 1 ? decimal(t.hour) : twoDigits(t.hour); break;
      case u'm': out += run == 1 ? decimal(t.minute) : twoDigits(t.minute); break;
      case u's': out += run == 1 ? decimal(t.second) : twoDigits(t.second); break;
      case u't':
        out += run == 1 ? std::u16string(t.hour < 12 ? u"A" : u"P") : std::u16string(t.hour < 12 ? u"AM" : u"PM");
        break;
      // Separators and unknown letters are copied as often as they occur.
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}
