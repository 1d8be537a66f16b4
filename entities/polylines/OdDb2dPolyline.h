#pragma once
// The heavy planar polyline ("POLYLINE" with its "VERTEX" records and "SEQEND"): its vertices are
// entities of their own (OdDb2dVertex), in the polyline's coordinate system (the arbitrary-axis
// frame of its normal at its elevation). Spline control points are its frame, never its geometry.
// It draws as a temporary lightweight polyline.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbCurve.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDb2dVertex;
class OdDbPolyline;
class OdDb2dPolyline;
using OdDb2dPolylinePtr = OdSmartPtr<OdDb2dPolyline>;

class OdDb2dPolyline : public OdDbCurve {
 public:
  ODDB_DECLARE_MEMBERS(OdDb2dPolyline);

  // Kinds: 0 simple, 1 fit curve, 2 quadratic spline fit, 3 cubic spline fit.
  enum PolyKind : int { kSimplePoly = 0, kFitCurvePoly = 1, kQuadSplinePoly = 2, kCubicSplinePoly = 3 };

  static OdDb2dPolylinePtr createObject();

  int polyKind() const;
  // Other values change nothing; no fit vertices are made or removed.
  void assignPolyKind(int kind);
  OdUInt16 fetchFlags() const;
  OdUInt16 fetchCurveType() const;
  void setPolylineClosed();
  void clearClosed();
  bool isLinetypeGenerated() const;
  void setLinetypeGeneration();
  void clearLinetypeGeneration();
  double defaultStartWidth() const;
  double defaultEndWidth() const;
  void assignDefaultStartWidth(double width);
  void assignDefaultEndWidth(double width);
  double fetchElevation() const;
  void assignElevation(double elevation);
  double fetchThickness() const;
  void assignThickness(double thickness);
  OdGeVector3d fetchNormal() const;
  // OdError 5 for a vector of length not above 1e-10; stored unit length.
  void assignNormal(const OdGeVector3d& normal);
  OdDbObjectId appendVertexEntity(OdDb2dVertex* vertex);
  OdGePoint3d vertexPositionInWorld(const OdDb2dVertex* vertex) const;
  // A temporary lightweight polyline of the vertices that are not control points.
  OdSmartPtr<OdDbPolyline> toLightweight() const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDxf(OdDbDxfFiler* filer) override;
  void beforeCloseHook() override;
  void writeDxf(OdDbDxfFiler* filer) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  void auditObject(OdDbAuditInfo* auditInfo) override;
  bool liesInPlane() const override { return true; }
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  void entityCoordinateSystem(OdGeMatrix3d& xform) const override;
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
  OdResult fetchArea(double& area) const override;

 protected:
  ~OdDb2dPolyline() override = default;
};
