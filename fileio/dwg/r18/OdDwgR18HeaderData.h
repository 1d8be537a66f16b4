#pragma once
// The masked header block at 0x80 of a paged DWG file: where the page map and the section map are.

#include "runtime/base/OdTypes.h"

inline constexpr OdUInt32 kR18HeaderBlockOffset = 0x80;
inline constexpr OdUInt32 kR18HeaderBlockSize = 0x6C;
inline constexpr OdUInt32 kR18HeaderMaskSize = 256;

struct OdDwgR18HeaderData {
  char fileId[12] = {};
  OdUInt32 rootGap = 0;
  OdUInt32 lowestLeftGap = 0;
  OdUInt32 lowestRightGap = 0;
  OdUInt32 unknown24 = 0;
  OdUInt32 lastPageNumber = 0;
  OdUInt64 lastPageEndPosition = 0;  // counted from 0x100
  OdUInt64 secondHeaderPosition = 0;
  OdUInt32 gapCount = 0;
  OdUInt32 sectionPageCount = 0;
  OdUInt32 pageMapPageNumber = 0;
  OdUInt64 pageMapPosition = 0;  // absolute file position (the stored value + 0x100)
  OdUInt32 sectionMapPageNumber = 0;
  OdUInt32 pageArraySize = 0;  // highest page number the page map may use
  OdUInt32 gapArraySize = 0;
  OdUInt32 crc = 0;
};

// Fills the 256-byte mask sequence of the header block (and of the writer's page padding).
void fillR18HeaderMask(OdUInt8* mask);

// Unmasks the 0x6C bytes read at 0x80 (with the mask above) and decodes them. A wrong file
// identifier raises OdError 169 ".dwg file needs recovery", a wrong CRC-32 OdError 81.
void decodeR18HeaderBlock(const OdUInt8* block, const OdUInt8* mask, OdDwgR18HeaderData& data);

// The reverse for a writer: the fields in their places (the page-map position as kept, absolute),
// the CRC-32 filled in, then masked.
void encodeR18HeaderBlock(const OdDwgR18HeaderData& data, const OdUInt8* mask, OdUInt8* block);
