#pragma once
// Switches the run-time locale to a code page while a name is checked. The locale is process-wide,
// so every guard holds one process-wide lock from construction to destruction.

#include "runtime/strings/OdString.h"

class RecursiveLock;

class CodePageLocaleGuard {
 public:
  // Enters the lock; for a code page other than 0 switches the category to ".<code page>".
  CodePageLocaleGuard(int category, int windowsCodePage);
  // Restores the previous locale when one was switched, then leaves the lock.
  ~CodePageLocaleGuard();
  CodePageLocaleGuard(const CodePageLocaleGuard&) = delete;
  CodePageLocaleGuard& operator=(const CodePageLocaleGuard&) = delete;

  // Sets the requested locale when it differs (without regard to case) from the current one and
  // keeps the previous name for restoring. The C library here knows no ".<code page>" names: such
  // a request falls back to the UTF-8 locale, whose character classes cover every code page.
  void switchTo(int category, const OdString& localeName);

  // The lock every locale switch is made under.
  static RecursiveLock& processLock();

 private:
  RecursiveLock* m_lock;
  int m_category = 0;
  OdString m_previous;
  bool m_restore = false;
};
