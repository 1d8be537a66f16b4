#pragma once
// Stands in for the Windows interlocked exchange-add on a 32-bit value.

#include <cstdint>

// A signed 32-bit count changed only by locked exchange-add. It is a plain 32-bit field so that
// it can sit inside block headers whose layout is fixed.
class OdAtomicCounter {
 public:
  constexpr OdAtomicCounter() noexcept : m_value(0) {}
  constexpr explicit OdAtomicCounter(std::int32_t v) noexcept : m_value(v) {}
  OdAtomicCounter(const OdAtomicCounter&) = delete;
  OdAtomicCounter& operator=(const OdAtomicCounter&) = delete;

  // Stores 0, then exchanges in the given value.
  void initWith(std::int32_t v) noexcept {
    __atomic_store_n(&m_value, 0, __ATOMIC_SEQ_CST);
    __atomic_exchange_n(&m_value, v, __ATOMIC_SEQ_CST);
  }
  // A sequentially consistent load: the counts are read far more often than they change, and an
  // addition of 0 would lock the bus each time.
  std::int32_t value() const noexcept { return __atomic_load_n(&m_value, __ATOMIC_SEQ_CST); }
  // Both return the new value.
  std::int32_t increment() noexcept { return __atomic_add_fetch(&m_value, 1, __ATOMIC_SEQ_CST); }
  std::int32_t decrement() noexcept { return __atomic_sub_fetch(&m_value, 1, __ATOMIC_SEQ_CST); }
  // Returns the value before the addition.
  std::int32_t exchangeAdd(std::int32_t delta) noexcept {
    return __atomic_fetch_add(&m_value, delta, __ATOMIC_SEQ_CST);
  }

 private:
  std::int32_t m_value;
};

static_assert(sizeof(OdAtomicCounter) == 4, "the counter is one 32-bit field");
