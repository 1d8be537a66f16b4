#pragma once
// An integer rectangle in device units. Null when its maximum x is below its minimum x.

#include "runtime/base/OdTypes.h"

class OdGeFlatExtents;

struct DeviceRect {
  OdInt32 minX;
  OdInt32 minY;
  OdInt32 maxX;
  OdInt32 maxY;

  // The null rectangle: minima at the top of the range, maxima at the bottom.
  constexpr DeviceRect() : minX(2147483647), minY(2147483647), maxX(-2147483647 - 1), maxY(-2147483647 - 1) {}
  // Note the order: both x values first.
  constexpr DeviceRect(OdInt32 minimumX, OdInt32 maximumX, OdInt32 minimumY, OdInt32 maximumY)
      : minX(minimumX), minY(minimumY), maxX(maximumX), maxY(maximumY) {}
  // Each bound rounded half away from zero and clamped to the 32-bit range.
  static DeviceRect fromExtents(const OdGeFlatExtents& extents);

  constexpr bool isNull() const { return maxX < minX; }
  // Swaps minimum and maximum of each axis where they are the wrong way round.
  DeviceRect& normalise();
  // The common part; the null rectangle when there is none.
  DeviceRect& intersectWith(const DeviceRect& other);

  constexpr bool operator==(const DeviceRect& o) const {
    return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY;
  }
  constexpr bool operator!=(const DeviceRect& o) const { return !(*this == o); }
};
