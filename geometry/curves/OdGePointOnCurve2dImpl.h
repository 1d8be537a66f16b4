#pragma once
// Implementation of the point on a 2d curve: the curve handle it refers to and the parameter.
// Only the point and the stored data do work; derivatives and curvature are not implemented.

#include "geometry/curves/OdGePointEnt2dImpl.h"

class OdGeCurve2d;

class OdGePointOnCurve2dImpl : public OdGePointEnt2dImpl {
  ODGE_POOLED_IMPL(OdGePointOnCurve2dImpl)
 public:
  OdGePointOnCurve2dImpl() = default;
  OdGePointOnCurve2dImpl(const OdGePointOnCurve2dImpl&) = default;
  OdGePointOnCurve2dImpl& operator=(const OdGePointOnCurve2dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;

  virtual const OdGeCurve2d* curve() const { return m_curve; }
  virtual double parameter() const { return m_param; }
  // The stored values are kept even when the evaluation that follows raises.
  virtual OdGeFlatPoint point(const OdGeCurve2d* curve, double param);
  virtual OdGeFlatPoint point(double param);
  virtual OdGeFlatPoint point() const;
  virtual OdGeFlatVector deriv(int order, const OdGeCurve2d* curve, double param);
  virtual OdGeFlatVector deriv(int order, double param);
  virtual OdGeFlatVector deriv(int order) const;
  virtual bool isSingular(const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual double curvature(double param);
  virtual double curvature() const;
  virtual void setCurve(const OdGeCurve2d* curve) { m_curve = curve; }
  virtual void setParameter(double param) { m_param = param; }

 private:
  const OdGeCurve2d* m_curve = nullptr;
  double m_param = 0.0;
};
