/*
 * Keeps a std::recursive_mutex in the lock's own bytes; an enter or successful tryEnter needs a
 * leave of its own on the same thread.
 */
#include "platform/RecursiveLock.h"

#include <mutex>
#include <new>

namespace {
// The storage is declared as bytes, so launder is needed to reach the mutex constructed there.
std::recursive_mutex& impl(unsigned char* storage) {
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(storage));
}
}  // namespace

static_assert(sizeof(std::recursive_mutex) <= 48 && alignof(std::recursive_mutex) <= 8,
              "storage of RecursiveLock too small");

RecursiveLock::RecursiveLock() { ::new (static_cast<void*>(m_storage)) std::recursive_mutex(); }
RecursiveLock::~RecursiveLock() { impl(m_storage).~recursive_mutex(); }
void RecursiveLock::enter() { impl(m_storage).lock(); }
void RecursiveLock::leave() { impl(m_storage).unlock(); }
bool RecursiveLock::tryEnter() { return impl(m_storage).try_lock(); }
