#pragma once
// Open chain of straight segments through ordered 3d vertices, parametrised by arc length.

#include "geometry/nurbs/OdGeSplineEnt3dImpl.h"

class OdGePolyline3dImpl : public OdGeSplineEnt3dImpl {
  ODGE_POOLED_IMPL(OdGePolyline3dImpl)
 public:
  OdGePolyline3dImpl() { updateSegmentLengths(); }
  explicit OdGePolyline3dImpl(const OdGePoint3dArray& points);
  OdGePolyline3dImpl(int count, const OdGePoint3d* points);
  // The standard approximation of a curve at a deviation; reports 5 for an unbounded curve.
  OdGePolyline3dImpl(const OdGeCurve3dImpl* curve, double approxTolerance);
  OdGePolyline3dImpl(const OdGePolyline3dImpl& other);
  OdGePolyline3dImpl& operator=(const OdGePolyline3dImpl& other);

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getInterval(OdGeParamInterval& interval) const override;
  using OdGeCurve3dImpl::getInterval;
  OdGeBoundBlock3d orthoBoundBlock() const override;
  using OdGeCurve3dImpl::orthoBoundBlock;
  double paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesInPlane(OdGePlane& plane, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol = geDefaultTolerance) const override;
  double length(double fromParam, double toParam, double tol = 1e-10) const override;
  using OdGeCurve3dImpl::length;
  double paramAtArc(double datumParam, double arcLength, bool positiveDirection, double tol = 1e-10) const override;
  bool areaOf(double startParam, double endParam, double& value,
              const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(double param) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override;

  virtual int pointCount() const;
  virtual OdGePoint3d pointAt(int index) const;
  // Reports 5 outside [0, count); lengths and interval are not recomputed.
  virtual OdGePolyline3dImpl& setPointAt(int index, const OdGePoint3d& point);

  OdGePoint3d evalPointAndSegment(double param, int& segment) const;
  const OdGePoint3dArray& vertices() const { return m_vertices; }

 private:
  void updateSegmentLengths();

  OdGeParamInterval m_interval{1e-12};
  OdGePoint3dArray m_vertices;
  OdGeDoubleArray m_segmentLengths;
};

// The longest running sum of consecutive edge cross products (zero for fewer than three points).
OdGeVector3d estimatePolylineNormal(const OdGePoint3dArray& points);
// Half the length of the fan sum of cross products about the first point.
double polygonVectorArea(const OdGePoint3dArray& points);
