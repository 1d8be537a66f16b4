#pragma once
// Public handle of circular cones.

#include "geometry/surfaces/OdGeSurface.h"

class OdGeConeImpl;

class OdGeCone : public OdGeSurface {
 public:
  OdGeCone(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double radius, const OdGeVector3d& axis,
           const OdGeVector3d& refAxis, const OdGeParamInterval& height, double startAngle, double endAngle);
  OdGeCone(const OdGeCone& other);

  double baseRadius() const;
  double halfAngle() const;
  // The cosine and sine as stored (the cosine signed).
  void halfAngleCosSin(double& cosAngle, double& sinAngle) const;
  // sine / |cosine| of the half angle.
  double halfAngleTangent() const;
  void getHeight(OdGeParamInterval& height) const;
  double heightAt(double u) const;
  double heightForParameter(double u) const;
  OdGeVector3d symmetryAxis() const;
  OdGePoint3d apex() const;
  OdGePoint3d apexPoint() const;
  bool isClosed() const;
  bool isOuterNormal() const;
  bool hasOuterNormal() const;
  OdGeCone& setAngles(double start, double end);
  OdGeCone& setHeightRange(const OdGeParamInterval& height);

  OdGeConeImpl* coneImpl() const;
};
