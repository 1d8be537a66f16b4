#pragma once
// The 32-bit colour word that every colour of the drawing and the graphics pipeline travels as.
// Bits 24-31 give the method; a true colour keeps red, green and blue in bits 16-23, 8-15 and 0-7;
// the indexed methods keep a 16-bit index in bits 0-15.

#include "runtime/base/OdTypes.h"

class OdCmRawColor {
 public:
  // Values of the top byte.
  enum Method : OdUInt8 {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kTrueColor = 0xC2,
    kColorIndex = 0xC3,
    kIndexedReadsSeven = 0xC4,  // keeps a 16-bit index but reads as index 7
    kIndexSevenAlias = 0xC5,  // never stored: setting it stores colour index 7
    kRefusedMethod = 0xC6,  // refused by every setter
    kIndexedKeepsIndex = 0xC7,  // keeps and reads a 16-bit index
    kNone = 0xC8
  };

  // Operations on a colour word. Every failure raises OdError 5 and leaves the word unchanged,
  // except setRawValue with a bad index under 0xC3 or 0xC7, which fails after storing the method.
  static void setColorMethod(OdUInt32& word, OdUInt32 method);
  static OdInt16 colorIndex(OdUInt32 word);
  // 0 by block, 256 by layer, 257 none, 1 to 255 method 0xC3; anything else (taken unsigned) fails.
  static void setColorIndex(OdUInt32& word, OdInt16 index);
  static void setRawValue(OdUInt32& word, OdUInt32 value);

  // The palette row of (index mod 256) as red << 16 | green << 8 | blue.
  static OdUInt32 rgbOfColorIndex(OdUInt16 index);
  // The palette index (1 to 255) nearest to the colour; row 0 never answers.
  static OdUInt8 nearestColorIndex(OdUInt8 red, OdUInt8 green, OdUInt8 blue);

  // The names the database layer calls these by.
  static void setRawColor(OdUInt32& word, OdUInt32 value) { setRawValue(word, value); }
  static OdUInt8 nearestPaletteIndex(OdUInt8 red, OdUInt8 green, OdUInt8 blue) {
    return nearestColorIndex(red, green, blue);
  }

  // The same operations on a held word.
  constexpr OdCmRawColor() noexcept : m_value(OdUInt32(kByLayer) << 24) {}
  constexpr explicit OdCmRawColor(OdUInt32 word) noexcept : m_value(word) {}
  constexpr OdUInt32 rawValue() const noexcept { return m_value; }
  constexpr OdUInt8 colorMethod() const noexcept { return OdUInt8(m_value >> 24); }
  void setRawValue(OdUInt32 value) { setRawValue(m_value, value); }
  void setColorMethod(OdUInt32 method) { setColorMethod(m_value, method); }
  OdInt16 colorIndex() const { return colorIndex(m_value); }
  void setColorIndex(OdInt16 index) { setColorIndex(m_value, index); }
  void setColorIndexMember(OdInt16 index) { setColorIndex(m_value, index); }
  friend constexpr bool operator==(OdCmRawColor a, OdCmRawColor b) noexcept { return a.m_value == b.m_value; }

 private:
  OdUInt32 m_value;
};
