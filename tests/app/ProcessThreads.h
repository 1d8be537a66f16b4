#pragma once
// The threads of the test process, for tests that see a batch join every thread it made.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <thread>

namespace apptest {

inline std::size_t threadsOfProcess() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// The threads of the process once the threads just joined have left its list too: the kernel may
// list a joined thread a moment longer (so a count taken before may hold one of an earlier run).
// Waits up to two seconds for the count to come down to at most the one given.
inline std::size_t threadsOfProcessSettled(std::size_t most) {
  std::size_t count = threadsOfProcess();
  for (int i = 0; i < 200 && count > most; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    count = threadsOfProcess();
  }
  return count;
}

}  // namespace apptest
