#pragma once
// Readers of the parts of a colour word (method in the top byte, then red, green, blue).

#include "runtime/base/OdCmRawColor.h"
#include "runtime/base/OdTypes.h"

inline constexpr OdUInt8 colorWordRed(OdUInt32 word) { return OdUInt8(word >> 16); }
inline constexpr OdUInt8 colorWordGreen(OdUInt32 word) { return OdUInt8(word >> 8); }
inline constexpr OdUInt8 colorWordBlue(OdUInt32 word) { return OdUInt8(word); }
inline constexpr OdUInt8 colorWordMethod(OdUInt32 word) { return OdUInt8(word >> 24); }
inline OdInt16 colorWordIndex(OdUInt32 word) { return OdCmRawColor::colorIndex(word); }
inline constexpr bool isColorIndexWord(OdUInt32 word) { return colorWordMethod(word) == OdCmRawColor::kColorIndex; }
inline constexpr bool isIndexedKeepsIndexWord(OdUInt32 word) {
  return colorWordMethod(word) == OdCmRawColor::kIndexedKeepsIndex;
}
