#pragma once
// Doubles to decimal text and back, correctly rounded and independent of the C locale.

#include <cstddef>

#include "runtime/base/OdTypes.h"

class OdString;
class OdAnsiString;

// Holds the digits of one conversion: inline when they fit, else in a heap block freed with the buffer.
class DigitBuffer {
 public:
  static constexpr int kInline = 80;
  DigitBuffer() = default;
  ~DigitBuffer();
  DigitBuffer(const DigitBuffer&) = delete;
  DigitBuffer& operator=(const DigitBuffer&) = delete;

  char* reserve(std::size_t chars);  // room for chars characters (terminator included)
  const char* text() const { return heap ? heap : inlineChars; }

  char inlineChars[kInline] = {};
  char* heap = nullptr;
};

// Decimal digits of value without sign, point, exponent or trailing zeros; the value is
// 0.d1d2... x 10^decimalPosition. Modes: 0 and 1 shortest round trip; 2 max(1, ndigits) significant
// digits; 3 ndigits places after the point (may be negative); 4 and 5 like 2 and 3 but shorter when the
// shortest text fits; 6 to 9 like mode - 4; other modes count as 0. Zero gives "0" at position 1;
// infinity "Infinity" and not-a-number "NaN" at position 9999. Returns the digits.
const char* doubleToDigits(DigitBuffer& buffer, double value, int mode, int ndigits, int* decimalPosition, int* sign,
                           const char** end);

// Leading white space, one optional sign, digits with at most one ".", an optional exponent. No digits:
// 0.0 and *end = text. Overflow gives infinity, underflow zero.
double narrowTextToDouble(const char* text, const char** end = nullptr);
double wideTextToDouble(const OdChar* text, const OdChar** end = nullptr);
// The narrow text of the string; trailing text is ignored.
double narrowStringToDouble(const OdAnsiString& text);

// Writes value by conversion letter "e", "E", "f", "g" or "G" (flag matters for "g"/"G": 0 drops
// trailing zeros, 1 keeps them and the point, 2 shows ".0" when nothing follows the point). At most
// size - 1 characters and a terminator are written (nothing when size is 0). Returns the length of the
// whole text, which fits when it is below size; -1 for any other letter. Negative precisions count as 0
// and precisions above 100000 as 100000.
int formatDoubleByKindNarrow(char* buffer, std::size_t size, double value, char letter, int precision, int flag);
// The same into a string; any other letter raises OdError(eInvalidInput).
void formatDoubleByKind(OdString& out, double value, char letter, int precision, int flag);

// Run-time start-up check that the digit engine answers as expected.
bool checkPowersOfFiveTable();
