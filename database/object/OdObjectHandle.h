#pragma once
// The 64-bit handle that names an object within one database; 0 is the null handle.

#include "runtime/base/OdTypes.h"

class OdString;

class OdObjectHandle {
 public:
  constexpr OdObjectHandle() noexcept = default;
  constexpr OdObjectHandle(OdUInt64 value) noexcept : m_low(OdUInt32(value)), m_high(OdUInt32(value >> 32)) {}
  constexpr operator OdUInt64() const noexcept { return (OdUInt64(m_high) << 32) | m_low; }
  constexpr bool isNull() const noexcept { return m_low == 0 && m_high == 0; }
  constexpr OdUInt32 lowPart() const noexcept { return m_low; }
  constexpr OdUInt32 highPart() const noexcept { return m_high; }

  // Hexadecimal text to handle: a null text gives 0, the first non-digit makes it 0.
  static OdObjectHandle fromHexText(const OdChar* text);
  static OdObjectHandle fromNarrowHexText(const char* text);
  // Upper-case hexadecimal without leading zeros, zero-terminated; buffer holds 17 characters.
  void toHexChars(OdChar* buffer) const;

 private:
  // Two 32-bit words, low word first, as the handle is stored.
  OdUInt32 m_low = 0;
  OdUInt32 m_high = 0;
};

// The handles from here to the top of the range are held as any other, but the handles given to new
// records never grow from them: a file's handle or handle seed there would leave no room for the
// records a drawing makes after its load.
constexpr OdUInt64 kOdHandleGrowthLimit = 0xFFFFFFFF00000000ull;

// 0-9 for '0'-'9', 10-15 for 'A'-'F' and 'a'-'f', -1 otherwise.
int hexDigitValue(OdChar c);
OdString handleToText(OdObjectHandle handle);
