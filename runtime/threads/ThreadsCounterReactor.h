#pragma once
// Told when worker threads are added to or removed from the engine, and when each one starts and
// stops, so that modules can prepare per-thread state. The defaults do nothing.

#include <cstdint>

class ThreadsCounterReactor {
 public:
  virtual ~ThreadsCounterReactor();
  virtual void threadsAdded(int count, const std::uint32_t* threadIds, std::uint32_t attributes);
  virtual void threadsRemoved(int count, const std::uint32_t* threadIds, std::uint32_t attributes);
  virtual void threadStarted(std::uint32_t threadId, std::uint32_t attributes);
  virtual void threadStopping(std::uint32_t threadId, std::uint32_t attributes);
};
