/*
 * Gives callers a handle for querying, trimming, splitting, projecting and sampling a 3d curve
 * without seeing its implementation type. The work belongs to the OdGeCurve3dImpl object that
 * curveImpl() yields, whose virtual functions mirror the queries here, so the concrete kind of
 * curve is settled at that level. Both constructors are protected, so handles come into being as
 * derived classes. The block, line, plane and point-on-curve types are only forward declared, and
 * code that creates or uses them must include their headers.
 */
#pragma once
// Public handle of 3d curves.

#include "geometry/math/OdGeArrays.h"
#include "geometry/entity/OdGeEntity3d.h"
#include "geometry/math/OdGeParamInterval.h"

class OdGeBoundBlock3d;
class OdGeCurve3dImpl;
class OdGeLine3d;
class OdGePlane;
class OdGePointOnCurve3d;

class OdGeCurve3d : public OdGeEntity3d {
 public:
  void getInterval(OdGeParamInterval& interval) const;
  void getInterval(OdGeParamInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const;
  OdGeCurve3d& reverseParam();
  bool setInterval(const OdGeParamInterval& interval);
  // Returns the handle rather than a bool, so unlike the overload above it has no way to tell the
  // caller of a refusal.
  OdGeCurve3d& setInterval();
  double distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGePoint3d closestPointTo(const OdGeCurve3d& other, OdGePoint3d& pointOnOther,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  // Attach the outputs to their curves before the query.
  void getClosestPointTo(const OdGePoint3d& point, OdGePointOnCurve3d& pointOnCurve,
                         const OdGeTolerance& tol = geDefaultTolerance) const;
  void getClosestPointTo(const OdGeCurve3d& other, OdGePointOnCurve3d& pointOnThis, OdGePointOnCurve3d& pointOnOther,
                         const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGeBoundBlock3d orthoBoundBlock() const;
  // The curve projected onto the plane along the direction: a new curve that the caller deletes, or
  // null.
  OdGeEntity3d* project(const OdGePlane& plane, const OdGeVector3d& direction,
                        const OdGeTolerance& tol = geDefaultTolerance) const;
  double paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  using OdGeEntity3d::isOn;
  // The using-declaration above is needed because declaring isOn here would otherwise hide the
  // inherited overloads.
  bool isOn(double param, const OdGeTolerance& tol = geDefaultTolerance) const;
  // The implementation base writes param even when the answer is false, so test the result before
  // using it.
  bool isOn(const OdGePoint3d& point, double& param, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isPeriodic(double& period) const;
  bool liesInPlane(OdGePlane& plane, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol = geDefaultTolerance) const;
  double length(const OdGeTolerance& tol = geDefaultTolerance) const;
  double length(double fromParam, double toParam, double tol = 1e-10) const;
  // The direction defaults to forward here only; the implementation's paramAtArc has no default
  // for it.
  double paramAtArc(double datumParam, double arcLength, bool positiveDirection = true, double tol = 1e-10) const;
  bool areaOf(double startParam, double endParam, double& value, const OdGeTolerance& tol = geDefaultTolerance) const;
  // The curve cut at the parameter: each piece a new curve that the caller deletes, or null.
  void getSplitCurves(double param, OdGeCurve3d*& piece1, OdGeCurve3d*& piece2) const;
  bool hasStartPoint(OdGePoint3d& point) const;
  bool hasEndPoint(OdGePoint3d& point) const;
  OdGePoint3d evalPoint(double param) const;
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const;
  // In the implementation base a null range means the curve's whole interval, and null params
  // means that parameters are not collected.
  void sampleOverInterval(const OdGeParamInterval* range, double deviation, OdGePoint3dArray& points,
                          OdGeDoubleArray* params = nullptr) const;
  void sampleByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                         OdGeDoubleArray* params = nullptr) const;
  void sampleByCount(int count, OdGePoint3dArray& points) const;
  void sampleByCount(int count, OdGePoint3dArray& points, OdGeDoubleArray& params) const;
  // The append functions add to what the arrays already hold, while the sample functions clear
  // them before adding.
  void appendSamplesOverInterval(const OdGeParamInterval* range, double deviation, OdGePoint3dArray& points,
                                 OdGeDoubleArray* params = nullptr) const;
  void appendSamplesByCount(int count, OdGePoint3dArray& points, OdGeDoubleArray* params = nullptr) const;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params = nullptr) const;

  OdGeCurve3dImpl* curveImpl() const;

 protected:
  constexpr OdGeCurve3d() = default;
  OdGeCurve3d(const OdGeCurve3d& other) = default;
};
