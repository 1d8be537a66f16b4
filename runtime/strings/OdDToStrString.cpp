// The string forms of the number text, kept apart so that the number code does not pull in the strings.
#include <string>

#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

double narrowStringToDouble(const OdAnsiString& text) { return narrowTextToDouble(text.chars()); }

void formatDoubleByKind(OdString& out, double value, char letter, int precision, int flag) {
  char local[64];
  int length = formatDoubleByKindNarrow(local, sizeof local, value, letter, precision, flag);
  if (length < 0) throw OdError(eInvalidInput);
  std::string big;
  const char* text = local;
  if (static_cast<std::size_t>(length) >= sizeof local) {
    big.resize(static_cast<std::size_t>(length) + 1);
    formatDoubleByKindNarrow(big.data(), big.size(), value, letter, precision, flag);
    text = big.data();
  }
  // The text is ASCII: each byte is one unit.
  std::u16string units(text, text + length);
  out = OdString(units.c_str(), length);
}
