/*
 * Pairs each locale switch with its restore under one process-wide recursive lock. Because the
 * lock is recursive, a thread may nest guards, and they unwind in reverse order.
 */
#include "layouts/OdDbSymbolNameLocaleGuard.h"

#include <clocale>

#include "platform/RecursiveLock.h"

RecursiveLock& CodePageLocaleGuard::processLock() {
  static RecursiveLock lock;
  return lock;
}

CodePageLocaleGuard::CodePageLocaleGuard(int category, int windowsCodePage) : m_lock(&processLock()) {
  m_lock->enter();
  if (windowsCodePage != 0) {
    OdString name;
    name.printFormatted(OD_T(".%d"), windowsCodePage);
    switchTo(category, name);
  }
}

CodePageLocaleGuard::~CodePageLocaleGuard() {
  if (m_restore) {
    std::setlocale(m_category, m_previous.ansiChars());
    m_restore = false;
    m_previous.clearText();
  }
  m_lock->leave();
}

void CodePageLocaleGuard::switchTo(int category, const OdString& localeName) {
  m_category = category;
  const char* current = std::setlocale(category, nullptr);
  // setlocale may reuse the storage behind its result, so the name is copied before the next call.
  const OdString previous(current ? current : "C");
  if (previous.compareIgnoringCase(localeName) == 0) return;
  const char* set = std::setlocale(category, localeName.ansiChars());
  if (!set && localeName.getLength() > 0 && localeName.codeUnitAt(0) == u'.') {
    set = std::setlocale(category, "C.UTF-8");
    if (!set) set = std::setlocale(category, "C.utf8");
  }
  // A repeated switch keeps the first saved name, so the destructor returns to the locale found
  // before the guard.
  if (set && !m_restore) {
    m_previous = previous;
    m_restore = true;
  }
}
