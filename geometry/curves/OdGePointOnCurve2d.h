#pragma once
// Public point on a 2d curve: a curve (not owned) and a parameter on it.

#include "geometry/entity/OdGeEntity2d.h"

class OdGeCurve2d;
class OdGePointOnCurve2dImpl;

class OdGePointOnCurve2d : public OdGeEntity2d {
 public:
  OdGePointOnCurve2d();
  OdGePointOnCurve2d(const OdGePointOnCurve2d& other);

  const OdGeCurve2d* curve() const;
  double parameter() const;
  // The curve's point at the parameter; reports 254 and gives (0, 0) without a curve.
  OdGeFlatPoint point() const;
  // These store their arguments first, and keep them even when the evaluation raises.
  OdGeFlatPoint point(double param);
  OdGeFlatPoint point(const OdGeCurve2d& curve, double param);
  OdGeFlatVector deriv(int order, double param);
  OdGeFlatVector deriv(int order, const OdGeCurve2d& curve, double param);
  bool isSingular(const OdGeTolerance& tol = geDefaultTolerance) const;
  double curvature(double param);
  OdGePointOnCurve2d& setCurve(const OdGeCurve2d& curve);
  OdGePointOnCurve2d& setParameter(double param);

  OdGePointOnCurve2dImpl* pointImpl() const;
};
