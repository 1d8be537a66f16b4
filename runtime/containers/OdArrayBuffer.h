#pragma once
// Storage blocks of the copy-on-write arrays: the header that precedes the elements, the shared
// empty block, growth and the non-template allocation work.

#include <cstddef>

#include "platform/Atomic.h"

struct OdArrayHeader {
  OdAtomicCounter m_nRefCounter;  // arrays sharing the block
  int m_nGrowBy;  // > 0: round capacities up to a multiple; <= 0: grow by -percent
  int m_nAllocated;  // capacity in elements
  int m_nLength;  // elements in use
};
static_assert(sizeof(OdArrayHeader) == 16, "elements follow the header at a 16-byte offset");

// The block every array without storage points at. Constant-initialised, so it exists before any
// array; arrays never change its count, which stays high so that it reads as shared, and it is
// never freed.
extern OdArrayHeader g_odArrayEmptyHeader;

class OdArrayBuffer {
 public:
  static OdArrayHeader* emptyHeader() noexcept { return &g_odArrayEmptyHeader; }

  // Largest capacity whose block size fits in 32 bits.
  static unsigned maxCapacity(std::size_t elemSize) noexcept;

  // Capacity for a request of `requested` elements with the block's grow step and length.
  static unsigned grownCapacity(int growBy, unsigned length, unsigned requested, bool exact,
                                std::size_t elemSize) noexcept;

  // A new block: count 1, the given grow step and capacity, length 0. Raises "Out of memory".
  static OdArrayHeader* allocateBlock(unsigned capacity, int growBy, std::size_t elemSize);

  // Resizes an unshared block through the reallocation hook and sets its capacity. On failure
  // raises "Out of memory" and the old block stays as it was.
  static OdArrayHeader* reallocateBlock(OdArrayHeader* block, unsigned capacity, std::size_t elemSize);

  static void freeBlock(OdArrayHeader* block) noexcept;

  [[noreturn]] static void throwInvalidIndex();  // OdError_InvalidIndex
  [[noreturn]] static void throwIndexCode();  // plain OdError with code 28
  [[noreturn]] static void throwOutOfMemory();  // OdError with code 9
};
