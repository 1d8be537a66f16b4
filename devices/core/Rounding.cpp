#include "devices/core/Rounding.h"

#include <cmath>

#include "runtime/errors/OdError.h"

namespace {

constexpr double kInt32Max = 2147483647.0;
constexpr double kInt32Min = -2147483648.0;

// The test is made on the shifted value, so 2147483646.6 is already out of range.
double shiftedHalfAway(double x) { return x >= 0.0 ? x + 0.5 : x - 0.5; }

}  // namespace

OdInt32 roundToInt32(double x) {
  const double r = shiftedHalfAway(x);
  // A NaN fails every comparison; converting it would be undefined, so it counts as overflow.
  if (!(r <= kInt32Max && r >= kInt32Min)) raiseOdError(eAnArithmeticOverflow);
  return static_cast<OdInt32>(r);
}

OdInt32 roundToInt32Saturated(double x) {
  const double r = shiftedHalfAway(x);
  if (r > kInt32Max) return 2147483647;
  if (r < kInt32Min) return -2147483647 - 1;
  if (std::isnan(r)) return 0;
  return static_cast<OdInt32>(r);
}

double roundHalfUp(double x) {
  const double f = std::floor(x);
  return (x - f >= 0.5) ? f + 1.0 : f;
}
