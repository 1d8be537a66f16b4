// Matrix and vector operations that take planes.
#include <cmath>

#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGeCarriedPlane.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"

// Column 2 comes from the plane's normal rather than from u cross v. The finished matrix takes
// plane coordinates (u, v, height) to world coordinates, so (0, 0, 0) lands on the plane's origin.
OdGeMatrix3d& OdGeMatrix3d::setToPlaneFrame(const OdGePlanarEnt& plane) {
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.getOriginAndAxes(origin, u, v);
  return setFromAxes(origin, u, v, plane.normal().normal());
}

OdGeMatrix3d OdGeMatrix3d::planeFrameToWorld(const OdGePlanarEnt& plane) {
  OdGeMatrix3d m(geIdentityMatrix);
  return m.setToPlaneFrame(plane);
}

OdGeMatrix3d& OdGeMatrix3d::setToWorldToPlaneFrame(const OdGePlanarEnt& plane) {
  // Builds the plane-to-world frame in this matrix first and then inverts it in place; the two
  // steps cannot be swapped.
  setToPlaneFrame(plane);
  return invertInPlace();
}

OdGeMatrix3d OdGeMatrix3d::worldToPlaneFrame(const OdGePlanarEnt& plane) {
  OdGeMatrix3d m(geIdentityMatrix);
  return m.setToWorldToPlaneFrame(plane);
}

OdGeMatrix3d OdGeMatrix3d::makeReflectionInPlane(const OdGePlane& plane) {
  OdGeMatrix3d m(geIdentityMatrix);
  // Addresses are compared, not plane values. A constant plane needs a single sign change and so
  // avoids the rounding of an inversion and two products.
  if (&plane == &planeYZConstant) {
    m.entry[0][0] = -1.0;
  } else if (&plane == &planeZXConstant) {
    m.entry[1][1] = -1.0;
  } else {
    m.entry[2][2] = -1.0;
    // Read from right to left: into the plane's frame, negate the height, back to world. For the
    // plane z = 5, a point at z = 7 has height 2, which becomes -2 and lands at z = 3.
    if (&plane != &planeXYConstant) m = planeFrameToWorld(plane) * m * worldToPlaneFrame(plane);
  }
  return m;
}

OdGeMatrix3d& OdGeMatrix3d::setToReflectionInPlane(const OdGePlane& plane) {
  *this = makeReflectionInPlane(plane);
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::makeParallelProjection(const OdGePlanarEnt& plane, const OdGeVector3d& direction) {
  OdGeMatrix3d m(geIdentityMatrix);
  return m.setToParallelProjection(plane, direction);
}

// Maps p to p - v (n.p + d) / s, which puts the image on the plane; the length of v cancels out.
// With plane z = 5 (0, 0, 1, -5) and v = (1, 0, 1), s is 1 and the origin goes to (5, 0, 5). Only
// rows 0 to 2 are written, so the bottom row must already be 0 0 0 1, as in
// makeParallelProjection's identity.
OdGeMatrix3d& OdGeMatrix3d::setToParallelProjection(const OdGePlanarEnt& plane, const OdGeVector3d& v) {
  double a, b, c, d;
  plane.getCoefficients(a, b, c, d);
  const OdGeVector3d n(a, b, c);
  const double s = n.dot(v);
  const double vc[3] = {v.x, v.y, v.z};
  const double nc[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) entry[i][j] = (i == j ? 1.0 : 0.0) - vc[i] * nc[j] / s;
    entry[i][3] = -d * vc[i] / s;
  }
  return *this;
}

// A vector has no position, so the plane's origin is fetched but unused. The part along the normal
// drops out, and the dot products are true coordinates only for perpendicular unit axes.
OdGeFlatVector OdGeVector3d::convertToPlaneAxes(const OdGePlanarEnt& plane) const {
  OdGePoint3d origin;
  OdGeVector3d e1, e2;
  plane.getCoordSystem(origin, e1, e2);
  return OdGeFlatVector(dot(e1), dot(e2));
}

double OdGeVector3d::angleInPlaneAxes(const OdGePlanarEnt& plane) const { return convertToPlaneAxes(plane).angle(); }

// Carries two directions lying in the plane and crosses their images, because a normal does not
// follow its plane under uneven scaling. Doubling x turns the plane x + y = 0 into x / 2 + y = 0,
// whose normal runs along (1, 2, 0), while the carried normal would run along (2, 1, 0).
OdGeVector3d odgeNormalOfCarriedPlane(const OdGeMatrix3d& xform, const OdGeVector3d& normal) {
  auto unit = [](const OdGeVector3d& v) {
    const double length = v.length();
    // A zero, infinite or NaN length gives the default vector instead of a division.
    return std::isfinite(length) && length > 0.0 ? v / length : OdGeVector3d();
  };
  const OdGeVector3d n = unit(normal);
  if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0) return n;
  const OdGeVector3d u = unit(n.perpendicular());
  // The order u, then n x u, reproduces n under the identity and flips the result under a
  // mirroring matrix. Its length is the sine of the angle between the two images, so it is 1 only
  // where they stay perpendicular.
  return unit(OdGeMatrix3d::transformVector(xform, u))
      .crossProduct(unit(OdGeMatrix3d::transformVector(xform, n.crossProduct(u))));
}
