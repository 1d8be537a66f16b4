#pragma once
// Memory the program keeps for good: a library opened on its first call stays mapped for the rest
// of the process, as a linked one is from its start. A drawing's memory limit does not count it,
// and must not make it fail: a library that did not open would stay missing for every drawing
// after, each then drawn without what it does. The program installs how its limit is lifted and
// then raised by what stayed taken; without them a scope does nothing.

#include <atomic>

using ProgramMemoryHook = void (*)();

namespace program_memory_detail {

inline std::atomic<ProgramMemoryHook> g_lift{nullptr};
inline std::atomic<ProgramMemoryHook> g_keep{nullptr};

}  // namespace program_memory_detail

// Both, or null for none; they must not throw.
inline void installProgramMemoryHooks(ProgramMemoryHook lift, ProgramMemoryHook keep) {
  using namespace program_memory_detail;
  if (!lift || !keep) {
    g_lift.store(nullptr, std::memory_order_release);
    return;
  }
  g_keep.store(keep, std::memory_order_release);
  g_lift.store(lift, std::memory_order_release);
}

class ProgramMemory {
 public:
  ProgramMemory() noexcept {
    using namespace program_memory_detail;
    const ProgramMemoryHook lift = g_lift.load(std::memory_order_acquire);
    if (!lift) return;
    m_keep = g_keep.load(std::memory_order_acquire);
    if (m_keep) lift();
  }
  ~ProgramMemory() {
    if (m_keep) m_keep();
  }
  ProgramMemory(const ProgramMemory&) = delete;
  ProgramMemory& operator=(const ProgramMemory&) = delete;

 private:
  ProgramMemoryHook m_keep = nullptr;
};
