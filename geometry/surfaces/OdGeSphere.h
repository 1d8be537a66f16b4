/*
 * Declares a sphere patch addressed by latitude (u) and longitude (v), both in radians. The handle
 * adds no data members of its own: its queries and setters go to the OdGeSphereImpl behind it,
 * while evaluation and projection come from OdGeSurface.
 */
#pragma once
// Public handle of sphere patches.

#include "geometry/surfaces/OdGeSurface.h"

class OdGeLinearEnt3d;
class OdGeSphereImpl;

class OdGeSphere : public OdGeSurface {
 public:
  OdGeSphere();  // unit sphere at the origin, north +Y, reference +X, the whole sphere
  OdGeSphere(double radius, const OdGePoint3d& center);
  OdGeSphere(double radius, const OdGePoint3d& center, const OdGeVector3d& northAxis, const OdGeVector3d& referenceAxis,
             double latitudeStart, double latitudeEnd, double longitudeStart, double longitudeEnd);
  OdGeSphere(const OdGeSphere& other);

  double radius() const;  // signed: negative when the normal points inwards
  OdGePoint3d center() const;
  OdGeVector3d northAxis() const;
  OdGeVector3d refAxis() const;
  OdGePoint3d northPole() const;
  OdGePoint3d southPole() const;
  bool isOuterNormal() const;
  // Looks at longitude alone: a band between two latitudes counts as closed once it goes all the
  // way round.
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGeSphere& setRadius(double radius);
  OdGeSphere& setAnglesInU(double start, double end);
  OdGeSphere& setAnglesInV(double start, double end);
  OdGeSphere& set(double radius, const OdGePoint3d& center);
  OdGeSphere& set(double radius, const OdGePoint3d& center, const OdGeVector3d& northAxis,
                  const OdGeVector3d& referenceAxis, double latitudeStart, double latitudeEnd, double longitudeStart,
                  double longitudeEnd);
  // count becomes 0, 1 or 2; with 1 only first is set, and with 0 neither point is touched.
  bool intersectWith(const OdGeLinearEnt3d& line, int& count, OdGePoint3d& first, OdGePoint3d& second,
                     const OdGeTolerance& tol = geDefaultTolerance) const;

  OdGeSphereImpl* sphereImpl() const;
};
