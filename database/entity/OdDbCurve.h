#pragma once
// Root of the curve entities: the curve operations, with the defaults a class inherits when it does
// not answer one itself. The point-based queries go through the parameter-based ones; the
// constructive operations go to the curve protocol extension of the class (OdDbCurvePE) and answer
// 3 "Not implemented yet" without one.

#include "database/entity/OdDbEntity.h"
#include "geometry/math/OdGeArrays.h"

class OdGePlane;
class OdDbSpline;

class OdDbCurve : public OdDbEntity {
 public:
  // Registered as the abstract root "AcDbCurve" (rxInit: OdError 312 when already registered;
  // rxUninit: 254 when not).
  ODRX_DECLARE_MEMBERS(OdDbCurve);

  explicit OdDbCurve(OdDbObjectImpl* impl);

  // Curve operations in their fixed order, after those of OdDbEntity.
  virtual bool isClosedCurve() const;
  virtual bool isPeriodicCurve() const;
  // 0.0 and eOk.
  virtual OdResult fetchStartParam(double& param) const;
  virtual OdResult fetchEndParam(double& param) const;
  virtual OdResult fetchStartPoint(OdGePoint3d& point) const;
  virtual OdResult fetchEndPoint(OdGePoint3d& point) const;
  virtual OdResult pointForParam(double param, OdGePoint3d& point) const;
  virtual OdResult paramForPoint(const OdGePoint3d& point, double& param) const;
  virtual OdResult distanceForParam(double param, double& distance) const;
  virtual OdResult paramForDistance(double distance, double& param) const;
  virtual OdResult distanceForPoint(const OdGePoint3d& point, double& distance) const;
  virtual OdResult pointForDistance(double distance, OdGePoint3d& point) const;
  virtual OdResult firstDerivativeForPoint(const OdGePoint3d& point, OdGeVector3d& derivative) const;
  virtual OdResult firstDerivativeForParam(double param, OdGeVector3d& derivative) const;
  virtual OdResult secondDerivativeForPoint(const OdGePoint3d& point, OdGeVector3d& derivative) const;
  virtual OdResult secondDerivativeForParam(double param, OdGeVector3d& derivative) const;
  virtual OdResult nearestPointAlongDirection(const OdGePoint3d& given, const OdGeVector3d& direction, bool extend,
                                              OdGePoint3d& point) const;
  virtual OdResult nearestPoint(const OdGePoint3d& given, bool extend, OdGePoint3d& point) const;
  virtual OdResult makeSplineEntity(OdSmartPtr<OdDbSpline>& spline) const;
  virtual OdResult extendToPoint(bool atStart, const OdGePoint3d& point);
  virtual OdResult extendToParam(double param);
  virtual OdResult fetchArea(double& area) const;
  virtual OdResult orthoProjectedCurve(const OdGePlane& plane, OdSmartPtr<OdDbCurve>& curve) const;
  virtual OdResult projectedCurve(const OdGePlane& plane, const OdGeVector3d& direction,
                                  OdSmartPtr<OdDbCurve>& curve) const;
  virtual OdResult offsetCurves(double distance, OdRxObjectPtrArray& curves) const;
  virtual OdResult offsetCurvesForNormal(const OdGeVector3d& normal, double distance, OdRxObjectPtrArray& curves) const;
  virtual OdResult splitAtPoints(const OdGePoint3dArray& points, OdRxObjectPtrArray& curves) const;
  virtual OdResult splitAtParams(const OdGeDoubleArray& params, OdRxObjectPtrArray& curves) const;
  // Does nothing.
  virtual void reverseDirection();
  virtual OdResult reservedOperationA(void* first, void* second);
  virtual OdResult reservedOperationB(void* first, void* second, void* third);
};

using OdDbCurvePtr = OdSmartPtr<OdDbCurve>;

// The closedness of spline-like curves: start and end point equal within the default tolerance.
bool curveEndsMeet(const OdDbCurve* curve);

// Ellipse angles and parameters for a ratio k of minor to major radius.
// The angle of the point at parameter t (0 and 2 pi exactly at the ends), in t's turn.
double ellipseAngleFromParam(double t, double k);
// The parameter of the point at angle a, in a's turn.
double ellipseParamFromAngle(double a, double k);
// r moved by whole turns to lie within pi of x.
double nearestAngleBranch(double r, double x);
// The angle moved by whole turns into the window from s - m to s + 2 pi + m.
void normalizeAngleIntoWindow(double s, double m, double& angle);
