#pragma once
// The lineweight encodings a layer record files: the 5-bit index of DWG files from version 22 on,
// and the 8-bit index of its round-trip data.

#include "runtime/base/OdTypes.h"

namespace OdDbLayerLineweights {

inline constexpr OdInt16 kStandard[24] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                          53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// Indexes 24 to 27 read as 0, 28 and 29 as -1, 30 as -2, 31 as -3; past 31 as 0.
inline int dwgLineweightFromIndex(unsigned index) {
  if (index < 24) return kStandard[index];
  if (index < 28) return 0;
  if (index < 30) return -1;
  if (index == 30) return -2;
  if (index == 31) return -3;
  return 0;
}

// The first index of the writing table (the reading one with 0 at index 28) that holds the
// lineweight; -1 for none.
inline int dwgLineweightIndex(int lineweight) {
  for (unsigned index = 0; index < 32; ++index) {
    const int value = index == 28 ? 0 : dwgLineweightFromIndex(index);
    if (value == lineweight) return int(index);
  }
  return -1;
}

// 1 to 23 for 5 to 211, 29 for -1, 30 for -2, 31 for -3, 0 otherwise.
inline OdUInt8 lineweightToIndex(int lineweight) {
  for (unsigned index = 1; index < 24; ++index)
    if (kStandard[index] == lineweight) return OdUInt8(index);
  if (lineweight == -1) return 29;
  if (lineweight == -2) return 30;
  if (lineweight == -3) return 31;
  return 0;
}

// 0 to 211 for 0 to 23, -2 for 30, -3 for 31, -1 otherwise.
inline int indexToLineweight(OdUInt8 index) {
  if (index < 24) return kStandard[index];
  if (index == 30) return -2;
  if (index == 31) return -3;
  return -1;
}

}  // namespace OdDbLayerLineweights
