// Defaults of the curve operations.

#include "database/entity/OdDbCurve.h"

#include "geometry/OdGePoint3d.h"
#include "geometry/OdGeTolerance.h"
#include "geometry/OdGeVector3d.h"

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
OdResult OdDbCurve::nearestPointAlongDirection(const OdGePoint3d&, const OdGeVector3d&, bool, OdGePoint3d&) const {
  return eNotImplementedYet;
}
OdResult OdDbCurve::nearestPoint(const OdGePoint3d&, bool, OdGePoint3d&) const { return eNotImplementedYet; }
OdResult OdDbCurve::makeSplineEntity(OdSmartPtr<OdDbSpline>&) const { return eNotImplementedYet; }
OdResult OdDbCurve::extendToPoint(bool, const OdGePoint3d&) { return eNotImplementedYet; }
OdResult OdDbCurve::extendToParam(double) { return eNotImplementedYet; }
OdResult OdDbCurve::fetchArea(double&) const { return eNotImplementedYet; }
OdResult OdDbCurve::orthoProjectedCurve(const OdGePlane&, OdSmartPtr<OdDbCurve>&) const { return eNotImplementedYet; }
OdResult OdDbCurve::projectedCurve(const OdGePlane&, const OdGeVector3d&, OdSmartPtr<OdDbCurve>&) const {
  return eNotImplementedYet;
}
OdResult OdDbCurve::offsetCurves(double, OdRxObjectPtrArray&) const { return eNotImplementedYet; }
OdResult OdDbCurve::offsetCurvesForNormal(const OdGeVector3d&, double, OdRxObjectPtrArray&) const {
  return eNotImplementedYet;
}
OdResult OdDbCurve::splitAtPoints(const OdGePoint3dArray&, OdRxObjectPtrArray&) const { return eNotImplementedYet; }
OdResult OdDbCurve::splitAtParams(const OdGeDoubleArray&, OdRxObjectPtrArray&) const { return eNotImplementedYet; }
void OdDbCurve::reverseDirection() {}
OdResult OdDbCurve::reservedOperationA(void*, void*) { return eNotImplementedYet; }
OdResult OdDbCurve::reservedOperationB(void*, void*, void*) { return eNotImplementedYet; }

bool curveEndsMeet(const OdDbCurve* curve) {
  OdGePoint3d start, end;
  curve->fetchStartPoint(start);
  curve->fetchEndPoint(end);
  return start.isEqualTo(end, geDefaultTolerance);
}
