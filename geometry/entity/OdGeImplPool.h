#pragma once
// Per-class pools from which geometry implementation objects take their memory. A block is two
// links (previous, next) followed by room for one object; blocks are reused, never returned to
// the heap before exit.

#include <cstddef>
#include <mutex>

#include "runtime/base/OdTypes.h"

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

  // Room for one object: the free head, else a new block from the allocate hook. OdError 9
  // (outside the lock) when the hook gives nothing; std::bad_alloc for a size the pool cannot hold.
  void* takeBlock(std::size_t objectSize);
  void release(void* object);

  OdUInt32 usedCount() const;
  OdUInt32 freeCount() const;
  std::size_t objectSize() const { return m_objectSize; }

  // At exit: frees every block on the free lists of all pools; blocks still in use stay.
  friend void releaseAllImplPools();

 private:
  struct Block {
    Block* previous;
    Block* next;
  };
  static_assert(sizeof(Block) == 16, "objects start 16 bytes into their block");

  explicit OdGeImplPool(std::size_t objectSize) : m_objectSize(objectSize) {}
  static OdGeImplPool* createPool(std::size_t objectSize);

  Block* m_usedHead = nullptr;
  Block* m_freeHead = nullptr;
  OdUInt32 m_usedCount = 0;
  OdUInt32 m_freeCount = 0;
  std::size_t m_objectSize;
  mutable std::mutex m_lock;
  OdGeImplPool* m_nextPool = nullptr;  // registry link: the registry grows with every new pool
};

void releaseAllImplPools();

// Gives an implementation class its own pool: class-level allocation and release through it,
// so a constructor that throws hands its block straight back.
#define ODGE_POOLED_IMPL(ClassName)                                                                 \
 public:                                                                                            \
  static void* operator new(std::size_t size) { return OdGeImplPool::instanceFor<ClassName>().takeBlock(size); } \
  static void operator delete(void* object) { OdGeImplPool::releaseBlockOf<ClassName>(object); }   \
  static OdGeImplPool& pool() { return OdGeImplPool::instanceFor<ClassName>(); }                    \
                                                                                                    \
 private:
