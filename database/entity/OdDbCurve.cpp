// Defaults of the curve operations.

#include "database/entity/OdDbCurve.h"

#include <cmath>

#include "database/entity/OdDbCurvePE.h"
#include "platform/Turn.h"

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeTolerance.h"
#include "geometry/math/OdGeVector3d.h"
#include "geometry/math/OdGeBoundedSteps.h"

bool OdDbCurve::isClosedCurve() const { return false; }
bool OdDbCurve::isPeriodicCurve() const { return false; }

OdResult OdDbCurve::fetchStartParam(double& param) const {
  param = 0.0;
  return eOk;
}

OdResult OdDbCurve::fetchEndParam(double&) const { return eNotImplementedYet; }
OdResult OdDbCurve::fetchStartPoint(OdGePoint3d&) const { return eNotImplementedYet; }
OdResult OdDbCurve::fetchEndPoint(OdGePoint3d&) const { return eNotImplementedYet; }
OdResult OdDbCurve::pointForParam(double, OdGePoint3d&) const { return eNotImplementedYet; }
OdResult OdDbCurve::paramForPoint(const OdGePoint3d&, double&) const { return eNotImplementedYet; }
OdResult OdDbCurve::distanceForParam(double, double&) const { return eNotImplementedYet; }
OdResult OdDbCurve::paramForDistance(double, double&) const { return eNotImplementedYet; }

OdResult OdDbCurve::distanceForPoint(const OdGePoint3d& point, double& distance) const {
  double param = 0.0;
  const OdResult result = paramForPoint(point, param);
  return result != eOk ? result : distanceForParam(param, distance);
}

OdResult OdDbCurve::pointForDistance(double distance, OdGePoint3d& point) const {
  double param = 0.0;
  const OdResult result = paramForDistance(distance, param);
  return result != eOk ? result : pointForParam(param, point);
}

OdResult OdDbCurve::firstDerivativeForPoint(const OdGePoint3d& point, OdGeVector3d& derivative) const {
  double param = 0.0;
  const OdResult result = paramForPoint(point, param);
  return result != eOk ? result : firstDerivativeForParam(param, derivative);
}

OdResult OdDbCurve::firstDerivativeForParam(double, OdGeVector3d&) const { return eNotImplementedYet; }

OdResult OdDbCurve::secondDerivativeForPoint(const OdGePoint3d& point, OdGeVector3d& derivative) const {
  double param = 0.0;
  const OdResult result = paramForPoint(point, param);
  return result != eOk ? result : secondDerivativeForParam(param, derivative);
}

OdResult OdDbCurve::secondDerivativeForParam(double, OdGeVector3d&) const { return eNotImplementedYet; }
// The constructive operations go to the curve protocol extension of the curve's class (or of a
// parent class); without one they answer 3.
namespace {
template <class Call>
OdResult throughExtension(const OdDbCurve* curve, Call&& call) {
  OdRxObject* found = OdDbCurvePE::desc() ? curve->queryInterface(OdDbCurvePE::desc()) : nullptr;
  if (!found) return eNotImplementedYet;
  OdDbCurvePEPtr extension(static_cast<OdDbCurvePE*>(found), kOdAdopt);
  return call(extension.get());
}
}  // namespace

OdResult OdDbCurve::nearestPointAlongDirection(const OdGePoint3d& given, const OdGeVector3d& direction, bool extend,
                                               OdGePoint3d& point) const {
  return throughExtension(
      this, [&](OdDbCurvePE* pe) { return pe->nearestPointAlongDirection(this, given, direction, extend, point); });
}
OdResult OdDbCurve::nearestPoint(const OdGePoint3d& given, bool extend, OdGePoint3d& point) const {
  return throughExtension(this, [&](OdDbCurvePE* pe) { return pe->nearestPoint(this, given, extend, point); });
}
OdResult OdDbCurve::makeSplineEntity(OdSmartPtr<OdDbSpline>& spline) const {
  return throughExtension(this, [&](OdDbCurvePE* pe) { return pe->makeSplineEntity(this, spline); });
}
OdResult OdDbCurve::extendToPoint(bool atStart, const OdGePoint3d& point) {
  return throughExtension(this, [&](OdDbCurvePE* pe) { return pe->extendToPoint(this, atStart, point); });
}
OdResult OdDbCurve::extendToParam(double param) {
  return throughExtension(this, [&](OdDbCurvePE* pe) { return pe->extendToParam(this, param); });
}
OdResult OdDbCurve::fetchArea(double&) const { return eNotImplementedYet; }
OdResult OdDbCurve::orthoProjectedCurve(const OdGePlane& plane, OdSmartPtr<OdDbCurve>& curve) const {
  return throughExtension(this, [&](OdDbCurvePE* pe) { return pe->orthoProjectedCurve(this, plane, curve); });
}
OdResult OdDbCurve::projectedCurve(const OdGePlane& plane, const OdGeVector3d& direction,
                                   OdSmartPtr<OdDbCurve>& curve) const {
  return throughExtension(this, [&](OdDbCurvePE* pe) { return pe->projectedCurve(this, plane, direction, curve); });
}
OdResult OdDbCurve::offsetCurves(double distance, OdRxObjectPtrArray& curves) const {
  return throughExtension(this, [&](OdDbCurvePE* pe) { return pe->offsetCurves(this, distance, curves); });
}
OdResult OdDbCurve::offsetCurvesForNormal(const OdGeVector3d& normal, double distance,
                                          OdRxObjectPtrArray& curves) const {
  return throughExtension(this,
                          [&](OdDbCurvePE* pe) { return pe->offsetCurvesForNormal(this, normal, distance, curves); });
}
OdResult OdDbCurve::splitAtPoints(const OdGePoint3dArray& points, OdRxObjectPtrArray& curves) const {
  return throughExtension(this, [&](OdDbCurvePE* pe) { return pe->splitAtPoints(this, points, curves); });
}
OdResult OdDbCurve::splitAtParams(const OdGeDoubleArray& params, OdRxObjectPtrArray& curves) const {
  return throughExtension(this, [&](OdDbCurvePE* pe) { return pe->splitAtParams(this, params, curves); });
}
void OdDbCurve::reverseDirection() {}
OdResult OdDbCurve::reservedOperationA(void*, void*) { return eNotImplementedYet; }
OdResult OdDbCurve::reservedOperationB(void*, void*, void*) { return eNotImplementedYet; }

bool curveEndsMeet(const OdDbCurve* curve) {
  OdGePoint3d start, end;
  curve->fetchStartPoint(start);
  curve->fetchEndPoint(end);
  return start.isEqualTo(end, geDefaultTolerance);
}

namespace {
constexpr double kAngleTolerance = 1e-10;
}  // namespace

double nearestAngleBranch(double r, double x) {
  auto wholeTurns = [](double difference) {
    const double q = difference / kTurn;
    double n = std::floor(q);
    if (q - n >= 0.5) n += 1.0;
    return n;
  };
  if (x > r && x - r >= kHalfTurn) return r + kTurn * wholeTurns(x - r);
  if (r >= x && r - x >= kHalfTurn) return r - kTurn * wholeTurns(r - x);
  return r;
}

double ellipseAngleFromParam(double t, double k) {
  if (std::fabs(t) <= kAngleTolerance) return 0.0;
  if (std::fabs(t - kTurn) <= kAngleTolerance) return kTurn;
  return nearestAngleBranch(std::atan2(k * std::sin(t), std::cos(t)), t);
}

double ellipseParamFromAngle(double a, double k) {
  if (std::fabs(a) <= kAngleTolerance) return 0.0;
  if (std::fabs(a - kTurn) <= kAngleTolerance) return kTurn;
  return nearestAngleBranch(std::atan2(std::sin(a), k * std::cos(a)), a);
}

void normalizeAngleIntoWindow(double s, double m, double& angle) {
  angle = odgeRaiseByPeriods(angle, s - m, kTurn);
  angle = odgeLowerByPeriods(angle, s + m + kTurn, kTurn);
}
