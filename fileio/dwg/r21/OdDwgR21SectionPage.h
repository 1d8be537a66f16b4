#pragma once

#include <exception>
#include <memory>

#include "runtime/base/OdTypes.h"

// One page of an R21 section. A page with id 0 is a zero page: a range the file does not store,
// read as zeros without a buffer.
struct OdDwgR21SectionPage {
  OdUInt64 start = 0;  // position in the section
  OdUInt64 storedSize = 0;  // as recorded; not used on reading
  OdUInt64 id = 0;
  OdUInt64 decompressedSize = 0;  // the page's valid bytes
  OdUInt64 compressedSize = 0;
  OdUInt64 checksum = 0;  // of the decompressed bytes; high half zero
  OdUInt64 crc = 0;  // of the compressed bytes
  std::unique_ptr<OdUInt8[]> buffer;  // null until loaded
  // Why the page could not be loaded: a damaged page is decoded once, not again for each object in it.
  std::exception_ptr failure;
};
