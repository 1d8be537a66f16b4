/*
 * Declares two extension classes without fields of their own and the module that owns one object
 * of each. The curve to work on is passed to each operation, so a single object serves every line
 * or every arc. Results come back through reference arguments, except that the extend methods
 * change the curve itself. The operations are reachable through the entity classes only between
 * initializeModule and uninitializeModule.
 */
#pragma once
// The module "OdCurveFunctions": projection, offset, split, extension, spline and nearest-point
// operations of lines and arcs, attached to their classes as OdDbCurvePE extensions while it runs.

#include "database/entity/OdDbCurvePE.h"
#include "runtime/rx/OdRxModule.h"

// A line's parameter is the distance from its start point.
class OdDbCurvePE_Line : public OdDbCurvePE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbCurvePE_Line);
  OdResult orthoProjectedCurve(const OdDbCurve* curve, const OdGePlane& plane, OdDbCurvePtr& projected) const override;
  // The direction must not be zero or lie in the plane; eInvalidInput is returned then.
  OdResult projectedCurve(const OdDbCurve* curve, const OdGePlane& plane, const OdGeVector3d& direction,
                          OdDbCurvePtr& projected) const override;
  // The offset and split methods append to curves without clearing it, so earlier entries stay,
  // including pieces added before a later point or parameter is refused.
  OdResult offsetCurves(const OdDbCurve* curve, double distance, OdRxObjectPtrArray& curves) const override;
  OdResult offsetCurvesForNormal(const OdDbCurve* curve, const OdGeVector3d& normal, double distance,
                                 OdRxObjectPtrArray& curves) const override;
  OdResult splitAtPoints(const OdDbCurve* curve, const OdGePoint3dArray& points,
                         OdRxObjectPtrArray& curves) const override;
  OdResult splitAtParams(const OdDbCurve* curve, const OdGeDoubleArray& params,
                         OdRxObjectPtrArray& curves) const override;
  // Extending never shortens: a point or parameter strictly inside the line is refused and the
  // line stays as it was.
  OdResult extendToPoint(OdDbCurve* curve, bool atStart, const OdGePoint3d& point) const override;
  OdResult extendToParam(OdDbCurve* curve, double param) const override;
  OdResult makeSplineEntity(const OdDbCurve* curve, OdSmartPtr<OdDbSpline>& spline) const override;
  // Closeness is judged as seen along the direction, so the result can differ from that of
  // nearestPoint. With extend the whole infinite line counts.
  OdResult nearestPointAlongDirection(const OdDbCurve* curve, const OdGePoint3d& given, const OdGeVector3d& direction,
                                      bool extend, OdGePoint3d& point) const override;
  OdResult nearestPoint(const OdDbCurve* curve, const OdGePoint3d& given, bool extend,
                        OdGePoint3d& point) const override;
};

// An arc's parameter is its angle; pieces and offsets are copies that keep the arc's other data.
class OdDbCurvePE_Arc : public OdDbCurvePE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbCurvePE_Arc);
  OdResult orthoProjectedCurve(const OdDbCurve* curve, const OdGePlane& plane, OdDbCurvePtr& projected) const override;
  // Gives a line when the direction lies in the arc's plane. The projected curve can be null even
  // with eOk.
  OdResult projectedCurve(const OdDbCurve* curve, const OdGePlane& plane, const OdGeVector3d& direction,
                          OdDbCurvePtr& projected) const override;
  OdResult offsetCurves(const OdDbCurve* curve, double distance, OdRxObjectPtrArray& curves) const override;
  OdResult offsetCurvesForNormal(const OdDbCurve* curve, const OdGeVector3d& normal, double distance,
                                 OdRxObjectPtrArray& curves) const override;
  OdResult splitAtPoints(const OdDbCurve* curve, const OdGePoint3dArray& points,
                         OdRxObjectPtrArray& curves) const override;
  // Parameters are in radians. An empty list succeeds and adds nothing.
  OdResult splitAtParams(const OdDbCurve* curve, const OdGeDoubleArray& params,
                         OdRxObjectPtrArray& curves) const override;
  OdResult extendToPoint(OdDbCurve* curve, bool atStart, const OdGePoint3d& point) const override;
  OdResult extendToParam(OdDbCurve* curve, double param) const override;
  OdResult makeSplineEntity(const OdDbCurve* curve, OdSmartPtr<OdDbSpline>& spline) const override;
  // With extend the full circle counts. Without it, an arc seen edge-on gives eInvalidInput if
  // neither crossing lies on it.
  OdResult nearestPointAlongDirection(const OdDbCurve* curve, const OdGePoint3d& given, const OdGeVector3d& direction,
                                      bool extend, OdGePoint3d& point) const override;
  OdResult nearestPoint(const OdDbCurve* curve, const OdGePoint3d& given, bool extend,
                        OdGePoint3d& point) const override;
};

class OdCurveFunctionsModule : public OdRxModule {
 public:
  OdCurveFunctionsModule();
  ~OdCurveFunctionsModule() override;
  void initializeModule() override;
  void uninitializeModule() override;

 private:
  struct Extensions;
  // Owned: created in the constructor and deleted in the destructor, so it exists before
  // initializeModule hands out addresses inside it.
  Extensions* m_extensions;
};

// The static module table's entry for "OdCurveFunctions".
OdRxModule* createCurveFunctionsModule(const OdString& moduleName);
