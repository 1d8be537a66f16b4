#pragma once
// Small-block allocator interfaces and the process-wide list of multi-threaded allocators.

#include <cstddef>
#include <cstdint>

class IAllocator {
 public:
  virtual void* allocate(std::size_t bytes) = 0;
  // A null block does nothing.
  virtual void release(void* block) = 0;
  virtual ~IAllocator();
};

// Allocators that keep one pool per registered worker thread. Each links itself into the
// process-wide list while it lives.
class IAllocatorImp : public IAllocator {
 public:
  IAllocatorImp();
  ~IAllocatorImp() override;
  IAllocatorImp(const IAllocatorImp&) = delete;
  IAllocatorImp& operator=(const IAllocatorImp&) = delete;

  virtual void registerThreadPools(int count, const std::uint32_t* threadIds);
  virtual void releaseThreadPools(int count, const std::uint32_t* threadIds);

  // Tell every allocator of the list that threads were added or removed.
  static void registerThreadPoolsOfAll(int count, const std::uint32_t* threadIds);
  static void releaseThreadPoolsOfAll(int count, const std::uint32_t* threadIds);

 private:
  IAllocatorImp* m_next = nullptr;
};
