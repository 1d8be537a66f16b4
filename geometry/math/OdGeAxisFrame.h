#pragma once
// Small steps shared by the cylinders and cones: the axis made perpendicular to the reference
// axis that takes precedence, ordered angle ranges, and unit vectors of a zero tolerance.

#include "geometry/math/OdGeParamInterval.h"
#include "geometry/math/OdGeVector3d.h"

// The reference axis made unit with the default tolerance (error 5 when too short), and the axis
// with its component along it removed, or a perpendicular of it when the two are parallel.
void odgeAdjustAxisToReference(const OdGeVector3d& axis, OdGeVector3d& reference, OdGeVector3d& adjustedAxis);

// Unit length when the vector has any length; a zero vector stays zero.
OdGeVector3d odgeUnitOrZero(const OdGeVector3d& v);

inline void odgeOrderedRange(double a, double b, double& start, double& end) {
  start = a < b ? a : b;
  end = a < b ? b : a;
}

// The interval copied, its bounds swapped when both are set and upper < lower.
OdGeParamInterval odgeOrderedInterval(const OdGeParamInterval& interval);
