/*
 * Turns a printf-style format and its arguments into text appended to a string, with one template
 * serving both char and char16_t formats. The scanner copies plain text, parses a directive into a
 * record of flags, width, precision and size, and calls the routine for its conversion letter.
 * That routine pulls its value from an argument source, builds a body and perhaps a sign or radix
 * prefix, and leaves the padding to one shared step. Arguments are consumed in order: a starred
 * width, a starred precision, then the value. The first status other than kOk ends the run.
 */
#include "platform/Format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Where the arguments come from: a checked list, or a va_list read as the format says.
class ArgSource {
 public:
  virtual ~ArgSource() = default;
  virtual FormatStatus takeInt(int& value) = 0;  // "*" widths and precisions
  virtual FormatStatus takeInteger(int bits, std::uint64_t& raw) = 0;  // integer conversions and chars
  virtual FormatStatus takeDouble(bool longDouble, double& value) = 0;
  virtual FormatStatus takeNarrow(const char*& text) = 0;
  virtual FormatStatus takeWide(const char16_t*& text) = 0;
  virtual FormatStatus takePointer(const void*& pointer) = 0;
};

// Hands out the array's elements in turn and checks each one's kind, so a mismatch is reported
// instead of misread. Arguments left over when the format ends are ignored.
class ListSource final : public ArgSource {
 public:
  ListSource(const FormatArg* args, std::size_t count) : m_args(args), m_count(count) {}

  FormatStatus takeInt(int& value) override {
    const FormatArg* arg = nullptr;
    if (FormatStatus s = next(arg); s != FormatStatus::kOk) return s;
    if (!isInteger(*arg)) return FormatStatus::kWrongArgument;
    // An unsigned value is capped at INT64_MAX before the cast, so a huge one cannot turn negative
    // and pass for a left-aligned width; the range check below then refuses it.
    const std::int64_t v = arg->kind() == FormatArg::Kind::kSigned
                               ? arg->asSigned()
                               : static_cast<std::int64_t>(std::min<std::uint64_t>(arg->asUnsigned(), INT64_MAX));
    if (v > kFormatMaxField || v < -kFormatMaxField) return FormatStatus::kBadFormat;
    value = static_cast<int>(v);
    return FormatStatus::kOk;
  }
  // The size is ignored here: the argument was already widened to 64 bits when it was stored, and
  // integer() masks it down, so 300 under "%hhu" prints 44.
  FormatStatus takeInteger(int, std::uint64_t& raw) override {
    const FormatArg* arg = nullptr;
    if (FormatStatus s = next(arg); s != FormatStatus::kOk) return s;
    if (!isInteger(*arg)) return FormatStatus::kWrongArgument;
    raw = arg->asUnsigned();
    return FormatStatus::kOk;
  }
  FormatStatus takeDouble(bool, double& value) override {
    const FormatArg* arg = nullptr;
    if (FormatStatus s = next(arg); s != FormatStatus::kOk) return s;
    if (arg->kind() != FormatArg::Kind::kDouble) return FormatStatus::kWrongArgument;
    value = arg->asDouble();
    return FormatStatus::kOk;
  }
  FormatStatus takeNarrow(const char*& text) override {
    const FormatArg* arg = nullptr;
    if (FormatStatus s = next(arg); s != FormatStatus::kOk) return s;
    if (arg->kind() == FormatArg::Kind::kNarrowText) {
      text = arg->asNarrow();
    } else if (isNullPointer(*arg)) {
      text = nullptr;
    } else {
      return FormatStatus::kWrongArgument;
    }
    return FormatStatus::kOk;
  }
  FormatStatus takeWide(const char16_t*& text) override {
    const FormatArg* arg = nullptr;
    if (FormatStatus s = next(arg); s != FormatStatus::kOk) return s;
    if (arg->kind() == FormatArg::Kind::kWideText) {
      text = arg->asWide();
    } else if (isNullPointer(*arg)) {
      text = nullptr;
    } else {
      return FormatStatus::kWrongArgument;
    }
    return FormatStatus::kOk;
  }
  FormatStatus takePointer(const void*& pointer) override {
    const FormatArg* arg = nullptr;
    if (FormatStatus s = next(arg); s != FormatStatus::kOk) return s;
    switch (arg->kind()) {
      case FormatArg::Kind::kPointer: pointer = arg->asPointer(); break;
      case FormatArg::Kind::kNarrowText: pointer = arg->asNarrow(); break;
      case FormatArg::Kind::kWideText: pointer = arg->asWide(); break;
      default: return FormatStatus::kWrongArgument;
    }
    return FormatStatus::kOk;
  }

 private:
  static bool isInteger(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::kSigned || arg.kind() == FormatArg::Kind::kUnsigned;
  }
  // A literal nullptr is stored as kPointer, not as text. The text conversions let it through to
  // print as "(null)", while a non-null pointer of that kind is refused.
  static bool isNullPointer(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::kPointer && arg.asPointer() == nullptr;
  }
  FormatStatus next(const FormatArg*& arg) {
    if (m_next >= m_count || !m_args) return FormatStatus::kMissingArgument;
    arg = &m_args[m_next++];
    return FormatStatus::kOk;
  }

  const FormatArg* m_args;
  std::size_t m_count;
  std::size_t m_next = 0;
};

// Trusts the caller: each argument is read with the type its conversion names.
class VaListSource final : public ArgSource {
 public:
  // Works on a copy, so the caller's list does not advance with the reads here; the copy needs its
  // own va_end, which the destructor gives.
  explicit VaListSource(va_list args) { va_copy(m_args, args); }
  ~VaListSource() override { va_end(m_args); }

  FormatStatus takeInt(int& value) override {
    value = va_arg(m_args, int);
    if (value > kFormatMaxField || value < -kFormatMaxField) return FormatStatus::kBadFormat;
    return FormatStatus::kOk;
  }
  FormatStatus takeInteger(int bits, std::uint64_t& raw) override {
    // The type given to va_arg must match what was passed. Values narrower than int arrive
    // promoted to int, so 8, 16 and 32 bits share one read; integer() later masks off the bits
    // added by sign extension.
    if (bits == 64) {
      raw = va_arg(m_args, unsigned long long);
    } else {
      raw = static_cast<std::uint64_t>(static_cast<std::int64_t>(va_arg(m_args, int)));
    }
    return FormatStatus::kOk;
  }
  FormatStatus takeDouble(bool longDouble, double& value) override {
    value = longDouble ? static_cast<double>(va_arg(m_args, long double)) : va_arg(m_args, double);
    return FormatStatus::kOk;
  }
  FormatStatus takeNarrow(const char*& text) override {
    text = va_arg(m_args, const char*);
    return FormatStatus::kOk;
  }
  FormatStatus takeWide(const char16_t*& text) override {
    text = va_arg(m_args, const char16_t*);
    return FormatStatus::kOk;
  }
  FormatStatus takePointer(const void*& pointer) override {
    pointer = va_arg(m_args, const void*);
    return FormatStatus::kOk;
  }

 private:
  va_list m_args;
};

void latin1ToWide(const char* text, std::size_t length, std::u16string& out) {
  out.clear();
  // The cast through unsigned char keeps a byte such as 0xE9 at U+00E9; a signed char would extend
  // to 0xFFE9.
  for (std::size_t i = 0; i < length; ++i) out.push_back(static_cast<unsigned char>(text[i]));
}

void wideToLatin1(const char16_t* text, std::size_t length, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < length; ++i) out.push_back(text[i] <= 0xFF ? static_cast<char>(text[i]) : '?');
}

// The limit is tested before the unit is read, so with a precision of 3 a text of three units
// needs no terminator. A negative precision means no limit.
template <class C>
std::size_t boundedLength(const C* text, int precision) {
  std::size_t n = 0;
  const std::size_t limit = precision < 0 ? SIZE_MAX : static_cast<std::size_t>(precision);
  while (n < limit && text[n]) ++n;
  return n;
}

struct FieldSpec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  int width = 0;
  // Negative means not given, which differs from 0: floating conversions then use their default,
  // and the zero flag keeps its effect on integers.
  int precision = -1;
  // Size prefix.
  int intBits = 32;
  bool longDouble = false;
  enum class Width { kDefault, kNarrow, kWide } textWidth = Width::kDefault;
};

template <class CharT>
class Formatter {
 public:
  using String = std::basic_string<CharT>;
  static constexpr bool kWideFormat = sizeof(CharT) == 2;

  Formatter(String& out, ArgSource& args, const FormatTextConverters& converters)
      : m_out(out), m_args(args), m_converters(converters) {}

  FormatStatus run(const CharT* format) {
    const CharT* p = format;
    while (*p) {
      if (*p != CharT('%')) {
        m_out.push_back(*p++);
        continue;
      }
      const CharT* start = p++;
      // Only a second "%" right after the first is a literal percent; "%5%" goes through parsing
      // and is copied as it stands.
      if (*p == CharT('%')) {
        m_out.push_back(*p++);
        continue;
      }
      FieldSpec field;
      if (FormatStatus s = parse(p, field); s != FormatStatus::kOk) return s;
      if (!*p) break;  // a directive cut short by the end of the format writes nothing
      const CharT conversion = *p++;
      FormatStatus s = convert(conversion, field, start, p);
      if (s != FormatStatus::kOk) return s;
    }
    return FormatStatus::kOk;
  }

 private:
  static bool isDigit(CharT c) { return c >= CharT('0') && c <= CharT('9'); }

  // Reads zero or more digits; with none the value is 0, so "%.f" means precision 0. The limit is
  // tested after each digit, so v never nears overflow however long the digits run.
  FormatStatus readNumber(const CharT*& p, int& value) {
    std::int64_t v = 0;
    while (isDigit(*p)) {
      v = v * 10 + (*p++ - CharT('0'));
      if (v > kFormatMaxField) return FormatStatus::kBadFormat;
    }
    value = static_cast<int>(v);
    return FormatStatus::kOk;
  }

  FormatStatus parse(const CharT*& p, FieldSpec& field) {
    for (;; ++p) {
      if (*p == CharT('-'))
        field.left = true;
      else if (*p == CharT('+'))
        field.plus = true;
      else if (*p == CharT(' '))
        field.space = true;
      else if (*p == CharT('#'))
        field.alternate = true;
      else if (*p == CharT('0'))
        field.zero = true;
      else
        break;
    }
    if (*p == CharT('*')) {
      ++p;
      if (FormatStatus s = m_args.takeInt(field.width); s != FormatStatus::kOk) return s;
      // A negative starred width means left alignment: -8 acts as "%-8". The range check in
      // takeInt keeps the negation from overflowing.
      if (field.width < 0) {
        field.left = true;
        field.width = -field.width;
      }
    } else if (FormatStatus s = readNumber(p, field.width); s != FormatStatus::kOk) {
      return s;
    }
    if (*p == CharT('.')) {
      ++p;
      if (*p == CharT('*')) {
        ++p;
        if (FormatStatus s = m_args.takeInt(field.precision); s != FormatStatus::kOk) return s;
        if (field.precision < 0) field.precision = -1;
      } else if (FormatStatus s = readNumber(p, field.precision); s != FormatStatus::kOk) {
        return s;
      }
    }
    // Takes prefixes until some other character, which is then the conversion letter. Where
    // several set the same field, the last one wins. One prefix can set both integer size and text
    // width, since the letter that decides which of them matters is not yet read.
    for (;;) {
      const CharT c = *p;
      if (c == CharT('h')) {
        ++p;
        if (*p == CharT('h')) {
          ++p;
          field.intBits = 8;
        } else {
          field.intBits = 16;
        }
        field.textWidth = FieldSpec::Width::kNarrow;
      } else if (c == CharT('l')) {
        ++p;
        if (*p == CharT('l')) {
          ++p;
          field.intBits = 64;
        } else {
          field.intBits = 32;  // long is 32 bits in this conversion set
          field.textWidth = FieldSpec::Width::kWide;
        }
      } else if (c == CharT('w')) {
        ++p;
        field.textWidth = FieldSpec::Width::kWide;
      } else if (c == CharT('I')) {
        if (p[1] == CharT('6') && p[2] == CharT('4')) {
          p += 3;
          field.intBits = 64;
        } else if (p[1] == CharT('3') && p[2] == CharT('2')) {
          p += 3;
          field.intBits = 32;
        } else {
          ++p;
          field.intBits = 64;  // pointer-sized
        }
      } else if (c == CharT('j') || c == CharT('z') || c == CharT('t')) {
        ++p;
        field.intBits = 64;
      } else if (c == CharT('L')) {
        ++p;
        field.longDouble = true;
      } else if (c == CharT('F') || c == CharT('N')) {
        ++p;
      } else {
        break;
      }
    }
    return FormatStatus::kOk;
  }

  // Appends prefix and body within the field width.
  void emitField(const std::string& prefix, const String& body, const FieldSpec& field, bool zeroPad) {
    const std::size_t used = prefix.size() + body.size();
    // Spaces go before the prefix but zeros between prefix and body: -42 under "%6d" becomes "
    // -42" and under "%06d" "-00042". Left alignment overrides zero padding, and a field longer
    // than its width is not cut.
    const std::size_t pad = static_cast<std::size_t>(field.width) > used ? field.width - used : 0;
    if (!field.left && !zeroPad) m_out.append(pad, CharT(' '));
    for (char c : prefix) m_out.push_back(static_cast<unsigned char>(c));
    if (!field.left && zeroPad) m_out.append(pad, CharT('0'));
    m_out.append(body);
    if (field.left) m_out.append(pad, CharT(' '));
  }

  static String widen(const std::string& ascii) {
    String s;
    s.reserve(ascii.size());
    for (char c : ascii) s.push_back(static_cast<unsigned char>(c));
    return s;
  }

  // Text in the format's own width, or converted from the other width.
  FormatStatus text(const FieldSpec& field, bool wideArgument) {
    static const char kNull[] = "(null)";
    String body;
    if (wideArgument) {
      const char16_t* t = nullptr;
      if (FormatStatus s = m_args.takeWide(t); s != FormatStatus::kOk) return s;
      if (!t) {
        body = widen(kNull);
      } else if constexpr (kWideFormat) {
        body.assign(t, boundedLength(t, field.precision));
      } else {
        std::string converted;
        // Measured without the precision, which counts units of the output and is applied after
        // the conversion; this text must therefore end in a null.
        const std::size_t n = boundedLength(t, -1);
        (m_converters.wideToNarrow ? m_converters.wideToNarrow : wideToLatin1)(t, n, converted);
        body = converted;
      }
    } else {
      const char* t = nullptr;
      if (FormatStatus s = m_args.takeNarrow(t); s != FormatStatus::kOk) return s;
      if (!t) {
        body = widen(kNull);
      } else if constexpr (kWideFormat) {
        std::u16string converted;
        const std::size_t n = boundedLength(t, -1);
        (m_converters.narrowToWide ? m_converters.narrowToWide : latin1ToWide)(t, n, converted);
        body = converted;
      } else {
        body.assign(t, boundedLength(t, field.precision));
      }
    }
    // Cuts converted text, whose length may differ from the source, and also the text written for
    // null: a null under "%.3s" prints "(nu".
    if (field.precision >= 0 && body.size() > static_cast<std::size_t>(field.precision)) {
      body.resize(static_cast<std::size_t>(field.precision));
    }
    emitField({}, body, field, false);
    return FormatStatus::kOk;
  }

  FormatStatus character(const FieldSpec& field, bool wideArgument) {
    std::uint64_t raw = 0;
    // A character argument travels as an int and is then cut to one unit. A zero character is a
    // unit like any other here, not the end of a text.
    if (FormatStatus s = m_args.takeInteger(32, raw); s != FormatStatus::kOk) return s;
    String body;
    if (wideArgument) {
      const char16_t c = static_cast<char16_t>(raw);
      if constexpr (kWideFormat) {
        body.push_back(c);
      } else {
        std::string converted;
        (m_converters.wideToNarrow ? m_converters.wideToNarrow : wideToLatin1)(&c, 1, converted);
        body = converted;
      }
    } else {
      const char c = static_cast<char>(raw);
      if constexpr (kWideFormat) {
        std::u16string converted;
        (m_converters.narrowToWide ? m_converters.narrowToWide : latin1ToWide)(&c, 1, converted);
        body = converted;
      } else {
        body.push_back(c);
      }
    }
    emitField({}, body, field, false);
    return FormatStatus::kOk;
  }

  FormatStatus integer(const FieldSpec& field, char conversion) {
    std::uint64_t raw = 0;
    if (FormatStatus s = m_args.takeInteger(field.intBits, raw); s != FormatStatus::kOk) return s;
    const bool isSigned = conversion == 'd' || conversion == 'i';
    const int bits = field.intBits;
    // The 64-bit mask is a case of its own because shifting a 64-bit value by 64 is undefined.
    const std::uint64_t mask = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
    std::uint64_t magnitude = raw & mask;
    bool negative = false;
    // Splits the value into sign and magnitude by two's complement. For 8 bits, 0xFF has its top
    // bit set; inverting gives 0 and adding 1 gives 1, so it prints as -1. The lowest value, 0x80,
    // gives 128, which fits because the arithmetic is unsigned and wider.
    if (isSigned && bits < 64 && (magnitude >> (bits - 1)) != 0) {
      negative = true;
      magnitude = ((~magnitude) & mask) + 1;
    } else if (isSigned && bits == 64 && static_cast<std::int64_t>(magnitude) < 0) {
      negative = true;
      magnitude = ~magnitude + 1;
    }
    const int base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    char digits[72];
    std::string body;
    // Zero with an explicit precision of 0 yields no digits at all, so "%.0d" of 0 writes only
    // sign and padding.
    if (!(magnitude == 0 && field.precision == 0)) {
      auto r = std::to_chars(digits, digits + sizeof digits, magnitude, base);
      body.assign(digits, r.ptr);
      if (conversion == 'X') {
        for (char& c : body) {
          if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        }
      }
    }
    // A precision is a least count of digits: 42 under "%.5d" becomes 00042. The sign is not
    // counted, as it is held in the prefix.
    if (field.precision > 0 && body.size() < static_cast<std::size_t>(field.precision)) {
      body.insert(0, static_cast<std::size_t>(field.precision) - body.size(), '0');
    }
    std::string prefix;
    if (isSigned) {
      if (negative)
        prefix = "-";
      else if (field.plus)
        prefix = "+";
      else if (field.space)
        prefix = " ";
    } else if (field.alternate) {
      // For octal the mark is a leading digit, added only when none is there: 8 becomes 010, while
      // "%#.4o" of 8 is already 0010. With an empty body it restores the single 0.
      if (base == 8 && (body.empty() || body[0] != '0')) body.insert(body.begin(), '0');
      if (base == 16 && magnitude != 0) prefix = std::string(conversion == 'X' ? "0X" : "0x");
    }
    // An explicit precision turns off zero padding: 42 under "%06.3d" is padded with spaces to "
    // 042".
    emitField(prefix, widen(body), field, field.zero && field.precision < 0);
    return FormatStatus::kOk;
  }

  FormatStatus pointer(const FieldSpec& field) {
    const void* p = nullptr;
    if (FormatStatus s = m_args.takePointer(p); s != FormatStatus::kOk) return s;
    char digits[32];
    auto r = std::to_chars(digits, digits + sizeof digits, reinterpret_cast<std::uintptr_t>(p), 16);
    // Pads to the full width of an address, two digits per byte, so a 64-bit null prints as
    // sixteen zeros.
    std::string body(2 * sizeof(void*) - static_cast<std::size_t>(r.ptr - digits), '0');
    body.append(digits, r.ptr);
    for (char& c : body) {
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    emitField({}, widen(body), field, false);
    return FormatStatus::kOk;
  }

  // At least three exponent digits, as this conversion set writes them.
  static void widenExponent(std::string& s, char marker) {
    const std::size_t e = s.find(marker);
    if (e == std::string::npos || e + 2 > s.size()) return;
    // Counts the digits after the marker and its sign: "1.5e+03" has two, so one zero goes in at e
    // + 2, giving "1.5e+003". Exponents of three digits stay.
    const std::size_t digits = s.size() - (e + 2);
    if (digits < 3) s.insert(e + 2, 3 - digits, '0');
  }

  static std::string chars(double v, std::chars_format format, int precision) {
    // A double in fixed notation has at most 309 digits before the point, so 400 beyond the
    // precision leaves room for those, the point and an exponent. The conversion does not run out
    // of buffer, which is why its error code is not looked at.
    std::vector<char> buffer(static_cast<std::size_t>(precision) + 400);
    auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, format, precision);
    return std::string(buffer.data(), r.ptr);
  }

  static void stripZeros(std::string& s) {
    const std::size_t point = s.find('.');
    if (point == std::string::npos) return;
    std::size_t end = s.find_first_of("eE", point);
    if (end == std::string::npos) end = s.size();
    std::size_t last = end;
    while (last > point + 1 && s[last - 1] == '0') --last;
    // Drops the point too when no fraction is left: "2.000" becomes "2". Zeros of an exponent are
    // beyond end and stay, so "1.500e+010" becomes "1.5e+010".
    if (last == point + 1) last = point;
    s.erase(last, end - last);
  }

  FormatStatus floating(const FieldSpec& field, char conversion) {
    double v = 0;
    if (FormatStatus s = m_args.takeDouble(field.longDouble, v); s != FormatStatus::kOk) return s;
    const bool upper = conversion == 'E' || conversion == 'G' || conversion == 'F' || conversion == 'A';
    const char lower = static_cast<char>(conversion | 0x20);
    std::string prefix;
    // signbit also catches negative zero, which "%f" prints as "-0.000000"; a test for v < 0 would
    // miss it. A NaN gets no minus.
    if (std::signbit(v) && !std::isnan(v))
      prefix = "-";
    else if (field.plus)
      prefix = "+";
    else if (field.space)
      prefix = " ";
    const double a = std::fabs(v);
    std::string body;
    bool finite = std::isfinite(a);
    if (!finite) {
      body = std::isnan(a) ? "nan" : "inf";
    } else if (lower == 'f') {
      body = chars(a, std::chars_format::fixed, field.precision < 0 ? 6 : field.precision);
      if (field.alternate && body.find('.') == std::string::npos) body += '.';
    } else if (lower == 'e') {
      body = chars(a, std::chars_format::scientific, field.precision < 0 ? 6 : field.precision);
      if (field.alternate && body.find('.') == std::string::npos) body.insert(body.begin() + 1, '.');
      widenExponent(body, 'e');
    } else if (lower == 'g') {
      int p = field.precision < 0 ? 6 : field.precision;
      if (p == 0) p = 1;
      // The exponent is taken from the value already rounded to p digits. With p = 6, 999999.7
      // rounds to 1.00000e+06, so x is 6 and the scientific form is used; the unrounded exponent 5
      // would pick the fixed form and show seven digits.
      const std::string probe = chars(a, std::chars_format::scientific, p - 1);
      const int x = std::atoi(probe.c_str() + probe.find('e') + 1);
      if (p > x && x >= -4) {
        // p - 1 - x decimals keep p significant digits in all: 1234.5 has x = 3, so two decimals
        // give 1234.50, and stripZeros leaves 1234.5.
        body = chars(a, std::chars_format::fixed, p - 1 - x);
        if (field.alternate && body.find('.') == std::string::npos) body += '.';
      } else {
        body = probe;
        if (field.alternate && body.find('.') == std::string::npos) body.insert(body.begin() + 1, '.');
        widenExponent(body, 'e');
      }
      if (!field.alternate) stripZeros(body);
    } else {  // 'a'
      // By default 13 hexadecimal digits, enough for the 52 fraction bits of a double. to_chars
      // writes no 0x, so it goes into the prefix, where zero padding falls after it.
      body = chars(a, std::chars_format::hex, field.precision < 0 ? 13 : field.precision);
      if (field.alternate && body.find('.') == std::string::npos) body.insert(body.begin() + 1, '.');
      prefix += "0x";
    }
    if (upper) {
      for (char& c : body) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      for (char& c : prefix) {
        if (c == 'x') c = 'X';
      }
    }
    // Infinity and NaN are padded with spaces even under the zero flag.
    emitField(prefix, widen(body), field, field.zero && finite);
    return FormatStatus::kOk;
  }

  FormatStatus convert(CharT conversion, const FieldSpec& field, const CharT* start, const CharT* end) {
    // The conversion letter in the format's own width is s/c; the capital form is the other width.
    const bool ownWidthLetter = conversion == CharT('s') || conversion == CharT('c');
    // With no size prefix the default is a comparison: in a wide format "%s" gives true == true,
    // so wide, and "%S" false == true, so narrow; in a narrow format both turn round.
    bool wideArgument;
    if (field.textWidth == FieldSpec::Width::kWide)
      wideArgument = true;
    else if (field.textWidth == FieldSpec::Width::kNarrow)
      wideArgument = false;
    else
      wideArgument = ownWidthLetter == kWideFormat;
    switch (conversion) {
      case CharT('s'):
      case CharT('S'): return text(field, wideArgument);
      case CharT('c'):
      case CharT('C'): return character(field, wideArgument);
      case CharT('d'):
      case CharT('i'):
      case CharT('o'):
      case CharT('u'):
      case CharT('x'):
      case CharT('X'): return integer(field, static_cast<char>(conversion));
      case CharT('e'):
      case CharT('E'):
      case CharT('f'):
      case CharT('F'):
      case CharT('g'):
      case CharT('G'):
      case CharT('a'):
      case CharT('A'): return floating(field, static_cast<char>(conversion));
      case CharT('p'): return pointer(field);
      case CharT('n'): return FormatStatus::kRefusedConversion;
      default:
        // Not a conversion of this set: the directive is written as it stands.
        m_out.append(start, end);
        return FormatStatus::kOk;
    }
  }

  String& m_out;
  ArgSource& m_args;
  // Held by reference, as are the other two: a Formatter must not outlive the call that makes it,
  // where a default converters argument is only a temporary.
  const FormatTextConverters& m_converters;
};

}  // namespace

FormatStatus formatWide(std::u16string& out, const char16_t* format, const FormatArg* args, std::size_t argCount,
                        const FormatTextConverters& converters) {
  ListSource source(args, argCount);
  // A null format counts as an empty one: nothing is appended and the status is kOk.
  return Formatter<char16_t>(out, source, converters).run(format ? format : u"");
}

FormatStatus formatNarrow(std::string& out, const char* format, const FormatArg* args, std::size_t argCount,
                          const FormatTextConverters& converters) {
  ListSource source(args, argCount);
  return Formatter<char>(out, source, converters).run(format ? format : "");
}

FormatStatus formatWideV(std::u16string& out, const char16_t* format, va_list args,
                         const FormatTextConverters& converters) {
  VaListSource source(args);
  // The caller still owns args and must end it; the reads go through the copy in source.
  return Formatter<char16_t>(out, source, converters).run(format ? format : u"");
}

FormatStatus formatNarrowV(std::string& out, const char* format, va_list args, const FormatTextConverters& converters) {
  VaListSource source(args);
  return Formatter<char>(out, source, converters).run(format ? format : "");
}
