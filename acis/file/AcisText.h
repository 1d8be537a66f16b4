#pragma once
// Small text helpers of the ACIS model. Model words are ASCII: case is compared and lowered on
// ASCII letters only.

#include <string>

namespace ACIS {

bool equalNoCase(const char* a, const char* b);
inline bool equalNoCase(const std::string& a, const char* b) { return equalNoCase(a.c_str(), b); }
void lowerInPlace(std::string& text);
// "%d" of the value.
std::string decimalText(long long value);
// The leading decimal integer of the text (optional sign); 0 when there is none.
long long leadingInteger(const char* text);
// The text read as a decimal real; 0 when it holds no number.
double leadingReal(const char* text);
// The general form with 17 significant digits ("%.17g").
std::string generalText17(double value);

}  // namespace ACIS
