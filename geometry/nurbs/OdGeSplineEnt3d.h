#pragma once
// Public handle of knot-and-control-point 3d curves.

#include "geometry/curves/OdGeCurve3d.h"

class OdGeKnotSequence;
class OdGeSplineEnt3dImpl;

class OdGeSplineEnt3d : public OdGeCurve3d {
 public:
  bool isRational() const;
  int degree() const;
  int order() const;
  int numKnots() const;
  const OdGeKnotSequence* knots() const;
  int numControlPoints() const;
  int continuityAtKnot(int index, const OdGeTolerance& tol = geDefaultTolerance) const;
  double startParam() const;
  double endParam() const;
  OdGePoint3d startPoint() const;
  OdGePoint3d endPoint() const;
  bool hasFitData() const;
  double knotAt(int index) const;
  OdGeSplineEnt3d& setKnotAt(int index, double value);
  OdGePoint3d controlPointAt(int index) const;

  OdGeSplineEnt3dImpl* splineImpl() const;

 protected:
  OdGeSplineEnt3d() = default;
  OdGeSplineEnt3d(const OdGeSplineEnt3d& other) = default;
};
