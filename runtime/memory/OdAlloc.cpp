#include "runtime/memory/OdAlloc.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/WorkMemory.h"
#include "runtime/errors/OdError.h"

namespace {

std::atomic<unsigned long long> g_failedAllocations{0};

}  // namespace

// The hooks of this system are the C run-time heap, counted into the account of the drawing whose
// work allocates (platform/WorkMemory.h).
void* allocateMemory(std::size_t bytes) { return countedAllocate(bytes); }

void* reallocateMemory(void* block, std::size_t newBytes, std::size_t) { return countedReallocate(block, newBytes); }

void throwFailedAllocation() {
  g_failedAllocations.fetch_add(1, std::memory_order_relaxed);
  throw OdError(eOutOfMemory);
}

unsigned long long failedAllocationCount() noexcept { return g_failedAllocations.load(std::memory_order_relaxed); }

void freeMemory(void* block) { countedFree(block); }

void* kitAllocOrThrow(std::size_t bytes) {
  void* p = allocateMemory(bytes);
  if (!p) throw std::bad_alloc();
  return p;
}

void kitOperatorDelete(void* block) { freeMemory(block); }
