/*
 * Builds integer rectangles from flat extents, puts their bounds in order and intersects them.
 */
#include "devices/core/DeviceRect.h"

#include <utility>

#include "devices/core/Rounding.h"
#include "geometry/flat/OdGeFlatExtents.h"

DeviceRect DeviceRect::fromExtents(const OdGeFlatExtents& extents) {
  return DeviceRect(roundToInt32Saturated(extents.minPoint().x), roundToInt32Saturated(extents.maxPoint().x),
                    roundToInt32Saturated(extents.minPoint().y), roundToInt32Saturated(extents.maxPoint().y));
}

// The null rectangle does not stay null here: its reversed bounds swap into the whole 32-bit
// range.
DeviceRect& DeviceRect::normalise() {
  if (maxX < minX) std::swap(minX, maxX);
  if (maxY < minY) std::swap(minY, maxY);
  return *this;
}

// Bounds are inclusive: x ranges 0 to 10 and 10 to 20 leave 10 to 10.
DeviceRect& DeviceRect::intersectWith(const DeviceRect& other) {
  const DeviceRect common(minX > other.minX ? minX : other.minX, maxX < other.maxX ? maxX : other.maxX,
                          minY > other.minY ? minY : other.minY, maxY < other.maxY ? maxY : other.maxY);
  *this = (common.maxX < common.minX || common.maxY < common.minY) ? DeviceRect() : common;
  return *this;
}
