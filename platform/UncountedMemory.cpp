#include "platform/UncountedMemory.h"

#include <atomic>

namespace {

// Read on every drawing call: one load, null while no limit is in force. A program installs one
// pair of functions, so a scope that read the one reads its partner.
std::atomic<UncountedMemoryHook> g_lift{nullptr};
std::atomic<UncountedMemoryHook> g_restore{nullptr};

}  // namespace

void installUncountedMemoryHooks(UncountedMemoryHook lift, UncountedMemoryHook restore) {
  if (!lift || !restore) {
    g_lift.store(nullptr, std::memory_order_release);
    return;
  }
  g_restore.store(restore, std::memory_order_release);
  g_lift.store(lift, std::memory_order_release);
}

UncountedMemory::UncountedMemory() noexcept {
  const UncountedMemoryHook lift = g_lift.load(std::memory_order_acquire);
  if (!lift) return;
  m_restore = g_restore.load(std::memory_order_acquire);
  if (m_restore) lift();
}

UncountedMemory::~UncountedMemory() {
  if (m_restore) m_restore();
}
