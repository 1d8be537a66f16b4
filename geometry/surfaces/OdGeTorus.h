/*
 * Offers construction, queries, range setters, line intersection and shape tests of a torus, all
 * answered by the implementation object that torusImpl returns.
 */
#pragma once
// Public handle of tori.

#include "geometry/surfaces/OdGeSurface.h"

class OdGeLinearEnt3d;
class OdGeTorusImpl;

class OdGeTorus : public OdGeSurface {
 public:
  OdGeTorus();
  OdGeTorus(double majorRadius, double minorRadius, const OdGePoint3d& center, const OdGeVector3d& axis);
  OdGeTorus(const OdGeTorus& other);

  double majorRadiusValue() const;
  double minorRadiusValue() const;
  void angleRangeInU(double& start, double& end) const;
  OdGePoint3d centerPoint() const;
  OdGeVector3d symmetryAxis() const;
  OdGeVector3d referenceAxis() const;
  bool hasOuterNormal() const;
  OdGeTorus& setAngleRangeInU(double start, double end);
  OdGeTorus& setAngleRangeInV(double start, double end);
  OdGeTorus& setByAxis(double majorRadius, double minorRadius, const OdGePoint3d& center, const OdGeVector3d& axis);
  OdGeTorus& setFull(double majorRadius, double minorRadius, const OdGePoint3d& center, const OdGeVector3d& axis,
                     const OdGeVector3d& refAxis, double uStart, double uEnd, double vStart, double vEnd);
  // Only the first count points are intersections; the remaining ones are reset to default points.
  // Returns true when count is above zero.
  bool intersectWith(const OdGeLinearEnt3d& line, int& count, OdGePoint3d& p1, OdGePoint3d& p2, OdGePoint3d& p3,
                     OdGePoint3d& p4, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isInnerSpindle() const;
  bool isOuterSpindle() const;
  bool isHornShape() const;
  bool isRingShape() const;
  // Not the opposite of isRingShape: a torus with radii 1 and 0.5 whose normal is reversed answers
  // true to both.
  bool isNotPlainRing() const;

  OdGeTorusImpl* torusImpl() const;
};
