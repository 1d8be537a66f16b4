#include "platform/ProcessHeap.h"

#include "platform/AddressSanitizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(RASTOVA_ADDRESS_SANITIZER) && !defined(RASTOVA_THREAD_SANITIZER)
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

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
#if defined(__GLIBC__) && !defined(RASTOVA_ADDRESS_SANITIZER) && !defined(RASTOVA_THREAD_SANITIZER)
  // A reserve on each growth would take from what such a limit leaves the drawings' work.
  rlimit given{};
  if (getrlimit(RLIMIT_AS, &given) != 0 || given.rlim_cur != RLIM_INFINITY) return;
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
  // A large page is only given where nothing of its range was touched before the advice. A block
  // taken from the top of the heap for good (never touched past its header) makes the heap go on
  // one chunk header below a large-page boundary: the header lies below the boundary, and the
  // large page the heap goes on in (where the engine's start and a load allocate first) stays
  // untouched. Otherwise that page was small pages, taken one fault at a time. The block's growth
  // of the heap is the reserve that is advised. The break is never moved but by the C library: a
  // break it did not set, ending inside a page, may be left so by a growth the system refuses, and
  // the heap's next growth then stops the process on its own check.
  char* const end = static_cast<char*>(sbrk(0));
  if (end == reinterpret_cast<char*>(-1)) return;
  const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(end) - mallinfo2().keepcost;
  const std::uintptr_t next = ((top + kChunkHeader + kLargePage - 1) & ~(kLargePage - 1)) - kChunkHeader;
  const std::size_t filler = next - top;
  if (filler >= 4 * kChunkHeader) {
    // (Through a volatile pointer, which the compiler may not take away.)
    void* volatile block = std::malloc(filler - kChunkHeader / 2);
    // Not from the top (a free block of that size was found): given back, the heap goes on as it is.
    if (block != reinterpret_cast<void*>(top + kChunkHeader)) std::free(block);
  }
  const std::uintptr_t from = (next + kChunkHeader + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kLargePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}
