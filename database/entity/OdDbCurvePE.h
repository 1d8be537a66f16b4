#pragma once
// The curve protocol extension: the constructive curve operations (projection, offset, split,
// extension, conversion to a spline, nearest points) that a module attaches to a curve class at
// run time. A curve class without one answers 3 "Not implemented yet" for them.

#include "database/entity/OdDbCurve.h"
#include "runtime/rx/OdRxClass.h"

class OdDbCurvePE : public OdRxObject {
 public:
  // Registered as "OdDbCurvePE" (312 when registered twice, 254 when removed while not registered).
  ODRX_DECLARE_MEMBERS(OdDbCurvePE);

  // Each takes the curve first, then the arguments of the curve operation that calls it; all
  // answer 3 here.
  virtual OdResult orthoProjectedCurve(const OdDbCurve* curve, const OdGePlane& plane, OdDbCurvePtr& projected) const;
  virtual OdResult projectedCurve(const OdDbCurve* curve, const OdGePlane& plane, const OdGeVector3d& direction,
                                  OdDbCurvePtr& projected) const;
  virtual OdResult offsetCurves(const OdDbCurve* curve, double distance, OdRxObjectPtrArray& curves) const;
  virtual OdResult offsetCurvesForNormal(const OdDbCurve* curve, const OdGeVector3d& normal, double distance,
                                         OdRxObjectPtrArray& curves) const;
  virtual OdResult splitAtPoints(const OdDbCurve* curve, const OdGePoint3dArray& points,
                                 OdRxObjectPtrArray& curves) const;
  virtual OdResult splitAtParams(const OdDbCurve* curve, const OdGeDoubleArray& params,
                                 OdRxObjectPtrArray& curves) const;
  virtual OdResult extendToPoint(OdDbCurve* curve, bool atStart, const OdGePoint3d& point) const;
  virtual OdResult extendToParam(OdDbCurve* curve, double param) const;
  virtual OdResult makeSplineEntity(const OdDbCurve* curve, OdSmartPtr<OdDbSpline>& spline) const;
  virtual OdResult nearestPointAlongDirection(const OdDbCurve* curve, const OdGePoint3d& given,
                                              const OdGeVector3d& direction, bool extend, OdGePoint3d& point) const;
  virtual OdResult nearestPoint(const OdDbCurve* curve, const OdGePoint3d& given, bool extend,
                                OdGePoint3d& point) const;
};

using OdDbCurvePEPtr = OdSmartPtr<OdDbCurvePE>;
