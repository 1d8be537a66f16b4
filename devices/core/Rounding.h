#pragma once
// Rounding of doubles to 32-bit device integers: half away from zero, then truncated.

#include "runtime/base/OdTypes.h"

// Raises OdError 308 when the rounded value does not fit in 32 bits, and for a NaN.
OdInt32 roundToInt32(double x);
// Clamps to the 32-bit range instead of raising; a NaN gives 0.
OdInt32 roundToInt32Saturated(double x);
// floor(x), plus 1 when the fraction is 0.5 or more; stays a double.
double roundHalfUp(double x);
