#include "gi/interfaces/OdGiThreadCounterReactor.h"

#include "runtime/memory/IAllocator.h"
#include "runtime/threads/ThreadsCounter.h"

namespace {
OdGiThreadCounterReactor& moduleReactor() {
  static OdGiThreadCounterReactor reactor;
  return reactor;
}
}  // namespace

void OdGiThreadCounterReactor::threadsAdded(int count, const std::uint32_t* threadIds, std::uint32_t) {
  IAllocatorImp::registerThreadPoolsOfAll(count, threadIds);
}

void OdGiThreadCounterReactor::threadsRemoved(int count, const std::uint32_t* threadIds, std::uint32_t) {
  IAllocatorImp::releaseThreadPoolsOfAll(count, threadIds);
}

void odGiAddThreadCounterReactor() { runningThreadsCounter().addReactor(&moduleReactor()); }

void odGiRemoveThreadCounterReactor() { runningThreadsCounter().removeReactor(&moduleReactor()); }
