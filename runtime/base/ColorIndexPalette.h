#pragma once
// The fixed 256-row colour-index palette and its nearest-index search.

#include "runtime/base/OdTypes.h"

class ColorIndexPalette {
 public:
  static constexpr int kRowCount = 256;

  // Red, green and blue of a row; the index must be below kRowCount.
  static const OdUInt8* rgbRow(int index);
  // Red, green, blue and 0 of a row; the index must be below kRowCount.
  static const OdUInt8* rgbxRow(int index);

  // The index (1 to 255) of the row nearest to the colour, given as red | green << 8 | blue << 16.
  // The first search makes the platform palette and keeps it for the process; failing to allocate
  // its description raises OdError 9.
  static OdUInt8 nearestIndex(OdUInt32 colour);
};
