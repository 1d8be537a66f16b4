#pragma once
// A curve at a fixed signed distance beside another curve, within the plane given by a normal.

#include "geometry/curves/OdGeCurve3dImpl.h"

class OdGeOffsetCurve3dImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(OdGeOffsetCurve3dImpl)
 public:
  // The curve is not owned and must outlive this object; error 5 for a negligible normal.
  OdGeOffsetCurve3dImpl(const OdGeCurve3d* curve, const OdGeVector3d& planeNormal, double distance);
  OdGeOffsetCurve3dImpl(const OdGeOffsetCurve3dImpl&) = default;
  OdGeOffsetCurve3dImpl& operator=(const OdGeOffsetCurve3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve3dImpl::getInterval;
  void getInterval(OdGeParamInterval& interval) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(double param) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override;

  virtual const OdGeCurve3d* baseCurve() const;
  virtual OdGeVector3d planeNormal() const;
  virtual double offsetDistance() const;
  virtual bool paramDirection() const;
  virtual OdGeMatrix3d transformation() const;
  virtual OdGeOffsetCurve3dImpl& assignBaseCurve(const OdGeCurve3d* curve);
  virtual OdGeOffsetCurve3dImpl& assignNormal(const OdGeVector3d& normal);
  virtual OdGeOffsetCurve3dImpl& assignOffsetDistance(double distance);

 private:
  const OdGeCurve3d* m_baseCurve;  // first, as in the other wrappers
  OdGeVector3d m_normal;
  double m_distance;
  OdGeParamInterval m_interval{1e-12};
};
