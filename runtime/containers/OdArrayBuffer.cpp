#include "runtime/containers/OdArrayBuffer.h"

#include <cstdint>
#include <new>

#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"

constinit OdArrayHeader g_odArrayEmptyHeader{OdAtomicCounter(10000), -200, 0, 0};

unsigned OdArrayBuffer::maxCapacity(std::size_t elemSize) noexcept {
  const std::uint64_t room = (std::uint64_t{0xFFFFFFFFu} - sizeof(OdArrayHeader)) / elemSize;
  return static_cast<unsigned>(room < std::uint64_t{INT32_MAX} ? room : std::uint64_t{INT32_MAX});
}

unsigned OdArrayBuffer::grownCapacity(int growBy, unsigned length, unsigned requested, bool exact,
                                      std::size_t elemSize) noexcept {
  if (exact) return requested;
  std::uint64_t c;
  if (growBy > 0) {
    const std::uint64_t g = static_cast<std::uint64_t>(growBy);
    c = (std::uint64_t{requested} + g - 1) / g * g;
  } else {
    const std::uint64_t percent = static_cast<std::uint64_t>(-static_cast<std::int64_t>(growBy));
    c = std::uint64_t{length} + std::uint64_t{length} * percent / 100;
    if (c < requested) c = requested;
  }
  // Growth never asks for more than a block can hold when the request itself fits.
  const unsigned maxCap = maxCapacity(elemSize);
  if (c > maxCap) c = requested > maxCap ? requested : maxCap;
  return static_cast<unsigned>(c);
}

namespace {
std::size_t blockBytes(unsigned capacity, std::size_t elemSize) {
  if (capacity > OdArrayBuffer::maxCapacity(elemSize)) OdArrayBuffer::throwOutOfMemory();
  return sizeof(OdArrayHeader) + std::size_t{capacity} * elemSize;
}
}  // namespace

OdArrayHeader* OdArrayBuffer::allocateBlock(unsigned capacity, int growBy, std::size_t elemSize) {
  const std::size_t bytes = blockBytes(capacity, elemSize);
  auto* h = static_cast<OdArrayHeader*>(allocateMemory(bytes));
  if (!h) throwFailedAllocation();
  ::new (static_cast<void*>(h)) OdArrayHeader{OdAtomicCounter(0), growBy, static_cast<int>(capacity), 0};
  h->m_nRefCounter.initWith(1);
  return h;
}

OdArrayHeader* OdArrayBuffer::reallocateBlock(OdArrayHeader* block, unsigned capacity, std::size_t elemSize) {
  const std::size_t bytes = blockBytes(capacity, elemSize);
  const std::size_t oldBytes = sizeof(OdArrayHeader) + static_cast<std::size_t>(block->m_nAllocated) * elemSize;
  auto* h = static_cast<OdArrayHeader*>(reallocateMemory(block, bytes, oldBytes));
  if (!h) throwFailedAllocation();
  h->m_nAllocated = static_cast<int>(capacity);
  return h;
}

void OdArrayBuffer::freeBlock(OdArrayHeader* block) noexcept {
  if (block && block != emptyHeader()) freeMemory(block);
}

void OdArrayBuffer::throwInvalidIndex() { throw OdError_InvalidIndex(); }
void OdArrayBuffer::throwIndexCode() { throw OdError(eInvalidIndex); }
void OdArrayBuffer::throwOutOfMemory() { throw OdError(eOutOfMemory); }
