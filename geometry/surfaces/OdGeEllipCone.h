#pragma once
// Public handle of elliptical cones.

#include "geometry/surfaces/OdGeSurface.h"

class OdGeEllipConeImpl;

class OdGeEllipCone : public OdGeSurface {
 public:
  OdGeEllipCone(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double minorRadius, double majorRadius,
                const OdGeVector3d& axis, const OdGeVector3d& majorAxis, const OdGeParamInterval& height,
                double startAngle, double endAngle);
  OdGeEllipCone(const OdGeEllipCone& other);

  // minor radius / major radius
  double radiusRatio() const;
  double halfAngle() const;
  void halfAngleCosSin(double& cosAngle, double& sinAngle) const;
  double halfAngleTangent() const;
  void getHeight(OdGeParamInterval& height) const;
  // base centre - (|cosine| x major radius / sine) x axis
  void apexPoint(OdGePoint3d& apex) const;
  OdGeEllipCone& setHeightRange(const OdGeParamInterval& height);

  OdGeEllipConeImpl* ellipConeImpl() const;
};
