/*
 * Makes a critical section on demand and tracks which thread holds it. lock skips everything while
 * fewer than two threads are counted; otherwise it creates the section, enters it and records the
 * owner. unlock goes by that owner, so a lock call that skipped entry pairs with an unlock that
 * does nothing.
 */
#include "runtime/threads/OdMutexAux.h"

#include <new>

#include "platform/RecursiveLock.h"
#include "platform/ThreadId.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/threads/OdCriticalSectionGuard.h"
#include "runtime/threads/ThreadsCounter.h"

RecursiveLock& globalCreationLock() {
  // Never destroyed: lazy locks may still be made or entered by late static destructors.
  alignas(RecursiveLock) static unsigned char storage[sizeof(RecursiveLock)];
  static RecursiveLock* lock = ::new (static_cast<void*>(storage)) RecursiveLock();
  return *lock;
}

namespace {
RecursiveLock* newCriticalSection() {
  void* block = kitAllocOrThrow(sizeof(RecursiveLock));
  return ::new (block) RecursiveLock();
}
}  // namespace

OdMutexAux::~OdMutexAux() {
  if (m_cs) {
    m_cs->~RecursiveLock();
    freeMemory(m_cs);
  }
}

bool OdMutexAux::hasCriticalSection() const noexcept { return __atomic_load_n(&m_cs, __ATOMIC_ACQUIRE) != nullptr; }

void OdMutexAux::ensureCreated() {
  if (hasCriticalSection()) return;
  if (runningThreadsCounter().count() < 2) {
    __atomic_store_n(&m_cs, newCriticalSection(), __ATOMIC_RELEASE);
    return;
  }
  OdCriticalSectionGuard guard(&globalCreationLock());
  // Tested again under the global lock: another thread may have made the section meanwhile, and
  // replacing it would split the waiters between two locks.
  if (!hasCriticalSection()) __atomic_store_n(&m_cs, newCriticalSection(), __ATOMIC_RELEASE);
}

void OdMutexAux::lock() {
  if (runningThreadsCounter().count() < 2) return;
  ensureCreated();
  RecursiveLock* cs = __atomic_load_n(&m_cs, __ATOMIC_ACQUIRE);
  cs->enter();
  // Nested entries only raise the depth.
  if (m_depth++ == 0) __atomic_store_n(&m_owner, platformCurrentThreadId(), __ATOMIC_RELAXED);
}

void OdMutexAux::unlock() {
  RecursiveLock* cs = __atomic_load_n(&m_cs, __ATOMIC_ACQUIRE);
  // Only the owner can have stored its own id, so this test needs no lock.
  if (!cs || __atomic_load_n(&m_owner, __ATOMIC_RELAXED) != platformCurrentThreadId()) return;
  // The owner is cleared before leaving; afterwards the store could wipe out the next owner's id.
  if (--m_depth == 0) __atomic_store_n(&m_owner, 0u, __ATOMIC_RELAXED);
  cs->leave();
}
