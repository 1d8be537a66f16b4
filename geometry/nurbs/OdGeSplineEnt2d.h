#pragma once
// Public handle of knot-and-control-point 2d curves.

#include "geometry/curves/OdGeCurve2d.h"

class OdGeKnotSequence;
class OdGeSplineEnt2dImpl;

class OdGeSplineEnt2d : public OdGeCurve2d {
 public:
  bool isRational() const;
  int degree() const;
  int numKnots() const;
  const OdGeKnotSequence* knots() const;
  int numControlPoints() const;
  double startParam() const;
  double endParam() const;
  double knotAt(int index) const;
  OdGeSplineEnt2d& setKnotAt(int index, double value);
  OdGeFlatPoint controlPointAt(int index) const;
  OdGeSplineEnt2d& setControlPointAt(int index, const OdGeFlatPoint& point);

  OdGeSplineEnt2dImpl* splineImpl() const;

 protected:
  OdGeSplineEnt2d() = default;
  OdGeSplineEnt2d(const OdGeSplineEnt2d& other) = default;
};
