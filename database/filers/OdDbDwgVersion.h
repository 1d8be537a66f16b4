#pragma once
// The version numbers every reader and writer tests. A version read from a file or a data block may be
// any 32-bit value; the enumerators name the ones the engine knows.

#include "runtime/base/OdTypes.h"

namespace OdDb {
enum DwgVersion : OdInt32 {
  // 0 to 15: the texts of releases older than R12.
  kDwgVersionR12 = 16,  // "AC1009"; this and below is R12 and older
  kDwgVersionAC1010 = 17,
  kDwgVersionAC1011 = 18,
  kDwgVersionAC1012 = 19,
  kDwgVersionAC1013 = 20,
  kDwgVersionR14 = 21,  // "AC1014"
  kDwgVersionAC1500 = 22,
  kDwgVersionR2000 = 23,  // "AC1015"
  kDwgVersion24 = 24,  // no text; first with the extension-dictionary presence bit
  kDwgVersionR2004 = 25,  // "AC1018", "AC402b"
  kDwgVersionAC701a = 26,  // first with the newer extended data layout
  kDwgVersionR2007 = 27,  // "AC1021"
  kDwgVersion28 = 28,  // no text
  kDwgVersionR2010 = 29,  // "AC1024"
  kDwgVersion30 = 30,  // no text; first with the bool of object flag 0x20
  kDwgVersionR2013 = 31,  // "AC1027"
  kDwgVersionCurrent = 31,
  kDwgVersionUnknown = 32766
};

// Maintenance release that goes with the current version.
inline constexpr OdInt32 kDwgMaintenanceCurrent = 8;
}  // namespace OdDb
