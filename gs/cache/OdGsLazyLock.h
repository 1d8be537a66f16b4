#pragma once
// Locks of the node cache: made the first time they are needed and taken only while two or more
// threads use the engine; with one thread nothing is made or taken.

#include <atomic>
#include <mutex>

#include "runtime/threads/ThreadsCounter.h"

class OdGsLazyLock {
 public:
  OdGsLazyLock() = default;
  OdGsLazyLock(const OdGsLazyLock&) = delete;
  OdGsLazyLock& operator=(const OdGsLazyLock&) = delete;
  ~OdGsLazyLock() { delete m_mutex.load(); }

  static bool threadsRun() { return runningThreadsCounter().count() >= 2; }
  bool isMade() const { return m_mutex.load() != nullptr; }
  std::recursive_mutex& mutex() {
    std::recursive_mutex* m = m_mutex.load(std::memory_order_acquire);
    if (m) return *m;
    auto* made = new std::recursive_mutex;
    if (m_mutex.compare_exchange_strong(m, made, std::memory_order_acq_rel)) return *made;
    delete made;
    return *m;
  }

 private:
  std::atomic<std::recursive_mutex*> m_mutex{nullptr};
};

// Holds the lock for its scope when threads run.
class OdGsLazyLockScope {
 public:
  explicit OdGsLazyLockScope(OdGsLazyLock& lock) {
    if (OdGsLazyLock::threadsRun()) {
      m_held = &lock.mutex();
      m_held->lock();
    }
  }
  ~OdGsLazyLockScope() {
    if (m_held) m_held->unlock();
  }
  OdGsLazyLockScope(const OdGsLazyLockScope&) = delete;
  OdGsLazyLockScope& operator=(const OdGsLazyLockScope&) = delete;

 private:
  std::recursive_mutex* m_held = nullptr;
};
