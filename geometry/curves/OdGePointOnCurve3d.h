/*
 * Hands out, by value, the point at a parameter of a 3d curve, forwarding its queries to an
 * implementation reached through pocImpl. The forms of point that take arguments, and curvature,
 * store them first, so they change what curve() and parameter() answer afterwards.
 */
#pragma once
// Public handle of a point on a 3d curve.

#include "geometry/curves/OdGePointEnt3d.h"

class OdGeCurve3d;
class OdGePointOnCurve3dImpl;

class OdGePointOnCurve3d : public OdGePointEnt3d {
 public:
  OdGePointOnCurve3d();
  OdGePointOnCurve3d(const OdGeCurve3d& curve, double param = 0.0);
  OdGePointOnCurve3d(const OdGePointOnCurve3d& other);
  OdGePointOnCurve3d& operator=(const OdGePointOnCurve3d& other) = default;

  const OdGeCurve3d* curve() const;
  double parameter() const;
  OdGePoint3d point() const;
  OdGePoint3d point(double param);
  OdGePoint3d point(const OdGeCurve3d& curve, double param);
  OdGeVector3d deriv(int order) const;
  double curvature(double param);
  OdGePointOnCurve3d& setCurve(const OdGeCurve3d& curve);
  OdGePointOnCurve3d& setParameter(double param);

  OdGePointOnCurve3dImpl* pocImpl() const;
};
