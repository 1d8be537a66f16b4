#pragma once
// Chain of 2d segments through ordered vertices, each straight or a circular arc given by a
// bulge; the parameter is the arc length from the first vertex. Nothing is cached: every query
// walks the segments from vertex 0.

#include "geometry/math/OdGeArrays.h"
#include "geometry/nurbs/OdGeSplineEnt2dImpl.h"

class OdGePolyline2dImpl : public OdGeSplineEnt2dImpl {
  ODGE_POOLED_IMPL(OdGePolyline2dImpl)
 public:
  OdGePolyline2dImpl() = default;
  // Missing bulge entries mean straight segments.
  OdGePolyline2dImpl(const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges)
      : m_bulges(bulges), m_vertices(vertices) {}
  // The curve sampled at the deviation over its interval; reports 5 for an unbounded curve.
  OdGePolyline2dImpl(const OdGeCurve2dImpl* curve, double approxTolerance);
  OdGePolyline2dImpl(const OdGePolyline2dImpl& other);
  OdGePolyline2dImpl& operator=(const OdGePolyline2dImpl& other);

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity2dImpl& transformBy(const OdGeFlatMatrix& m) override;
  using OdGeCurve2dImpl::getInterval;
  void getInterval(OdGeParamInterval& interval) const override;
  // Reports 5 for a point on no segment and answers the total length.
  double paramOf(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool areaOf(double startParam, double endParam, double& value,
              const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool hasStartPoint(OdGeFlatPoint& point) const override;
  bool hasEndPoint(OdGeFlatPoint& point) const override;
  using OdGeCurve2dImpl::evalPoint;
  OdGeFlatPoint evalPoint(double param) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                OdGeDoubleArray* params) const override;

  double startParam() const override;
  double endParam() const override;
  OdGeFlatPoint startPoint() const override;
  OdGeFlatPoint endPoint() const override;

  virtual int pointCount() const;
  virtual OdGeFlatPoint pointAt(int index) const;
  // Reports 5 outside [0, count) and changes nothing.
  virtual OdGePolyline2dImpl& setPointAt(int index, const OdGeFlatPoint& point);

  bool hasNonZeroBulge() const;
  const OdGeFlatPointArray& vertices() const { return m_vertices; }
  const OdGeDoubleArray& bulges() const { return m_bulges; }
  OdGeFlatPointArray& verticesForWrite() { return m_vertices; }
  OdGeDoubleArray& bulgesForWrite() { return m_bulges; }

 private:
  struct Segment;
  unsigned segmentCount() const;
  bool segmentAt(unsigned index, Segment& seg) const;
  double totalLength() const;

  OdGeDoubleArray m_bulges;
  OdGeFlatPointArray m_vertices;
};

// Area enclosed by the points joined in order and closed back to the first, arcs included.
double polylineClosedArea(const OdGeFlatPointArray& points, const OdGeDoubleArray& bulges);
// The part of the chain between two arc lengths (the closing segment not included); false for
// a < 0, a > b, a at or past the end, or fewer than two vertices.
bool polylineSubChain(const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges, double a, double b,
                      OdGeFlatPointArray& outPoints, OdGeDoubleArray& outBulges);
