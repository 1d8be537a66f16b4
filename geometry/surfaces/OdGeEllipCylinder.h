/*
 * Declares a handle that adds no data of its own and reaches radii, height range and normal side
 * through the implementation held by its base.
 */
#pragma once
// Public handle of elliptical cylinders.

#include "geometry/surfaces/OdGeSurface.h"

class OdGeEllipCylinderImpl;

class OdGeEllipCylinder : public OdGeSurface {
 public:
  OdGeEllipCylinder(double minorRadius, double majorRadius, const OdGePoint3d& origin, const OdGeVector3d& axis,
                    const OdGeVector3d& majorAxis, const OdGeParamInterval& height, double startAngle, double endAngle);
  OdGeEllipCylinder(const OdGeEllipCylinder& other);

  double radiusRatio() const;
  double minorRadius() const;
  double majorRadius() const;
  // On false, result keeps the value the caller gave it.
  bool boundedFootPointOf(const OdGePoint3d& point, OdGePoint3d& result) const;
  OdGeEllipCylinder& setHeightRange(const OdGeParamInterval& height);
  OdGeEllipCylinder& assignOuterNormal(bool outer);

  OdGeEllipCylinderImpl* ellipCylinderImpl() const;
};
