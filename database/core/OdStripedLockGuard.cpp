#include "database/core/OdStripedLockGuard.h"

#include <cstdint>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "runtime/threads/OdMutex.h"
#include "runtime/threads/ThreadsCounter.h"

namespace {

OdMutex* stripes() {
  // Never freed: guards may run while static objects are torn down.
  static OdMutex* pool = new OdMutex[OdStripedLockGuard::kStripeCount];
  return pool;
}

}  // namespace

std::size_t OdStripedLockGuard::stripeOf(const void* key) noexcept {
  // Objects are at least 16-byte aligned; the low bits say nothing.
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) >> 4) % kStripeCount);
}

OdStripedLockGuard::OdStripedLockGuard(const void* key, const OdDbDatabase* database) {
  if (!key || !database || !OdDbDatabaseHostedState::of(database)) return;
  if (OdDbDatabaseHostedState::of(database)->multiThreadingMode() == 0 || runningThreadsCounter().count() <= 1) return;
  const std::size_t stripe = stripeOf(key);
  stripes()[stripe].lock();
  m_stripe = stripe;
}

OdStripedLockGuard::~OdStripedLockGuard() { unlock(); }

void OdStripedLockGuard::unlock() {
  if (m_stripe == kNoStripe) return;
  stripes()[m_stripe].unlock();
  m_stripe = kNoStripe;
}
