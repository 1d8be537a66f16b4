#pragma once
// Member definitions of TMtAllocator, included only where it is instantiated.

#include "platform/ThreadId.h"
#include "runtime/memory/TMtAllocator.h"

namespace tmtallocator {
struct Locked {
  explicit Locked(OdMutex& m) : mutex(m) { mutex.lock(); }
  ~Locked() { mutex.unlock(); }
  OdMutex& mutex;
};
}  // namespace tmtallocator

template <class Pool>
TMtAllocator<Pool>::TMtAllocator() : m_defaultPool(new Pool()) {
  try {
    m_pools.append(m_defaultPool);
  } catch (...) {
    delete m_defaultPool;
    throw;
  }
}

template <class Pool>
TMtAllocator<Pool>::~TMtAllocator() {
  const auto& pools = m_pools;
  for (Pool* pool : pools) delete pool;
}

template <class Pool>
int TMtAllocator<Pool>::poolCount() const {
  tmtallocator::Locked lock(m_lock);
  return static_cast<int>(m_pools.length());
}

template <class Pool>
Pool* TMtAllocator<Pool>::poolOfThread(std::uint32_t threadId) const {
  tmtallocator::Locked lock(m_lock);
  auto it = m_threadPools.find(threadId);
  return it == m_threadPools.end() ? nullptr : it->second;
}

template <class Pool>
void* TMtAllocator<Pool>::allocate(std::size_t bytes) {
  Pool* pool = nullptr;
  if (hasThreadPools()) pool = poolOfThread(platformCurrentThreadId());
  // The pool takes its own lock, entered while two or more threads run.
  return (pool ? pool : m_defaultPool)->allocate(bytes);
}

template <class Pool>
void TMtAllocator<Pool>::registerThreadPools(int count, const std::uint32_t* threadIds) {
  if (count <= 0 || !threadIds) return;
  tmtallocator::Locked lock(m_lock);
  int next = 0;  // next requested thread to serve
  auto skipServed = [&] {
    // Ids that already hold a pool, and id 0 (no thread), are not served twice.
    while (next < count && (threadIds[next] == 0 || m_threadPools.count(threadIds[next]))) ++next;
  };
  auto give = [&](Pool* pool) {
    pool->setThreadId(threadIds[next]);
    m_threadPools[threadIds[next]] = pool;
    __atomic_store_n(&m_threadPoolsFlag, 1, __ATOMIC_RELEASE);
    ++next;
  };
  const int poolCount = static_cast<int>(m_pools.length());
  int lastGiven = -1;
  skipServed();
  for (int i = 0; i < poolCount && next < count; ++i) {
    Pool* pool = m_pools[static_cast<unsigned>(i)];
    if (pool->threadId() != 0) continue;
    give(pool);
    lastGiven = i;
    skipServed();
  }
  if (next >= count) {
    // Every thread got an existing pool: drop the free pools without memory beyond the last one
    // handed out. The default pool always stays.
    const int stop = lastGiven < 0 ? 0 : lastGiven;
    for (int i = poolCount - 1; i > stop; --i) {
      Pool* pool = m_pools[static_cast<unsigned>(i)];
      if (pool->threadId() == 0 && !pool->holdsMemory()) {
        m_pools.removeAt(static_cast<unsigned>(i));
        delete pool;
      }
    }
    return;
  }
  while (next < count) {
    Pool* pool = new Pool();
    try {
      m_pools.append(pool);
    } catch (...) {
      delete pool;
      throw;
    }
    give(pool);
    skipServed();
  }
}

template <class Pool>
void TMtAllocator<Pool>::releaseThreadPools(int count, const std::uint32_t* threadIds) {
  if (count <= 0 || !threadIds) return;
  for (int i = 0; i < count; ++i) {
    tmtallocator::Locked lock(m_lock);
    auto it = m_threadPools.find(threadIds[i]);
    if (it == m_threadPools.end()) continue;
    it->second->setThreadId(0);
    m_threadPools.erase(it);
    if (m_threadPools.empty()) __atomic_store_n(&m_threadPoolsFlag, 0, __ATOMIC_RELEASE);
  }
}
