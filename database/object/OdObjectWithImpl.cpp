#include "database/object/OdObjectWithImpl.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

const char* OdBadAllocation::what() const noexcept { return "bad allocation"; }

void odThrowBadAllocation() { throw OdBadAllocation(); }

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A slot is out of bounds to the sanitizer until it is handed out and again once freed, as a block
// of its own would be.
#define OD_SLOT_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define OD_SLOT_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define OD_SLOT_POISON(at, bytes) ((void)(at), (void)(bytes))
#define OD_SLOT_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace {

// Every object is preceded by a header naming its shared block, or null when the object has a
// block of its own; the header keeps the object aligned as the hooks align blocks.
constexpr std::size_t kHeader = alignof(std::max_align_t);
constexpr std::size_t kGranule = alignof(std::max_align_t);
// Larger objects are few in a drawing: they keep blocks of their own.
constexpr std::size_t kLargestSlot = 1024;
constexpr std::size_t kSizeClasses = kLargestSlot / kGranule;
// A size's first block is small, so that a class with a few objects in a load wastes little; the
// blocks double up to a bound.
constexpr std::uint32_t kFirstSlots = 4;
constexpr std::uint32_t kMostSlots = 64;

struct SharedBlock {
  // Slots not yet freed, plus one while the load still hands out slots of the block: every slot
  // counts from the start, and those never handed out go back when the load moves on.
  std::atomic<std::int64_t> live;
  std::size_t bytes;  // the whole block
  std::size_t slot;  // each slot, its header included
};
constexpr std::size_t kBlockHeader = (sizeof(SharedBlock) + kGranule - 1) / kGranule * kGranule;

void releaseShared(SharedBlock* block, std::int64_t count) noexcept {
  if (block->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
    OD_SLOT_UNPOISON(block, block->bytes);
    block->~SharedBlock();
    freeMemory(block);
  }
}

struct Shelf {
  SharedBlock* block;
  unsigned char* next;
  std::uint32_t left;  // slots of the block not yet handed out
  std::uint32_t slots;  // slots of the last block made
};

// The thread's blocks in use, by slot size; plain data, so that no thread pays for a destructor.
struct Shelves {
  std::uint32_t depth;
  Shelf shelf[kSizeClasses];
};
thread_local Shelves t_shelves;

__attribute__((noinline)) void* ownBlock(std::size_t bytes) noexcept {
  if (bytes > SIZE_MAX - kHeader) return nullptr;
  auto* raw = static_cast<unsigned char*>(allocateMemory(bytes + kHeader));
  if (!raw) return nullptr;
  *reinterpret_cast<SharedBlock**>(raw) = nullptr;
  return raw + kHeader;
}

// A new block for the shelf, whose last one is used up; false when the hooks give nothing.
__attribute__((noinline)) bool refill(Shelf& shelf, std::size_t slot) noexcept {
  const std::uint32_t slots = shelf.slots ? std::min(shelf.slots * 2, kMostSlots) : kFirstSlots;
  const std::size_t blockBytes = kBlockHeader + slot * slots;
  void* raw = allocateMemory(blockBytes);
  if (!raw) return false;
  auto* block = ::new (raw) SharedBlock{{std::int64_t(slots) + 1}, blockBytes, slot};
  OD_SLOT_POISON(static_cast<unsigned char*>(raw) + kBlockHeader, slot * slots);
  if (shelf.block) releaseShared(shelf.block, 1);
  shelf.block = block;
  shelf.next = static_cast<unsigned char*>(raw) + kBlockHeader;
  shelf.left = slots;
  shelf.slots = slots;
  return true;
}

}  // namespace

void* OdDbPairedMemory::allocate(std::size_t bytes) noexcept {
  Shelves& shelves = t_shelves;
  if (shelves.depth && bytes <= kLargestSlot - kHeader) {
    const std::size_t slot = (bytes + kHeader + kGranule - 1) / kGranule * kGranule;
    Shelf& shelf = shelves.shelf[slot / kGranule - 1];
    if (!shelf.left && !refill(shelf, slot)) return nullptr;
    unsigned char* place = shelf.next;
    shelf.next += slot;
    --shelf.left;
    OD_SLOT_UNPOISON(place, kHeader + bytes);
    *reinterpret_cast<SharedBlock**>(place) = shelf.block;
    return place + kHeader;
  }
  return ownBlock(bytes);
}

void OdDbPairedMemory::release(void* object) noexcept {
  if (!object) return;
  unsigned char* place = static_cast<unsigned char*>(object) - kHeader;
  SharedBlock* block = *reinterpret_cast<SharedBlock**>(place);
  if (!block) {
    freeMemory(place);
    return;
  }
  OD_SLOT_POISON(place, block->slot);
  releaseShared(block, 1);
}

OdDbPairedMemoryScope::OdDbPairedMemoryScope() noexcept { ++t_shelves.depth; }

OdDbPairedMemoryScope::~OdDbPairedMemoryScope() {
  Shelves& shelves = t_shelves;
  if (--shelves.depth) return;
  for (Shelf& shelf : shelves.shelf) {
    if (shelf.block) releaseShared(shelf.block, std::int64_t(shelf.left) + 1);
    shelf = Shelf{};
  }
}
