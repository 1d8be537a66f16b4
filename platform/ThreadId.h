#pragma once
// Stands in for GetCurrentThreadId: a 32-bit id of the calling thread, never 0.

#include <cstdint>

std::uint32_t platformCurrentThreadId() noexcept;
