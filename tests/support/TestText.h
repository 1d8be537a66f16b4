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
