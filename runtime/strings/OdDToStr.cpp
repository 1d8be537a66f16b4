#include "runtime/strings/OdDToStr.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/memory/OdAlloc.h"

// std::to_chars and std::from_chars are the digit engines: both are exact (correctly rounded, exact
// halves to even) and ignore the C locale. The code here adds the digit modes and the layouts.

namespace {

// The exact decimal value of any double has at most this many significant digits.
constexpr int kMaxSignificant = 767;
// Places after the point beyond which every double's fixed form has only zeros.
constexpr int kMaxPlaces = 1100;
// Digits of the largest double before the point.
constexpr int kMaxIntegerDigits = 309;
// Requests beyond these give the same digits; the bounds keep the arithmetic in range.
constexpr int kMaxRequest = 1000000;
// Formatter precisions above this are taken as this, so that a length always fits an int.
constexpr int kMaxPrecision = 100000;

// Digits of one result, at most kMaxSignificant + a carry digit.
struct Digits {
  char text[kMaxIntegerDigits + kMaxPlaces + 8];
  int n = 0;
  int position = 0;  // the value is 0.text x 10^position

  void stripTrailingZeros() {
    while (n > 0 && text[n - 1] == '0') --n;
  }
};

// Reads to_chars output in scientific form: "d[.ddd]e(+|-)xx".
void readScientific(const char* first, const char* last, Digits& d) {
  d.n = 0;
  const char* p = first;
  for (; p < last && *p != 'e'; ++p)
    if (*p != '.') d.text[d.n++] = *p;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, exponent);
  d.position = exponent + 1;
  d.stripTrailingZeros();
}

// Reads to_chars output in fixed form: "iii[.fff]" (no sign).
void readFixed(const char* first, const char* last, Digits& d) {
  d.n = 0;
  const char* point = static_cast<const char*>(std::memchr(first, '.', static_cast<std::size_t>(last - first)));
  if (!point) point = last;
  bool leading = true;
  int leadingFractionZeros = 0;
  for (const char* p = first; p < last; ++p) {
    if (p == point) continue;
    if (leading && *p == '0') {
      if (p > point) ++leadingFractionZeros;
      continue;
    }
    leading = false;
    d.text[d.n++] = *p;
  }
  const bool integerPart = !(point - first == 1 && first[0] == '0');
  d.position = integerPart ? static_cast<int>(point - first) : -leadingFractionZeros;
  d.stripTrailingZeros();
}

void shortest(double v, Digits& d) {
  char tmp[40];
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::scientific);
  readScientific(tmp, r.ptr, d);
}

// n significant digits, correctly rounded (n >= 1).
void significant(double v, int n, Digits& d) {
  char tmp[kMaxSignificant + 16];
  if (n > kMaxSignificant) n = kMaxSignificant;
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::scientific, n - 1);
  readScientific(tmp, r.ptr, d);
}

// Digits through ndigits places after the point; an empty result when nothing remains.
void places(double v, int ndigits, Digits& d) {
  if (ndigits >= 0) {
    char tmp[kMaxIntegerDigits + kMaxPlaces + 8];
    const auto r =
        std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, ndigits > kMaxPlaces ? kMaxPlaces : ndigits);
    readFixed(tmp, r.ptr, d);
  } else {
    // Rounding to a power of ten above the units: find the exact decimal position first.
    Digits exact;
    significant(v, kMaxSignificant, exact);
    const long kept = static_cast<long>(exact.position) + ndigits;
    if (kept > 0) {
      significant(v, static_cast<int>(kept), d);
    } else if (kept == 0) {
      // Only the rounding of 0.d1d2... to a whole unit of that place: above one half rounds up.
      bool up = exact.text[0] > '5' || (exact.text[0] == '5' && exact.n > 1);
      d.n = 0;
      if (up) {
        d.text[d.n++] = '1';
        d.position = exact.position + 1;
      }
    } else {
      d.n = 0;
    }
  }
  if (d.n == 0) d.position = -ndigits;
}

void copySpecial(Digits& d, const char* text) {
  d.n = static_cast<int>(std::strlen(text));
  std::memcpy(d.text, text, static_cast<std::size_t>(d.n));
  d.position = 9999;
}

void generate(double value, int mode, int ndigits, Digits& d) {
  if (std::isnan(value)) return copySpecial(d, "NaN");
  if (std::isinf(value)) return copySpecial(d, "Infinity");
  const double v = std::fabs(value);
  if (v == 0.0) {
    d.text[0] = '0';
    d.n = 1;
    d.position = 1;
    return;
  }
  if (mode < 0 || mode > 9) mode = 0;
  if (mode >= 6) mode -= 4;
  if (ndigits > kMaxRequest) ndigits = kMaxRequest;
  if (ndigits < -kMaxRequest) ndigits = -kMaxRequest;
  switch (mode) {
    case 0:
    case 1: shortest(v, d); return;
    case 2:
    case 4: {
      const int n = ndigits < 1 ? 1 : ndigits;
      if (mode == 4) {
        shortest(v, d);
        if (d.n <= n) return;
      }
      significant(v, n, d);
      return;
    }
    default: {  // 3 and 5
      if (mode == 5) {
        shortest(v, d);
        if (static_cast<long>(d.n) <= static_cast<long>(d.position) + ndigits) return;
      }
      places(v, ndigits, d);
      return;
    }
  }
}

// Text being built by a formatter.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void put(char c) = 0;
  void put(const char* s, int n) {
    for (int i = 0; i < n; ++i) put(s[i]);
  }
  void zeros(long n) {
    for (long i = 0; i < n; ++i) put('0');
  }
};

class BufferSink final : public Sink {
 public:
  BufferSink(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}
  void put(char c) override {
    if (buffer_ && length_ + 1 < size_) buffer_[length_] = c;
    ++length_;
  }
  std::size_t finish() {
    if (buffer_ && size_ > 0) buffer_[length_ < size_ ? length_ : size_ - 1] = 0;
    return length_;
  }

 private:
  char* buffer_;
  std::size_t size_;
  std::size_t length_ = 0;
};

void putExponent(Sink& out, char letter, int exponent) {
  out.put(letter);
  out.put(exponent < 0 ? '-' : '+');
  int e = exponent < 0 ? -exponent : exponent;
  char digits[3] = {static_cast<char>('0' + e / 100 % 10), static_cast<char>('0' + e / 10 % 10),
                    static_cast<char>('0' + e % 10)};
  if (e >= 1000) {  // cannot happen for doubles, but never write a wrong exponent
    char wide[12];
    auto r = std::to_chars(wide, wide + sizeof wide, e);
    out.put(wide, static_cast<int>(r.ptr - wide));
    return;
  }
  out.put(digits, 3);
}

bool validLetter(char letter) {
  return letter == 'e' || letter == 'E' || letter == 'f' || letter == 'g' || letter == 'G';
}

void layout(Sink& out, double value, char letter, int precision, int flag) {
  const int p = precision < 0 ? 0 : (precision > kMaxPrecision ? kMaxPrecision : precision);
  Digits d;
  if (letter == 'e' || letter == 'E') {
    generate(value, 2, p + 1, d);
  } else if (letter == 'f') {
    generate(value, 5, p, d);
  } else {
    generate(value, 2, p < 1 ? 1 : p, d);
  }
  if (std::signbit(value)) out.put('-');
  if (d.position == 9999) {
    out.put(d.text, d.n);
    return;
  }
  const int n = d.n;
  const long k = d.position;

  if (letter == 'f') {
    if (k <= 0) {
      out.put('0');
      if (p > 0) {
        out.put('.');
        const long lead = -k < p ? -k : p;
        out.zeros(lead);
        long room = p - lead;
        int i = 0;
        for (; i < n && room > 0; ++i, --room) out.put(d.text[i]);
        out.zeros(room);
      }
    } else {
      const int whole = static_cast<long>(n) < k ? n : static_cast<int>(k);
      out.put(d.text, whole);
      if (n < k) out.zeros(k - n);
      if (p > 0) {
        out.put('.');
        long room = p;
        for (int i = whole; i < n && room > 0; ++i, --room) out.put(d.text[i]);
        out.zeros(room);
      }
    }
    return;
  }

  if (letter == 'e' || letter == 'E') {
    out.put(d.text[0]);
    if (p > 0) {
      out.put('.');
      long room = p;
      for (int i = 1; i < n && room > 0; ++i, --room) out.put(d.text[i]);
      out.zeros(room);
    }
    putExponent(out, letter, static_cast<int>(k - 1));
    return;
  }

  // General form; the digits never end in zeros except the single "0" of zero.
  const int gp = p < 1 ? 1 : p;
  const char expLetter = letter == 'g' ? 'e' : 'E';
  if (k < -3 || k > gp) {
    out.put(d.text[0]);
    if (n == 1) {
      if (flag == 1) {
        out.put('.');
        out.zeros(gp - 1);
      } else if (flag == 2) {
        out.put(".0", 2);
      }
    } else {
      out.put('.');
      long room = gp - 1;
      for (int i = 1; i < n && room > 0; ++i, --room) out.put(d.text[i]);
      if (flag == 1) out.zeros(room);
    }
    putExponent(out, expLetter, static_cast<int>(k - 1));
    return;
  }
  if (k <= 0) {
    out.put("0.", 2);
    out.zeros(-k);
    long room = gp;
    for (int i = 0; i < n && room > 0; ++i, --room) out.put(d.text[i]);
    if (flag == 1) out.zeros(room);
    return;
  }
  const int whole = static_cast<long>(n) < k ? n : static_cast<int>(k);
  out.put(d.text, whole);
  if (n < k) out.zeros(k - n);
  if (whole < n) {
    out.put('.');
    long room = gp - k;
    for (int i = whole; i < n && room > 0; ++i, --room) out.put(d.text[i]);
    if (flag == 1) out.zeros(room);
  } else if (flag == 1) {
    out.put('.');
    out.zeros(gp - k);
  } else if (flag == 2) {
    out.put(".0", 2);
  }
}

bool isSpace(unsigned c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDtoaDigit(unsigned c) { return c >= '0' && c <= '9'; }

template <class C>
double textToDouble(const C* text, const C** end) {
  if (end) *end = text;
  if (!text) return 0.0;
  const C* p = text;
  while (isSpace(static_cast<unsigned>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // The mantissa: digits with at most one point.
  const C* mantissa = p;
  int digitCount = 0;
  long magnitude = 0;  // decimal position of the first non-zero digit
  bool seenPoint = false, seenNonZero = false;
  long integerDigits = 0, fractionZeros = 0;
  for (;; ++p) {
    const unsigned c = static_cast<unsigned>(*p);
    if (isDtoaDigit(c)) {
      ++digitCount;
      if (c != '0') seenNonZero = true;
      if (!seenPoint) {
        if (seenNonZero) ++integerDigits;
      } else if (!seenNonZero) {
        ++fractionZeros;
      }
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (digitCount == 0) return 0.0;
  const C* mantissaEnd = p;
  magnitude = integerDigits > 0 ? integerDigits : -fractionZeros;

  long exponent = 0;
  if (*p == 'e' || *p == 'E') {
    const C* q = p + 1;
    bool expNegative = false;
    if (*q == '+' || *q == '-') {
      expNegative = *q == '-';
      ++q;
    }
    if (isDtoaDigit(static_cast<unsigned>(*q))) {
      while (*q == '0') ++q;
      const C* first = q;
      long value = 0;
      while (isDtoaDigit(static_cast<unsigned>(*q))) {
        if (q - first < 9) value = value * 10 + (static_cast<unsigned>(*q) - '0');
        ++q;
      }
      if (q - first > 8 || value > 19999) value = 19999;
      exponent = expNegative ? -value : value;
      p = q;
    }
  }
  if (end) *end = p;

  double result = 0.0;
  if (seenNonZero) {
    // The engine reads plain "digits[.digits]e[-]digits".
    const std::size_t length = static_cast<std::size_t>(mantissaEnd - mantissa);
    std::string big;
    char local[96];
    char* canon = local;
    if (length + 16 > sizeof local) {
      big.resize(length + 16);
      canon = big.data();
    }
    std::size_t n = 0;
    for (const C* c = mantissa; c < mantissaEnd; ++c) canon[n++] = static_cast<char>(*c);
    canon[n++] = 'e';
    const auto r = std::to_chars(canon + n, canon + n + 12, exponent);
    n = static_cast<std::size_t>(r.ptr - canon);
    const auto parsed = std::from_chars(canon, canon + n, result, std::chars_format::general);
    if (parsed.ec == std::errc::result_out_of_range) {
      result = magnitude + exponent > 0 ? HUGE_VAL : 0.0;
    }
  }
  return negative ? -result : result;
}

}  // namespace

DigitBuffer::~DigitBuffer() {
  if (heap) freeMemory(heap);
}

char* DigitBuffer::reserve(std::size_t chars) {
  if (heap) {
    freeMemory(heap);
    heap = nullptr;
  }
  if (chars <= static_cast<std::size_t>(kInline)) return inlineChars;
  heap = static_cast<char*>(kitAllocOrThrow(chars));
  return heap;
}

const char* doubleToDigits(DigitBuffer& buffer, double value, int mode, int ndigits, int* decimalPosition, int* sign,
                           const char** end) {
  Digits d;
  generate(value, mode, ndigits, d);
  char* out = buffer.reserve(static_cast<std::size_t>(d.n) + 1);
  std::memcpy(out, d.text, static_cast<std::size_t>(d.n));
  out[d.n] = 0;
  if (decimalPosition) *decimalPosition = d.position;
  if (sign) *sign = std::signbit(value) ? 1 : 0;
  if (end) *end = out + d.n;
  return out;
}

double narrowTextToDouble(const char* text, const char** end) { return textToDouble(text, end); }

double wideTextToDouble(const OdChar* text, const OdChar** end) { return textToDouble(text, end); }

int formatDoubleByKindNarrow(char* buffer, std::size_t size, double value, char letter, int precision, int flag) {
  BufferSink out(buffer, size);
  if (!validLetter(letter)) {
    out.finish();
    return -1;
  }
  layout(out, value, letter, precision, flag);
  return static_cast<int>(out.finish());
}

bool checkPowersOfFiveTable() {
  // The engines must give the exact halves-to-even digits that the layouts rely on.
  DigitBuffer buffer;
  int position = 0, sign = 0;
  const char* digits = doubleToDigits(buffer, 625.0, 0, 0, &position, &sign, nullptr);
  if (std::strcmp(digits, "625") != 0 || position != 3) return false;
  digits = doubleToDigits(buffer, 0.125, 3, 2, &position, &sign, nullptr);
  return std::strcmp(digits, "12") == 0 && position == 0;
}
