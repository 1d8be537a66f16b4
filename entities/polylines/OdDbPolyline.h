#pragma once
// The lightweight polyline: a planar chain of 2D vertices in its own coordinate system (the
// arbitrary-axis frame of its normal at its elevation), each with an optional bulge, start and end
// width and vertex identifier. The bulge, width and identifier lists may be shorter than the point
// list; missing entries read as bulge 0, the constant width twice and identifier 0.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbCurve.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdGeLineSeg2d;
class OdGeLineSeg3d;
class OdGeCircArc2d;
class OdGeCircArc3d;
class OdDbPolyline;
using OdDbPolylinePtr = OdSmartPtr<OdDbPolyline>;

class OdDbPolyline : public OdDbCurve {
 public:
  ODDB_DECLARE_MEMBERS(OdDbPolyline);

  // Segment kinds.
  enum SegmentKind : int { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };

  // Through the registered class (OdError 254 when it is not registered).
  static OdDbPolylinePtr createObject();

  // Indexes past the vertex list raise OdError_InvalidIndex.
  OdUInt32 fetchVertexCount() const;
  void fetchPoint2dAt(OdUInt32 index, OdGeFlatPoint& point) const;
  void fetchPoint3dAt(OdUInt32 index, OdGePoint3d& point) const;
  void assignPoint2dAt(OdUInt32 index, const OdGeFlatPoint& point);
  double fetchBulgeAt(OdUInt32 index) const;
  void assignBulgeAt(OdUInt32 index, double bulge);
  void fetchWidthsAt(OdUInt32 index, double& startWidth, double& endWidth) const;
  void assignWidthsAt(OdUInt32 index, double startWidth, double endWidth);
  OdInt32 fetchVertexIdentifierAt(OdUInt32 index) const;
  // index = count appends.
  void insertVertexAt(OdUInt32 index, const OdGeFlatPoint& point, double bulge = 0.0, double startWidth = -1.0,
                      double endWidth = -1.0, OdInt32 identifier = 0);
  double fetchConstantWidth() const;
  // OdError 5 for a negative width; empties the width list.
  void assignConstantWidth(double width);
  double fetchElevation() const;
  void assignElevation(double elevation);
  double fetchThickness() const;
  void assignThickness(double thickness);
  bool fetchPlinegen() const;
  void assignPlinegen(bool on);
  void assignClosed(bool closed);
  OdGeVector3d fetchNormal() const;
  // OdError 5 for a vector of length not above 1e-10; stored unit length.
  void assignNormal(const OdGeVector3d& normal);
  // Takes the vertices and properties of a 2D polyline of kind 0 or 1 (25 for another entity, 4
  // for another kind or a vertex with extended data); with transferId the 2D polyline hands over
  // its place in the database (31 when this polyline has one already).
  OdResult convertFrom2dPolyline(OdDbEntity* source, bool transferId);
  bool hasBulges() const;
  bool hasWidth() const;
  int segmentKindAt(OdUInt32 index) const;
  // Segments of an index not below the count, or of the last vertex of an open polyline, raise
  // OdError_InvalidIndex; an arc of a segment without bulge raises OdError 5.
  void fetchLineSeg2dAt(OdUInt32 index, OdGeLineSeg2d& line) const;
  void fetchLineSeg3dAt(OdUInt32 index, OdGeLineSeg3d& line) const;
  void fetchArcSeg2dAt(OdUInt32 index, OdGeCircArc2d& arc) const;
  void fetchArcSeg3dAt(OdUInt32 index, OdGeCircArc3d& arc) const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void auditObject(OdDbAuditInfo* auditInfo) override;
  bool liesInPlane() const override { return true; }
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  void entityCoordinateSystem(OdGeMatrix3d& xform) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  // Edges and vertices (sub-entity types 2 and 3) of markers 1 to the vertex count, the marker
  // being the sub-entity's index.
  OdResult subentPathsAtMarkerDefault(int subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                      const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                      const OdArray<OdDbObjectId>* idPath) const override;
  OdResult markersAtSubentPathDefault(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

  bool isClosedCurve() const override;
  bool isPeriodicCurve() const override;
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
  // Reverses the order of the four lists (a bulge stays with its vertex).
  void reverseDirection() override;
  // Whether the 2D point lies on segment index; its parameter then.
  virtual bool onSegmentAt(OdUInt32 index, const OdGeFlatPoint& point, double& param) const;

 protected:
  ~OdDbPolyline() override = default;
};
