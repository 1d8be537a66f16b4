/*
 * Gives all 2d curves one virtual interface, which the public handle calls without knowing the
 * concrete type. The one pure virtual function declared here is appendSamplesByDeviation, so the
 * compiler insists on it; other operations a curve leaves out show up only when called, through
 * notImplemented. Because the generic methods call each other virtually, overriding one can change
 * the results of several others.
 */
#pragma once
// Implementation base of every 2d curve: the shared operations after the eleven of the 2d root.
// Concrete curves supply interval, evaluation, parameter of a point and end points; the generic
// answers here (point tests, lengths, arc parameters, area, sampling) are built on them.

#include "geometry/math/OdGeArrays.h"
#include "geometry/entity/OdGeEntity2dImpl.h"
#include "geometry/entity/OdGeImplPool.h"
#include "geometry/math/OdGeParamInterval.h"

class OdGeBoundBlock2d;
class OdGeCurve2d;
class OdGeLine2d;
class OdGePointOnCurve2d;

// The class has no data members: interval and geometry live in the derived curves, and the generic
// methods fetch them anew on each call.
class OdGeCurve2dImpl : public OdGeEntity2dImpl {
  ODGE_POOLED_IMPL(OdGeCurve2dImpl)
 public:
  constexpr OdGeCurve2dImpl() = default;
  constexpr OdGeCurve2dImpl(const OdGeCurve2dImpl&) = default;
  OdGeCurve2dImpl& operator=(const OdGeCurve2dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  // A derived class that declares any isOn hides the other overloads for calls made through its
  // own type, unless it adds a using-declaration. The same holds for the other overloaded names
  // here.
  bool isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;

  virtual void getInterval(OdGeParamInterval& interval, OdGeFlatPoint& start, OdGeFlatPoint& end) const;
  // This is the overload the generic methods call; the one with end points is not used by them.
  virtual void getInterval(OdGeParamInterval& interval) const;
  virtual OdGeCurve2dImpl& reverseParam();
  virtual bool setInterval(const OdGeParamInterval& interval);
  virtual OdGeCurve2dImpl& setInterval();
  // Default arguments follow the static type of the call, so an override should repeat the same
  // defaults.
  virtual double distanceTo(const OdGeCurve2d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual double distanceTo(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeFlatPoint closestPointTo(const OdGeCurve2d& other, OdGeFlatPoint& pointOnOther,
                                       const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeFlatPoint closestPointTo(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getClosestPointTo(const OdGeCurve2d& other, OdGePointOnCurve2d& pointOnThis,
                                 OdGePointOnCurve2d& pointOnOther, const OdGeTolerance& tol = geDefaultTolerance) const;
  // The curve of pointOnCurve is set by the caller before this call, as closestPointTo does; an
  // override then has the position to fill in.
  virtual void getClosestPointTo(const OdGeFlatPoint& point, OdGePointOnCurve2d& pointOnCurve,
                                 const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool getNormalPoint(const OdGeFlatPoint& point, OdGePointOnCurve2d& pointOnCurve,
                              const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isOn(double param, const OdGeTolerance& tol = geDefaultTolerance) const;
  // An output even on failure in the base version, param should be used only when the result is
  // true.
  virtual bool isOn(const OdGeFlatPoint& point, double& param, const OdGeTolerance& tol = geDefaultTolerance) const;
  // The generic point test relies on this to find the candidate parameter, then evaluates the
  // curve there to confirm it.
  virtual double paramOf(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getTrimmedOffset(double distance, OdArray<OdGeCurve2dImpl*>& offsetCurves, int extensionType,
                                const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isPeriodic(double& period) const;
  // A curve whose samples all fall within the tolerance of one point gives false, as does one
  // without both bounds.
  virtual bool liesOnLine(OdGeLine2d& line, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual double length(double tol = 1e-10) const;
  virtual double length(double fromParam, double toParam, double tol = 1e-10) const;
  // The direction has no default here, unlike on the public handle, so implementation code must
  // state it.
  virtual double paramAtArc(double datumParam, double arcLength, bool positiveDirection, double tol = 1e-10) const;
  // On a closed curve the base version can pass on equal start and end parameters for a request
  // over the whole interval.
  virtual bool areaOf(double startParam, double endParam, double& value,
                      const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isDegenerate(int& degenerateKind, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isDegenerate(OdGeEntity2dImpl*& converted, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Start both pointers at null, because the base version does not assign them.
  virtual void getSplitCurves(double param, OdGeCurve2dImpl*& head, OdGeCurve2dImpl*& tail) const;
  virtual bool explode(OdArray<OdGeCurve2dImpl*>& curves, OdGeIntArray& newExplodedCurve) const;
  virtual void getLocalClosestPoints(const OdGeFlatPoint& point, OdGePointOnCurve2d& approx,
                                     const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getLocalClosestPoints(const OdGeCurve2d& other, OdGePointOnCurve2d& approxOnThis,
                                     OdGePointOnCurve2d& approxOnOther,
                                     const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeBoundBlock2d boundBlock(const OdGeParamInterval& range) const;
  virtual OdGeBoundBlock2d boundBlock() const;
  virtual OdGeBoundBlock2d orthoBoundBlock(const OdGeParamInterval& range) const;
  virtual OdGeBoundBlock2d orthoBoundBlock() const;
  // False means there is no end on that side; isOn then skips that end and isClosed answers false.
  virtual bool hasStartPoint(OdGeFlatPoint& point) const;
  virtual bool hasEndPoint(OdGeFlatPoint& point) const;
  // The generic code calls this with numDerivatives 0 when it needs the position alone.
  virtual OdGeFlatPoint evalPoint(double param, int numDerivatives, OdArray<OdGeFlatVector>& derivatives) const;
  virtual OdGeFlatPoint evalPoint(double param) const;
  // The pointer form accepts null when parameters are not wanted, while the reference form below
  // always fills them.
  virtual void sampleByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                 OdGeDoubleArray* params) const;
  virtual void sampleByCount(int count, OdGeFlatPointArray& points) const;
  virtual void sampleByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                 OdGeDoubleArray& params) const;
  virtual void appendSamplesByCount(int count, OdGeFlatPointArray& points) const;
  // An override must add to the arrays without clearing them, since sampleByDeviation has already
  // done so. When params is given, each point needs its parameter at the same index, in order from
  // from to to: paramAtArc interpolates between neighbours of both arrays. The generic length
  // passes a deviation of 0.0, so that value has to be handled too.
  virtual void appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                        OdGeDoubleArray* params) const = 0;
};
