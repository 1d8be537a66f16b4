#include "gi/interfaces/OdGiThreadCounterReactor.h"

#include "gi/stages/TextExtentsCache.h"
#include "runtime/memory/IAllocator.h"
#include "runtime/threads/ThreadsCounter.h"

namespace {
OdGiThreadCounterReactor& moduleReactor() {
  static OdGiThreadCounterReactor reactor;
  return reactor;
}
}  // namespace

// Threads announced with option 0x2 get allocator pools and text extents maps of their own, those
// with 0x4 only the maps; the others share what the process has.
void OdGiThreadCounterReactor::threadsAdded(int count, const std::uint32_t* threadIds, std::uint32_t attributes) {
  if (!threadIds) return;
  if (attributes & kOwnAllocatorPools) IAllocatorImp::registerThreadPoolsOfAll(count, threadIds);
  if (attributes & (kOwnAllocatorPools | kOwnTextExtents))
    textExtentsThreadsStarted(static_cast<OdUInt32>(count < 0 ? 0 : count), threadIds);
}

void OdGiThreadCounterReactor::threadsRemoved(int count, const std::uint32_t* threadIds, std::uint32_t attributes) {
  if (!threadIds) return;
  if (attributes & (kOwnAllocatorPools | kOwnTextExtents))
    textExtentsThreadsStopped(static_cast<OdUInt32>(count < 0 ? 0 : count), threadIds);
  if (attributes & kOwnAllocatorPools) IAllocatorImp::releaseThreadPoolsOfAll(count, threadIds);
}

void odGiAddThreadCounterReactor() { runningThreadsCounter().addReactor(&moduleReactor()); }

void odGiRemoveThreadCounterReactor() { runningThreadsCounter().removeReactor(&moduleReactor()); }
