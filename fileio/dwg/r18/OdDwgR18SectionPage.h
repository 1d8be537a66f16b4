#pragma once
// One page of a section of the paged DWG container, in section order.

#include <exception>

#include "runtime/base/OdTypes.h"

struct OdDwgR18SectionPage {
  // Page-map number of the stored page; 0 for a range the file does not store, which reads as
  // zeros and may span many page sizes (it is never allocated).
  OdUInt32 pageNumber = 0;
  OdUInt32 dataSize = 0;  // bytes stored in the file
  OdUInt64 startPosition = 0;  // of the page's data within the section
  OdUInt8* buffer = nullptr;  // decompressed bytes, owned; null until loaded
  OdUInt64 validBytes = 0;  // bytes of the section the page covers
  // Why the page could not be loaded: a damaged page is read and checked once, not again for each
  // object in it.
  std::exception_ptr failure;

  bool isZeroPage() const { return pageNumber == 0; }
};
