#pragma once
// The clocks the engine reads: wall time, milliseconds since start, a performance counter, and the
// conversion of wall time between UTC and local time.

#include <cstdint>

// Stands in for GetSystemTimeAsFileTime: 100-nanosecond ticks since 1 January 1601, UTC.
std::int64_t systemTimeAsFileTime();

// Stands in for GetTickCount: milliseconds of a monotonic clock, wrapping at 2^32.
std::uint32_t tickCount();

// Stand in for QueryPerformanceCounter and QueryPerformanceFrequency, over steady_clock.
std::int64_t performanceCounter();
std::int64_t performanceFrequency();

// Seconds since 1970 UTC to the same instant's local wall-clock seconds and back, with the time zone's
// offset at that instant (daylight saving included). Local times that occur twice or never, at a change
// of the offset, are settled as mktime settles them.
std::int64_t utcToLocalSeconds(std::int64_t utcSeconds);
std::int64_t localToUtcSeconds(std::int64_t localSeconds);
