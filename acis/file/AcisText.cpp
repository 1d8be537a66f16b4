/*
 * Compares and lowers ASCII words and converts numbers to and from text.
 */
#include "acis/file/AcisText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace ACIS {

namespace {
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool equalNoCase(const char* a, const char* b) {
  // Two null pointers are equal, but null and an empty string are not.
  if (!a || !b) return a == b;
  for (; *a && *b; ++a, ++b)
    if (lowerAscii(*a) != lowerAscii(*b)) return false;
  // True only when both texts ended together: "edge" and "edges" differ here.
  return *a == *b;
}

void lowerInPlace(std::string& text) {
  for (char& c : text) c = lowerAscii(c);
}

std::string decimalText(long long value) { return std::to_string(value); }

long long leadingInteger(const char* text) {
  if (!text) return 0;
  errno = 0;
  const long long v = std::strtoll(text, nullptr, 10);
  // strtoll clamps a number that does not fit; such text gives 0 instead of the clamped limit.
  return errno == ERANGE ? 0 : v;
}

double leadingReal(const char* text) {
  if (!text) return 0.0;
  return std::strtod(text, nullptr);
}

std::string generalText17(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

}  // namespace ACIS
