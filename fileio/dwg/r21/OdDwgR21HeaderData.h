/*
 * Keeps the decoded header as a flat array of 64-bit words indexed by Field, so that an index
 * times 8 is the byte offset in a code-27 header: kHeaderCrc, 33, lies at 264.
 */
#pragma once
// The 34 words of the decoded R21 file header, with the places the reader uses.

#include "runtime/base/OdTypes.h"

struct OdDwgR21HeaderData {
  enum Field : int {
    kPageMapCrcStored = 2,
    kPageMapRepeat = 3,
    kPageMapCrcSeed = 4,
    kPageMapOffset = 7,
    kPageMapStoredSize = 10,
    kPageMapSize = 11,
    kHighestPageId = 13,
    kPageMapCrc = 16,
    kSectionMapCrc = 21,
    kSectionMapStoredSize = 22,
    kSectionMapPageId = 24,
    kSectionMapSize = 25,
    kSectionMapCrcStored = 26,
    kSectionMapRepeat = 27,
    kSectionMapCrcSeed = 28,
    kStreamVersion = 29,
    kPageCrcSeed = 30,
    kRandomSeed = 32,
    kHeaderCrc = 33,
    kFieldCount = 34
  };

  OdUInt64 field[kFieldCount] = {};

  OdDwgR21HeaderData() { setDefaults(); }
  // Supplies the words that a code-26 header does not carry, so it must run before a header is
  // copied in.
  void setDefaults() {
    for (OdUInt64& f : field) f = 0;
    field[0] = 0x70;
    field[14] = 0x20;
    field[15] = 0x40;
    field[17] = 0xF800;
    field[18] = 4;
    field[19] = 1;
    field[kStreamVersion] = 0x60100;
  }
  OdUInt64 operator[](Field f) const { return field[f]; }
};
