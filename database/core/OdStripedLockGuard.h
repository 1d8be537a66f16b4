#pragma once
// The database's striped lock: one of a pool of locks, chosen by the address of what it guards.
// It is entered only while the database runs multi-threaded and more than one thread uses the
// engine; with one thread it costs nothing. The pool's locks are re-entrant, so a thread that
// holds a stripe may take it again for another key of the same stripe.

#include <cstddef>

class OdDbDatabase;

class OdStripedLockGuard {
 public:
  // A null key or database takes no lock.
  OdStripedLockGuard(const void* key, const OdDbDatabase* database);
  ~OdStripedLockGuard();
  OdStripedLockGuard(const OdStripedLockGuard&) = delete;
  OdStripedLockGuard& operator=(const OdStripedLockGuard&) = delete;

  // Leaves the lock before the end of the scope; nothing when it was not taken.
  void unlock();
  bool isLocked() const noexcept { return m_stripe != kNoStripe; }

  static constexpr std::size_t kStripeCount = 31;
  static std::size_t stripeOf(const void* key) noexcept;

 private:
  static constexpr std::size_t kNoStripe = ~std::size_t(0);
  std::size_t m_stripe = kNoStripe;
};
