#pragma once
// Stands in for a Windows critical section: a lock the owning thread may enter again.

// The standard recursive mutex lives in the .cpp so that this header stays light.
class RecursiveLock {
 public:
  RecursiveLock();
  ~RecursiveLock();
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void enter();
  void leave();
  bool tryEnter();

 private:
  alignas(8) unsigned char m_storage[48];
};
