#pragma once
// printf-style formatting with the Microsoft conversion set (stands in for the platform run-time
// library's wide and narrow printf family).
//
// In a wide format "%s" and "%c" take wide text and "%S" / "%C" narrow; in a narrow format the reverse.
// "%ls", "%hs", "%lc", "%hc" name the width explicitly. Size prefixes: h, hh, l, ll, L, I, I32, I64, w,
// j, z, t (F and N are skipped). Exponents have at least three digits ("1.5e+003"). "%n" is refused.
//
// The typed entry points check every argument against its conversion; the va_list entry points exist
// only for interfaces that hand on an argument list and trust the caller.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// One argument of a typed formatting call.
class FormatArg {
 public:
  enum class Kind : std::uint8_t { kSigned, kUnsigned, kDouble, kNarrowText, kWideText, kPointer };

  FormatArg(bool v) : m_kind(Kind::kSigned) { m_value.i = v ? 1 : 0; }
  FormatArg(char v) : m_kind(Kind::kSigned) { m_value.i = v; }
  FormatArg(signed char v) : m_kind(Kind::kSigned) { m_value.i = v; }
  FormatArg(unsigned char v) : m_kind(Kind::kUnsigned) { m_value.u = v; }
  FormatArg(short v) : m_kind(Kind::kSigned) { m_value.i = v; }
  FormatArg(unsigned short v) : m_kind(Kind::kUnsigned) { m_value.u = v; }
  FormatArg(char16_t v) : m_kind(Kind::kUnsigned) { m_value.u = v; }
  FormatArg(char32_t v) : m_kind(Kind::kUnsigned) { m_value.u = v; }
  FormatArg(int v) : m_kind(Kind::kSigned) { m_value.i = v; }
  FormatArg(unsigned v) : m_kind(Kind::kUnsigned) { m_value.u = v; }
  FormatArg(long v) : m_kind(Kind::kSigned) { m_value.i = v; }
  FormatArg(unsigned long v) : m_kind(Kind::kUnsigned) { m_value.u = v; }
  FormatArg(long long v) : m_kind(Kind::kSigned) { m_value.i = v; }
  FormatArg(unsigned long long v) : m_kind(Kind::kUnsigned) { m_value.u = v; }
  FormatArg(float v) : m_kind(Kind::kDouble) { m_value.d = v; }
  FormatArg(double v) : m_kind(Kind::kDouble) { m_value.d = v; }
  FormatArg(long double v) : m_kind(Kind::kDouble) { m_value.d = static_cast<double>(v); }
  FormatArg(const char* v) : m_kind(Kind::kNarrowText) { m_value.narrow = v; }
  FormatArg(char* v) : m_kind(Kind::kNarrowText) { m_value.narrow = v; }
  FormatArg(const char16_t* v) : m_kind(Kind::kWideText) { m_value.wide = v; }
  FormatArg(char16_t* v) : m_kind(Kind::kWideText) { m_value.wide = v; }
  FormatArg(std::nullptr_t) : m_kind(Kind::kPointer) { m_value.pointer = nullptr; }
  template <class T>
  FormatArg(T* v) : m_kind(Kind::kPointer) {
    m_value.pointer = static_cast<const void*>(v);
  }
  template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
  FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}

  Kind kind() const { return m_kind; }
  std::int64_t asSigned() const { return m_value.i; }
  std::uint64_t asUnsigned() const { return m_value.u; }
  double asDouble() const { return m_value.d; }
  const char* asNarrow() const { return m_value.narrow; }
  const char16_t* asWide() const { return m_value.wide; }
  const void* asPointer() const { return m_value.pointer; }

 private:
  Kind m_kind;
  union {
    std::int64_t i;
    std::uint64_t u;
    double d;
    const char* narrow;
    const char16_t* wide;
    const void* pointer;
  } m_value;
};

enum class FormatStatus {
  kOk,
  kMissingArgument,  // the format asks for more arguments than were given
  kWrongArgument,  // an argument does not fit its conversion
  kRefusedConversion,  // "%n": writing through an argument is never done
  kBadFormat  // a width or precision beyond kFormatMaxField
};

// Widths and precisions above this are refused rather than allocated.
constexpr int kFormatMaxField = 1 << 20;

// Text conversions for "%S" and friends. Null members fall back to Latin-1 (byte b is U+00b; a unit
// above 0xFF becomes "?").
struct FormatTextConverters {
  void (*narrowToWide)(const char* text, std::size_t length, std::u16string& out) = nullptr;
  void (*wideToNarrow)(const char16_t* text, std::size_t length, std::string& out) = nullptr;
};

// Each appends the formatted text to out. On a failure out holds what was formatted before it.
FormatStatus formatWide(std::u16string& out, const char16_t* format, const FormatArg* args, std::size_t argCount,
                        const FormatTextConverters& converters = {});
FormatStatus formatNarrow(std::string& out, const char* format, const FormatArg* args, std::size_t argCount,
                          const FormatTextConverters& converters = {});
FormatStatus formatWideV(std::u16string& out, const char16_t* format, va_list args,
                         const FormatTextConverters& converters = {});
FormatStatus formatNarrowV(std::string& out, const char* format, va_list args,
                           const FormatTextConverters& converters = {});
