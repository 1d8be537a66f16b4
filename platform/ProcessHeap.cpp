#include "platform/ProcessHeap.h"

#include "platform/AddressSanitizer.h"
#include "platform/CoreBudget.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(RASTOVA_ADDRESS_SANITIZER)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__) && !defined(RASTOVA_ADDRESS_SANITIZER)
namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;
// What one growth of the heap takes at least; untouched parts cost address space only.
constexpr std::size_t kReserve = std::size_t(64) << 20;
// Blocks below this come from the heap.
constexpr int kOwnMappingFrom = 32 << 20;
// The header the heap puts before each block (its size and the size before it).
constexpr std::uintptr_t kChunkHeader = 2 * sizeof(std::size_t);

}  // namespace
#endif

void prepareProcessHeap() {
#if defined(__GLIBC__) && !defined(RASTOVA_ADDRESS_SANITIZER)
  if (mallopt(M_TOP_PAD, static_cast<int>(kReserve)) == 0) return;
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kReserve));
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  // What is left at the top of the small-page heap the program started with is taken for good
  // (and never touched), so that the engine allocates in the large pages above instead of there.
  // Blocks freed before now are still reused.
  const std::size_t left = mallinfo2().keepcost;
  if (left > 4 * kChunkHeader) {
    void* volatile kept = std::malloc(left - 4 * kChunkHeader);
    static_cast<void>(kept);
  }
  char* start = static_cast<char*>(sbrk(0));
  if (start == reinterpret_cast<char*>(-1)) return;
  // A large page is only given where nothing of its range was touched before the advice. The
  // growth below writes a chunk header just before the block and another just after it; started
  // so that the block begins on a large-page boundary, the first header lies below the boundary
  // and the second on the next one, and the large page the heap goes on in (where the engine's
  // start and a load allocate first) stays untouched. Otherwise that page was small pages, taken
  // one fault at a time. The gap skipped to the boundary is never touched.
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t target = ((at + kChunkHeader + kLargePage - 1) & ~(kLargePage - 1)) - kChunkHeader;
  if (target > at && sbrk(static_cast<std::intptr_t>(target - at)) != reinterpret_cast<void*>(-1))
    start = reinterpret_cast<char*>(target);
  // One growth now, so that the reserve exists to be advised; the block goes back to the heap's top.
  // (Through a volatile pointer, which the compiler may not take the pair away from.)
  void* volatile block = std::malloc(kLargePage);
  std::free(block);
  char* const top = static_cast<char*>(sbrk(0));
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(start) + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(top) & ~(kLargePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

void holdHeapGrowthToNeed(bool held) {
#if defined(__GLIBC__) && !defined(RASTOVA_ADDRESS_SANITIZER)
  mallopt(M_TOP_PAD, held ? 0 : static_cast<int>(kReserve));
#else
  static_cast<void>(held);
#endif
}

FreeHeapTaken::FreeHeapTaken() {
#if defined(__GLIBC__) && !defined(RASTOVA_ADDRESS_SANITIZER)
  // Threads allocate from the one heap, whose free blocks these are; a thread's own heap would give
  // a drawing memory the process reserved before. (A thread that asks for a heap of its own
  // meanwhile fixes the bound for the rest of the process.)
  mallopt(M_ARENA_MAX, 1);
  // The largest request first, then halves of it, down to the smallest blocks size by size: each
  // request that succeeds takes a free block, and one that fails finds none of that size left.
  std::size_t size = mallinfo2().fordblks;
  constexpr std::size_t kSmall = 1024, kStep = 16;
  while (size >= kStep) {
    void* block = std::malloc(size);
    if (block) {
      *static_cast<void**>(block) = m_blocks;
      m_blocks = block;
      continue;
    }
    size = size > kSmall ? size / 2 : size - kStep;
  }
#endif
}

FreeHeapTaken::~FreeHeapTaken() {
  while (m_blocks) {
    void* next = *static_cast<void**>(m_blocks);
    std::free(m_blocks);
    m_blocks = next;
  }
#if defined(__GLIBC__) && !defined(RASTOVA_ADDRESS_SANITIZER)
  // The heap's own bound: eight heaps for each processor the process may run on.
  mallopt(M_ARENA_MAX, 8 * processCores());
#endif
}
