/*
 * Converts handles to and from hexadecimal text: both readers share one template that folds digits
 * into 64 bits, and handleToText wraps the buffer writer.
 */
#include "database/object/OdObjectHandle.h"

#include "runtime/strings/OdString.h"

namespace {

template <class Char>
OdObjectHandle parseHex(const Char* text) {
  if (!text) return OdObjectHandle();
  OdUInt64 value = 0;
  for (; *text; ++text) {
    // Going through the unsigned type keeps a negative char from being sign-extended when widened.
    const int digit = hexDigitValue(static_cast<OdChar>(static_cast<std::make_unsigned_t<Char>>(*text)));
    // Digits already read are dropped, so "1G" gives the same null handle as "0" or an empty text.
    if (digit < 0) return OdObjectHandle();
    value = (value << 4) | static_cast<OdUInt64>(digit);  // overflow is shifted out
  }
  return OdObjectHandle(value);
}

}  // namespace

int hexDigitValue(OdChar c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

OdObjectHandle OdObjectHandle::fromHexText(const OdChar* text) { return parseHex(text); }

OdObjectHandle OdObjectHandle::fromNarrowHexText(const char* text) { return parseHex(text); }

void OdObjectHandle::toHexChars(OdChar* buffer) const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const OdUInt64 value = *this;
  // Skips zero digits from the top but stops at shift 0, so handle 0 still writes "0"; 0x2A starts
  // at shift 4 and writes "2A".
  int shift = 60;
  while (shift > 0 && ((value >> shift) & 0xF) == 0) shift -= 4;
  OdChar* out = buffer;
  for (; shift >= 0; shift -= 4) *out++ = static_cast<OdChar>(kDigits[(value >> shift) & 0xF]);
  *out = 0;
}

OdString handleToText(OdObjectHandle handle) {
  // Sixteen digits for 64 bits, plus the terminating zero.
  OdChar buffer[17];
  handle.toHexChars(buffer);
  return OdString(buffer);
}
