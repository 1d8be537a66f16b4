#pragma once
// Per-class pools from which geometry implementation objects take their memory. A block is two
// link words followed by room for one object; blocks are reused, never returned to the heap
// before exit. Each thread keeps a small free list of its own per pool, so taking and releasing
// a block takes no lock and writes nothing another thread reads, except when that list runs
// empty or full and a batch moves to or from the pool's shared list.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "runtime/base/OdTypes.h"

struct OdGeImplPoolCache;  // one thread's free blocks of one pool (OdGeImplPool.cpp)

class OdGeImplPool {
 public:
  // The pool of an implementation class, created on first use and kept to the end of the process.
  template <class T>
  static OdGeImplPool& instanceFor() {
    static OdGeImplPool* pool = createPool(sizeof(T));
    return *pool;
  }
  // Returns the object's block to the pool of its class; nothing for null.
  template <class T>
  static void releaseBlockOf(void* object) {
    instanceFor<T>().release(object);
  }

  // Room for one object: the calling thread's free list, else a batch from the shared list, else
  // a new block from the allocate hook. OdError 9 (outside the lock) when the hook gives nothing;
  // std::bad_alloc for a size the pool cannot hold. A block may be released on any thread.
  void* takeBlock(std::size_t objectSize);
  void release(void* object);

  // Over the whole process: the shared counts and those of every live thread's list.
  OdUInt32 usedCount() const;
  OdUInt32 freeCount() const;
  std::size_t objectSize() const { return m_objectSize; }

  // At exit, when no other thread runs: frees every block on the shared free lists of all pools
  // and on the calling thread's own lists; blocks still in use stay.
  friend void releaseAllImplPools();

 private:
  friend struct OdGeImplPoolCache;

  struct Block {
    Block* previous;  // on the shared list, the first block of a batch links the next batch
    Block* next;
  };
  static_assert(sizeof(Block) == 16, "objects start 16 bytes into their block");

  OdGeImplPool(std::size_t objectSize, OdUInt32 index) : m_objectSize(objectSize), m_index(index) {}
  static OdGeImplPool* createPool(std::size_t objectSize);
  void* takeSlow();
  void releaseSlow(Block* block);

  // Read on every take and release, written only at creation.
  const std::size_t m_objectSize;
  const OdUInt32 m_index;  // this pool's slot in every thread's table of lists
  OdGeImplPool* m_nextPool = nullptr;  // registry link: the registry grows with every new pool

  // The rest is written under m_lock only, on its own cache line.
  alignas(64) mutable std::mutex m_lock;
  // Free blocks: whole batches, each moved to or from a thread's list at once, and single blocks.
  Block* m_batches = nullptr;
  Block* m_freeHead = nullptr;
  OdUInt32 m_freeCount = 0;  // of both
  // Blocks in use less those the live lists count; a list's own count drops below zero when its
  // thread releases blocks another took.
  std::int64_t m_usedCount = 0;
  OdGeImplPoolCache* m_caches = nullptr;  // the live threads' lists, for the counts
};

void releaseAllImplPools();

// Gives an implementation class its own pool: class-level allocation and release through it,
// so a constructor that throws hands its block straight back.
// clang-format off
#define ODGE_POOLED_IMPL(ClassName)                                                                 \
 public:                                                                                            \
  static void* operator new(std::size_t size) { return OdGeImplPool::instanceFor<ClassName>().takeBlock(size); } \
  static void operator delete(void* object) { OdGeImplPool::releaseBlockOf<ClassName>(object); }   \
  static OdGeImplPool& pool() { return OdGeImplPool::instanceFor<ClassName>(); }                    \
                                                                                                    \
 private:
// clang-format on
