#pragma once
// The data behind the leader: its style reference, annotation link and box, plane and flags, and
// its vertices with the annotation placement values.

#include "database/entity/OdDbEntityImpl.h"
#include "entities/dimension/OdDbDimStyleRef.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbLeader;
class OdDbDimStyleTableRecord;
class OdGiGeometry;
class OdGiCommonDraw;
class OdGeNurbCurve3d;

class OdDbLeaderImpl : public DimStyleRef<OdDbEntityImpl> {
 public:
  static OdDbLeaderImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbLeaderImpl*>(OdDbObjectImpl::getImpl(object));
  }

  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // hookLineOn from the annotation kind, the path and the angle of the last segment.
  void updateHookLineFlag();
  // Projects a point onto the leader's plane.
  OdGePoint3d projectToPlane(const OdGePoint3d& point) const;
  // Unlinks the current annotation and links the new one (null: none).
  void linkAnnotation(OdDbLeader* leader, const OdDbObjectId& annotationId);
  // The path's curve through the points, tangent to the annotation side at the end; false when
  // fewer than two distinct points remain.
  bool buildSplinePath(OdGePoint3dArray points, OdGeNurbCurve3d& curve) const;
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

  OdGePoint3dArray m_vertices;
  OdGeVector3d m_annotationOffset;
  OdGeVector3d m_blockOffset;
  OdGeVector3d m_horizontalDirection{1.0, 0.0, 0.0};
  bool m_hookSideFlag = true;
  double m_scaleRatio = 1.0;
};
