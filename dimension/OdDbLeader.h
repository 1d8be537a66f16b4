#pragma once
// The leader ("AcDbLeader"): a path of vertices from an arrowhead to an annotation (an MText, a
// feature control frame or a block reference), drawn with the arrow size, colour, gap and arrow
// block of a dimension style; ten of those variables can be overridden per leader. The vertices
// lie in the plane through the plane origin with the normal.

#include "database/color/OdCmColor.h"
#include "database/entity/OdDbCurve.h"
#include "database/entity/OdDbFullSubentPath.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"

class OdGePlane;

class OdDbLeader;
using OdDbLeaderPtr = OdSmartPtr<OdDbLeader>;

class OdDbLeader : public OdDbCurve {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLeader);
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbLeaderPtr createObject();

  // The annotation kinds of DXF 73.
  enum AnnotationType { kMText = 0, kFcf = 1, kBlockRef = 2, kNoAnnotation = 3 };

  OdGeVector3d fetchNormal() const;
  OdInt32 fetchVertexCount() const;
  // The point projected onto the plane; false when it equals the last vertex.
  bool addVertex(const OdGePoint3d& point);
  void dropLastVertex();
  // OdError_InvalidIndex without such a vertex.
  OdGePoint3d fetchFirstVertex() const;
  OdGePoint3d fetchLastVertex() const;
  OdGePoint3d fetchVertexAt(OdInt32 index) const;
  // The point projected onto the plane; false when it equals a neighbour.
  bool assignVertexAt(OdInt32 index, const OdGePoint3d& point);
  // An arrowhead is wanted, has a size and fits twice into the first segment.
  bool showsArrowhead() const;
  // Carries the vertices in use from the leader's plane frame into the plane's and takes the
  // plane's origin and normal (dimension/OdDbLeaderPlane.cpp).
  void assignPlane(const OdGePlane& plane);
  void switchArrowheadOn();
  void switchArrowheadOff();
  bool fetchHooklineFlag() const;
  bool fetchHookSideFlag() const;
  void switchToSplinePath();
  void switchToStraightPath();
  bool isSplinePath() const;
  OdDbObjectId fetchDimensionStyleId() const;
  void assignDimensionStyleId(const OdDbObjectId& styleId);
  // Links the annotation (an MText, a frame or a block reference, else OdError 5) and takes its
  // direction, box and hook side.
  void attachAnnotationSized(const OdDbObjectId& annotationId, const OdGeVector3d& direction, double width,
                             double height, bool hookSide);
  void attachAnnotation(const OdDbObjectId& annotationId);
  void detachAnnotation();
  OdDbObjectId fetchAnnotationId() const;
  AnnotationType fetchAnnotationType() const;
  OdGeVector3d fetchHorizontalDirection() const;
  OdGeVector3d fetchAnnotationOffset() const;
  void assignAnnotationOffset(const OdGeVector3d& offset);
  OdGeVector3d fetchBlockOffset() const;

  // The variables in force: the leader's override, else its style's (the drawing's first style
  // when it has none), else the default.
  double fetchDimasz() const;
  OdCmColor fetchDimclrd() const;
  double fetchDimgap() const;
  OdInt32 fetchDimlwd() const;
  OdDbObjectId fetchDimldrblk() const;
  bool fetchDimsah() const;
  double fetchDimscale() const;
  OdInt16 fetchDimtad() const;
  OdDbObjectId fetchDimtxsty() const;
  double fetchDimtxt() const;
  // Overrides, checked as the style checks them (OdError_InvalidSysvarValue).
  void assignDimasz(double value);
  void assignDimclrd(const OdCmColor& value);
  void assignDimgap(double value);
  // The arrow named (a built-in one is made when the drawing lacks it).
  void assignDimldrblkByName(const OdString& arrowName);
  void assignDimldrblk(const OdDbObjectId& blockId);
  void assignDimlwd(OdInt32 value);
  void assignDimsah(bool value);
  void assignDimscale(double value);
  void assignDimtad(OdUInt8 value);
  void assignDimtxsty(const OdDbObjectId& value);
  void assignDimtxt(double value);

  // Moves the last vertex to follow the annotation: 4 when it does not apply (no annotation, one
  // of another class or out of the plane), 147 with fewer than two vertices.
  OdResult evaluateWithAnnotation();

  // Overrides.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  void applyClassDefaults(OdDbDatabase* database, bool doSubents) override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // 135 unless the matrix is an orthogonal uniform scaling.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
  // The drawn pieces as entities; a spline path stays one spline.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  // The annotation's notices: a change moves the last vertex after it, an erase unlinks it and
  // an unerase links it again while it still names this leader as a reactor.
  void notificationHookB(const OdDbObject* object, bool erased) override;
  void notificationHookL(const OdDbObject* object) override;

  // Sub-entities are of kind 5, their index a selection marker of the drawing: 3 the arrowhead;
  // on a straight path 4 + i the segment from vertex i; on a spline path 4 the curve and 5 the
  // hook line. 189 for another kind, 5 for a marker naming nothing of this leader.
  // The kind's own form of the query, as its callers name it; the base's form stays reachable through the base.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  OdResult subentPathsAtMarker(OdInt32 kind, OdInt64 marker, OdDbFullSubentPathArray& paths) const;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  OdResult markersAtSubentPath(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const override;

  // Curve operations: a straight path is parameterised by vertex index, a spline path by length.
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
  ~OdDbLeader() override = default;
};
