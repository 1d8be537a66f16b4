/*
 * Reads and rewrites 32-bit colour words whose top byte selects how the rest is understood. The
 * setters check their input and rebuild the word from the method byte, while the readers turn it
 * into a colour index. True colours and palette rows are converted through ColorIndexPalette.
 */
#include "runtime/base/OdCmRawColor.h"

#include "runtime/base/ColorIndexPalette.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr OdUInt32 methodWord(OdUInt32 method) { return method << 24; }

}  // namespace

void OdCmRawColor::setColorMethod(OdUInt32& word, OdUInt32 method) {
  switch (method) {
    case kByLayer:
    case kByBlock:
    case kTrueColor:
    case kNone: word = methodWord(method); return;
    case kColorIndex:
    case kIndexedReadsSeven:
    // Keeps the index but clears bits 16 to 23, so 0xC7000005 set to kColorIndex becomes
    // 0xC3000005.
    case kIndexedKeepsIndex: word = methodWord(method) | (word & 0xFFFF); return;
    case kIndexSevenAlias: word = methodWord(kColorIndex) | 7; return;
    default: throw OdError(eInvalidInput);
  }
}

OdInt16 OdCmRawColor::colorIndex(OdUInt32 word) {
  switch (word >> 24) {
    case kByLayer: return 256;
    case kByBlock: return 0;
    case kTrueColor: return nearestColorIndex(OdUInt8(word >> 16), OdUInt8(word >> 8), OdUInt8(word));
    case kColorIndex:
    case kIndexedKeepsIndex: return OdInt16(word & 0xFFFF);
    case kIndexedReadsSeven:
    case kIndexSevenAlias: return 7;
    case kNone: return 257;
    default: return 0;
  }
}

void OdCmRawColor::setColorIndex(OdUInt32& word, OdInt16 index) {
  // Read as unsigned, -1 becomes 65535 and fails the range check.
  const OdUInt16 value = OdUInt16(index);
  if (value > 257) throw OdError(eInvalidInput);
  if (value == 0) {
    word = methodWord(kByBlock);
  } else if (value == 256) {
    word = methodWord(kByLayer);
  } else if (value == 257) {
    word = methodWord(kNone);
  } else {
    word = methodWord(kColorIndex) | value;
  }
}

void OdCmRawColor::setRawValue(OdUInt32& word, OdUInt32 value) {
  const OdUInt32 method = value >> 24;
  if (method < kByLayer || method > kNone || method == kRefusedMethod) {
    throw OdError(eInvalidInput);
  }
  setColorMethod(word, method);
  switch (method) {
    case kTrueColor: word = methodWord(kTrueColor) | (value & 0xFFFFFF); break;
    case kColorIndex:
    // The special indices change the method again: 0xC3000100 holds index 256 and ends as
    // by-layer, 0xC0000000.
    case kIndexedKeepsIndex: setColorIndex(word, OdInt16(value & 0xFFFF)); break;
    case kIndexedReadsSeven: word = methodWord(kIndexedReadsSeven) | (value & 0xFFFF); break;
    default: break;
  }
}

OdUInt32 OdCmRawColor::rgbOfColorIndex(OdUInt16 index) {
  const OdUInt8* row = ColorIndexPalette::rgbRow(index % 256);
  return OdUInt32(row[0]) << 16 | OdUInt32(row[1]) << 8 | row[2];
}

OdUInt8 OdCmRawColor::nearestColorIndex(OdUInt8 red, OdUInt8 green, OdUInt8 blue) {
  // The palette search wants red in the lowest byte, the reverse of the colour word: pure red is
  // 0x0000FF here.
  return ColorIndexPalette::nearestIndex(OdUInt32(red) | OdUInt32(green) << 8 | OdUInt32(blue) << 16);
}
