#pragma once
// A lock entered on every use; the owning thread may enter it again.

#include "platform/RecursiveLock.h"

class OdMutex {
 public:
  OdMutex() = default;
  // A copy of an owner gets a lock of its own.
  OdMutex(const OdMutex&) : OdMutex() {}
  OdMutex& operator=(const OdMutex&) { return *this; }

  void lock() { m_cs.enter(); }
  void unlock() { m_cs.leave(); }

 private:
  RecursiveLock m_cs;
};
