/*
 * Filters the running-threads counter's notices by attribute and passes those that concern the
 * modeler to installed callbacks. One static reactor serves the whole module, and the callbacks
 * are looked up at each notice, so they may be installed before or after the reactor is added.
 */
#include "database/core/OdDbThreadsCounterReactor.h"

#include "runtime/threads/ThreadsCounter.h"

namespace {

constexpr OdDbModelerThreadNotices kNoNotices = {};
const OdDbModelerThreadNotices* g_notices = &kNoNotices;

// The same object must be given to the counter for adding and removing, since it is known there by
// address.
OdDbThreadsCounterReactor& moduleReactor() {
  static OdDbThreadsCounterReactor reactor;
  return reactor;
}

// One shared bit is enough: the mask is 0x7, so 0x2 or 0xA passes and 0x8 does not.
bool concernsModeler(std::uint32_t attributes) {
  return (attributes & OdDbThreadsCounterReactor::kModelerThreads) != 0;
}

}  // namespace

void odDbInstallModelerThreadNotices(const OdDbModelerThreadNotices* notices) {
  g_notices = notices ? notices : &kNoNotices;
}

void OdDbThreadsCounterReactor::threadsAdded(int count, const std::uint32_t* threadIds, std::uint32_t attributes) {
  if (!concernsModeler(attributes)) return;
  // Each callback may be null on its own, and that notice is then skipped.
  if (auto notice = g_notices->modelerThreadsStarted) notice(count, threadIds);
}

void OdDbThreadsCounterReactor::threadsRemoved(int count, const std::uint32_t* threadIds, std::uint32_t attributes) {
  if (!concernsModeler(attributes)) return;
  if (auto notice = g_notices->modelerThreadsStopped) notice(count, threadIds);
}

void OdDbThreadsCounterReactor::threadStarted(std::uint32_t, std::uint32_t attributes) {
  if (!concernsModeler(attributes)) return;
  if (auto notice = g_notices->modelerThreadStarted) notice();
}

void OdDbThreadsCounterReactor::threadStopping(std::uint32_t, std::uint32_t attributes) {
  if (!concernsModeler(attributes)) return;
  if (auto notice = g_notices->modelerThreadStopped) notice();
}

// addReactor refuses a reactor already listed, which is the "unless it is there" of a second start.
void odDbAddThreadsCounterReactor() { runningThreadsCounter().addReactor(&moduleReactor()); }

void odDbRemoveThreadsCounterReactor() { runningThreadsCounter().removeReactor(&moduleReactor()); }
