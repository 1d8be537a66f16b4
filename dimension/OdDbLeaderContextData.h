#pragma once
// What an annotative leader keeps per annotation scale (its vertices, the direction and side of
// its hook line and the annotation and block offsets), and what an annotative feature control
// frame keeps (its location and direction).

#include "database/entity/OdDbContextDataObject.h"
#include "dimension/OdDbLeaderImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbLeader;
class OdDbFcf;

class OdDbLeaderObjectContextData : public OdDbAnnotScaleObjectContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbLeaderObjectContextData);

  static OdSmartPtr<OdDbLeaderObjectContextData> createObject();

  // Own virtual operations, in their fixed order.
  virtual bool appendVertex(const OdGePoint3d& point);
  virtual OdGeVector3d annotationOffsetOf() const;
  virtual OdGeVector3d blockOffsetOf() const;
  virtual void clearVertices();
  // eInvalidInput, the point untouched, without vertices.
  virtual OdResult lastVertexOf(OdGePoint3d& point) const;
  virtual const OdGePoint3dArray& verticesOf() const;
  // OdError eInvalidInput for an index out of range.
  virtual OdGePoint3d vertexAt(OdInt32 index) const;
  virtual bool hookLineSameDirectionOf() const;
  virtual OdGeVector3d horizontalDirectionOf() const;
  virtual OdInt32 vertexCount() const;
  // OdError_InvalidIndex without vertices.
  virtual void removeLastVertex();
  virtual OdResult assignAnnotationOffset(const OdGeVector3d& offset);
  virtual OdResult assignBlockOffset(const OdGeVector3d& offset);
  virtual OdResult assignVertices(const OdGePoint3dArray& vertices);
  virtual OdResult assignHookLineSameDirection(bool value);
  virtual OdResult assignHorizontalDirection(const OdGeVector3d& direction);
  // OdError eInvalidInput for an index out of range.
  virtual OdResult assignVertexAt(OdInt32 index, const OdGePoint3d& point);

  // The values as the leader reads them when this scale is in force.
  OdDbLeaderData& leaderData() { return m_data; }
  const OdDbLeaderData& leaderData() const { return m_data; }

  // A record of this class is copied; a leader gives its vertices, offsets, hook direction and
  // side; anything else is ignored.
  void copyContentsFrom(const OdRxObject* source) override;

  OdDbObjectContextDataPtr duplicate() const override;
  void copyRecordFrom(const OdDbObjectContextData& source) override;
  // The leader's own data take this record's values.
  void applyToEntity(OdDbEntity* entity) const override;

  void readDwgRecordFields(OdDbDwgFiler* filer) override;
  void writeDwgRecordFields(OdDbDwgFiler* filer) const override;
  void readDxfRecordFields(OdDbDxfFiler* filer) override;
  void writeDxfRecordFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbLeaderObjectContextData() override = default;

 private:
  OdDbLeaderData m_data;
};

using OdDbLeaderObjectContextDataPtr = OdSmartPtr<OdDbLeaderObjectContextData>;

class OdDbFcfObjectContextData : public OdDbAnnotScaleObjectContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbFcfObjectContextData);

  static OdSmartPtr<OdDbFcfObjectContextData> createObject();

  virtual OdGeVector3d xDirectionOf() const { return m_xDirection; }
  virtual OdGePoint3d locationOf() const { return m_location; }
  virtual void assignXDirection(const OdGeVector3d& direction) { m_xDirection = direction; }
  virtual void assignLocation(const OdGePoint3d& location) { m_location = location; }
  // Moves the location as a point and the direction as a vector.
  void transformBy(const OdGeMatrix3d& xform);

  // A record of this class is copied; a frame gives its location and direction.
  void copyContentsFrom(const OdRxObject* source) override;

  OdDbObjectContextDataPtr duplicate() const override;
  void copyRecordFrom(const OdDbObjectContextData& source) override;
  // The frame's own location and direction take this record's.
  void applyToEntity(OdDbEntity* entity) const override;

  void readDwgRecordFields(OdDbDwgFiler* filer) override;
  void writeDwgRecordFields(OdDbDwgFiler* filer) const override;
  void readDxfRecordFields(OdDbDxfFiler* filer) override;
  void writeDxfRecordFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbFcfObjectContextData() override = default;

 private:
  OdGePoint3d m_location;
  OdGeVector3d m_xDirection;
};

using OdDbFcfObjectContextDataPtr = OdSmartPtr<OdDbFcfObjectContextData>;

void odDbRegisterLeaderContextDataClasses();
void odDbUnregisterLeaderContextDataClasses();
