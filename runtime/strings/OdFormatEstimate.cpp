/*
 * Estimates how long printf-style output will be without producing it. One template walks the
 * format and, in format order, pulls the arguments from a source object that either reads a
 * va_list or steps through a typed array. A source gives back only what affects the length, an int
 * for "*" or the length of a text, and steps past everything else. The sum is kept in 64 bits and
 * brought into the range of int at the end.
 */
#include "runtime/strings/OdFormatEstimate.h"

#include <climits>
#include <cstdint>

#include "platform/Format.h"

namespace {

// What the walk asks of the arguments, from a va_list or from the typed arguments.
class ListSource {
 public:
  // Every va_copy needs exactly one va_end, which the destructor supplies; hence no copying of
  // this class.
  explicit ListSource(va_list args) { va_copy(m_args, args); }
  ~ListSource() { va_end(m_args); }
  ListSource(const ListSource&) = delete;
  ListSource& operator=(const ListSource&) = delete;

  // A char passed through an ellipsis arrives as int, so "c" is read here too. The type named in
  // va_arg has to match what was passed, or the behaviour is undefined.
  long long takeInt() {
    // Sizes are summed without padding: an int followed by a double counts 4 + 8 = 12.
    m_bytes += sizeof(int);
    return va_arg(m_args, int);
  }
  void takeInt64() {
    m_bytes += sizeof(long long);
    (void)va_arg(m_args, long long);
  }
  void takeDouble() {
    m_bytes += sizeof(double);
    (void)va_arg(m_args, double);
  }
  void takePointer() {
    m_bytes += sizeof(void*);
    (void)va_arg(m_args, void*);
  }
  // The length of the text of the next argument, -1 for a null pointer.
  long long takeWideText() {
    m_bytes += sizeof(void*);
    return lengthOf(va_arg(m_args, const char16_t*));
  }
  long long takeNarrowText() {
    m_bytes += sizeof(void*);
    return lengthOf(va_arg(m_args, const char*));
  }
  std::size_t bytes() const { return m_bytes; }

  template <class C>
  static long long lengthOf(const C* text) {
    // Null stays apart from an empty text, which gives 0: estimate counts 6 for the one and 1 for
    // the other.
    if (!text) return -1;
    long long n = 0;
    while (text[n]) ++n;
    return n;
  }

 private:
  va_list m_args;
  std::size_t m_bytes = 0;
};

// Offers the same take members as ListSource, so that one template serves both. An argument is
// used up whatever its kind, and running out of them is not an error.
class TypedSource {
 public:
  TypedSource(const FormatArg* args, std::size_t count) : m_args(args), m_count(count) {}

  long long takeInt() {
    const FormatArg* a = next();
    if (!a) return 0;
    // Cut to an int, as a va_list would deliver it: an unsigned 4294967295 becomes -1 below.
    if (a->kind() == FormatArg::Kind::kSigned) return static_cast<int>(a->asSigned());
    if (a->kind() == FormatArg::Kind::kUnsigned) return static_cast<int>(a->asUnsigned());
    return 0;
  }
  void takeInt64() { next(); }
  void takeDouble() { next(); }
  void takePointer() { next(); }
  // Either kind of text is measured, as the formatter converts it for its conversion.
  long long takeWideText() { return textLength(next()); }
  long long takeNarrowText() { return textLength(next()); }

 private:
  // Gives null once the array is used up or when there is none; takeInt turns that into 0 and
  // textLength into -1.
  const FormatArg* next() { return m_used < m_count && m_args ? &m_args[m_used++] : nullptr; }
  static long long textLength(const FormatArg* a) {
    if (!a) return -1;
    if (a->kind() == FormatArg::Kind::kWideText) return ListSource::lengthOf(a->asWide());
    if (a->kind() == FormatArg::Kind::kNarrowText) return ListSource::lengthOf(a->asNarrow());
    return -1;
  }

  const FormatArg* m_args;
  std::size_t m_count;
  std::size_t m_used = 0;
};

long long larger(long long a, long long b) { return a > b ? a : b; }

// One walk over the format. unitWeight is what an ordinary character counts; wideFormat decides
// which of "s" and "S" names a wide text.
template <class C, class Source>
long long estimate(const C* format, Source& source, long long unitWeight, bool wideFormat) {
  if (!format) return 0;
  long long total = 0;
  const C* p = format;
  while (*p) {
    if (*p != C('%')) {
      total += unitWeight;
      ++p;
      continue;
    }
    ++p;
    if (*p == C('%')) {
      total += unitWeight;
      ++p;
      continue;
    }
    // Flags.
    for (;; ++p) {
      if (*p == C('-') || *p == C('+') || *p == C('0') || *p == C(' ')) continue;
      if (*p == C('#')) {
        total += 2;
        continue;
      }
      break;
    }
    // Width and precision, each as digits or from an int argument.
    long long width = 0;
    if (*p == C('*')) {
      // The "*" argument stands before the converted value in the list, so it has to be taken at
      // this point of the walk.
      width = source.takeInt();
      ++p;
    } else {
      // Digits stop counting once the value reaches INT_MAX, but p still moves past them. The
      // largest step, 2147483646 * 10 + 9, is far inside 64 bits.
      for (; *p >= C('0') && *p <= C('9'); ++p) width = width < INT_MAX ? width * 10 + (*p - C('0')) : width;
    }
    long long precision = 0;
    bool hasPrecision = false;
    if (*p == C('.')) {
      hasPrecision = true;
      ++p;
      if (*p == C('*')) {
        precision = source.takeInt();
        ++p;
      } else {
        for (; *p >= C('0') && *p <= C('9'); ++p)
          precision = precision < INT_MAX ? precision * 10 + (*p - C('0')) : precision;
      }
    }
    // Size prefix.
    bool is64 = false;
    int textWidth = 0;  // -1 narrow ("h"), 1 wide ("l")
    if (p[0] == C('I') && p[1] == C('6') && p[2] == C('4')) {
      is64 = true;
      p += 3;
    } else if (p[0] == C('l') && p[1] == C('l')) {
      // Matched before the single "l": otherwise "%lld" would take its second "l" as the
      // conversion letter and leave the 64-bit argument unread.
      is64 = true;
      p += 2;
    } else if (*p == C('h')) {
      textWidth = -1;
      ++p;
    } else if (*p == C('l')) {
      textWidth = 1;
      ++p;
    } else if (*p == C('F') || *p == C('L') || *p == C('N')) {
      ++p;
    }
    const C conversion = *p;
    // The format ended inside a conversion; stepping on would pass the terminator.
    if (!conversion) break;
    ++p;
    long long count = 0;
    bool textOrCharacter = false;
    switch (conversion) {
      case C('c'):
      case C('C'):
        source.takeInt();
        count = 2;
        textOrCharacter = true;
        break;
      case C('s'):
      case C('S'): {
        // Without a prefix a wide format's "s" and a narrow format's "S" are wide.
        const bool lower = conversion == C('s');
        // "%hs" is narrow and "%ls" wide in both kinds of format; only a bare letter depends on
        // the format.
        const bool wide = textWidth != 0 ? textWidth > 0 : lower == wideFormat;
        const long long length = wide ? source.takeWideText() : source.takeNarrowText();
        count = length < 0 ? 6 : larger(length, 1);
        textOrCharacter = true;
        break;
      }
      case C('d'):
      case C('i'):
      case C('o'):
      case C('u'):
      case C('x'):
      case C('X'):
        if (is64)
          source.takeInt64();
        else
          source.takeInt();
        // "%5d" stays at 32, while "%10.40d" gives 10 + 40 = 50.
        count = larger(32, width + precision);
        break;
      case C('e'):
      case C('E'):
      case C('g'):
      case C('G'):
        source.takeDouble();
        count = larger(128, width + precision);
        break;
      case C('f'):
        source.takeDouble();
        count = larger(128, precision + 319);
        break;
      case C('p'):
        source.takePointer();
        count = larger(32, width + precision);
        break;
      case C('n'): source.takePointer(); break;
      default: break;
    }
    if (textOrCharacter) {
      // Cut first, then padded: "%10.3s" with "abcdef" goes from 6 down to 3 and then up to 10.
      if (hasPrecision && count > precision) count = precision;
      count = larger(count, width);
    }
    total += count;
    // Arguments after this conversion are then not taken and do not enter the byte count.
    if (total > INT_MAX) return INT_MAX;
  }
  // Ordinary characters skip the check above, so the total can still exceed INT_MAX here; clamped
  // brings it down.
  return total;
}

int clamped(long long value) { return value > INT_MAX ? INT_MAX : (value < 0 ? 0 : static_cast<int>(value)); }

}  // namespace

int estimateWideFormatLength(const OdChar* format, va_list args, std::size_t* argumentBytes) {
  ListSource source(args);
  // For "a%%%d" this is 2 + 2 + 32 = 36, with 4 argument bytes; the narrow form gives 34.
  const int length = clamped(estimate(format, source, 2, true));
  if (argumentBytes) *argumentBytes = source.bytes();
  return length;
}

int estimateNarrowFormatLength(const char* format, va_list args, std::size_t* argumentBytes) {
  ListSource source(args);
  const int length = clamped(estimate(format, source, 1, false));
  if (argumentBytes) *argumentBytes = source.bytes();
  return length;
}

int estimateWideFormatLength(const OdChar* format, const FormatArg* args, std::size_t count) {
  TypedSource source(args, count);
  return clamped(estimate(format, source, 2, true));
}

int estimateNarrowFormatLength(const char* format, const FormatArg* args, std::size_t count) {
  TypedSource source(args, count);
  return clamped(estimate(format, source, 1, false));
}
