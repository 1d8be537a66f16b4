#include "runtime/memory/OdAlloc.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "runtime/errors/OdError.h"

namespace {

std::atomic<unsigned long long> g_failedAllocations{0};

}  // namespace

// The hooks of this system are the C run-time heap.
void* allocateMemory(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }

void* reallocateMemory(void* block, std::size_t newBytes, std::size_t) {
  return std::realloc(block, newBytes ? newBytes : 1);
}

void throwFailedAllocation() {
  g_failedAllocations.fetch_add(1, std::memory_order_relaxed);
  throw OdError(eOutOfMemory);
}

unsigned long long failedAllocationCount() noexcept { return g_failedAllocations.load(std::memory_order_relaxed); }

void freeMemory(void* block) { std::free(block); }

void* kitAllocOrThrow(std::size_t bytes) {
  void* p = allocateMemory(bytes);
  if (!p) throw std::bad_alloc();
  return p;
}

void kitOperatorDelete(void* block) { freeMemory(block); }
