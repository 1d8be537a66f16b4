/*
 * Evaluates DIESEL macro text, replacing each $(name,arguments) call by its result. evaluateText
 * copies plain characters and, at an unquoted "$(", lets parseCall split the call into raw items,
 * which evaluateCall turns into a result. The items are still unevaluated text: evaluateCall sends
 * the ones it needs back through evaluateText, and nested calls work by that recursion. Variables,
 * environment values and unit settings come from an OdDieselService, here backed by a database.
 * Errors travel as visible text in the output together with a status: 0 for success, -1 for an
 * open quote, or a positive position where evaluation stopped.
 */
#include "text/fields/OdDiesel.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/fields/OdFieldText.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "platform/DatePicture.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/strings/OdUnitsFormatterText.h"

namespace {

using odfield::ascii;
using odfield::Text;
using odfield::toOd;
using odfield::toText;
constexpr std::size_t npos = Text::npos;

// A result holds at most 236 characters; the checks before an append use 235 or 236.
constexpr std::size_t kMostResult = 236;
constexpr std::size_t kMostCopied = 235;
// The function name counts as an item, so a call takes at most nine arguments.
constexpr std::size_t kMostItems = 10;
constexpr int kMostEvalNesting = 32;
const char16_t* const kOverflow = u" $(++)";

std::string narrow(const Text& s) {
  std::string out;
  // One byte for each code unit; the '?' put in for a non-ASCII unit makes the number parsers stop
  // there.
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}
Text upper(const Text& s) { return toText(toOd(s).toUpperInPlace()); }
Text lowerAscii(Text s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}
Text trimSpaces(const Text& s) {
  const std::size_t first = s.find_first_not_of(u' ');
  if (first == npos) return Text();
  return s.substr(first, s.find_last_not_of(u' ') - first + 1);
}
Text trimSet(const Text& s, const char16_t* set) {
  const std::size_t first = s.find_first_not_of(set);
  if (first == npos) return Text();
  return s.substr(first, s.find_last_not_of(set) - first + 1);
}
Text decimal(long long v) { return ascii(std::to_string(v).c_str()); }

// The process-wide count of active EVAL calls.
int g_evalNesting = 0;

std::mutex& allowListLock() {
  // A function-local static is built on first use, so the list can also be set from another static
  // initialiser.
  static std::mutex lock;
  return lock;
}
// Callers must hold allowListLock while they use the returned reference.
std::vector<OdString>& allowList() {
  static std::vector<OdString> names;
  return names;
}

// Carries no state between calls apart from the service, which it does not own and which may be
// null.
class Evaluator {
 public:
  explicit Evaluator(OdDieselService* service) : m_service(service) {}

  int evaluateText(const Text& in, Text& out);

 private:
  // In both cases the output holds text to show; kFailed also makes evaluateText stop after this
  // call.
  enum CallResult { kDone = 1, kFailed = 2 };

  int parseCall(const Text& in, std::size_t start, std::vector<Text>& items, std::size_t& end);
  int evaluateCall(const std::vector<Text>& items, Text& out);

  // Evaluates the item anew on each request, so an argument that is not asked for never runs. The
  // status of the inner evaluation is dropped: a failed nested call simply yields its error text
  // as the value, which a number argument then rejects.
  Text argument(const std::vector<Text>& items, std::size_t i) {
    Text value;
    evaluateText(items[i], value);
    return value;
  }
  bool realArgument(const std::vector<Text>& items, std::size_t i, double& value);
  bool integerArgument(const std::vector<Text>& items, std::size_t i, int& value);

  OdDieselService* m_service;
};

Text realText(double v) {
  // The largest double prints 309 digits, a point and 12 decimals, plus a sign, which fits.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.12f", v);
  Text t = ascii(buffer);
  // Trailing zeros go, but one stays after the point for the next step to remove: 2.500000000000
  // becomes 2.5, and 3.000000000000 becomes 3.0 and then 3. Infinity and NaN have no point and
  // pass unchanged.
  if (t.find(u'.') != npos && t.find(u'E') == npos && t.find(u'e') == npos) {
    while (t.size() >= 2 && t.back() == u'0' && t[t.size() - 2] != u'.') t.pop_back();
    if (t.size() > 2 && t.size() >= 2 && t.compare(t.size() - 2, 2, u".0") == 0) t.resize(t.size() - 2);
  }
  return t;
}

// "false" and "true" stand for 0 and 1 in every number argument.
bool truthWord(const Text& t, int& value) {
  if (t != u"false" && t != u"true") return false;
  value = t == u"true" ? 1 : 0;
  return true;
}

bool Evaluator::realArgument(const std::vector<Text>& items, std::size_t i, double& value) {
  const Text t = lowerAscii(trimSpaces(argument(items, i)));
  if (int truth = 0; truthWord(t, truth)) {
    value = truth;
    return true;
  }
  const std::string n = narrow(t);
  char* end = nullptr;
  value = std::strtod(n.c_str(), &end);
  // It is enough that some number leads the text: "12abc" reads as 12, while empty text fails.
  return end != n.c_str();
}

// Integers are read as C's "%i" reads them (decimal, 0x hexadecimal, 0 octal) and must fit 32 bits.
bool Evaluator::integerArgument(const std::vector<Text>& items, std::size_t i, int& value) {
  const Text t = lowerAscii(trimSpaces(argument(items, i)));
  if (truthWord(t, value)) return true;
  const std::string n = narrow(t);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(n.c_str(), &end, 0);
  // Reading stops at the first character that does not fit, so "3.7" gives 3; "010" gives 8 and
  // "0x1f" gives 31. On failure value keeps what it had.
  if (end == n.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

// Splits a call at its top-level commas, starting just after "$(", and sets end just past the
// closing parenthesis. Returns the number of items, or 0 when the call is too long, has too many
// items or never closes; even "$()" yields one empty item, so 0 is free to mean failure.
int Evaluator::parseCall(const Text& in, std::size_t start, std::vector<Text>& items, std::size_t& end) {
  items.clear();
  Text item;
  std::size_t total = 0;
  int depth = 0;
  bool quoted = false;
  for (std::size_t j = start; j < in.size(); ++j) {
    const char16_t c = in[j];
    if (quoted) {
      // Quotes are removed at every depth, so a nested call sees only those that were doubled
      // inside quotes. In $(upper,"$(strlen,""a,b"")") the item becomes $(strlen,"a,b"), whose
      // comma stays part of one argument, and the result is 3.
      if (c == u'"') {
        if (j + 1 < in.size() && in[j + 1] == u'"') {
          item.push_back(u'"');
          ++j;
        } else {
          quoted = false;
        }
      } else {
        item.push_back(c);
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',' && depth == 0) {
      items.push_back(item);
      item.clear();
      // Another item would follow this comma, so a tenth item must be ended by the closing
      // parenthesis.
      if (items.size() >= kMostItems) return 0;
    } else if (c == u')' && depth == 0) {
      items.push_back(item);
      end = j + 1;
      return static_cast<int>(items.size());
    } else {
      if (c == u'(') ++depth;
      // Depth cannot go below zero, because a parenthesis at depth 0 has already ended the call
      // above.
      if (c == u')') --depth;
      item.push_back(c);
    }
    // Counts the characters consumed between "$(" and its ")", separators and quotes included,
    // with a doubled quote as one.
    if (++total > kMostCopied) return 0;
  }
  return 0;  // the text ended before the closing parenthesis
}

// Clears out first, so in and out must be different objects. The output built so far stays in out
// whatever the status.
int Evaluator::evaluateText(const Text& in, Text& out) {
  out.clear();
  bool quoted = false;
  std::size_t i = 0;
  while (i < in.size()) {
    const char16_t c = in[i];
    if (c == u'"') {
      // Doubling works only inside quotes; outside them, two quote marks open and close an empty
      // quotation and give nothing.
      if (quoted && i + 1 < in.size() && in[i + 1] == u'"') {
        out.push_back(u'"');
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    // Inside quotes "$(" is plain text and is copied as it stands.
    if (!quoted && c == u'$' && i + 1 < in.size() && in[i + 1] == u'(') {
      std::vector<Text> items;
      std::size_t end = 0;
      if (parseCall(in, i + 2, items, end) == 0) {
        out += u"$?";
        // One-based, so a fault at the very first character is not mistaken for the 0 of success.
        return static_cast<int>(i) + 1;
      }
      Text result;
      const int status = evaluateCall(items, result);
      // A result that does not fit is dropped whole, not cut. The overflow mark itself goes on top
      // of the limit.
      if (out.size() + result.size() > kMostResult) {
        out += kOverflow;
        return static_cast<int>(i) + 1;
      }
      // The text is added before the status is looked at, so that the error message of a failed
      // call shows; what follows the call is not evaluated.
      out += result;
      i = end;
      if (status == kFailed) return static_cast<int>(i);
      continue;
    }
    if (out.size() >= kMostCopied) {
      out += kOverflow;
      return static_cast<int>(i) + 1;
    }
    out.push_back(c);
    ++i;
  }
  return quoted ? -1 : 0;
}

struct EditTime {
  int year, month, day, hour, minute, second, weekday;
};

// Formats a Julian date by a picture. A date within 1e-10 of zero stands for the current local
// time.
Text editTime(double julian, const Text& picture) {
  OdJulianDateTime when;
  if (std::fabs(julian) < 1e-10)
    currentLocalTimeHook()(when);
  else
    when.setFromJulianDouble(julian);
  OdInt16 month = 0, day = 0, year = 0;
  when.calendarDate(month, day, year);
  // The weekday counts from Sunday as 0: day number 2451545, a Saturday, gives 2451546 % 7 = 6.
  EditTime t{year,
             month,
             day,
             when.hourOfDay(),
             when.minuteOfHour(),
             when.secondOfMinute(),
             static_cast<int>((static_cast<OdInt64>(when.julianDay()) + 1) % 7)};
  // The marker may stand anywhere in the picture, even after the hour, so it is looked for before
  // any output.
  const bool twelve = picture.find(u"AM/PM") != npos || picture.find(u"am/pm") != npos ||
                      picture.find(u"A/P") != npos || picture.find(u"a/p") != npos;
  // Falls back to the first month, so the name lookup below never gets an index outside 0 to 11.
  const int m = t.month >= 1 && t.month <= 12 ? t.month - 1 : 0;
  int hour = t.hour;
  // Hour 0 becomes 12, 12 stays 12 and 13 becomes 1.
  if (twelve) hour = hour % 12 == 0 ? 12 : hour % 12;
  auto two = [](int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return ascii(b);
  };
  // Tokens are matched on this copy and other characters are taken from picture at the same index,
  // so upper has to keep the length.
  const Text up = upper(picture);
  Text out;
  std::size_t i = 0;
  auto at = [&](const char16_t* token) { return up.compare(i, std::char_traits<char16_t>::length(token), token) == 0; };
  while (i < picture.size()) {
    // Checked before each token, so the text can pass the limit by one token; evaluateText then
    // replaces the whole result by the overflow mark.
    if (out.size() > kMostResult) {
      out += kOverflow;
      break;
    }
    // Longer tokens must be tried before their own beginnings: MONTH, MON and MO before M, and
    // DDDD, DDD and DD before D. MM means minutes, while M and MO give the month.
    if (at(u"MONTH")) {
      out += ascii(platformMonthName(m));
      i += 5;
    } else if (at(u"MON")) {
      out += ascii(platformMonthName(m)).substr(0, 3);
      i += 3;
    } else if (at(u"DDDD")) {
      out += ascii(platformDayName(t.weekday));
      i += 4;
    } else if (at(u"DDD")) {
      out += ascii(platformDayName(t.weekday)).substr(0, 3);
      i += 3;
    } else if (at(u"AM/PM") || at(u"A/P")) {
      const bool lower = picture[i] == u'a';
      // Uses the 24-hour value, because hour may already be reduced to 1 to 12. The letter follows
      // the case of the picture's first letter, and the M is copied as written.
      out.push_back(t.hour < 12 ? (lower ? u'a' : u'A') : (lower ? u'p' : u'P'));
      if (at(u"AM/PM")) {
        out.push_back(picture[i + 1]);
        i += 5;
      } else {
        i += 3;
      }
    } else if (at(u"YYYY")) {
      // Two digits is only the minimum width, so 2024 prints in full.
      out += two(t.year);
      i += 4;
    } else if (at(u"DD")) {
      out += two(t.day);
      i += 2;
    } else if (at(u"HH")) {
      out += two(hour);
      i += 2;
    } else if (at(u"MM")) {
      out += two(t.minute);
      i += 2;
    } else if (at(u"MO")) {
      out += two(t.month);
      i += 2;
    } else if (at(u"SS")) {
      out += two(t.second);
      i += 2;
    } else if (at(u"YY")) {
      out += two(t.year % 100);
      i += 2;
    } else if (at(u"D")) {
      out += decimal(t.day);
      i += 1;
    } else if (at(u"H")) {
      out += decimal(hour);
      i += 1;
    } else if (at(u"M")) {
      out += decimal(t.month);
      i += 1;
    } else {
      out.push_back(picture[i]);
      i += 1;
    }
  }
  return out;
}

// Runs one call. The name is itself evaluated and upper-cased, so it is matched without regard to
// case and may even come from a nested call. The lambdas below build the shared kinds of result,
// and the name tests after them return from the matching one.
int Evaluator::evaluateCall(const std::vector<Text>& items, Text& out) {
  const Text name = upper(argument(items, 0));
  const std::size_t n = items.size() - 1;
  auto bad = [&]() {
    out = u" $(" + name +
          u",?"
          u"?) ";
    return kFailed;
  };
  auto done = [&](const Text& value) {
    out = value;
    return kDone;
  };
  auto overflow = [&]() {
    out = kOverflow;
    return kFailed;
  };
  // Folds the arguments from left to right. With firstStarts the first one replaces initial, so
  // $(-,10,3,2) gives 5, and initial is returned only when there are no arguments: 0 for + and -,
  // 1 for * and /.
  auto reals = [&](double initial, auto combine, bool firstStarts) -> int {
    double acc = initial;
    for (std::size_t i = 1; i <= n; ++i) {
      double v = 0;
      if (!realArgument(items, i, v)) return bad();
      if (i == 1 && firstStarts) {
        acc = v;
      } else if (!combine(acc, v)) {
        return bad();
      }
    }
    return done(realText(acc));
  };
  auto compare = [&](auto test) -> int {
    double a = 0, b = 0;
    // The count is tested first, so items 1 and 2 exist by the time they are read.
    if (n != 2 || !realArgument(items, 1, a) || !realArgument(items, 2, b)) return bad();
    return done(test(a, b) ? u"1" : u"0");
  };
  auto bits = [&](int initial, auto combine) -> int {
    int acc = initial;
    for (std::size_t i = 1; i <= n; ++i) {
      int v = 0;
      if (!integerArgument(items, i, v)) return bad();
      acc = combine(acc, v);
    }
    return done(decimal(acc));
  };

  if (name == u"+")
    return reals(
        0.0,
        [](double& a, double b) {
          a += b;
          return true;
        },
        true);
  if (name == u"-")
    return reals(
        0.0,
        [](double& a, double b) {
          a -= b;
          return true;
        },
        true);
  if (name == u"*")
    return reals(
        1.0,
        [](double& a, double b) {
          a *= b;
          return true;
        },
        true);
  if (name == u"/")
    return reals(
        1.0,
        [](double& a, double b) {
          if (b == 0.0) return false;  // division by zero is an argument error
          a /= b;
          return true;
        },
        true);
  // Only = and != allow for rounding, by 1e-10; the ordering tests compare exactly.
  if (name == u"=") return compare([](double a, double b) { return std::fabs(a - b) < 1e-10; });
  if (name == u"<") return compare([](double a, double b) { return a < b; });
  if (name == u">") return compare([](double a, double b) { return a > b; });
  if (name == u"!=") return compare([](double a, double b) { return std::fabs(a - b) >= 1e-10; });
  if (name == u"<=") return compare([](double a, double b) { return a <= b; });
  if (name == u">=") return compare([](double a, double b) { return a >= b; });
  if (name == u"AND") {
    // Without this, no arguments would give the starting value -1, which has all bits set so that
    // the first argument passes unchanged.
    if (n == 0) return done(u"1");
    return bits(-1, [](int a, int b) { return a & b; });
  }
  if (name == u"EQ") {
    if (n != 2) return bad();
    // Compares text, not numbers: $(eq,1,1.0) gives 0 where $(=,1,1.0) gives 1.
    return done(argument(items, 1) == argument(items, 2) ? u"1" : u"0");
  }
  if (name == u"EVAL") {
    // The limit ends a macro that evaluates itself, such as a variable holding an EVAL of its own
    // value.
    if (n != 1 || g_evalNesting >= kMostEvalNesting) return bad();
    ++g_evalNesting;
    Text again;
    // The argument is evaluated once as usual and its result then once more, so a variable whose
    // text is $(+,1,2) yields 3.
    const Text first = argument(items, 1);
    const int status = evaluateText(first, again);
    --g_evalNesting;
    out = again;
    return status == 0 ? kDone : kFailed;
  }
  if (name == u"FIX") {
    double v = 0;
    // Only a value within the integer range is truncated; NaN and larger values are refused.
    if (n != 1 || !realArgument(items, 1, v) || !(v > -2147483649.0 && v < 2147483648.0)) return bad();
    // Truncation is toward zero: -2.7 gives -2, and 2147483647.9 still gives 2147483647.
    return done(decimal(static_cast<long long>(std::trunc(v))));
  }
  if (name == u"IF") {
    int test = 0;
    if ((n != 2 && n != 3) || !integerArgument(items, 1, test)) return bad();
    // Only the chosen branch is evaluated, so an error in the other one does not show.
    if (test != 0) return done(argument(items, 2));
    return done(n == 3 ? argument(items, 3) : Text());
  }
  if (name == u"INDEX") {
    int index = 0;
    if (n != 2 || !integerArgument(items, 1, index) || index < 0) return bad();
    const Text list = argument(items, 2);
    std::size_t from = 0;
    for (int k = 0; k < index; ++k) {
      // Skips one comma for each step of the zero-based index: for 1 in "a,b,c" from becomes 2 and
      // the field is b. The list needs quotes in the macro to arrive as one argument; an index
      // past its end gives empty text.
      from = list.find(u',', from);
      if (from == npos) return done(Text());
      ++from;
    }
    const std::size_t to = list.find(u',', from);
    return done(list.substr(from, to == npos ? npos : to - from));
  }
  if (name == u"NTH") {
    int index = 0;
    // Index 0 is items[2], after the name and the index itself, so $(nth,1,a,b,c) gives b. Unlike
    // INDEX, an index past the end is an error.
    if (n < 2 || n > 10 || !integerArgument(items, 1, index) || index < 0 ||
        static_cast<std::size_t>(index) + 2 >= items.size())
      return bad();
    return done(argument(items, static_cast<std::size_t>(index) + 2));
  }
  if (name == u"OR") return bits(0, [](int a, int b) { return a | b; });
  if (name == u"STRFILL") {
    int count = 0;
    if (n != 2 || !integerArgument(items, 2, count)) return bad();
    const Text piece = argument(items, 1);
    Text filled;
    for (int k = 0; k < count; ++k) {
      // Tested before the append, so the text never grows past the limit; a count of zero or less
      // gives empty text.
      if (filled.size() + piece.size() > kMostCopied) return overflow();
      filled += piece;
    }
    return done(filled);
  }
  if (name == u"STRLEN") {
    if (n != 1) return bad();
    return done(decimal(static_cast<long long>(argument(items, 1).size())));
  }
  if (name == u"SUBSTR") {
    // The default length exceeds what an evaluated argument can hold, so without a third argument
    // the rest of the text is taken.
    int start = 0, length = 257;
    if ((n != 2 && n != 3) || !integerArgument(items, 2, start) || (n == 3 && !integerArgument(items, 3, length)))
      return bad();
    const Text text = argument(items, 1);
    // The start counts from 1: $(substr,abcdef,3,2) gives cd. This test also keeps substr from
    // throwing on a start beyond the end.
    if (start <= 0 || static_cast<std::size_t>(start) > text.size() || length <= 0) return done(Text());
    return done(text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(length)));
  }
  if (name == u"UPPER") {
    if (n != 1) return bad();
    return done(upper(argument(items, 1)));
  }
  if (name == u"XOR") return bits(0, [](int a, int b) { return a ^ b; });
  if (name == u"EDTIME") {
    double julian = 0;
    if (n != 2 || !realArgument(items, 1, julian)) return bad();
    return done(editTime(julian, argument(items, 2)));
  }
  if (name == u"GETENV") {
    if (n != 1) return bad();
    const Text key = upper(trimSet(argument(items, 1), u" \"'"));
    OdString value;
    // A name that is refused or not set gives empty text and evaluation goes on, whereas GETVAR
    // treats an unknown variable as an error.
    if (!m_service || !m_service->getEnvironment(toOd(key), value)) return done(Text());
    if (static_cast<std::size_t>(value.getLength()) > kMostCopied) return overflow();
    return done(toText(value));
  }
  if (name == u"TIME") {
    if (n != 0) return bad();
    return done(decimal(static_cast<long long>(std::time(nullptr))));
  }
  if (name == u"GETVAR") {
    if (n != 1) return bad();
    const Text key = upper(trimSet(argument(items, 1), u" \"'"));
    OdString value;
    if (!m_service || !m_service->getVariable(toOd(key), value)) return bad();
    if (static_cast<std::size_t>(value.getLength()) >= kMostResult) return overflow();
    return done(toText(value));
  }
  if (name == u"ANGTOS" || name == u"RTOS") {
    const bool angle = name == u"ANGTOS";
    double v = 0;
    if (n < 1 || n > 4 || !realArgument(items, 1, v)) return bad();
    // These defaults hold when there is no service, and also when the service has no database,
    // since it then writes nothing. Arguments given in the call override the settings in turn.
    int aunits = 0, auprec = 0, lunits = 2, luprec = 4, dimzin = 0, unitmode = 0;
    if (m_service) m_service->getUnitsSettings(&aunits, &auprec, &lunits, &luprec, &dimzin, &unitmode);
    int mode = angle ? aunits : lunits, precision = angle ? auprec : luprec, zeros = dimzin;
    if ((n >= 2 && !integerArgument(items, 2, mode)) || (n >= 3 && !integerArgument(items, 3, precision)) ||
        (n >= 4 && !integerArgument(items, 4, zeros)))
      return bad();
    if (precision < 0 || precision > 16) return bad();
    OdString text;
    try {
      if (angle)
        formatAngleText(text, v, mode, precision, static_cast<OdUInt32>(zeros), static_cast<OdUInt32>(unitmode), u'.');
      else
        formatDistanceText(text, v, mode, precision, static_cast<OdUInt32>(zeros), static_cast<OdUInt32>(unitmode),
                           u'.');
    } catch (const OdError&) {
      return bad();
    }
    return done(toText(text));
  }
  out = u" $(" + name + u")?? ";
  return kFailed;
}

}  // namespace

// The service may be null: GETVAR then fails, GETENV gives empty text and the unit defaults apply.
// The result is written whatever the status, so it can contain error marks.
int evaluateDieselText(const OdString& text, OdString& result, OdDieselService* service) {
  Evaluator evaluator(service);
  Text out;
  const int status = evaluator.evaluateText(toText(text), out);
  result = toOd(out);
  return status;
}

int evaluateDieselForDatabase(const OdString& text, OdString& result, OdDbDatabase* database) {
  // Lives only for this call; the evaluator keeps a bare pointer to it.
  OdDbDieselServiceImpl service(database);
  return evaluateDieselText(text, result, &service);
}

bool OdDbDieselServiceImpl::getVariable(const OdString& name, OdString& value) {
  if (!m_database) return false;
  OdResBufPtr buffer;
  try {
    buffer = m_database->sysVarByName(name);
  } catch (const OdError& e) {
    // eInvalidInput is taken as an unknown variable; any other error leaves the evaluation as an
    // exception.
    if (e.code() == eInvalidInput) return false;
    throw;
  }
  if (buffer.isNull()) return false;
  const int kind = dxfGroupCodeValueType(buffer->typeCode());
  switch (kind) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName: value = buffer->stringValue(); return true;
    case OdDxfCode::kBool: value = OdString(buffer->boolValue() ? OD_T("1") : OD_T("0")); return true;
    case OdDxfCode::kInteger8: value = toOd(decimal(buffer->int8Value())); return true;
    case OdDxfCode::kInteger16: value = toOd(decimal(buffer->int16Value())); return true;
    case OdDxfCode::kInteger32: value = toOd(decimal(buffer->int32Value())); return true;
    case OdDxfCode::kInteger64: value = toOd(decimal(buffer->int64Value())); return true;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: value = toOd(realText(buffer->doubleValue())); return true;
    case OdDxfCode::kPoint: {
      const OdGePoint3d& p = buffer->pointValue();
      // A point becomes one comma-separated text such as 1,2.5,0, from which INDEX can pick a
      // coordinate.
      value = toOd(realText(p.x) + u"," + realText(p.y) + u"," + realText(p.z));
      return true;
    }
    default:
      // These type codes are told apart by their exact number and must each be read through the
      // accessor of their own value type. Any other code gives false, which GETVAR reports as an
      // argument error.
      if (buffer->typeCode() == 5005) {
        value = buffer->stringValue();
        return true;
      }
      if (buffer->typeCode() == 5001 || buffer->typeCode() == 5004) {
        value = toOd(realText(buffer->doubleValue()));
        return true;
      }
      if (buffer->typeCode() == 5003) {
        value = toOd(decimal(buffer->int16Value()));
        return true;
      }
      if (buffer->typeCode() == 5010) {
        value = toOd(decimal(buffer->int32Value()));
        return true;
      }
      return false;
  }
}

void OdDbDieselServiceImpl::getUnitsSettings(int* angularUnits, int* angularPrecision, int* linearUnits,
                                             int* linearPrecision, int* zeroSuppression, int* unitMode) {
  // Leaves the caller's values alone, which keeps the defaults set for ANGTOS and RTOS.
  if (!m_database) return;
  if (angularUnits) *angularUnits = m_database->getAUNITS();
  if (angularPrecision) *angularPrecision = m_database->getAUPREC();
  if (linearUnits) *linearUnits = m_database->getLUNITS();
  if (linearPrecision) *linearPrecision = m_database->getLUPREC();
  // Only the low byte is passed on, so 264 becomes 8.
  if (zeroSuppression) *zeroSuppression = m_database->getDIMZIN() & 0xff;
  if (unitMode) *unitMode = m_database->getUNITMODE();
}

bool OdDbDieselServiceImpl::getEnvironment(const OdString& name, OdString& value) {
  value.clearText();
  {
    std::lock_guard<std::mutex> guard(allowListLock());
    bool allowed = false;
    for (const OdString& entry : allowList())
      if (entry.compareIgnoringCase(name) == 0) allowed = true;
    // With an empty list every name is refused. The lock is released before the environment is
    // read.
    if (!allowed) return false;
  }
  const char* found = std::getenv(name.ansiChars());
  if (!found) return false;
  value = OdString(found);
  return true;
}

void OdDbDieselServiceImpl::setEnvironmentAllowList(const std::vector<OdString>& names) {
  std::lock_guard<std::mutex> guard(allowListLock());
  // Replaces the whole list for the process rather than adding to it.
  allowList() = names;
}
