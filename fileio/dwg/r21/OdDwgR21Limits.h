#pragma once
// Bounds applied to sizes read from an R21 container before anything is allocated by them.

#include "runtime/base/OdTypes.h"

// No page or system page of a real drawing comes near this.
inline constexpr OdUInt64 kOdR21MaxPageBytes = OdUInt64(256) << 20;
// The longest copy (0x100FF bytes) takes five input bytes.
inline constexpr OdUInt64 kOdR21MaxExpansion = 0x100FF / 5 + 1;

inline OdUInt64 odR21RoundUp(OdUInt64 value, OdUInt64 unit) { return (value + unit - 1) / unit * unit; }
