#include "database/entity/OdDbCurvePE.h"

#include "runtime/errors/OdResult.h"

ODRX_DEFINE_RTTI(OdDbCurvePE, OdRxObject, OD_T("OdDbCurvePE"))

OdResult OdDbCurvePE::orthoProjectedCurve(const OdDbCurve*, const OdGePlane&, OdDbCurvePtr&) const {
  return eNotImplementedYet;
}
OdResult OdDbCurvePE::projectedCurve(const OdDbCurve*, const OdGePlane&, const OdGeVector3d&, OdDbCurvePtr&) const {
  return eNotImplementedYet;
}
OdResult OdDbCurvePE::offsetCurves(const OdDbCurve*, double, OdRxObjectPtrArray&) const { return eNotImplementedYet; }
OdResult OdDbCurvePE::offsetCurvesForNormal(const OdDbCurve*, const OdGeVector3d&, double, OdRxObjectPtrArray&) const {
  return eNotImplementedYet;
}
OdResult OdDbCurvePE::splitAtPoints(const OdDbCurve*, const OdGePoint3dArray&, OdRxObjectPtrArray&) const {
  return eNotImplementedYet;
}
OdResult OdDbCurvePE::splitAtParams(const OdDbCurve*, const OdGeDoubleArray&, OdRxObjectPtrArray&) const {
  return eNotImplementedYet;
}
OdResult OdDbCurvePE::extendToPoint(OdDbCurve*, bool, const OdGePoint3d&) const { return eNotImplementedYet; }
OdResult OdDbCurvePE::extendToParam(OdDbCurve*, double) const { return eNotImplementedYet; }
OdResult OdDbCurvePE::makeSplineEntity(const OdDbCurve*, OdSmartPtr<OdDbSpline>&) const { return eNotImplementedYet; }
OdResult OdDbCurvePE::nearestPointAlongDirection(const OdDbCurve*, const OdGePoint3d&, const OdGeVector3d&, bool,
                                                 OdGePoint3d&) const {
  return eNotImplementedYet;
}
OdResult OdDbCurvePE::nearestPoint(const OdDbCurve*, const OdGePoint3d&, bool, OdGePoint3d&) const {
  return eNotImplementedYet;
}
