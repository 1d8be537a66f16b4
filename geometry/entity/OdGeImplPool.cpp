#include "geometry/entity/OdGeImplPool.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "platform/UncountedMemory.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"

namespace {
// A thread's list holds at most kCacheCapacity blocks and trades kCacheBatch at a time with the
// shared list, so a thread that takes and releases in turn never touches the lock.
constexpr OdUInt32 kCacheCapacity = 64;
constexpr OdUInt32 kCacheBatch = 32;

// Counters written only by their own thread; others read them for the totals.
template <class T, class D>
void ownerAdd(std::atomic<T>& counter, D delta) {
  counter.store(counter.load(std::memory_order_relaxed) + static_cast<T>(delta), std::memory_order_relaxed);
}
}  // namespace

// On a cache line of its own: its thread writes it on every take and release.
struct alignas(64) OdGeImplPoolCache {
  using Block = OdGeImplPool::Block;

  Block* head = nullptr;
  std::atomic<OdUInt32> freeCount{0};
  std::atomic<std::int64_t> usedCount{0};
  OdGeImplPool* pool = nullptr;
  OdGeImplPoolCache* previous = nullptr;  // the pool's list of live caches, under its lock
  OdGeImplPoolCache* next = nullptr;

  // The calling thread's cache of the pool, made on first use; null once the thread's caches were
  // given back (thread exit, static destructors) or when there is no memory for one.
  static OdGeImplPoolCache* ofCallingThread(OdGeImplPool& pool);
  // Moves every cached block and the counts into the pool; the cache is then deleted.
  static void giveBack(OdGeImplPoolCache* cache);
  static void freeBlocks(Block* block);
};

namespace {
// Trivially destructible, so the fast path reads them without a wrapper call. The table is
// indexed by pool and owned by the thread's CacheOwner.
thread_local OdGeImplPoolCache** t_caches = nullptr;
thread_local OdUInt32 t_cacheSlots = 0;
thread_local bool t_cachesGivenBack = false;

// One per thread that made a cache: at the thread's end its caches go back to their pools, so no
// block is stranded in storage that no longer exists.
struct CacheOwner {
  ~CacheOwner() {
    for (OdUInt32 i = 0; i < t_cacheSlots; ++i) {
      if (t_caches[i]) OdGeImplPoolCache::giveBack(t_caches[i]);
    }
    delete[] t_caches;
    t_caches = nullptr;
    t_cacheSlots = 0;
    t_cachesGivenBack = true;
  }
};

std::mutex& registryLock() {
  static std::mutex lock;
  return lock;
}
OdGeImplPool* g_firstPool = nullptr;
OdUInt32 g_poolCount = 0;
}  // namespace

OdGeImplPoolCache* OdGeImplPoolCache::ofCallingThread(OdGeImplPool& pool) {
  if (t_cachesGivenBack) return nullptr;
  // The thread keeps its caches for every drawing after.
  const UncountedMemory uncounted;
  if (pool.m_index >= t_cacheSlots) {
    static thread_local CacheOwner owner;  // registers the hand-back at thread exit
    (void)owner;
    OdUInt32 slots = t_cacheSlots ? t_cacheSlots * 2 : 64;
    while (slots <= pool.m_index) slots *= 2;
    OdGeImplPoolCache** table = new (std::nothrow) OdGeImplPoolCache*[slots]();
    if (!table) return nullptr;
    std::copy_n(t_caches, t_cacheSlots, table);
    delete[] t_caches;
    t_caches = table;
    t_cacheSlots = slots;
  }
  OdGeImplPoolCache*& slot = t_caches[pool.m_index];
  if (!slot) {
    OdGeImplPoolCache* cache = new (std::nothrow) OdGeImplPoolCache();
    if (!cache) return nullptr;
    cache->pool = &pool;
    std::lock_guard<std::mutex> guard(pool.m_lock);
    cache->next = pool.m_caches;
    if (pool.m_caches) pool.m_caches->previous = cache;
    pool.m_caches = cache;
    slot = cache;
  }
  return slot;
}

void OdGeImplPoolCache::giveBack(OdGeImplPoolCache* cache) {
  Block* tail = cache->head;
  while (tail && tail->next) tail = tail->next;
  OdGeImplPool& pool = *cache->pool;
  {
    std::lock_guard<std::mutex> guard(pool.m_lock);
    if (tail) {
      tail->next = pool.m_freeHead;
      pool.m_freeHead = cache->head;
    }
    pool.m_freeCount += cache->freeCount.load(std::memory_order_relaxed);
    pool.m_usedCount += cache->usedCount.load(std::memory_order_relaxed);
    if (cache->previous)
      cache->previous->next = cache->next;
    else
      pool.m_caches = cache->next;
    if (cache->next) cache->next->previous = cache->previous;
  }
  delete cache;
}

void OdGeImplPoolCache::freeBlocks(Block* block) {
  const UncountedMemory uncounted;  // made so
  while (block) {
    Block* next = block->next;
    freeMemory(block);
    block = next;
  }
}

OdGeImplPool* OdGeImplPool::createPool(std::size_t objectSize) {
  // Pools live to the end of the process (handles in static storage may release into them at
  // exit), so they are never destroyed.
  std::lock_guard<std::mutex> guard(registryLock());
  OdGeImplPool* pool = new OdGeImplPool(objectSize, g_poolCount);
  ++g_poolCount;
  pool->m_nextPool = g_firstPool;
  g_firstPool = pool;
  return pool;
}

void* OdGeImplPool::takeBlock(std::size_t objectSize) {
  if (objectSize > m_objectSize) throw std::bad_alloc();
  // A free block is the program's; one in use, the work's that took it.
  if (!countHeldTaken(sizeof(Block) + m_objectSize)) throwFailedAllocation();
  if (m_index < t_cacheSlots) {
    OdGeImplPoolCache* cache = t_caches[m_index];
    if (cache && cache->head) {
      Block* block = cache->head;
      cache->head = block->next;
      ownerAdd(cache->freeCount, -1);
      ownerAdd(cache->usedCount, 1);
      return block + 1;
    }
  }
  return takeSlow();
}

void* OdGeImplPool::takeSlow() {
  OdGeImplPoolCache* cache = OdGeImplPoolCache::ofCallingThread(*this);
  Block* block = nullptr;
  if (cache) {
    OdUInt32 moved = 0;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (m_batches) {
        block = m_batches;
        m_batches = block->previous;
        moved = kCacheBatch;
        m_freeCount -= moved;
      } else if (m_freeHead) {
        Block* last = m_freeHead;
        for (moved = 1; moved < kCacheBatch && last->next; ++moved) last = last->next;
        block = m_freeHead;
        m_freeHead = last->next;
        last->next = nullptr;
        m_freeCount -= moved;
      }
    }
    if (block) {
      cache->head = block->next;
      ownerAdd(cache->freeCount, moved - 1);
      ownerAdd(cache->usedCount, 1);
      return block + 1;
    }
  } else {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_freeHead && m_batches) {
      m_freeHead = m_batches;
      m_batches = m_batches->previous;
    }
    if (m_freeHead) {
      block = m_freeHead;
      m_freeHead = block->next;
      --m_freeCount;
      ++m_usedCount;
      return block + 1;
    }
  }
  {
    const UncountedMemory uncounted;  // counted as taken
    block = static_cast<Block*>(allocateMemory(sizeof(Block) + m_objectSize));
  }
  if (!block) {
    countHeldGiven(sizeof(Block) + m_objectSize);
    throwFailedAllocation();
  }
  block->previous = nullptr;
  block->next = nullptr;
  if (cache) {
    ownerAdd(cache->usedCount, 1);
  } else {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_usedCount;
  }
  return block + 1;
}

void OdGeImplPool::release(void* object) {
  if (!object) return;
  countHeldGiven(sizeof(Block) + m_objectSize);
  Block* block = static_cast<Block*>(object) - 1;
  if (m_index < t_cacheSlots) {
    OdGeImplPoolCache* cache = t_caches[m_index];
    if (cache && cache->freeCount.load(std::memory_order_relaxed) < kCacheCapacity) {
      block->next = cache->head;
      cache->head = block;
      ownerAdd(cache->freeCount, 1);
      ownerAdd(cache->usedCount, -1);
      return;
    }
  }
  releaseSlow(block);
}

void OdGeImplPool::releaseSlow(Block* block) {
  OdGeImplPoolCache* cache = OdGeImplPoolCache::ofCallingThread(*this);
  if (!cache) {
    std::lock_guard<std::mutex> guard(m_lock);
    block->next = m_freeHead;
    m_freeHead = block;
    ++m_freeCount;
    --m_usedCount;
    return;
  }
  if (cache->freeCount.load(std::memory_order_relaxed) >= kCacheCapacity) {
    // The most recently released blocks stay; the batch below them goes to the shared list.
    Block* keep = cache->head;
    for (OdUInt32 i = 1; i < kCacheCapacity - kCacheBatch; ++i) keep = keep->next;
    Block* first = keep->next;
    Block* last = first;
    OdUInt32 moved = 1;
    while (last->next) {
      last = last->next;
      ++moved;
    }
    keep->next = nullptr;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (moved == kCacheBatch) {
        first->previous = m_batches;
        m_batches = first;
      } else {
        last->next = m_freeHead;
        m_freeHead = first;
      }
      m_freeCount += moved;
    }
    ownerAdd(cache->freeCount, -static_cast<std::int64_t>(moved));
  }
  block->next = cache->head;
  cache->head = block;
  ownerAdd(cache->freeCount, 1);
  ownerAdd(cache->usedCount, -1);
}

OdUInt32 OdGeImplPool::usedCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::int64_t used = m_usedCount;
  for (const OdGeImplPoolCache* cache = m_caches; cache; cache = cache->next)
    used += cache->usedCount.load(std::memory_order_relaxed);
  return static_cast<OdUInt32>(used);
}

OdUInt32 OdGeImplPool::freeCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  OdUInt32 free = m_freeCount;
  for (const OdGeImplPoolCache* cache = m_caches; cache; cache = cache->next)
    free += cache->freeCount.load(std::memory_order_relaxed);
  return free;
}

void releaseAllImplPools() {
  std::lock_guard<std::mutex> registryGuard(registryLock());
  for (OdGeImplPool* pool = g_firstPool; pool; pool = pool->m_nextPool) {
    std::lock_guard<std::mutex> guard(pool->m_lock);
    while (OdGeImplPool::Block* batch = pool->m_batches) {
      pool->m_batches = batch->previous;
      OdGeImplPoolCache::freeBlocks(batch);
    }
    OdGeImplPoolCache::freeBlocks(pool->m_freeHead);
    pool->m_freeHead = nullptr;
    pool->m_freeCount = 0;
    if (pool->m_index < t_cacheSlots && t_caches[pool->m_index]) {
      OdGeImplPoolCache* cache = t_caches[pool->m_index];
      OdGeImplPoolCache::freeBlocks(cache->head);
      cache->head = nullptr;
      cache->freeCount.store(0, std::memory_order_relaxed);
    }
  }
}
