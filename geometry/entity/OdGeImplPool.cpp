#include "geometry/entity/OdGeImplPool.h"

#include <new>

#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"

namespace {
std::mutex& registryLock() {
  static std::mutex lock;
  return lock;
}
OdGeImplPool* g_firstPool = nullptr;
}  // namespace

OdGeImplPool* OdGeImplPool::createPool(std::size_t objectSize) {
  // Pools live to the end of the process (handles in static storage may release into them at
  // exit), so they are never destroyed.
  OdGeImplPool* pool = new OdGeImplPool(objectSize);
  std::lock_guard<std::mutex> guard(registryLock());
  pool->m_nextPool = g_firstPool;
  g_firstPool = pool;
  return pool;
}

void* OdGeImplPool::takeBlock(std::size_t objectSize) {
  if (objectSize > m_objectSize) throw std::bad_alloc();
  Block* block = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_freeHead) {
      block = m_freeHead;
      m_freeHead = block->next;
      if (m_freeHead) m_freeHead->previous = nullptr;
      --m_freeCount;
    } else {
      block = static_cast<Block*>(allocateMemory(sizeof(Block) + m_objectSize));
    }
    if (block) {
      block->previous = nullptr;
      block->next = m_usedHead;
      if (m_usedHead) m_usedHead->previous = block;
      m_usedHead = block;
      ++m_usedCount;
    }
  }
  if (!block) throw OdError(eOutOfMemory);
  return block + 1;
}

void OdGeImplPool::release(void* object) {
  if (!object) return;
  Block* block = static_cast<Block*>(object) - 1;
  std::lock_guard<std::mutex> guard(m_lock);
  if (block->previous)
    block->previous->next = block->next;
  else
    m_usedHead = block->next;
  if (block->next) block->next->previous = block->previous;
  block->previous = nullptr;
  block->next = m_freeHead;
  if (m_freeHead) m_freeHead->previous = block;
  m_freeHead = block;
  --m_usedCount;
  ++m_freeCount;
}

OdUInt32 OdGeImplPool::usedCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_usedCount;
}

OdUInt32 OdGeImplPool::freeCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_freeCount;
}

void releaseAllImplPools() {
  std::lock_guard<std::mutex> registryGuard(registryLock());
  for (OdGeImplPool* pool = g_firstPool; pool; pool = pool->m_nextPool) {
    std::lock_guard<std::mutex> guard(pool->m_lock);
    OdGeImplPool::Block* block = pool->m_freeHead;
    while (block) {
      OdGeImplPool::Block* next = block->next;
      freeMemory(block);
      block = next;
    }
    pool->m_freeHead = nullptr;
    pool->m_freeCount = 0;
  }
}
