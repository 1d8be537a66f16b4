#pragma once
// Small point and vector operations of the device code. Each writes into the result the caller
// gives and returns it.

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdGeMatrix3d;

inline OdGePoint3d& setZero(OdGePoint3d& result) { return result.set(0.0, 0.0, 0.0); }
inline OdGeVector3d& setZero(OdGeVector3d& result) { return result.set(0.0, 0.0, 0.0); }
inline OdGeFlatPoint& setZero(OdGeFlatPoint& result) { return result.set(0.0, 0.0); }
inline OdGeFlatVector& setZero(OdGeFlatVector& result) { return result.set(0.0, 0.0); }

inline OdGePoint3d& setCoordinates(OdGePoint3d& result, double x, double y, double z) { return result.set(x, y, z); }
inline OdGeVector3d& setCoordinates(OdGeVector3d& result, double x, double y, double z) { return result.set(x, y, z); }
inline OdGeFlatPoint& setCoordinates(OdGeFlatPoint& result, double x, double y) { return result.set(x, y); }
inline OdGeFlatVector& setCoordinates(OdGeFlatVector& result, double x, double y) { return result.set(x, y); }

// Both coordinates the same value.
inline OdGeFlatPoint& setUniform(OdGeFlatPoint& result, double value) { return result.set(value, value); }

template <class T>
inline T& copyInto(T& result, const T& source) {
  result = source;
  return result;
}

inline OdGeVector3d& negateInto(OdGeVector3d& result, const OdGeVector3d& v) { return result.set(-v.x, -v.y, -v.z); }
// a - b.
inline OdGeVector3d& differenceInto(OdGeVector3d& result, const OdGePoint3d& a, const OdGePoint3d& b) {
  return result.set(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline OdGeVector3d& scaleInto(OdGeVector3d& result, const OdGeVector3d& v, double s) {
  return result.set(v.x * s, v.y * s, v.z * s);
}
inline OdGePoint3d& sumInto(OdGePoint3d& result, const OdGePoint3d& p, const OdGeVector3d& v) {
  return result.set(p.x + v.x, p.y + v.y, p.z + v.z);
}
inline OdGeFlatPoint& subtractInPlace(OdGeFlatPoint& p, const OdGeFlatVector& v) { return p.set(p.x - v.x, p.y - v.y); }

// x1 y2 - y1 x2.
inline double crossProduct2d(const OdGeFlatVector& a, const OdGeFlatVector& b) { return a.x * b.y - a.y * b.x; }

// The x and y of the point transformed by the matrix.
OdGeFlatPoint& transformToFlat(OdGeFlatPoint& result, const OdGeMatrix3d& m, const OdGePoint3d& p);

// True when one vector is the unit x axis and the other the unit y axis, either way round, each
// compared within the default tolerance: ellipses with such axes lie along the device axes.
bool isUnitAxisPair(const OdGeVector3d& u, const OdGeVector3d& v);
