/*
 * Builds unit directions and ordered ranges for axis frames: the reference direction is normalised
 * in place and kept, and the other axis gives way to it.
 */
#include "geometry/math/OdGeAxisFrame.h"

void odgeAdjustAxisToReference(const OdGeVector3d& axis, OdGeVector3d& reference, OdGeVector3d& adjustedAxis) {
  reference.makeUnitLength(geDefaultTolerance);
  if (axis.isParallelTo(reference, geDefaultTolerance)) {
    adjustedAxis = reference.perpendicular();
  } else {
    // For a unit r, (r x a) x r is a - (a.r)r: reference (1,0,0) and axis (1,1,0) give (0,0,1) x
    // (1,0,0) = (0,1,0).
    adjustedAxis = reference.crossProduct(axis).crossProduct(reference);
  }
  adjustedAxis.makeUnitLength(geDefaultTolerance);
}

OdGeVector3d odgeUnitOrZero(const OdGeVector3d& v) {
  OdGeVector3d result = v;
  int status = 0;
  result.normalizeWithStatus(OdGeTolerance{0.0, 0.0}, status);
  return result;
}

OdGeParamInterval odgeOrderedInterval(const OdGeParamInterval& interval) {
  OdGeParamInterval result = interval;
  if (result.hasBothBounds() && result.upperLimit() < result.lowerLimit())
    result.setBounds(interval.upperLimit(), interval.lowerLimit());
  return result;
}
