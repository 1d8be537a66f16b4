/*
 * Declares a curve implementation that keeps a borrowed pointer to a base curve beside the arrays
 * of points, parameters and chord lengths sampled from it. The private helpers split a lookup in
 * two: findSpan picks the chord that brackets a parameter, and pointInSpan takes that chord index
 * with the parameter to give a point. Both depend on the arrays and the separate sample count
 * describing the same set of samples.
 */
#pragma once
// A curve sampled once by chord deviation; evaluation, lengths and arc-length parameters are
// answered from the cached chords without asking the sampled curve again.

#include "geometry/curves/OdGeCurve3dImpl.h"

class OdGeCachingCurve3dImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(OdGeCachingCurve3dImpl)
 public:
  // The curve is not owned and must outlive this object.
  OdGeCachingCurve3dImpl(const OdGeCurve3d* curve, double deviation);
  // Memberwise copy: both objects then refer to the same base curve, so that curve must outlive
  // the copy as well.
  OdGeCachingCurve3dImpl(const OdGeCachingCurve3dImpl&) = default;
  OdGeCachingCurve3dImpl& operator=(const OdGeCachingCurve3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  using OdGeCurve3dImpl::getInterval;
  // The using line above keeps the inherited getInterval overloads callable; this override alone
  // would hide them.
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
  int sampleCount() const { return m_sampleCount; }
  // Returns the member itself, so the reference must not be used once this object is destroyed.
  const OdGeDoubleArray& chordLengths() const { return m_chordLengths; }

 private:
  // The chord k with t(k) <= t <= t(k+1); OdError 147 without chords or for t outside the samples.
  int findSpan(double t) const;
  // Expects k to bracket t as findSpan defines it: with samples at 0, 1 and 3, t = 2 belongs to
  // chord 1.
  OdGePoint3d pointInSpan(int k, double t) const;

  const OdGeCurve3d* m_baseCurve;  // first: read through OdGeOffsetCurve3d::baseCurve on any wrapper
  OdGePoint3dArray m_samplePoints;
  OdGeDoubleArray m_sampleParams;
  OdGeDoubleArray m_chordLengths;
  // Held apart from the array lengths, so code that changes the samples must keep it in step with
  // them.
  OdInt32 m_sampleCount = 0;
};
