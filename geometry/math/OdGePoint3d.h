/*
 * Keeps positions apart from directions through its operators: a point plus or minus a vector is a
 * point, and the difference of two points is a vector. Adding two points is not offered; asVector
 * makes such a step explicit. Equality goes by distance within a tolerance, and the transforms
 * change the point in place and return it for chaining.
 */
#pragma once
// 3d point: three doubles, a plain value record.

#include "geometry/math/OdGeVector3d.h"

// The matrix header includes this one, so including it here would be circular; a declaration is
// enough for references.
class OdGeMatrix3d;
class OdGeSurface;
class OdGePlane;

struct OdGePoint3d {
  double x;
  double y;
  double z;

  constexpr OdGePoint3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr OdGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  OdGePoint3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }

  OdGePoint3d operator+(const OdGeVector3d& v) const { return OdGePoint3d(x + v.x, y + v.y, z + v.z); }
  OdGePoint3d operator-(const OdGeVector3d& v) const { return OdGePoint3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d operator-(const OdGePoint3d& p) const { return OdGeVector3d(x - p.x, y - p.y, z - p.z); }
  OdGePoint3d& operator+=(const OdGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  OdGePoint3d& operator-=(const OdGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  OdGeVector3d asVector() const { return OdGeVector3d(x, y, z); }
  // this point minus the other, component by component
  OdGeVector3d vectorFrom(const OdGePoint3d& other) const { return *this - other; }

  double distanceTo(const OdGePoint3d& p) const;
  // Compares squares to save the root. The distance counts, not each coordinate: points 1e-10
  // apart along all three axes are about 1.7e-10 apart and differ under the default tolerance. A
  // zero tolerance still accepts identical points, and a NaN coordinate equals nothing.
  bool isEqualTo(const OdGePoint3d& p, const OdGeTolerance& tol = geDefaultTolerance) const {
    const double dx = x - p.x, dy = y - p.y, dz = z - p.z;
    return dx * dx + dy * dy + dz * dz <= tol.pointTolerance * tol.pointTolerance;
  }
  // Always uses the default tolerance, so for coordinates on another scale call isEqualTo with a
  // fitting one.
  bool operator==(const OdGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const OdGePoint3d& p) const { return !isEqualTo(p); }

  OdGePoint3d& transformBy(const OdGeMatrix3d& m);
  OdGePoint3d& setToProduct(const OdGeMatrix3d& m, const OdGePoint3d& p);
  OdGePoint3d& rotateAbout(double angle, const OdGeVector3d& axis, const OdGePoint3d& centre);
  OdGePoint3d projectedTo(const OdGeSurface& surface) const;
  OdGePoint3d projectAlongOntoPlane(const OdGePlane& plane, const OdGeVector3d& direction) const;
};

// Being constexpr, it is ready before any run-time initialisation, and it serves as the default
// centre of the matrix builders.
inline constexpr OdGePoint3d geOriginPoint{0.0, 0.0, 0.0};

// Applies one matrix to every point of [first, last); returns the matrix.
const OdGeMatrix3d& transformPointRange(OdGePoint3d* first, OdGePoint3d* last, const OdGeMatrix3d& m);
