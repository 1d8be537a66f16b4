#pragma once
// The spline: one NURBS curve held by its control definition (degree, knots, control points,
// optional weights) or by fit points from which the curve computes its control points.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbCurve.h"
#include "geometry/math/OdGeArrays.h"

class OdGeKnotSequence;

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
  // The knot parameterization code: 0, 1, 2 (fit parameterizations), 15 or 16.
  OdInt32 fetchKnotParameterization() const;
  const OdGeNurbCurve3d& curve() const;
  // The control definition. Knots that decrease or do not fit the control points, and weights that
  // do not fit them, throw OdError 144 and leave the curve as it was.
  void assignNurbsData(int degree, bool rational, bool closed, bool periodic, const OdGePoint3dArray& controlPoints,
                       const OdGeKnotSequence& knots, const OdGeDoubleArray& weights, double controlPointTolerance,
                       double knotTolerance);
  void assignNurbsDataFromValues(int degree, bool rational, bool closed, bool periodic,
                                 const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots,
                                 const OdGeDoubleArray& weights, double controlPointTolerance, double knotTolerance);
  // A zero tangent counts as not given. Points beyond 1e31 or steps beyond 1e16 throw OdError 144.
  void assignFitData(const OdGePoint3dArray& fitPoints, int degree, double fitTolerance,
                     const OdGeVector3d& startTangent, const OdGeVector3d& endTangent);
  // Closed: the first and last control points within the control-point tolerance; periodic: the
  // defining end points meet.
  void getNurbsDataInto(int& degree, bool& rational, bool& closed, bool& periodic, OdGePoint3dArray& controlPoints,
                        OdGeDoubleArray& knots, OdGeDoubleArray& weights, double& controlPointTolerance,
                        double& knotTolerance) const;
  int fetchControlPointCount() const;
  OdGePoint3d fetchControlPointAt(int index) const;
  int fetchFitPointCount() const;
  OdGePoint3d fetchFitPointAt(int index) const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // A record that does not make a curve erases the spline and answers 88.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  // The curve's own DWG fields, without the entity's; surfaces keep their profile curves so.
  virtual OdResult readCurveDwgFields(OdDbDwgFiler* filer);
  virtual void writeCurveDwgFields(OdDbDwgFiler* filer) const;
  // A record that does not make a curve answers 5; the loader drops it.
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  // Nothing for R12 and older.
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // Planar (a straight spline counts) once the planarity is up to date.
  bool liesInPlane() const override;
  // Straight: kind 2 and 147; twisted: kind 0 and 146; planar: kind 1 through the first defining point.
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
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
