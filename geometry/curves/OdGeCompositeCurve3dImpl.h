#pragma once
// A 3d curve made of a run of curves, parameterised by arc length over [0, total length]. The
// curves are shared between copies of the list; each keeps its interval and length beside it.

#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/curves/OdGeCurve3dImpl.h"
#include "runtime/containers/OdSharedPtr.h"

typedef OdArray<OdSharedPtr<OdGeCurve3d>> OdGeCurve3dPtrArray;

class OdGeCompositeCurve3dImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(OdGeCompositeCurve3dImpl)
 public:
  OdGeCompositeCurve3dImpl() = default;
  // Shares the list; error 5 for a curve whose interval is not bounded.
  explicit OdGeCompositeCurve3dImpl(const OdGeCurve3dPtrArray& curves);
  OdGeCompositeCurve3dImpl(const OdGeCompositeCurve3dImpl&) = default;
  OdGeCompositeCurve3dImpl& operator=(const OdGeCompositeCurve3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  // The curves themselves are copied.
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  using OdGeCurve3dImpl::getInterval;
  void getInterval(OdGeParamInterval& interval) const override;
  OdGeCurve3dImpl& reverseParam() override;
  using OdGeCurve3dImpl::setInterval;
  bool setInterval(const OdGeParamInterval& interval) override;
  double paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve3dImpl::length;
  double length(double fromParam, double toParam, double tol = 1e-10) const override;
  double paramAtArc(double datumParam, double arcLength, bool positiveDirection, double tol = 1e-10) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(double param) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override;

  virtual void curveList(OdGeCurve3dPtrArray& curves) const;
  virtual void setCurves(const OdGeCurve3d* const* curves, int count);
  virtual void setCurveList(const OdGeCurve3dPtrArray& curves);
  // The curve holding a global parameter and the local parameter on it; error 5 for an empty
  // composite or a parameter past its end.
  virtual double globalToLocal(double globalParam, int& index) const;
  // OdError_InvalidIndex outside the curves.
  virtual double localToGlobal(double localParam, int index) const;

  // The parameters from the given position on, local to curve index, become global.
  void localParamsToGlobal(OdGeDoubleArray& params, unsigned from, int index) const;

 private:
  void rebuild();
  double wrapped(double g, const OdGeParamInterval& range) const;

  OdGeCurve3dPtrArray m_curves;
  OdGeDoubleArray m_lengths;
  OdArray<OdGeParamInterval> m_intervals;
  OdGeParamInterval m_interval{0.0};
};
