/*
 * Encodes UTF-16 text as UTF-8: the text overloads walk the units, join surrogate pairs and hand
 * the code points to the single-code-point appendUtf8, which picks one to four bytes by the size
 * of the value.
 */
#include "platform/Utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u < 0xDC00; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u < 0xE000; }

}  // namespace

void appendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void appendUtf8(std::string& out, std::u16string_view units, Utf8LoneSurrogates lone) {
  // A floor, not an estimate: a unit gives at least one byte, so the string may still grow for
  // longer encodings.
  out.reserve(out.size() + units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t u = units[i];
    if (isHighSurrogate(u) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step over the low half
      // keeps it from being written again as a lone surrogate.
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
      ++i;
    } else if (lone == Utf8LoneSurrogates::kFileNameBytes && u >= 0xDC80 && u <= 0xDCFF) {
      out += static_cast<char>(u & 0xFF);
    } else if (lone == Utf8LoneSurrogates::kReplaced && (isHighSurrogate(u) || isLowSurrogate(u))) {
      appendUtf8(out, kReplacement);
    } else {
      // With kThreeBytes a lone surrogate comes here as well: 0xD800 becomes ED A0 80.
      appendUtf8(out, u);
    }
  }
}

std::string utf8Of(std::u16string_view units, Utf8LoneSurrogates lone) {
  std::string out;
  appendUtf8(out, units, lone);
  return out;
}
