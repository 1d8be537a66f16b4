#pragma once
// Holds a critical section from construction to destruction; a null one is not entered.

#include "platform/RecursiveLock.h"

class OdCriticalSectionGuard {
 public:
  explicit OdCriticalSectionGuard(RecursiveLock* cs) : m_cs(cs) {
    if (m_cs) m_cs->enter();
  }
  ~OdCriticalSectionGuard() {
    if (m_cs) m_cs->leave();
  }
  OdCriticalSectionGuard(const OdCriticalSectionGuard&) = delete;
  OdCriticalSectionGuard& operator=(const OdCriticalSectionGuard&) = delete;

 private:
  RecursiveLock* m_cs;
};
