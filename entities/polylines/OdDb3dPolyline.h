#pragma once
// The heavy polyline in space ("POLYLINE" with flag 8, "VERTEX" records and "SEQEND"): straight
// segments between world vertices (OdDb3dPolylineVertex); spline control points are skipped.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbCurve.h"

class OdDb3dPolylineVertex;
class OdDb3dPolyline;
using OdDb3dPolylinePtr = OdSmartPtr<OdDb3dPolyline>;

class OdDb3dPolyline : public OdDbCurve {
 public:
  ODDB_DECLARE_MEMBERS(OdDb3dPolyline);

  static OdDb3dPolylinePtr createObject();

  // 0 unless spline fit; then 1 quadratic, 2 cubic.
  int fetchSplineKind() const;
  OdUInt16 fetchFlags() const;
  void setPolylineClosed();
  OdDbObjectId appendVertexEntity(OdDb3dPolylineVertex* vertex);
  // 0 removes the fit vertices; 1 and 2 make a quadratic and a cubic spline fit with SPLINESEGS
  // fit points per span (8 outside a database); a fit of 2 or fewer control points straightens.
  // OdError 5 for another kind; answers 0.
  OdResult convertToPolyType(int kind);

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDxf(OdDbDxfFiler* filer) override;
  void beforeCloseHook() override;
  void writeDxf(OdDbDxfFiler* filer) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void auditObject(OdDbAuditInfo* auditInfo) override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

  bool isClosedCurve() const override;
  OdResult fetchEndParam(double& param) const override;
  OdResult fetchStartPoint(OdGePoint3d& point) const override;
  OdResult fetchEndPoint(OdGePoint3d& point) const override;
  OdResult pointForParam(double param, OdGePoint3d& point) const override;
  OdResult paramForPoint(const OdGePoint3d& point, double& param) const override;
  OdResult distanceForParam(double param, double& distance) const override;
  OdResult paramForDistance(double distance, double& param) const override;
  OdResult firstDerivativeForParam(double param, OdGeVector3d& derivative) const override;
  OdResult secondDerivativeForParam(double param, OdGeVector3d& derivative) const override;
  // The area of the plane the vertices span; 4 when they span none.
  OdResult fetchArea(double& area) const override;

 protected:
  ~OdDb3dPolyline() override = default;

 private:
  void straighten();
  // 4 when two or fewer control points are left (the polyline is straightened then).
  OdResult splineFit(int degree, int segments);
};
