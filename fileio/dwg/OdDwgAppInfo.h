#pragma once
// The application-information record of R18 and later drawings, and the padding of paged output.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdStreamBuf;

class OdDwgAppInfo {
 public:
  // The engine version used when no version query is installed (its four bytes, low first, give
  // the four parts of the version text).
  static constexpr OdUInt32 kDefaultEngineVersion = 2307;

  // The values the record holds before the section is read.
  void initDefaults(OdUInt32 engineVersion = kDefaultEngineVersion);

  OdInt32 classVersion = 0;
  OdString name;
  OdInt32 formatVersion = 0;
  OdString versionText;
  OdString comment;
  OdString productText;
  OdUInt8 checksums[3][16] = {};
};

// Writes fill bytes up to the next multiple of blockSize (the fill buffer holds at least
// blockSize bytes) and returns the new position; a position already on a multiple, or a block size
// of 0, writes nothing.
OdUInt64 padStreamToMultiple(OdStreamBuf* stream, OdUInt32 blockSize, const OdUInt8* fill);
