#pragma once
// A lazy lock: its critical section is made on first need and entered only while two or more
// threads use the engine, so a single-threaded run pays one atomic read per use.

#include <cstdint>

class RecursiveLock;

// Serialises the lazy creation of critical sections while several threads run.
RecursiveLock& globalCreationLock();

class OdMutexAux {
 public:
  constexpr OdMutexAux() noexcept = default;
  // A copy of an owner gets a lock of its own.
  constexpr OdMutexAux(const OdMutexAux&) noexcept {}
  OdMutexAux& operator=(const OdMutexAux&) noexcept { return *this; }
  ~OdMutexAux();

  void lock();
  // Leaves the critical section only when this thread entered it, whatever the running-threads
  // count is now: the count read at lock time decides, not a second reading.
  void unlock();

  // Creates the critical section when it does not exist yet.
  void ensureCreated();
  bool hasCriticalSection() const noexcept;

 private:
  RecursiveLock* m_cs = nullptr;  // published with release/acquire
  std::uint32_t m_owner = 0;  // thread that holds m_cs, 0 when none
  int m_depth = 0;  // entries of the owner, changed only while it holds m_cs
};
