#pragma once
// Device rectangles in whole pixels and in doubles.

#include <cmath>
#include <cstdint>

#include "runtime/base/OdTypes.h"

struct OdGsDCRect {
  OdInt32 minX = 0;
  OdInt32 minY = 0;
  OdInt32 maxX = 0;
  OdInt32 maxY = 0;
};

struct OdGsDCPoint {
  OdInt32 x = 0;
  OdInt32 y = 0;
};

struct OdGsDCRectDouble {
  double minX = 0.0;
  double minY = 0.0;
  double maxX = 0.0;
  double maxY = 0.0;
};

// Rounds half away from zero and clamps to the 32-bit range; NaN becomes 0 (its conversion
// would be undefined).
inline OdInt32 roundToDeviceCoordinate(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::round(value);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<OdInt32>(r);
}

// The integer rectangle of a double one, coordinate by coordinate.
inline OdGsDCRect roundDeviceRect(const OdGsDCRectDouble& rect) {
  return OdGsDCRect{roundToDeviceCoordinate(rect.minX), roundToDeviceCoordinate(rect.minY),
                    roundToDeviceCoordinate(rect.maxX), roundToDeviceCoordinate(rect.maxY)};
}
