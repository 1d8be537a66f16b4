#pragma once
// The unbounded plane handle and the three standard planes.

#include "geometry/surfaces/OdGePlanarEnt.h"

class OdGeLine3d;
class OdGePlaneImpl;

class OdGePlane : public OdGePlanarEnt {
 public:
  OdGePlane();  // the xy plane
  OdGePlane(const OdGePoint3d& point, const OdGeVector3d& normal);
  OdGePlane(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third);
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v);
  OdGePlane(const OdGePlane& other);
  // Copies in place when both hold planes, else takes a copy of the other's implementation.
  OdGePlane& operator=(const OdGePlane& other);

  using OdGePlanarEnt::intersectWith;
  bool intersectWith(const OdGePlane& other, OdGeLine3d& line, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGePlane& setOriginAndAxes(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v);
  OdGePlane& setCoefficients(double a, double b, double c, double d);
  OdGePlane& setThroughPoints(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third);
  OdGePlane& set(const OdGePoint3d& point, const OdGeVector3d& normal);

  OdGePlaneImpl* planeImpl() const;

  // For the standard planes only: a handle over a constant implementation.
  struct ConstantTag {};
  constexpr OdGePlane(ConstantTag, OdGeEntity3dImpl* constantImpl) { m_pImpl = constantImpl; }
};

// Standard planes through the origin, recognised by address by the mirror matrix.
extern constinit const OdGePlane planeXYConstant;  // u x, v y, normal z
extern constinit const OdGePlane planeYZConstant;  // u y, v z, normal x
extern constinit const OdGePlane planeZXConstant;  // u z, v x, normal y
