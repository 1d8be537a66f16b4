#pragma once
// Implementation base of the 2d spline curves (knots and control points). Every query reports
// "not implemented" here; each spline answers the ones it supports.

#include "geometry/curves/OdGeCurve2dImpl.h"

class OdGeKnotSequence;

class OdGeSplineEnt2dImpl : public OdGeCurve2dImpl {
  ODGE_POOLED_IMPL(OdGeSplineEnt2dImpl)
 public:
  OdGeSplineEnt2dImpl() = default;
  OdGeSplineEnt2dImpl(const OdGeSplineEnt2dImpl&) = default;
  OdGeSplineEnt2dImpl& operator=(const OdGeSplineEnt2dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;

  virtual bool isRational() const;
  virtual int degree() const;
  virtual int order() const;
  virtual int numKnots() const;
  virtual const OdGeKnotSequence* knots() const;
  virtual int numControlPoints() const;
  virtual int continuityAtKnot(int index, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual double startParam() const;
  virtual double endParam() const;
  virtual OdGeFlatPoint startPoint() const;
  virtual OdGeFlatPoint endPoint() const;
  virtual bool hasFitData() const;
  virtual double knotAt(int index) const;
  virtual OdGeSplineEnt2dImpl& setKnotAt(int index, double value);
  virtual OdGeFlatPoint controlPointAt(int index) const;
  virtual OdGeSplineEnt2dImpl& setControlPointAt(int index, const OdGeFlatPoint& point);
};
