// Public handles of 2d curves and of points on them.
#include "geometry/curves/OdGeCurve2d.h"

#include "geometry/bounds/OdGeBoundBlock2d.h"
#include "geometry/curves/OdGeCurve2dImpl.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGePointOnCurve2d.h"
#include "geometry/curves/OdGePointOnCurve2dImpl.h"
#include "runtime/errors/OdResult.h"

// The cast is unchecked, so a derived handle has to attach an OdGeCurve2dImpl, or a class derived
// from it, before a query is made. The curve forwarders below reach their virtual implementation
// through this call.
OdGeCurve2dImpl* OdGeCurve2d::curveImpl() const { return static_cast<OdGeCurve2dImpl*>(impl()); }

void OdGeCurve2d::getInterval(OdGeParamInterval& interval) const { curveImpl()->getInterval(interval); }
double OdGeCurve2d::paramOf(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  return curveImpl()->paramOf(point, tol);
}
bool OdGeCurve2d::isPeriodic(double& period) const { return curveImpl()->isPeriodic(period); }
// In the base implementation this asks for the interval and then measures from its lower to its
// upper limit with the overload below.
double OdGeCurve2d::length(double tol) const { return curveImpl()->length(tol); }
double OdGeCurve2d::length(double fromParam, double toParam, double tol) const {
  return curveImpl()->length(fromParam, toParam, tol);
}
// The area comes back through value and the result tells whether there is one, so test the result
// before reading value.
bool OdGeCurve2d::areaOf(double startParam, double endParam, double& value, const OdGeTolerance& tol) const {
  return curveImpl()->areaOf(startParam, endParam, value, tol);
}
OdGeBoundBlock2d OdGeCurve2d::boundBlock() const { return curveImpl()->boundBlock(); }
bool OdGeCurve2d::hasStartPoint(OdGeFlatPoint& point) const { return curveImpl()->hasStartPoint(point); }
bool OdGeCurve2d::hasEndPoint(OdGeFlatPoint& point) const { return curveImpl()->hasEndPoint(point); }
OdGeFlatPoint OdGeCurve2d::evalPoint(double param) const { return curveImpl()->evalPoint(param); }
// Pass null for params when the parameters are not wanted. The base implementation empties both
// arrays first, while the append variants keep what is already in them.
void OdGeCurve2d::sampleByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                    OdGeDoubleArray* params) const {
  curveImpl()->sampleByDeviation(from, to, deviation, points, params);
}
void OdGeCurve2d::sampleByCount(int count, OdGeFlatPointArray& points) const {
  curveImpl()->sampleByCount(count, points);
}
void OdGeCurve2d::appendSamplesByCount(int count, OdGeFlatPointArray& points) const {
  curveImpl()->appendSamplesByCount(count, points);
}
void OdGeCurve2d::appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                           OdGeDoubleArray* params) const {
  curveImpl()->appendSamplesByDeviation(from, to, deviation, points, params);
}
bool OdGeCurve2d::isOn(double param, const OdGeTolerance& tol) const { return curveImpl()->isOn(param, tol); }
// The base implementation writes param before it tests anything, so param changes even when the
// answer is false.
bool OdGeCurve2d::isOn(const OdGeFlatPoint& point, double& param, const OdGeTolerance& tol) const {
  return curveImpl()->isOn(point, param, tol);
}
bool OdGeCurve2d::isClosed(const OdGeTolerance& tol) const { return curveImpl()->isClosed(tol); }
double OdGeCurve2d::distanceTo(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  return curveImpl()->distanceTo(point, tol);
}
OdGeFlatPoint OdGeCurve2d::closestPointTo(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  return curveImpl()->closestPointTo(point, tol);
}
double OdGeCurve2d::paramAtArc(double datumParam, double arcLength, bool positiveDirection, double tol) const {
  return curveImpl()->paramAtArc(datumParam, arcLength, positiveDirection, tol);
}

OdGePointOnCurve2d::OdGePointOnCurve2d() { attachImpl(new OdGePointOnCurve2dImpl()); }
// The entity base starts fresh and then receives a new implementation built from the other
// point's, so the two handles do not share one implementation object.
OdGePointOnCurve2d::OdGePointOnCurve2d(const OdGePointOnCurve2d& other) : OdGeEntity2d() {
  attachImpl(new OdGePointOnCurve2dImpl(*other.pointImpl()));
}
// As with curves, the cast relies on the constructors above, which attach an
// OdGePointOnCurve2dImpl in both cases.
OdGePointOnCurve2dImpl* OdGePointOnCurve2d::pointImpl() const { return static_cast<OdGePointOnCurve2dImpl*>(impl()); }
const OdGeCurve2d* OdGePointOnCurve2d::curve() const { return pointImpl()->curve(); }
double OdGePointOnCurve2d::parameter() const { return pointImpl()->parameter(); }
OdGeFlatPoint OdGePointOnCurve2d::point() const { return pointImpl()->point(); }
// The implementation is given the address of the caller's curve, so keep that curve alive while
// this point is in use. Returning the handle lets setCurve and setParameter be chained.
OdGePointOnCurve2d& OdGePointOnCurve2d::setCurve(const OdGeCurve2d& curve) {
  pointImpl()->setCurve(&curve);
  return *this;
}
OdGePointOnCurve2d& OdGePointOnCurve2d::setParameter(double param) {
  pointImpl()->setParameter(param);
  return *this;
}
