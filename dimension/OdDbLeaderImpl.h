#pragma once
// The data behind the leader: its style reference, annotation link and box, plane and flags, and
// its vertices with the annotation placement values.

#include "database/entity/OdDbEntityImpl.h"
#include "dimension/OdDbDimStyleRef.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbLeader;
class OdDbLeaderObjectContextData;
class OdDbDimStyleTableRecord;
class OdGiGeometry;
class OdGiCommonDraw;
class OdGeNurbCurve3d;

// What a leader keeps per annotation scale: the leader's own (default) copy lives in its
// implementation, the copies of the other scales in its context data.
struct OdDbLeaderData {
  OdGePoint3dArray m_vertices;
  OdGeVector3d m_annotationOffset;
  OdGeVector3d m_blockOffset;
  OdGeVector3d m_horizontalDirection{1.0, 0.0, 0.0};
  bool m_hookSideFlag = true;
  // The arrowhead size of another scale is the default scale's over this one's.
  double m_scaleRatio = 1.0;
};

class OdDbLeaderImpl : public DimStyleRef<OdDbEntityImpl>, public OdDbLeaderData {
 public:
  OdDbLeaderImpl() { resetScaleMap(); }
  static OdDbLeaderImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbLeaderImpl*>(OdDbObjectImpl::getImpl(object));
  }

  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // hookLineOn from the annotation kind, the path and the angle of the last segment.
  void updateHookLineFlag(const OdDbLeaderData& data);
  // Projects a point onto the leader's plane.
  OdGePoint3d projectToPlane(const OdGePoint3d& point) const;
  // Unlinks the current annotation and links the new one (null: none).
  void linkAnnotation(OdDbLeader* leader, const OdDbObjectId& annotationId);
  // The path's curve through the points, tangent to the annotation side at the end; false when
  // fewer than two distinct points remain.
  bool buildSplinePath(const OdDbLeaderData& data, OdGePoint3dArray points, OdGeNurbCurve3d& curve) const;
  // The whole drawing of the leader.
  void drawLeader(const OdDbLeader* leader, OdGiCommonDraw* draw, OdGiGeometry* geometry) const;
  // The annotation following of evaluateWithAnnotation and of the annotation's notices.
  OdResult followAnnotation(OdDbLeader* leader, OdDbObject* annotation);

  double m_annotationHeight = 0.0;
  double m_annotationWidth = 0.0;
  OdUInt16 m_byBlockColorIndex = 0xFFFF;
  OdDbObjectId m_annotationId;
  OdGePoint3d m_planeOrigin;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  OdUInt8 m_annotationType = 3;
  bool m_isSplinePath = false;
  bool m_arrowheadOn = true;
  bool m_hookLineOn = false;

  // The data in use: that of the annotation scale in force (the viewport's when the draw context
  // is a paper-space viewport's) when the leader is annotative and keeps a record for it that is
  // not the default; its own otherwise.
  OdDbLeaderData& currentLeaderData(const OdDbLeader* leader, const OdGiCommonDraw* draw = nullptr) const;
  // The record of that scale when it is in use; null when the leader's own data are.
  OdSmartPtr<OdDbLeaderObjectContextData> currentLeaderRecord(const OdDbLeader* leader,
                                                              const OdGiCommonDraw* draw = nullptr) const;
};

// What the leader's watcher runs when its annotation changed: the leader (open for notify) follows
// it; nothing for an erased annotation.
void odDbLeaderFollowsAnnotation(OdDbObject* watcher, const OdDbObject* notifier);
