/*
 * Combines a borrowed curve pointer with a factor and overrides the curve interface around them.
 * getInterval, length and paramAtArc get their answers from the base curve; the last two are
 * inverse conversions, so they must change together. Several other overrides, among them evalPoint
 * and transformBy, exist to refuse the call, so code that needs points must go to baseCurve().
 */
#pragma once
// Keeps another curve's parameters but reports every length multiplied by a factor, so that a
// pattern walked by arc length is stretched or compressed along the curve.

#include "geometry/curves/OdGeCurve3dImpl.h"

class OdGeLengthScaledCurve3dImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(OdGeLengthScaledCurve3dImpl)
 public:
  // The curve is not owned and must outlive this object.
  OdGeLengthScaledCurve3dImpl(const OdGeCurve3d* curve, double scale) : m_baseCurve(curve), m_scale(scale) {}
  // Copying duplicates the pointer, not the curve, so a copy depends on the lifetime of the same
  // base curve.
  OdGeLengthScaledCurve3dImpl(const OdGeLengthScaledCurve3dImpl&) = default;
  OdGeLengthScaledCurve3dImpl& operator=(const OdGeLengthScaledCurve3dImpl&) = default;

  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  using OdGeCurve3dImpl::getInterval;
  // The using line keeps the inherited getInterval overloads visible, which this override would
  // otherwise hide.
  void getInterval(OdGeParamInterval& interval) const override;
  OdGeCurve3dImpl& reverseParam() override;
  bool setInterval(const OdGeParamInterval& interval) override;
  OdGeCurve3dImpl& setInterval() override;
  OdGeEntity3dImpl* project(const OdGePlane& plane, const OdGeVector3d& direction,
                            const OdGeTolerance& tol = geDefaultTolerance) const override;
  double paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesInPlane(OdGePlane& plane, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isPeriodic(double& period) const override;
  using OdGeCurve3dImpl::length;
  double length(double fromParam, double toParam, double tol = 1e-10) const override;
  double paramAtArc(double datumParam, double arcLength, bool positiveDirection, double tol = 1e-10) const override;
  void getSplitCurves(double param, OdGeCurve3dImpl*& head, OdGeCurve3dImpl*& tail) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(double param) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override;
  virtual void unsupportedCurveQuery() const;
  virtual bool unsupportedCurveTest(const OdGeCurve3d& other, OdGePlane& plane, const OdGeTolerance& tol) const;

  const OdGeCurve3d* baseCurve() const { return m_baseCurve; }
  double scale() const { return m_scale; }

 private:
  // Has to be non-null before an interval or length is asked for; isEqualTo copes with null.
  const OdGeCurve3d* m_baseCurve;  // first, as in the other wrappers
  // Reported length divided by base length. It multiplies in length and divides in paramAtArc, so
  // zero is unusable there.
  double m_scale;
};
