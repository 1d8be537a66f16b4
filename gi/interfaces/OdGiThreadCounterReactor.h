#pragma once
// While the graphics module runs, worker threads announced to the running-threads counter with the
// options for it get pools of their own in every multi-threaded allocator and text extents maps of
// their own, and give them back when they are removed.

#include "runtime/threads/ThreadsCounterReactor.h"

class OdGiThreadCounterReactor : public ThreadsCounterReactor {
 public:
  // Options of the announced threads this reactor answers.
  enum : std::uint32_t { kOwnAllocatorPools = 0x2, kOwnTextExtents = 0x4 };

  void threadsAdded(int count, const std::uint32_t* threadIds, std::uint32_t attributes) override;
  void threadsRemoved(int count, const std::uint32_t* threadIds, std::uint32_t attributes) override;
};

// Adds the module's reactor to the running-threads counter (once), and takes it off again.
void odGiAddThreadCounterReactor();
void odGiRemoveThreadCounterReactor();
