/*
 * Keeps the process-wide list through which news of added or removed threads reaches each live
 * multi-threaded allocator. Constructors push to the front and destructors unlink, so newer
 * allocators are told first. One lock covers these changes and stays held during the callbacks.
 */
#include "runtime/memory/IAllocator.h"

#include <new>

#include "platform/RecursiveLock.h"
#include "runtime/threads/OdCriticalSectionGuard.h"

namespace {
IAllocatorImp* g_allocators = nullptr;

RecursiveLock& listLock() {
  // Never destroyed: static allocators may unlink themselves late at exit.
  alignas(RecursiveLock) static unsigned char storage[sizeof(RecursiveLock)];
  static RecursiveLock* lock = ::new (static_cast<void*>(storage)) RecursiveLock();
  return *lock;
}
}  // namespace

IAllocator::~IAllocator() = default;

IAllocatorImp::IAllocatorImp() {
  OdCriticalSectionGuard guard(&listLock());
  m_next = g_allocators;
  g_allocators = this;
}

IAllocatorImp::~IAllocatorImp() {
  OdCriticalSectionGuard guard(&listLock());
  // Walks the links rather than the nodes, so removing the first allocator updates g_allocators
  // without a special case.
  for (IAllocatorImp** link = &g_allocators; *link; link = &(*link)->m_next) {
    if (*link == this) {
      *link = m_next;
      break;
    }
  }
}

// Doing nothing is the default for allocators that do not override these.
void IAllocatorImp::registerThreadPools(int, const std::uint32_t*) {}
void IAllocatorImp::releaseThreadPools(int, const std::uint32_t*) {}

void IAllocatorImp::registerThreadPoolsOfAll(int count, const std::uint32_t* threadIds) {
  OdCriticalSectionGuard guard(&listLock());
  for (IAllocatorImp* a = g_allocators; a; a = a->m_next) a->registerThreadPools(count, threadIds);
}

void IAllocatorImp::releaseThreadPoolsOfAll(int count, const std::uint32_t* threadIds) {
  OdCriticalSectionGuard guard(&listLock());
  for (IAllocatorImp* a = g_allocators; a; a = a->m_next) a->releaseThreadPools(count, threadIds);
}
