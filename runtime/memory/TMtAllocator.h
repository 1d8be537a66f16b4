#pragma once
// A multi-threaded small-block allocator over a pool policy (ChunkAllocator or EnhAllocator):
// one pool per registered worker thread, and a default pool shared by every other thread.

#include <cstddef>
#include <cstdint>
#include <map>

#include "runtime/memory/IAllocator.h"
#include "runtime/containers/OdArray.h"
#include "runtime/threads/OdMutex.h"

template <class Pool>
class TMtAllocator : public IAllocatorImp {
 public:
  TMtAllocator();
  // Destroys every pool with its memory.
  ~TMtAllocator() override;

  void* allocate(std::size_t bytes) override;
  void registerThreadPools(int count, const std::uint32_t* threadIds) override;
  void releaseThreadPools(int count, const std::uint32_t* threadIds) override;

  int poolCount() const;
  Pool* defaultPool() const noexcept { return m_defaultPool; }
  // Null when the thread has no pool of its own.
  Pool* poolOfThread(std::uint32_t threadId) const;
  bool hasThreadPools() const noexcept { return __atomic_load_n(&m_threadPoolsFlag, __ATOMIC_ACQUIRE) != 0; }

 private:
  OdArray<Pool*, OdMemoryAllocator<Pool*>> m_pools;  // the first is the default pool
  std::map<std::uint32_t, Pool*> m_threadPools;
  Pool* m_defaultPool;
  mutable OdMutex m_lock;
  std::int32_t m_threadPoolsFlag = 0;  // 1 while a thread holds a pool
};

class ChunkAllocator;
class EnhAllocator;
extern template class TMtAllocator<ChunkAllocator>;
extern template class TMtAllocator<EnhAllocator>;
