#pragma once
// The spline: one NURBS curve held by its control definition (degree, knots, control points,
// optional weights) or by fit points from which the curve computes its control points.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbCurve.h"
#include "geometry/OdGeArrays.h"

class OdGeNurbCurve3d;
class OdDbSpline;
using OdDbSplinePtr = OdSmartPtr<OdDbSpline>;

class OdDbSpline : public OdDbCurve {
 public:
  ODDB_DECLARE_MEMBERS(OdDbSpline);

  static OdDbSplinePtr createObject();

  // Flag values.
  enum : OdUInt32 { kFitDefined = 1, kFrameShown = 2, kPeriodic = 4, kFitDataInUse = 8 };

  OdUInt32 fetchFlags() const;
  void assignFlags(OdUInt32 flags);
  const OdGeNurbCurve3d& curve() const;
  // Throws the geometry error of knots that do not fit (OdError 144).
  void assignNurbsData(int degree, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots,
                       const OdGeDoubleArray& weights, double knotTolerance);
  void assignFitData(const OdGePoint3dArray& fitPoints, int degree, double fitTolerance);
  int fetchControlPointCount() const;
  OdGePoint3d fetchControlPointAt(int index) const;
  int fetchFitPointCount() const;
  OdGePoint3d fetchFitPointAt(int index) const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // A record that does not make a curve erases the spline and answers 88.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  // A record that does not make a curve answers 5; the loader drops it.
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

  bool isClosedCurve() const override;
  OdResult fetchStartParam(double& param) const override;
  OdResult fetchEndParam(double& param) const override;
  OdResult fetchStartPoint(OdGePoint3d& point) const override;
  OdResult fetchEndPoint(OdGePoint3d& point) const override;
  OdResult pointForParam(double param, OdGePoint3d& point) const override;
  // 5 unless the point lies on the curve within the default tolerance.
  OdResult paramForPoint(const OdGePoint3d& point, double& param) const override;
  // The length from the start to the parameter clamped to the curve's range.
  OdResult distanceForParam(double param, double& distance) const override;
  OdResult paramForDistance(double distance, double& param) const override;
  // 5 outside the parameter range.
  OdResult firstDerivativeForParam(double param, OdGeVector3d& derivative) const override;
  OdResult secondDerivativeForParam(double param, OdGeVector3d& derivative) const override;
  // 4 when the curve gives no area.
  OdResult fetchArea(double& area) const override;
  void reverseDirection() override;
  // New splines of the pieces between the parameters (sorted; those outside the range or repeated
  // left out), appended to the list in order.
  OdResult splitAtParams(const OdGeDoubleArray& params, OdRxObjectPtrArray& curves) const override;

 protected:
  ~OdDbSpline() override = default;
};
