/*
 * Translates lineweights between file index and database value through two tables that differ only
 * at index 28.
 */
#include "entities/library/OdDbLineweightCodes.h"

namespace {

// Reading maps 28 to ByLayer as well; writing never produces 24 to 28.
constexpr OdInt16 kFromCode[32] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40, 50, 53, 60, 70, 80,
                                   90, 100, 106, 120, 140, 158, 200, 211, 0,  0,  0,  0,  -1, -1, -2, -3};
constexpr OdInt16 kToCode[32] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40, 50, 53, 60, 70, 80,
                                 90, 100, 106, 120, 140, 158, 200, 211, 0,  0,  0,  0,  0,  -1, -2, -3};

}  // namespace

OdInt16 lineweightFromDwgIndex(OdInt16 code) {
  // As unsigned, -1 becomes 65535, so one comparison rejects both ends.
  const OdUInt16 index = static_cast<OdUInt16>(code);
  return index > 31 ? OdInt16(0) : kFromCode[index];
}

OdInt16 lineweightToDwgIndex(OdInt16 value) {
  // The lowest match wins: 0 gives 0 although 24 to 28 also hold 0, and -1 gives 29.
  for (OdInt16 i = 0; i < 32; ++i)
    if (kToCode[i] == value) return i;
  return -1;
}
