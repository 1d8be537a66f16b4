/*
 * Reads the wall clock as ticks since 1601 and a steady clock as a nanosecond counter.
 */
#include "platform/Clock.h"

#include <time.h>

#include <chrono>

namespace {

// 100-nanosecond ticks between 1 January 1601 and 1 January 1970.
constexpr std::int64_t kTicksTo1970 = 116444736000000000LL;

}  // namespace

std::int64_t systemTimeAsFileTime() {
  using namespace std::chrono;
  const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  // One second after 1970 is 1000000000 ns, which adds 10000000 ticks.
  return kTicksTo1970 + since1970 / 100;
}

std::int64_t performanceCounter() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Must match the nanosecond unit of performanceCounter.
std::int64_t performanceFrequency() { return 1000000000LL; }
