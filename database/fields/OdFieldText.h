#pragma once
// Working text of the value formatter and the expression evaluator: UTF-16 strings of the standard
// library, converted from and to OdString at their edges.

#include <string>

#include "runtime/strings/OdString.h"

namespace odfield {

using Text = std::u16string;

inline Text toText(const OdString& s) { return Text(s.c_str(), static_cast<std::size_t>(s.getLength())); }
inline OdString toOd(const Text& s) { return OdString(s.data(), static_cast<int>(s.size())); }
// A text of ASCII characters.
inline Text ascii(const char* s) {
  Text out;
  while (*s) out.push_back(static_cast<char16_t>(*s++));
  return out;
}

}  // namespace odfield
