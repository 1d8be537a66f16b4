#pragma once
// While the graphics module runs, worker threads announced to the running-threads counter get
// pools of their own in every multi-threaded allocator, and give them back when they are removed.

#include "runtime/threads/ThreadsCounterReactor.h"

class OdGiThreadCounterReactor : public ThreadsCounterReactor {
 public:
  void threadsAdded(int count, const std::uint32_t* threadIds, std::uint32_t attributes) override;
  void threadsRemoved(int count, const std::uint32_t* threadIds, std::uint32_t attributes) override;
};

// Adds the module's reactor to the running-threads counter (once), and takes it off again.
void odGiAddThreadCounterReactor();
void odGiRemoveThreadCounterReactor();
