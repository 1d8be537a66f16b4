/*
 * Declares the query and edit interface that piecewise 3d curves add to the general curve
 * implementation: degree, knots, control points, parameter range and end points. The members are
 * virtual, so a derived curve can answer from its own data while callers work through this base.
 */
#pragma once
// Implementation base of piecewise 3d curves described by knots and control points.

#include "geometry/curves/OdGeCurve3dImpl.h"

class OdGeKnotSequence;

class OdGeSplineEnt3dImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(OdGeSplineEnt3dImpl)
 public:
  OdGeSplineEnt3dImpl() = default;
  OdGeSplineEnt3dImpl(const OdGeSplineEnt3dImpl&) = default;
  OdGeSplineEnt3dImpl& operator=(const OdGeSplineEnt3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;

  virtual bool isRational() const;
  virtual int degree() const;
  virtual int order() const;
  virtual int numKnots() const;
  virtual const OdGeKnotSequence* knots() const;
  virtual int numControlPoints() const;
  virtual int continuityAtKnot(int index, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual double startParam() const;
  virtual double endParam() const;
  virtual OdGePoint3d startPoint() const;
  virtual OdGePoint3d endPoint() const;
  virtual bool hasFitData() const;
  virtual double knotAt(int index) const;
  // The setters hand back the curve by base reference, so knot and control point edits can be
  // chained.
  virtual OdGeSplineEnt3dImpl& setKnotAt(int index, double value);
  virtual OdGePoint3d controlPointAt(int index) const;
  virtual OdGeSplineEnt3dImpl& setControlPointAt(int index, const OdGePoint3d& point);
};
