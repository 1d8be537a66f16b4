/*
 * Sets out the virtual operations that concrete 3d curves inherit and override. Defaults reach the
 * primitives through virtual calls, so supplying those brings length, arc-length parameter, closed
 * test, point test and sampling to life. Deviation sampling is the hub: nearest point, length and
 * paramAtArc all read the samples it delivers. Searches between two curves, projection,
 * offsetting, splitting and exploding have no working default and need an override of their own.
 */
#pragma once
// Implementation base of every 3d curve: 64 shared operations. Concrete curves supply the
// primitives (interval, evaluation, parameter of a point, end points); the rest is built on them.

#include "geometry/math/OdGeArrays.h"
#include "geometry/entity/OdGeEntity3dImpl.h"
#include "geometry/entity/OdGeImplPool.h"
#include "geometry/math/OdGeParamInterval.h"

class OdGeBoundBlock3d;
class OdGeCurve3d;
class OdGeLine3d;
class OdGePlane;
class OdGePointOnCurve3d;

// Overriding one overload in a derived class hides the others of that name for calls made through
// that class, unless a using-declaration brings them back. Default arguments follow the static
// type of the call, so overrides should repeat the same values.
class OdGeCurve3dImpl : public OdGeEntity3dImpl {
  ODGE_POOLED_IMPL(OdGeCurve3dImpl)
 public:
  constexpr OdGeCurve3dImpl() = default;
  constexpr OdGeCurve3dImpl(const OdGeCurve3dImpl&) = default;
  OdGeCurve3dImpl& operator=(const OdGeCurve3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  // Overrides the entity-level point test by calling the overload that also finds the parameter.
  bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;

  // Neither overload falls back on the other, so both have to be overridden.
  virtual void getInterval(OdGeParamInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const;
  virtual void getInterval(OdGeParamInterval& interval) const;
  virtual OdGeCurve3dImpl& reverseParam();
  virtual bool setInterval(const OdGeParamInterval& interval);
  virtual OdGeCurve3dImpl& setInterval();
  // Has no working default, unlike the point overload below, which measures to the result of
  // closestPointTo.
  virtual double distanceTo(const OdGeCurve3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual double distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  // A wrapper that prepares two attached points and calls the getClosestPointTo overload for
  // curves; override that one to make this work.
  virtual OdGePoint3d closestPointTo(const OdGeCurve3d& other, OdGePoint3d& pointOnOther,
                                     const OdGeTolerance& tol = geDefaultTolerance) const;
  // Works by default for curves bounded at both ends, by searching the chords of a sampled curve.
  virtual OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getClosestPointTo(const OdGeCurve3d& other, OdGePointOnCurve3d& pointOnThis,
                                 OdGePointOnCurve3d& pointOnOther, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getClosestPointTo(const OdGePoint3d& point, OdGePointOnCurve3d& pointOnCurve,
                                 const OdGeTolerance& tol = geDefaultTolerance) const;
  // Both closestAlong overloads lean on the matching getProjClosestPointTo, which has no default
  // of its own.
  virtual OdGePoint3d closestAlong(const OdGeCurve3d& other, const OdGeVector3d& direction, OdGePoint3d& pointOnOther,
                                   const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGePoint3d closestAlong(const OdGePoint3d& point, const OdGeVector3d& direction,
                                   const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getProjClosestPointTo(const OdGeCurve3d& other, const OdGeVector3d& direction,
                                     OdGePointOnCurve3d& pointOnThis, OdGePointOnCurve3d& pointOnOther,
                                     const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getProjClosestPointTo(const OdGePoint3d& point, const OdGeVector3d& direction,
                                     OdGePointOnCurve3d& pointOnCurve,
                                     const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool getNormalPoint(const OdGePoint3d& point, OdGePointOnCurve3d& pointOnCurve,
                              const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeBoundBlock3d boundBlock(const OdGeParamInterval& range) const;
  virtual OdGeBoundBlock3d boundBlock() const;
  virtual OdGeBoundBlock3d orthoBoundBlock(const OdGeParamInterval& range) const;
  // Only this one of the four box functions has a working default, taken from a polyline
  // approximation; the others need an override.
  virtual OdGeBoundBlock3d orthoBoundBlock() const;
  virtual OdGeEntity3dImpl* project(const OdGePlane& plane, const OdGeVector3d& direction,
                                    const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeEntity3dImpl* orthoProject(const OdGePlane& plane, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isOn(double param, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Combines paramOf, both end points, the range test isOn(double) and evalPoint, so each of these
  // must work in a curve that keeps the default.
  virtual bool isOn(const OdGePoint3d& point, double& param, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual double paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getTrimmedOffset(double distance, const OdGeVector3d& planeNormal,
                                OdArray<OdGeCurve3dImpl*>& offsetCurves, int extensionType,
                                const OdGeTolerance& tol = geDefaultTolerance) const;
  // Needs hasStartPoint and hasEndPoint; it also decides whether appendSamplesByCount leaves out
  // the last point.
  virtual bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool liesInPlane(OdGePlane& plane, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Calls liesInPlane on both curves, so other must not be null once this curve is found to be
  // planar.
  virtual bool coplanarTest(const OdGeCurve3dImpl* other, OdGePlane& plane,
                            const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isPeriodic(double& period) const;
  // Reads the interval and hands over to the ranged overload; an interval lacking a bound ends in
  // notImplemented and 0.
  virtual double length(const OdGeTolerance& tol = geDefaultTolerance) const;
  // The default ignores tol and adds up chords sampled as finely as the recursion allows.
  virtual double length(double fromParam, double toParam, double tol = 1e-10) const;
  // arcLength is a distance to walk from datumParam and must not be negative; the direction is
  // given by the flag. A walk that runs off the curve ends at the interval limit on that side.
  virtual double paramAtArc(double datumParam, double arcLength, bool positiveDirection, double tol = 1e-10) const;
  virtual bool areaOf(double startParam, double endParam, double& value,
                      const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isDegenerate(int& degenerateKind, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isDegenerate(OdGeEntity3dImpl*& converted, const OdGeTolerance& tol = geDefaultTolerance) const;
  // The default leaves both pointers as they were, so callers should set them to null beforehand.
  virtual void getSplitCurves(double param, OdGeCurve3dImpl*& head, OdGeCurve3dImpl*& tail) const;
  virtual bool explode(OdArray<OdGeCurve3dImpl*>& curves, OdGeIntArray& newExplodedCurve) const;
  virtual void getLocalClosestPoints(const OdGePoint3d& point, OdGePointOnCurve3d& approx,
                                     const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getLocalClosestPoints(const OdGeCurve3d& other, OdGePointOnCurve3d& approxOnThis,
                                     OdGePointOnCurve3d& approxOnOther,
                                     const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool hasStartPoint(OdGePoint3d& point) const;
  virtual bool hasEndPoint(OdGePoint3d& point) const;
  // The evaluation to override: the short form below calls it with no derivatives, and the
  // samplers call the short form.
  virtual OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const;
  virtual OdGePoint3d evalPoint(double param) const;
  // A null range selects the whole interval and null params leaves the parameters out. Nothing
  // happens if the interval lacks a bound.
  virtual void sampleOverInterval(const OdGeParamInterval* range, double deviation, OdGePoint3dArray& points,
                                  OdGeDoubleArray* params) const;
  virtual void sampleByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                 OdGeDoubleArray* params) const;
  // With a closed curve and a count above 1, the default yields one sample fewer than asked, as
  // the last would repeat the first.
  virtual void sampleByCount(int count, OdGePoint3dArray& points, OdGeDoubleArray& params) const;
  virtual void sampleByCount(int count, OdGePoint3dArray& points) const;
  virtual void sampleByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                 OdGeDoubleArray& params) const;
  virtual void appendSamplesOverInterval(const OdGeParamInterval* range, double deviation, OdGePoint3dArray& points,
                                         OdGeDoubleArray* params) const;
  virtual void appendSamplesByCount(int count, OdGePoint3dArray& points, OdGeDoubleArray* params) const;
  // The other deviation samplers end up here, so an override, for instance one placing samples at
  // corners, reaches them all. It should add both ends and keep the samples in parameter order, as
  // its users rely on that.
  virtual void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                        OdGeDoubleArray* params) const;

 private:
  // Adds interior samples only, leaving the ends to its caller; depth counts the halvings so far
  // and starts at 0. Being private and not virtual, it cannot be replaced by a derived curve.
  void subdivideByDeviation(double a, double b, double deviation, int depth, OdGePoint3dArray& points,
                            OdGeDoubleArray* params) const;
};
