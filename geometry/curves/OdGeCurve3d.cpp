/*
 * Passes 3d curve queries from the public handle to the implementation, and turns implementations
 * produced by a query into handles of their own. Most methods forward their arguments unchanged.
 * Closest-point queries first tie the point objects to their curves, and project and
 * getSplitCurves receive raw implementation pointers that must each end up in a handle or be
 * deleted, even when an exception passes through.
 */
#include "geometry/curves/OdGeCurve3d.h"

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeCurve3dImpl.h"
#include "geometry/curves/OdGePointOnCurve3d.h"
#include "geometry/entity/OdGeEntityKind.h"

namespace {
// A public handle made for a curve implementation that a query made; it owns it.
class AdoptedCurve3d : public OdGeCurve3d {
 public:
  // OdGeCurve3d is a base to derive from, so this small class exists to give an arbitrary curve
  // implementation a concrete handle.
  explicit AdoptedCurve3d(OdGeCurve3dImpl* impl) { setImplPointer(impl); }
};

// Takes responsibility for impl from the moment of the call: it ends up in the returned handle, or
// is deleted if the handle cannot be allocated. Callers therefore must not free it after an
// exception. Null in gives null out, which lets a query without a result pass straight through.
OdGeCurve3d* adoptCurve(OdGeCurve3dImpl* impl) {
  if (!impl) return nullptr;
  try {
    return new AdoptedCurve3d(impl);
  } catch (...) {
    delete impl;
    throw;
  }
}
}  // namespace

// The kind is not checked at run time, so the handle must hold a curve implementation before any
// of the forwarders below is called.
OdGeCurve3dImpl* OdGeCurve3d::curveImpl() const { return static_cast<OdGeCurve3dImpl*>(impl()); }

void OdGeCurve3d::getInterval(OdGeParamInterval& interval) const { curveImpl()->getInterval(interval); }
void OdGeCurve3d::getInterval(OdGeParamInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const {
  curveImpl()->getInterval(interval, start, end);
}
// Changes the curve behind this handle in place. The reference returned by the implementation is
// dropped in favour of the handle, so calls can be chained on the public type.
OdGeCurve3d& OdGeCurve3d::reverseParam() {
  curveImpl()->reverseParam();
  return *this;
}
bool OdGeCurve3d::setInterval(const OdGeParamInterval& interval) { return curveImpl()->setInterval(interval); }
// Also returns the handle for chaining, whereas the overload that takes an interval returns the
// implementation's yes or no.
OdGeCurve3d& OdGeCurve3d::setInterval() {
  curveImpl()->setInterval();
  return *this;
}
double OdGeCurve3d::distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return curveImpl()->distanceTo(point, tol);
}
OdGePoint3d OdGeCurve3d::closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return curveImpl()->closestPointTo(point, tol);
}
// Yields two points: the result lies on this curve, and pointOnOther receives its partner on the
// other one.
OdGePoint3d OdGeCurve3d::closestPointTo(const OdGeCurve3d& other, OdGePoint3d& pointOnOther,
                                        const OdGeTolerance& tol) const {
  return curveImpl()->closestPointTo(other, pointOnOther, tol);
}
void OdGeCurve3d::getClosestPointTo(const OdGePoint3d& point, OdGePointOnCurve3d& pointOnCurve,
                                    const OdGeTolerance& tol) const {
  OdGeCurve3dImpl* self = curveImpl();
  // The point object is tied to this curve before the search, so whatever curve it was set to
  // earlier is replaced and the caller need not prepare it.
  pointOnCurve.setCurve(*this);
  self->getClosestPointTo(point, pointOnCurve, tol);
}
void OdGeCurve3d::getClosestPointTo(const OdGeCurve3d& other, OdGePointOnCurve3d& pointOnThis,
                                    OdGePointOnCurve3d& pointOnOther, const OdGeTolerance& tol) const {
  OdGeCurve3dImpl* self = curveImpl();
  // The order of the arguments matters: the first point belongs to this curve and the second to
  // other, and both are tied before the search starts.
  pointOnThis.setCurve(*this);
  pointOnOther.setCurve(other);
  self->getClosestPointTo(other, pointOnThis, pointOnOther, tol);
}
OdGeBoundBlock3d OdGeCurve3d::orthoBoundBlock() const { return curveImpl()->orthoBoundBlock(); }
// The result is a new handle that the caller has to delete, or null when there is none.
OdGeEntity3d* OdGeCurve3d::project(const OdGePlane& plane, const OdGeVector3d& direction,
                                   const OdGeTolerance& tol) const {
  OdGeEntity3dImpl* projected = curveImpl()->project(plane, direction, tol);
  // A projected curve gets a curve handle, so that it can be used as one.
  if (projected && projected->matchesKind(OdGe::kCurve3d)) return adoptCurve(static_cast<OdGeCurve3dImpl*>(projected));
  return adoptImpl(projected);
}
// On success the caller owns both pieces and deletes them. A piece is null when the implementation
// gives nothing for that side.
void OdGeCurve3d::getSplitCurves(double param, OdGeCurve3d*& piece1, OdGeCurve3d*& piece2) const {
  // Cleared before anything can throw, so the caller never sees stale pointers in its variables.
  piece1 = piece2 = nullptr;
  // Starting from null means that an implementation which assigns nothing leads to two null
  // pieces.
  OdGeCurve3dImpl* head = nullptr;
  OdGeCurve3dImpl* tail = nullptr;
  curveImpl()->getSplitCurves(param, head, tail);
  try {
    piece1 = adoptCurve(head);
  } catch (...) {
    // adoptCurve has already deleted head when it throws, so only the tail is left to free here.
    delete tail;
    throw;
  }
  try {
    piece2 = adoptCurve(tail);
  } catch (...) {
    // By now piece1 owns the head, and adoptCurve has deleted the tail. Deleting the handle
    // releases the first half, and resetting the reference keeps a dangling pointer from reaching
    // the caller, who gets both pieces or neither.
    delete piece1;
    piece1 = nullptr;
    throw;
  }
}
double OdGeCurve3d::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return curveImpl()->paramOf(point, tol);
}
bool OdGeCurve3d::isOn(double param, const OdGeTolerance& tol) const { return curveImpl()->isOn(param, tol); }
// The parameter is returned through param, next to the yes or no in the result.
bool OdGeCurve3d::isOn(const OdGePoint3d& point, double& param, const OdGeTolerance& tol) const {
  return curveImpl()->isOn(point, param, tol);
}
bool OdGeCurve3d::isClosed(const OdGeTolerance& tol) const { return curveImpl()->isClosed(tol); }
bool OdGeCurve3d::isPeriodic(double& period) const { return curveImpl()->isPeriodic(period); }
bool OdGeCurve3d::liesInPlane(OdGePlane& plane, const OdGeTolerance& tol) const {
  return curveImpl()->liesInPlane(plane, tol);
}
bool OdGeCurve3d::liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol) const {
  return curveImpl()->liesOnLine(line, tol);
}
// The whole-curve length takes an OdGeTolerance, while the overload for a range takes a plain
// number.
double OdGeCurve3d::length(const OdGeTolerance& tol) const { return curveImpl()->length(tol); }
double OdGeCurve3d::length(double fromParam, double toParam, double tol) const {
  return curveImpl()->length(fromParam, toParam, tol);
}
double OdGeCurve3d::paramAtArc(double datumParam, double arcLength, bool positiveDirection, double tol) const {
  return curveImpl()->paramAtArc(datumParam, arcLength, positiveDirection, tol);
}
bool OdGeCurve3d::areaOf(double startParam, double endParam, double& value, const OdGeTolerance& tol) const {
  return curveImpl()->areaOf(startParam, endParam, value, tol);
}
// The result says whether the curve has an end on this side, so check it before using point.
bool OdGeCurve3d::hasStartPoint(OdGePoint3d& point) const { return curveImpl()->hasStartPoint(point); }
bool OdGeCurve3d::hasEndPoint(OdGePoint3d& point) const { return curveImpl()->hasEndPoint(point); }
OdGePoint3d OdGeCurve3d::evalPoint(double param) const { return curveImpl()->evalPoint(param); }
OdGePoint3d OdGeCurve3d::evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const {
  return curveImpl()->evalPoint(param, numDerivatives, derivatives);
}
// The range pointer is passed on as it is, so the implementation decides what null stands for.
void OdGeCurve3d::sampleOverInterval(const OdGeParamInterval* range, double deviation, OdGePoint3dArray& points,
                                     OdGeDoubleArray* params) const {
  curveImpl()->sampleOverInterval(range, deviation, points, params);
}
void OdGeCurve3d::sampleByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                    OdGeDoubleArray* params) const {
  curveImpl()->sampleByDeviation(from, to, deviation, points, params);
}
void OdGeCurve3d::sampleByCount(int count, OdGePoint3dArray& points) const {
  curveImpl()->sampleByCount(count, points);
}
// Parameters are required in this form; to leave them out, call the overload above.
void OdGeCurve3d::sampleByCount(int count, OdGePoint3dArray& points, OdGeDoubleArray& params) const {
  curveImpl()->sampleByCount(count, points, params);
}
void OdGeCurve3d::appendSamplesOverInterval(const OdGeParamInterval* range, double deviation, OdGePoint3dArray& points,
                                            OdGeDoubleArray* params) const {
  curveImpl()->appendSamplesOverInterval(range, deviation, points, params);
}
// One function covers both cases here, with params as a pointer rather than a pair of overloads.
void OdGeCurve3d::appendSamplesByCount(int count, OdGePoint3dArray& points, OdGeDoubleArray* params) const {
  curveImpl()->appendSamplesByCount(count, points, params);
}
void OdGeCurve3d::appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                           OdGeDoubleArray* params) const {
  curveImpl()->appendSamplesByDeviation(from, to, deviation, points, params);
}
