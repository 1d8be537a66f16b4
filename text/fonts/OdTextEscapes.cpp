/*
 * Recognizes, reads and writes the backslash escapes of text strings. The two tests check prefix
 * and digits unit by unit through unitAt, and parsing repeats the test before it stores a value,
 * so a failed parse changes nothing. The writers fill the caller's buffer without a terminating
 * zero and return the length.
 */
#include "text/fonts/OdTextEscapes.h"

#include "runtime/strings/OdCodePage.h"

namespace {

int hexDigit(OdChar c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Unit i of the text, or 0 beyond what is available.
OdChar unitAt(const OdChar* text, int available, int i) {
  // A negative count switches this test off, so callers must then read the units in order and stop
  // at the terminating zero.
  if (available >= 0 && i >= available) return 0;
  return text[i];
}

// Four hex digits from unit `first` on, tested one by one so that a zero stops the scan.
bool escapeHex4(const OdChar* text, int available, int first, OdUInt16* value) {
  OdUInt16 v = 0;
  for (int i = first; i < first + 4; ++i) {
    const int d = hexDigit(unitAt(text, available, i));
    if (d < 0) return false;
    // The digits 0, 0, B, 0 take the value through 0, 0 and 11 to 176.
    v = static_cast<OdUInt16>(v * 16 + d);
  }
  if (value) *value = v;
  return true;
}

constexpr char kHex[] = "0123456789ABCDEF";

void writeHex4(OdUInt16 code, char* out) {
  // The highest digit comes first: code 0x00B0 is shifted by 12, 8, 4 and 0, which writes 00B0.
  for (int i = 0; i < 4; ++i) out[i] = kHex[(code >> (12 - 4 * i)) & 0xF];
}

}  // namespace

bool isUnicodeEscape(const OdChar* text, int available) {
  if (!text || unitAt(text, available, 0) != u'\\') return false;
  const OdChar u = unitAt(text, available, 1);
  if (u != u'U' && u != u'u') return false;
  if (unitAt(text, available, 2) != u'+') return false;
  return escapeHex4(text, available, 3, nullptr);
}

bool isCodePageEscape(const OdChar* text, int available) {
  if (!text || unitAt(text, available, 0) != u'\\') return false;
  const OdChar m = unitAt(text, available, 1);
  if (m != u'M' && m != u'm') return false;
  if (unitAt(text, available, 2) != u'+') return false;
  const OdChar digit = unitAt(text, available, 3);
  if (digit < u'0' || digit > u'5') return false;
  return escapeHex4(text, available, 4, nullptr);
}

bool parseUnicodeEscape(const OdChar* text, OdUInt16& code, int available) {
  if (!isUnicodeEscape(text, available)) return false;
  return escapeHex4(text, available, 3, &code);
}

int formatUnicodeEscape(OdUInt16 code, char* buffer, int size) {
  if (!buffer || size < 7) return 0;
  buffer[0] = '\\';
  buffer[1] = 'U';
  buffer[2] = '+';
  writeHex4(code, buffer + 3);
  return 7;
}

int formatCodePageEscape(OdUInt16 code, int codePage, char* buffer, int size) {
  if (!buffer || size < 8) return 0;
  buffer[0] = '\\';
  buffer[1] = 'M';
  buffer[2] = '+';
  buffer[3] = static_cast<char>(codePageEscapeDigit(codePage));
  writeHex4(code, buffer + 4);
  return 8;
}

bool mbcsScanNotNeeded(const char* text, int length, int codePage) {
  // In a double-byte page the second byte of a character can equal the backslash, so the byte scan
  // below would prove nothing there.
  if (isDoubleByteCodePage(codePage)) return false;
  for (int i = 0; text && i < length && text[i]; ++i)
    if (text[i] == '\\') return false;
  return true;
}
