#pragma once
// The database module's reactor on the running-threads counter: it tells the solid modeler's
// thread bookkeeping about worker threads that may reach modeler geometry. The modeler sits above
// the database and installs its notices; without them the reactor tells nobody.

#include <cstdint>

#include "runtime/threads/ThreadsCounterReactor.h"

struct OdDbModelerThreadNotices {
  void (*modelerThreadsStarted)(int count, const std::uint32_t* threadIds) = nullptr;
  void (*modelerThreadsStopped)(int count, const std::uint32_t* threadIds) = nullptr;
  void (*modelerThreadStarted)() = nullptr;
  void (*modelerThreadStopped)() = nullptr;
};

// The notices must outlive their installation; null removes them.
void odDbInstallModelerThreadNotices(const OdDbModelerThreadNotices* notices);

class OdDbThreadsCounterReactor : public ThreadsCounterReactor {
 public:
  // The thread attributes under which the modeler's bookkeeping hears of a thread.
  static constexpr std::uint32_t kModelerThreads = 0x1 | 0x2 | 0x4;

  void threadsAdded(int count, const std::uint32_t* threadIds, std::uint32_t attributes) override;
  void threadsRemoved(int count, const std::uint32_t* threadIds, std::uint32_t attributes) override;
  void threadStarted(std::uint32_t threadId, std::uint32_t attributes) override;
  void threadStopping(std::uint32_t threadId, std::uint32_t attributes) override;
};

// The module's one reactor, added to the running-threads counter at initialisation (unless it is
// there already) and removed at uninitialisation.
void odDbAddThreadsCounterReactor();
void odDbRemoveThreadsCounterReactor();
