#pragma once
// The module "GripPoints": grip, stretch and snap points of entity classes, attached to them as
// OdDbGripPointsPE extensions while the module runs. The entity's own default grip operations ask
// for them; an entity class without one of its own is served by the extents-centre default.

#include "database/entity/OdDbEntityOverrule.h"
#include "runtime/rx/OdRxModule.h"

// One grip at the centre of the extents; moving it moves the entity.
class OdDbEntityGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
};

// Start, end and middle; the stretch points are the two ends.
class OdDbLineGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  OdResult collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
};

// Start, end, middle and centre; the stretch points turn the end angles. The grip records carry
// the grip index plus 1 as their appData.
class OdDbArcGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectGripData(const OdDbEntity* entity, OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                           const OdGeVector3d& viewDirection, int flags) override;
  OdResult moveGripData(OdDbEntity* entity, const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                        int flags) override;
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  OdResult collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                    const OdGeVector3d& offset) override;
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
};

// Every vertex and the middle of every segment; dragging a middle bends an arc segment.
class OdDbPolylineGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  OdResult collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                    const OdGeVector3d& offset) override;
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
};

// The vertices of a multiline.
class OdDbMlineGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
};

// The corners of a trace or solid as the shared grip work reaches them, world coordinates.
class _DbTraceGPRedir {
 public:
  virtual ~_DbTraceGPRedir() = default;
  // Corner index 0 to 3; another raises OdError_InvalidIndex.
  virtual void fetchPointAt(int index, OdGePoint3d& point) const = 0;
  virtual void assignPointAt(int index, const OdGePoint3d& point) = 0;
  virtual double fetchThickness() const = 0;
  // The normal as stored, not made unit length.
  virtual void fetchNormal(OdGeVector3d& normal) const = 0;
};

// The work of the trace and solid extensions: the four corners, and four more above them when
// the entity is thick.
class OdDbTraceGripPointsPE_Base {
 public:
  virtual ~OdDbTraceGripPointsPE_Base() = default;
  virtual OdResult collectGripPoints(_DbTraceGPRedir& corners, OdGePoint3dArray& points);
  virtual OdResult moveGripPointsByIndex(_DbTraceGPRedir& corners, const OdGeIntArray& indices,
                                         const OdGeVector3d& offset);
  virtual OdResult collectStretchPoints(_DbTraceGPRedir& corners, OdGePoint3dArray& points);
  virtual OdResult moveStretchPointsByIndex(_DbTraceGPRedir& corners, const OdGeIntArray& indices,
                                            const OdGeVector3d& offset);
  virtual OdResult getOsnapPoints(_DbTraceGPRedir& corners, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                                  const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                  OdGePoint3dArray& points);
};

// The trace and solid extensions: each turns the entity into its class and hands its corners to
// the shared work.
#define OD_TRACE_GRIP_POINTS_PE(ClassName)                                                                      \
  class ClassName : public OdDbEntityGripPointsPE, public OdDbTraceGripPointsPE_Base {                          \
   public:                                                                                                      \
    using OdDbTraceGripPointsPE_Base::collectGripPoints;                                                        \
    using OdDbTraceGripPointsPE_Base::collectStretchPoints;                                                     \
    using OdDbTraceGripPointsPE_Base::getOsnapPoints;                                                           \
    using OdDbTraceGripPointsPE_Base::moveGripPointsByIndex;                                                    \
    using OdDbTraceGripPointsPE_Base::moveStretchPointsByIndex;                                                 \
    OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;                    \
    OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,                             \
                                   const OdGeVector3d& offset) override;                                        \
    OdResult collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;                 \
    OdResult moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,                          \
                                      const OdGeVector3d& offset) override;                                     \
    OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint, \
                            const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,                       \
                            OdGePoint3dArray& points) override;                                                 \
  }
OD_TRACE_GRIP_POINTS_PE(OdDbTraceGripPointsPE);
OD_TRACE_GRIP_POINTS_PE(OdDbSolidGripPointsPE);
#undef OD_TRACE_GRIP_POINTS_PE

// The insertion point and the attributes whose position is not locked.
class OdDbBlockReferenceGripPointsPE : public OdDbEntityGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
};

// The vertices of a polygon mesh, row by row; its snap points are those of its edges.
class OdDbPolygonMeshGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  // An index past the last vertex changes nothing.
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
  // A mesh has no parts with grips of their own: 4 ("Not applicable").
  OdResult collectSubentGripData(const OdDbEntity* entity, const OdDbFullSubentPath& path,
                                 OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                                 const OdGeVector3d& viewDirection, int flags) override;
  OdResult moveSubentGripData(OdDbEntity* entity, const OdDbFullSubentPathArray& paths, const OdDbVoidPtrArray& appData,
                              const OdGeVector3d& offset, int flags) override;
  virtual OdResult moveSubentGrips(OdDbEntity* entity, const OdDbFullSubentPathArray& paths, const OdGeIntArray& kinds,
                                   const OdGeVector3d& offset, int flags);
};

class OdGripPointsModule : public OdRxModule {
 public:
  OdGripPointsModule();
  ~OdGripPointsModule() override;
  // OdError 254 while the entity classes are not registered.
  void initializeModule() override;
  void uninitializeModule() override;
  void startModule();
  void stopModule();

 private:
  struct Extensions;
  Extensions* m_extensions;
  OdRxModule* m_heldModule = nullptr;
};

// The static module table's entry for "GripPoints".
OdRxModule* createGripPointsModule(const OdString& moduleName);
