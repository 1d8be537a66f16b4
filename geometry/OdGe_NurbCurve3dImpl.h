#pragma once
// Implementation of the 3d NURBS curve. Only its data and the queries on the data live here so
// far; evaluation and fitting come with the NURBS library.

#include "geometry/OdGeKnotSequence.h"
#include "geometry/OdGeSplineEnt3dImpl.h"

class OdGe_NurbCurve3dImpl : public OdGeSplineEnt3dImpl {
  ODGE_POOLED_IMPL(OdGe_NurbCurve3dImpl)
 public:
  explicit OdGe_NurbCurve3dImpl(int dimension = 3);
  // Raises OdError 5 for a degree below 1, knots or weights that do not fit the control points.
  OdGe_NurbCurve3dImpl(int dimension, int degree, const OdGeKnotSequence& knots,
                       const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights, bool periodic);
  OdGe_NurbCurve3dImpl(const OdGe_NurbCurve3dImpl&) = default;
  OdGe_NurbCurve3dImpl& operator=(const OdGe_NurbCurve3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  void getInterval(OdGeParamInterval& interval) const override;
  using OdGeCurve3dImpl::getInterval;

  bool isRational() const override;
  int degree() const override;
  int order() const override;
  int numKnots() const override;
  const OdGeKnotSequence* knots() const override;
  int numControlPoints() const override;
  double startParam() const override;
  double endParam() const override;
  bool hasFitData() const override;
  double knotAt(int index) const override;
  OdGeSplineEnt3dImpl& setKnotAt(int index, double value) override;
  OdGePoint3d controlPointAt(int index) const override;
  OdGeSplineEnt3dImpl& setControlPointAt(int index, const OdGePoint3d& point) override;

  // OdError_InvalidIndex outside the control points or for a curve without weights.
  virtual double weightAt(int index) const;
  bool isPeriodicCurve() const { return m_periodic; }

 private:
  int m_dimension;
  int m_degree = 0;
  bool m_periodic = false;
  OdGeParamInterval m_interval{1e-12};
  OdGeKnotSequence m_knots{1e-9};
  OdGePoint3dArray m_controlPoints;
  OdGeDoubleArray m_weights;
  double m_fitTolerance = 1e-10;
};
