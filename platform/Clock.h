#pragma once
// The clocks the engine reads: wall time, milliseconds since start, a performance counter.
// Local/UTC conversion is in platform/TimeConv.h.

#include <cstdint>

// Stands in for GetSystemTimeAsFileTime: 100-nanosecond ticks since 1 January 1601, UTC.
std::int64_t systemTimeAsFileTime();

// Stand in for QueryPerformanceCounter and QueryPerformanceFrequency, over steady_clock.
std::int64_t performanceCounter();
std::int64_t performanceFrequency();
