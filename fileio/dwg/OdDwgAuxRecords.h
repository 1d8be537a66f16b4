#pragma once
// Small records of R18 and later drawings, read as raw little-endian values from the current
// position of a section stream: the auxiliary header, the summary information and the free-space
// record. Most fields are only passed over. Errors of the stream propagate.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdStreamBuf;

// The two values of the auxiliary header that the database keeps.
struct OdDwgAuxHeader {
  OdUInt32 valueAt07 = 0;  // 32-bit value at offset 0x07
  OdUInt32 valueAt53 = 0;  // 32-bit value at offset 0x53
};

// Size in bytes of the auxiliary header record.
inline constexpr OdUInt32 kDwgAuxHeaderSize = 0x57 + 36;

// Reads the auxiliary header record (kDwgAuxHeaderSize bytes).
OdDwgAuxHeader readDwgAuxHeader(OdStreamBuf* stream);

// The texts of a summary record are read by the loader's own short-text reader (the R21 loader
// uses another form than the R18 one).
class OdDwgTextReader {
 public:
  virtual OdString readText(OdStreamBuf* stream) = 0;

 protected:
  ~OdDwgTextReader() = default;
};

// Reads the summary information record and stores it in the database's summary information.
void readDwgSummaryInfo(OdStreamBuf* stream, OdDwgTextReader& textReader, OdDbDatabase* database);

// Reads the free-space record and returns the one value the loader keeps.
OdUInt32 readDwgFreeSpaceInfo(OdStreamBuf* stream);
