/*
 * Turns lists of flat double points into integer device points, the array overload handing its
 * storage and length to the pointer one.
 */
#include "devices/core/DevicePoint.h"

#include "devices/core/Rounding.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/errors/OdError.h"

void toDevicePoints(const OdGeFlatPoint* first, OdUInt32 count, OdArray<DevicePoint>& result) {
  // Checked before the resize, so a refused call leaves the result as it was.
  if (count != 0 && !first) raiseOdError(eInvalidInput);
  result.resize(count);
  DevicePoint* out = result.asArrayPtr();
  for (OdUInt32 i = 0; i < count; ++i) {
    out[i].x = roundToInt32Saturated(first[i].x);
    out[i].y = roundToInt32Saturated(first[i].y);
  }
}

void toDevicePoints(const OdArray<OdGeFlatPoint>& points, OdArray<DevicePoint>& result) {
  toDevicePoints(points.getPtr(), points.length(), result);
}
