#pragma once
// An integer point in device units, and the conversion of point lists to device points.

#include "runtime/containers/OdArray.h"
#include "runtime/base/OdTypes.h"

struct OdGeFlatPoint;

struct DevicePoint {
  OdInt32 x;
  OdInt32 y;
};

// The result is set to the count and filled; each coordinate is rounded half away from zero and
// clamped to the 32-bit range.
void toDevicePoints(const OdArray<OdGeFlatPoint>& points, OdArray<DevicePoint>& result);
// The same from count points starting at first; OdError 5 when first is null and count is not 0.
void toDevicePoints(const OdGeFlatPoint* first, OdUInt32 count, OdArray<DevicePoint>& result);
