#pragma once
// Overrules of entities and the two protocol extensions behind the grip and intersection defaults.
// While overruling is on, the head overrule of the entity's class list of the matching kind gets the
// call in place of the entity's own default. Each base operation here passes the call to the next
// overrule of the list, and the last one to the entity's default.

#include <memory>

#include "runtime/rx/OdRxOverrule.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbFullSubentPath.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGePoint3d.h"

struct OdGeVector3d;
class OdGiViewportDraw;
class OdDbIdStub;

// One grip of a class that offers its grips as records: where it is, the class's own data given
// back to it when the grip moves, and what a host's grip editor calls while the grip is worked.
// A new record is all empty; the last handle frees it.
using OdDbGripHotGripFunc = OdResult (*)(OdDbGripDataRecord* record, OdDbIdStub* entityId, int flags);
using OdDbGripViewportDrawFunc = void (*)(OdDbGripDataRecord* record, OdGiViewportDraw* draw, OdDbIdStub* entityId,
                                          int drawStatus, const OdGePoint3d* point, int gripSize);
using OdDbGripStatusFunc = void (*)(OdDbGripDataRecord* record, OdDbIdStub* entityId, int status);
// Builds the grip's menu: the menu handle (null where the platform has none) and the function
// called with the chosen entry's command id.
using OdDbGripMenuFunc = OdResult (*)(OdDbGripDataPtrArray& records, void* first, void* second, void*& menu,
                                      void (*&command)(unsigned int));
struct OdDbGripDataRecord {
  void* appData = nullptr;
  OdRxClass* appDataClass = nullptr;
  OdGePoint3d gripPoint;
  OdDbGripHotGripFunc hotGripCallback = nullptr;
  OdDbGripViewportDrawFunc viewportDrawCallback = nullptr;
  OdDbGripStatusFunc statusCallback = nullptr;
  OdInt32 flags = 0;
  OdDbGripMenuFunc menuCallback = nullptr;
};

// The overrule lists of a class descriptor (slot numbers of the list heads).
constexpr int kOdDbGeometryOverruleList = 3;
constexpr int kOdDbHighlightOverruleList = 4;
constexpr int kOdDbSubentityOverruleList = 5;
constexpr int kOdDbGripOverruleList = 6;
constexpr int kOdDbTransformOverruleList = 7;
constexpr int kOdDbOsnapOverruleList = 8;
constexpr int kOdDbVisibilityOverruleList = 9;

class OdDbTransformOverrule : public OdRxOverrule {
 public:
  ODRX_DECLARE_MEMBERS(OdDbTransformOverrule);
  virtual OdResult applyTransform(OdDbEntity* entity, const OdGeMatrix3d& xform);
  virtual OdResult transformedCopy(const OdDbEntity* entity, const OdGeMatrix3d& xform, OdDbEntityPtr& copy);
  virtual OdResult explodeToList(const OdDbEntity* entity, OdRxObjectPtrArray& entities);
  virtual bool copyForDragging(const OdDbEntity* entity);
  virtual bool hideForDragging(const OdDbEntity* entity);
};

class OdDbGripOverrule : public OdRxOverrule {
 public:
  ODRX_DECLARE_MEMBERS(OdDbGripOverrule);
  virtual OdResult gripData(const OdDbEntity* entity, OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                            const OdGeVector3d& viewDirection, int flags);
  virtual OdResult gripPointList(const OdDbEntity* entity, OdGePoint3dArray& points);
  virtual OdResult moveGripData(OdDbEntity* entity, const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                                int flags);
  virtual OdResult moveGripPoints(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset);
  virtual OdResult stretchPointList(const OdDbEntity* entity, OdGePoint3dArray& points);
  virtual OdResult moveStretchPoints(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset);
  virtual void gripStatusNotice(OdDbEntity* entity, int status);
};

class OdDbOsnapOverrule : public OdRxOverrule {
 public:
  ODRX_DECLARE_MEMBERS(OdDbOsnapOverrule);
  virtual OdResult snapPointListWithMatrix(const OdDbEntity* entity, int snapMode, OdInt64 gsMarker,
                                           const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                           const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points,
                                           const OdGeMatrix3d& insertion);
  virtual OdResult snapPointList(const OdDbEntity* entity, int snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                 const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                 OdGePoint3dArray& points);
  virtual bool isSnappable(const OdDbEntity* entity);
};

class OdDbSubentityOverrule : public OdRxOverrule {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSubentityOverrule);
  virtual OdResult appendSubentPaths(OdDbEntity* entity, const OdDbFullSubentPathArray& paths);
  virtual OdResult dropSubentPaths(OdDbEntity* entity, const OdDbFullSubentPathArray& paths);
  virtual OdResult transformSubentPathList(OdDbEntity* entity, const OdDbFullSubentPathArray& paths,
                                           const OdGeMatrix3d& xform);
  virtual OdResult subentGripData(const OdDbEntity* entity, const OdDbFullSubentPath& path,
                                  OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                                  const OdGeVector3d& viewDirection, int flags);
  virtual OdResult moveSubentGripData(OdDbEntity* entity, const OdDbFullSubentPathArray& paths,
                                      const OdDbVoidPtrArray& appData, const OdGeVector3d& offset, int flags);
  virtual OdResult subentPathsAtMarker(const OdDbEntity* entity, int subentType, OdInt64 gsMarker,
                                       const OdGePoint3d& pickPoint, const OdGeMatrix3d& worldToEye,
                                       OdDbFullSubentPathArray& paths, const OdArray<OdDbObjectId>* insertStack);
  virtual OdResult markersAtSubentPath(const OdDbEntity* entity, const OdDbFullSubentPath& path,
                                       OdArray<OdInt64>& markers);
  // The result holder comes before the entity.
  virtual void subentEntity(OdDbEntityPtr& result, const OdDbEntity* entity, const OdDbFullSubentPath& path);
  virtual OdResult compoundObjectTransform(const OdDbEntity* entity, OdGeMatrix3d& xform);
  virtual OdResult subentOverruleOpB(OdDbEntity* entity, void* first, void* second);
  virtual void subentOverruleOpC(OdDbEntity* entity, void* first, void* second);
  virtual OdResult subentOverruleOpA(OdDbEntity* entity, void* first, void* second);
};

class OdDbHighlightOverrule : public OdRxOverrule {
 public:
  ODRX_DECLARE_MEMBERS(OdDbHighlightOverrule);
  virtual void highlightThroughOverrule(const OdDbEntity* entity, const OdDbFullSubentPath& path, bool markersOnly,
                                        bool highlight);
};

class OdDbVisibilityOverrule : public OdRxOverrule {
 public:
  ODRX_DECLARE_MEMBERS(OdDbVisibilityOverrule);
  virtual OdInt32 effectiveVisibility(const OdDbEntity* entity);
  virtual OdResult setVisibilityState(OdDbEntity* entity, OdInt32 visibility, bool doSubents);
};

class OdDbGeometryOverrule : public OdRxOverrule {
 public:
  ODRX_DECLARE_MEMBERS(OdDbGeometryOverrule);
  virtual OdResult intersectEntitiesOnPlane(const OdDbEntity* entity, const OdDbEntity* other, int kind,
                                            const OdGePlane& plane, OdGePoint3dArray& points, OdInt64 thisMarker,
                                            OdInt64 otherMarker);
  virtual OdResult intersectEntities(const OdDbEntity* entity, const OdDbEntity* other, int kind,
                                     OdGePoint3dArray& points, OdInt64 thisMarker, OdInt64 otherMarker);
  virtual OdResult geometricExtents(const OdDbEntity* entity, OdGeExtents3d& extents);
};

// Grip points of a class supplied from outside the class; the entity's grip defaults ask for it.
class OdDbGripPointsPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbGripPointsPE);
  // 3 ("Not implemented yet") unless a class answers; stretch points default to the grip points.
  // Grip records are appended to the array.
  virtual OdResult collectGripData(const OdDbEntity* entity, OdDbGripDataPtrArray& records, double viewUnitSize,
                                   int gripSize, const OdGeVector3d& viewDirection, int flags);
  // The appData of the records of the grips that move.
  virtual OdResult moveGripData(OdDbEntity* entity, const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                                int flags);
  virtual OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points);
  virtual OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset);
  virtual OdResult collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points);
  virtual OdResult moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                            const OdGeVector3d& offset);
  // Snap points of a mode (1 end, 2 middle, 3 centre, 5 quadrant, 8 perpendicular, 9 tangent,
  // 10 nearest), appended to the points.
  virtual OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                                  const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                  OdGePoint3dArray& points);
  // The same for an entity drawn inside a block reference with the insertion matrix.
  virtual OdResult collectSnapPointsWithInsert(const OdDbEntity* entity, int snapMode, int gsMarker,
                                               const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                               const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points,
                                               const OdGeMatrix3d& insertion);
  // The grips of one part of the entity, named by its sub-entity path, as records appended to
  // the array; and the move of such grips, given the records' appData.
  virtual OdResult collectSubentGripData(const OdDbEntity* entity, const OdDbFullSubentPath& path,
                                         OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                                         const OdGeVector3d& viewDirection, int flags);
  virtual OdResult moveSubentGripData(OdDbEntity* entity, const OdDbFullSubentPathArray& paths,
                                      const OdDbVoidPtrArray& appData, const OdGeVector3d& offset, int flags);
};

// Intersections of a class supplied from outside the class (no operation of this system uses it yet).
// 3 ("Not implemented yet") unless a class answers.
class OdDbEntityIntersectionPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbEntityIntersectionPE);
  virtual OdResult intersectEntitiesOnPlane(const OdDbEntity* entity, const OdDbEntity* other, int kind,
                                            const OdGePlane& plane, OdGePoint3dArray& points, OdInt64 thisMarker,
                                            OdInt64 otherMarker);
  virtual OdResult intersectEntities(const OdDbEntity* entity, const OdDbEntity* other, int kind,
                                     OdGePoint3dArray& points, OdInt64 thisMarker, OdInt64 otherMarker);
};

// The head overrule of the entity's class list while overruling is on, with its successor set;
// null when overruling is off, the class has no list or the head node carries no overrule.
OdRxOverrule* odDbEntityOverruleFor(const OdDbEntity* entity, int list);

// Registered by the database module; twice gives OdError 312, removing an absent one 254.
void odDbRegisterEntityOverruleClasses();
void odDbUnregisterEntityOverruleClasses();
