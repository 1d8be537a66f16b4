#pragma once
// The multileader ("MULTILEADER"): content (an MText or a block reference) and any number of
// leaders from the content to points of the drawing, styled by a multileader style.

#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbFullSubentPath.h"
#include "database/object/OdDbClassGlue.h"
#include "database/color/OdCmColor.h"
#include "geometry/math/OdGeScale3d.h"
#include "runtime/containers/OdArray.h"

class OdDbMLeader;
using OdDbMLeaderPtr = OdSmartPtr<OdDbMLeader>;
class OdDbMLeaderAnnotContextImpl;

class OdDbMLeader : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbMLeader);

  static void rxInit();
  static void rxUninit();
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbMLeaderPtr createObject();
  static OdDbMLeaderPtr tryCast(const OdRxObject* object);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // eExplodeBeforeTransform for a matrix that is not orthogonal with uniform scale.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;
  // The pieces its drawing for explode gives (lines, polylines, splines, the text or the block
  // reference with its attributes, arrowheads); eCanNotExplodeEntity when it draws nothing.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  // A new or changed multileader brings its geometry in line with its content.
  void beforeCloseHook() override;

  // A new multileader takes the drawing's current multileader style ("Standard", made when the
  // drawing has none) and its values.
  void applyClassDefaults(OdDbDatabase* database, bool doSubents) override;

  // Properties; lines are found by line index and roots by root index in the context in force.
  OdDbObjectId fetchStyleId() const;
  void assignStyleId(const OdDbObjectId& styleId);
  OdInt32 fetchLeaderLineCount() const;
  bool fetchIsAnnotative() const;
  OdInt16 fetchContentType() const;
  OdInt16 fetchLeaderLineType() const;
  OdCmColor fetchLeaderLineColor() const;
  bool hasDogleg() const;
  OdCmColor fetchTextColor() const;
  OdInt16 fetchTextAttachmentDirection() const;
  OdInt16 fetchContentKind() const;
  // The block content's of the current scale when both contexts hold one, else the entity's.
  OdCmColor fetchBlockColor() const;
  OdGeScale3d fetchBlockScale() const;
  double fetchBlockRotation() const;
  // OdError 224 without text content.
  OdGePoint3d fetchTextLocation() const;
  // Append to the array; OdError 28 for an unknown root.
  void fetchLeaderRootIndexes(OdArray<OdInt32>& indexes) const;
  void fetchLeaderLineIndexes(OdInt32 rootIndex, OdArray<OdInt32>& indexes) const;
  // The root's connection point counts as the line's last vertex; 28 for an unknown line.
  OdResult fetchVertexCount(OdInt32 lineIndex, OdInt32& count) const;
  // OdError 28 for an unknown line, 72 for a vertex index out of range.
  OdResult fetchVertex(OdInt32 lineIndex, OdInt32 vertexIndex, OdGePoint3d& point) const;
  OdResult fetchRootDirection(OdInt32 rootIndex, OdGeVector3d& direction) const;
  // OdError 5 for an unknown root.
  double fetchRootLandingDistance(OdInt32 rootIndex) const;
  // Where a leader coming along the direction meets the content.
  OdResult fetchConnectionPointFor(const OdGeVector3d& direction, OdGePoint3d& point) const;
  // 28 for an unknown line, 72 for a vertex index out of range (the connection point is not one).
  OdResult assignVertex(OdInt32 lineIndex, OdInt32 vertexIndex, const OdGePoint3d& point);
  // Also marks the landing length as the entity's own.
  void assignRootLandingDistance(OdInt32 rootIndex, double distance);
  // Annotative on: an entity without per-scale data gets one for the drawing's current scale,
  // as its default (OdError 122 outside a database); off: every per-scale data but the default
  // goes. The enable-annotation-scale flag takes the value.
  void applyAnnotativeFlag(bool flag);
  // Kind 0 moves everything, 1 all but the first vertex of each line, 2 no vertex; others nothing.
  OdResult moveMLeader(const OdGeVector3d& displacement, int moveKind);

  // Sub-entities are of kind 5, their index a selection marker of the drawing. A marker of 0
  // gives no path; 189 for another kind, 5 for a marker naming nothing drawn. The entity's own id
  // ends the path, after the insert stack when one is given.
  // The kind's own form of the query, as its callers name it; the base's form stays reachable through the base.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  OdResult subentPathsAtMarker(OdInt32 kind, OdInt64 marker, const OdArray<OdDbObjectId>* insertStack,
                               OdDbFullSubentPathArray& paths) const;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  // The path's marker; 4 for a path without ids.
  OdResult markersAtSubentPath(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const override;
  // A stand-alone entity for the block content, the text, a leader line or a landing; null for
  // the other markers.
  // The kind's own form of the query, as its callers name it; the base's form stays reachable through the base.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  OdResult subentEntity(const OdDbFullSubentPath& path, OdDbEntityPtr& entity) const;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  // Paths of leader lines of this entity remove the root whose index is the line's index
  // (OdError 28 when no root has it); other paths are ignored.
  OdResult deleteSubentPaths(const OdDbFullSubentPathArray& paths);

 protected:
  ~OdDbMLeader() override;
};
