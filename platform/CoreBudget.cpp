#include "platform/CoreBudget.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/ThreadParts.h"

namespace {

// Batch workers converting a drawing, and the helper threads encoders have taken.
std::atomic<int> g_workers{0};
std::atomic<int> g_helpers{0};

}  // namespace

int processCores() {
  static const int cores = [] {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    if (count <= 0) count = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(count, 1);
  }();
  return cores;
}

int takeSpareCores(int wanted) {
  if (wanted <= 0) return 0;
  int helpers = g_helpers.load(std::memory_order_relaxed);
  for (;;) {
    // A caller that is no batch worker runs on one processor itself.
    const int busy = std::max(g_workers.load(std::memory_order_relaxed), 1) + helpers;
    const int taken = std::clamp(processCores() - busy, 0, wanted);
    if (taken == 0) return 0;
    if (g_helpers.compare_exchange_weak(helpers, helpers + taken, std::memory_order_relaxed)) return taken;
  }
}

void giveBackCores(int count) {
  if (count > 0) g_helpers.fetch_sub(count, std::memory_order_relaxed);
}

void runOnSpareCores(std::size_t count, int most, const std::function<void(std::size_t)>& part) {
  std::atomic<std::size_t> next{0};
  const int helpers =
      count > 1 ? takeSpareCores(int(std::min<std::size_t>(count, std::size_t(std::max(most, 1)))) - 1) : 0;
  // The cores taken are given back however the parts end; those of threads not made at once.
  struct Taken {
    int count;
    ~Taken() { giveBackCores(count); }
  } taken{helpers};
  runThreadParts(
      1 + helpers,
      [&](int, int) {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) part(i);
      },
      [&](const ThreadPartsMade& made) {
        giveBackCores(made.asked - made.made);
        taken.count = made.made - 1;
      });
}

BusyCore::BusyCore() { g_workers.fetch_add(1, std::memory_order_relaxed); }
BusyCore::~BusyCore() { g_workers.fetch_sub(1, std::memory_order_relaxed); }
