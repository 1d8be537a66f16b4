#pragma once
// Basic types shared by the whole engine.

#include <cstddef>
#include <cstdint>

using OdChar = char16_t;  // one UTF-16 code unit
#define OD_T(x) u##x

using OdInt8 = std::int8_t;
using OdUInt8 = std::uint8_t;
using OdInt16 = std::int16_t;
using OdUInt16 = std::uint16_t;
using OdInt32 = std::int32_t;
using OdUInt32 = std::uint32_t;
using OdInt64 = std::int64_t;
using OdUInt64 = std::uint64_t;
