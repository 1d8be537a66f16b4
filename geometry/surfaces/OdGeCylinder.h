#pragma once
// Public handle of circular cylinders.

#include "geometry/surfaces/OdGeSurface.h"

class OdGeCylinderImpl;
class OdGeLinearEnt3d;

class OdGeCylinder : public OdGeSurface {
 public:
  OdGeCylinder(double radius, const OdGePoint3d& origin, const OdGeVector3d& axis, const OdGeVector3d& refAxis,
               const OdGeParamInterval& height, double startAngle, double endAngle);
  OdGeCylinder(const OdGeCylinder& other);

  double radius() const;
  // The height coordinate of a u parameter: radius times u.
  double heightAt(double u) const;
  OdGeVector3d axisOfSymmetry() const;
  OdGeVector3d refAxis() const;
  bool isOuterNormal() const;
  OdGeCylinder& setRadius(double radius);
  OdGeCylinder& setAngles(double start, double end);
  OdGeCylinder& setHeightRange(const OdGeParamInterval& height);
  bool intersectWith(const OdGeLinearEnt3d& line, int& count, OdGePoint3d& first, OdGePoint3d& second,
                     const OdGeTolerance& tol = geDefaultTolerance) const;
  // True keeps the radius positive (normal away from the axis), false makes it negative.
  OdGeCylinder& assignOuterNormal(bool outer);

  OdGeCylinderImpl* cylinderImpl() const;
};
