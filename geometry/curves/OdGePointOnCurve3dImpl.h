/*
 * Declares the state and the overridable queries behind the 3d point-on-curve handle. Each
 * evaluating query comes in a const form that uses the stored curve and parameter, and in forms
 * that store new values before calling it. Results go through a reference argument that is also
 * returned.
 */
#pragma once
// A point given as a parameter on a 3d curve; refers to (does not own) its curve.

#include "geometry/curves/OdGePointEnt3dImpl.h"

class OdGeCurve3d;

class OdGePointOnCurve3dImpl : public OdGePointEnt3dImpl {
  ODGE_POOLED_IMPL(OdGePointOnCurve3dImpl)
 public:
  OdGePointOnCurve3dImpl() = default;
  OdGePointOnCurve3dImpl(const OdGePointOnCurve3dImpl&) = default;
  OdGePointOnCurve3dImpl& operator=(const OdGePointOnCurve3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  // Gives the same answer as the const point(result), through the interface shared by point
  // entities.
  OdGePoint3d& point3d(OdGePoint3d& result) const override;

  virtual const OdGeCurve3d* curve() const;
  virtual double parameter() const;
  virtual OdGePoint3d& point(OdGePoint3d& result, const OdGeCurve3d& curve, double param);
  virtual OdGePoint3d& point(OdGePoint3d& result, double param);
  // Reports 254 without a curve; the result is then the origin.
  virtual OdGePoint3d& point(OdGePoint3d& result) const;
  virtual OdGeVector3d& deriv(OdGeVector3d& result, int order, const OdGeCurve3d& curve, double param);
  virtual OdGeVector3d& deriv(OdGeVector3d& result, int order, double param);
  virtual OdGeVector3d& deriv(OdGeVector3d& result, int order) const;
  virtual bool isSingular(const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual double curvature(double param, double further);
  virtual double curvature(double further) const;
  // Takes a pointer, so null can clear the curve, whereas the forms of point and deriv that take a
  // reference cannot.
  virtual OdGePointOnCurve3dImpl& setCurve(const OdGeCurve3d* curve);
  virtual OdGePointOnCurve3dImpl& setParameter(double param);

 private:
  // Null until a curve is set; copying the object copies just this pointer.
  const OdGeCurve3d* m_curve = nullptr;
  double m_parameter = 0.0;
};
