#pragma once
// Small text and error helpers shared by the tests.

#include <functional>
#include <string>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

namespace dbtest {

// The code units as bytes: the tests compare ASCII texts.
inline std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out.push_back(static_cast<char>(text.codeUnitAt(i)));
  return out;
}

// The same for a terminated text; a null pointer is the empty text.
inline std::string narrow(const OdChar* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

// The complete lines of a dump; a last line without its line end is left out.
inline std::vector<std::string> lines(const std::string& dump) {
  std::vector<std::string> out;
  std::string line;
  for (char c : dump) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  return out;
}

// Whether the bytes are UTF-8 text: each character in its shortest form, no surrogate's bytes,
// nothing beyond U+10FFFF.
inline bool isUtf8(const std::string& bytes) {
  static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > bytes.size()) return false;
    char32_t code = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const unsigned char trail = static_cast<unsigned char>(bytes[i + k]);
      if ((trail & 0xC0) != 0x80) return false;
      code = code << 6 | (trail & 0x3F);
    }
    if (code < kLeast[n] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    i += n;
  }
  return true;
}

// The code of the OdError that the call raises, eOk when it raises none.
inline OdResult codeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

// The error text of a system variable value that the call refuses, "accepted" when it takes the
// value, or "error N" for another engine error.
std::string refusal(const std::function<void()>& call);

}  // namespace dbtest
