#include "database/entity/OdDbEntityOverrule.h"

#include "database/object/OdDbObjectOverrule.h"

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/rx/OdRxClassImpl.h"

ODRX_DEFINE_RTTI(OdDbTransformOverrule, OdRxOverrule, OD_T("OdDbTransformOverrule"))
ODRX_DEFINE_RTTI(OdDbGripOverrule, OdRxOverrule, OD_T("OdDbGripOverrule"))
ODRX_DEFINE_RTTI(OdDbOsnapOverrule, OdRxOverrule, OD_T("OdDbOsnapOverrule"))
ODRX_DEFINE_RTTI(OdDbSubentityOverrule, OdRxOverrule, OD_T("OdDbSubentityOverrule"))
ODRX_DEFINE_RTTI(OdDbHighlightOverrule, OdRxOverrule, OD_T("OdDbHighlightOverrule"))
ODRX_DEFINE_RTTI(OdDbVisibilityOverrule, OdRxOverrule, OD_T("OdDbVisibilityOverrule"))
ODRX_DEFINE_RTTI(OdDbGeometryOverrule, OdRxOverrule, OD_T("OdDbGeometryOverrule"))
ODRX_DEFINE_RTTI(OdDbGripPointsPE, OdRxObject, OD_T("OdDbGripPointsPE"))

OdResult OdDbGripPointsPE::collectGripData(const OdDbEntity*, OdDbGripDataPtrArray&, double, int, const OdGeVector3d&,
                                           int) {
  return eNotImplementedYet;
}
OdResult OdDbGripPointsPE::moveGripData(OdDbEntity*, const OdDbVoidPtrArray&, const OdGeVector3d&, int) {
  return eNotImplementedYet;
}
OdResult OdDbGripPointsPE::collectGripPoints(const OdDbEntity*, OdGePoint3dArray&) { return eNotImplementedYet; }
OdResult OdDbGripPointsPE::moveGripPointsByIndex(OdDbEntity*, const OdGeIntArray&, const OdGeVector3d&) {
  return eNotImplementedYet;
}
OdResult OdDbGripPointsPE::collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  return collectGripPoints(entity, points);
}
OdResult OdDbGripPointsPE::moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                    const OdGeVector3d& offset) {
  return moveGripPointsByIndex(entity, indices, offset);
}
OdResult OdDbGripPointsPE::getOsnapPoints(const OdDbEntity*, int, int, const OdGePoint3d&, const OdGePoint3d&,
                                          const OdGeMatrix3d&, OdGePoint3dArray&) {
  return eNotImplementedYet;
}
OdResult OdDbGripPointsPE::collectSubentGripData(const OdDbEntity*, const OdDbFullSubentPath&, OdDbGripDataPtrArray&,
                                                 double, int, const OdGeVector3d&, int) {
  return eNotImplementedYet;
}
OdResult OdDbGripPointsPE::moveSubentGripData(OdDbEntity*, const OdDbFullSubentPathArray&, const OdDbVoidPtrArray&,
                                              const OdGeVector3d&, int) {
  return eNotImplementedYet;
}
OdResult OdDbGripPointsPE::collectSnapPointsWithInsert(const OdDbEntity*, int, int, const OdGePoint3d&,
                                                       const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray&,
                                                       const OdGeMatrix3d&) {
  return eNotImplementedYet;
}
ODRX_DEFINE_RTTI(OdDbEntityIntersectionPE, OdRxObject, OD_T("OdDbEntityIntersectionPE"))

OdResult OdDbEntityIntersectionPE::intersectEntitiesOnPlane(const OdDbEntity*, const OdDbEntity*, int, const OdGePlane&,
                                                            OdGePoint3dArray&, OdInt64, OdInt64) {
  return eNotImplementedYet;
}
OdResult OdDbEntityIntersectionPE::intersectEntities(const OdDbEntity*, const OdDbEntity*, int, OdGePoint3dArray&,
                                                     OdInt64, OdInt64) {
  return eNotImplementedYet;
}

OdRxOverrule* odDbEntityOverruleFor(const OdDbEntity* entity, int list) {
  if (!entity || !OdRxOverrule::isOverruling() || list < 0 || list >= kRxOverruleListCount) return nullptr;
  OdRxBaseClassImpl* c = rxClassWithOverrules(entity->classDescriptor());
  if (!c) return nullptr;
  OdRxOverruleNode* head = c->overruleList(list);
  if (!head || !head->overrule) return nullptr;
  auto* overrule = static_cast<OdRxOverrule*>(head->overrule);
  overrule->setNextOverrule(head->next ? static_cast<OdRxOverrule*>(head->next->overrule) : nullptr);
  return overrule;
}

// The base operations: the next overrule of the list, else the entity's own default.
template <class Overrule>
static Overrule* nextOf(const OdRxOverrule* overrule) {
  return static_cast<Overrule*>(overrule->nextOverrule());
}

void OdDbHighlightOverrule::highlightThroughOverrule(const OdDbEntity* entity, const OdDbFullSubentPath& path,
                                                     bool markersOnly, bool highlight) {
  if (auto* next = nextOf<OdDbHighlightOverrule>(this)) {
    next->highlightThroughOverrule(entity, path, markersOnly, highlight);
    return;
  }
  entity->highlightDefault(path, markersOnly, highlight);
}

OdResult OdDbTransformOverrule::applyTransform(OdDbEntity* entity, const OdGeMatrix3d& xform) {
  if (auto* next = nextOf<OdDbTransformOverrule>(this)) return next->applyTransform(entity, xform);
  return entity->applyTransformDefault(xform);
}

OdResult OdDbTransformOverrule::transformedCopy(const OdDbEntity* entity, const OdGeMatrix3d& xform,
                                                OdDbEntityPtr& copy) {
  if (auto* next = nextOf<OdDbTransformOverrule>(this)) return next->transformedCopy(entity, xform, copy);
  return entity->transformedCopyDefault(xform, copy);
}

OdResult OdDbTransformOverrule::explodeToList(const OdDbEntity* entity, OdRxObjectPtrArray& entities) {
  if (auto* next = nextOf<OdDbTransformOverrule>(this)) return next->explodeToList(entity, entities);
  return entity->explodeDefault(entities);
}

bool OdDbTransformOverrule::copyForDragging(const OdDbEntity* entity) {
  if (auto* next = nextOf<OdDbTransformOverrule>(this)) return next->copyForDragging(entity);
  return entity->copyForDraggingDefault();
}

bool OdDbTransformOverrule::hideForDragging(const OdDbEntity* entity) {
  if (auto* next = nextOf<OdDbTransformOverrule>(this)) return next->hideForDragging(entity);
  return entity->hideForDraggingDefault();
}

OdResult OdDbGripOverrule::gripPointList(const OdDbEntity* entity, OdGePoint3dArray& points) {
  if (auto* next = nextOf<OdDbGripOverrule>(this)) return next->gripPointList(entity, points);
  return entity->gripPointListDefault(points);
}

OdResult OdDbGripOverrule::moveGripPoints(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) {
  if (auto* next = nextOf<OdDbGripOverrule>(this)) return next->moveGripPoints(entity, indices, offset);
  return entity->moveGripPointsDefault(indices, offset);
}

OdResult OdDbGripOverrule::stretchPointList(const OdDbEntity* entity, OdGePoint3dArray& points) {
  if (auto* next = nextOf<OdDbGripOverrule>(this)) return next->stretchPointList(entity, points);
  return entity->stretchPointListDefault(points);
}

OdResult OdDbGripOverrule::moveStretchPoints(OdDbEntity* entity, const OdGeIntArray& indices,
                                             const OdGeVector3d& offset) {
  if (auto* next = nextOf<OdDbGripOverrule>(this)) return next->moveStretchPoints(entity, indices, offset);
  return entity->moveStretchPointsDefault(indices, offset);
}

void OdDbGripOverrule::gripStatusNotice(OdDbEntity* entity, int status) {
  if (auto* next = nextOf<OdDbGripOverrule>(this)) return next->gripStatusNotice(entity, status);
  entity->gripStatusNoticeDefault(status);
}

void OdDbPropertiesOverrule::noArgOp(OdDbEntity* entity) {
  if (auto* next = nextOf<OdDbPropertiesOverrule>(this)) return next->noArgOp(entity);
  entity->noArgOverrulableOpDefault();
}

bool OdDbOsnapOverrule::isSnappable(const OdDbEntity* entity) {
  if (auto* next = nextOf<OdDbOsnapOverrule>(this)) return next->isSnappable(entity);
  return entity->isSnappableDefault();
}

OdResult OdDbGripOverrule::gripData(const OdDbEntity* entity, OdDbGripDataPtrArray& records, double viewUnitSize,
                                    int gripSize, const OdGeVector3d& viewDirection, int flags) {
  if (auto* next = nextOf<OdDbGripOverrule>(this))
    return next->gripData(entity, records, viewUnitSize, gripSize, viewDirection, flags);
  return entity->gripDataDefault(records, viewUnitSize, gripSize, viewDirection, flags);
}

OdResult OdDbGripOverrule::moveGripData(OdDbEntity* entity, const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                                        int flags) {
  if (auto* next = nextOf<OdDbGripOverrule>(this)) return next->moveGripData(entity, appData, offset, flags);
  return entity->moveGripDataDefault(appData, offset, flags);
}

OdResult OdDbOsnapOverrule::snapPointListWithMatrix(const OdDbEntity* entity, int snapMode, OdInt64 gsMarker,
                                                    const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                                    const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points,
                                                    const OdGeMatrix3d& insertion) {
  if (auto* next = nextOf<OdDbOsnapOverrule>(this))
    return next->snapPointListWithMatrix(entity, snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points,
                                         insertion);
  return entity->snapPointListWithMatrixDefault(snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points,
                                                insertion);
}

OdResult OdDbOsnapOverrule::snapPointList(const OdDbEntity* entity, int snapMode, OdInt64 gsMarker,
                                          const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                          const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points) {
  if (auto* next = nextOf<OdDbOsnapOverrule>(this))
    return next->snapPointList(entity, snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points);
  return entity->snapPointListDefault(snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points);
}

OdResult OdDbSubentityOverrule::appendSubentPaths(OdDbEntity* entity, const OdDbFullSubentPathArray& paths) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this)) return next->appendSubentPaths(entity, paths);
  return entity->appendSubentPathsDefault(paths);
}

OdResult OdDbSubentityOverrule::dropSubentPaths(OdDbEntity* entity, const OdDbFullSubentPathArray& paths) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this)) return next->dropSubentPaths(entity, paths);
  return entity->dropSubentPathsDefault(paths);
}

OdResult OdDbSubentityOverrule::transformSubentPathList(OdDbEntity* entity, const OdDbFullSubentPathArray& paths,
                                                        const OdGeMatrix3d& xform) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this)) return next->transformSubentPathList(entity, paths, xform);
  return entity->transformSubentPathListDefault(paths, xform);
}

OdResult OdDbSubentityOverrule::subentGripData(const OdDbEntity* entity, const OdDbFullSubentPath& path,
                                               OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                                               const OdGeVector3d& viewDirection, int flags) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this))
    return next->subentGripData(entity, path, records, viewUnitSize, gripSize, viewDirection, flags);
  return entity->subentGripDataDefault(path, records, viewUnitSize, gripSize, viewDirection, flags);
}

OdResult OdDbSubentityOverrule::moveSubentGripData(OdDbEntity* entity, const OdDbFullSubentPathArray& paths,
                                                   const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                                                   int flags) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this))
    return next->moveSubentGripData(entity, paths, appData, offset, flags);
  return entity->moveSubentGripDataDefault(paths, appData, offset, flags);
}

OdResult OdDbSubentityOverrule::subentPathsAtMarker(const OdDbEntity* entity, int subentType, OdInt64 gsMarker,
                                                    const OdGePoint3d& pickPoint, const OdGeMatrix3d& worldToEye,
                                                    OdDbFullSubentPathArray& paths,
                                                    const OdArray<OdDbObjectId>* insertStack) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this))
    return next->subentPathsAtMarker(entity, subentType, gsMarker, pickPoint, worldToEye, paths, insertStack);
  return entity->subentPathsAtMarkerDefault(subentType, gsMarker, pickPoint, worldToEye, paths, insertStack);
}

OdResult OdDbSubentityOverrule::markersAtSubentPath(const OdDbEntity* entity, const OdDbFullSubentPath& path,
                                                    OdArray<OdInt64>& markers) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this)) return next->markersAtSubentPath(entity, path, markers);
  return entity->markersAtSubentPathDefault(path, markers);
}

void OdDbSubentityOverrule::subentEntity(OdDbEntityPtr& result, const OdDbEntity* entity,
                                         const OdDbFullSubentPath& path) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this)) return next->subentEntity(result, entity, path);
  result = entity->subentEntityDefault(path);
}

OdResult OdDbSubentityOverrule::subentOverruleOpB(OdDbEntity* entity, void* first, void* second) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this)) return next->subentOverruleOpB(entity, first, second);
  return entity->subentOverruleOpBDefault(first, second);
}

void OdDbSubentityOverrule::subentOverruleOpC(OdDbEntity* entity, void* first, void* second) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this)) return next->subentOverruleOpC(entity, first, second);
  entity->subentOverruleOpCDefault(first, second);
}

OdResult OdDbSubentityOverrule::subentOverruleOpA(OdDbEntity* entity, void* first, void* second) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this)) return next->subentOverruleOpA(entity, first, second);
  return entity->subentOverruleOpADefault(first, second);
}

OdResult OdDbGeometryOverrule::intersectEntitiesOnPlane(const OdDbEntity* entity, const OdDbEntity* other, int kind,
                                                        const OdGePlane& plane, OdGePoint3dArray& points,
                                                        OdInt64 thisMarker, OdInt64 otherMarker) {
  if (auto* next = nextOf<OdDbGeometryOverrule>(this))
    return next->intersectEntitiesOnPlane(entity, other, kind, plane, points, thisMarker, otherMarker);
  return entity->intersectEntitiesOnPlaneDefault(other, kind, plane, points, thisMarker, otherMarker);
}

OdResult OdDbGeometryOverrule::intersectEntities(const OdDbEntity* entity, const OdDbEntity* other, int kind,
                                                 OdGePoint3dArray& points, OdInt64 thisMarker, OdInt64 otherMarker) {
  if (auto* next = nextOf<OdDbGeometryOverrule>(this))
    return next->intersectEntities(entity, other, kind, points, thisMarker, otherMarker);
  return entity->intersectEntitiesDefault(other, kind, points, thisMarker, otherMarker);
}

OdResult OdDbSubentityOverrule::compoundObjectTransform(const OdDbEntity* entity, OdGeMatrix3d& xform) {
  if (auto* next = nextOf<OdDbSubentityOverrule>(this)) return next->compoundObjectTransform(entity, xform);
  return entity->compoundObjectTransformDefault(xform);
}

OdInt32 OdDbVisibilityOverrule::effectiveVisibility(const OdDbEntity* entity) {
  if (auto* next = nextOf<OdDbVisibilityOverrule>(this)) return next->effectiveVisibility(entity);
  return entity->visibilityDefault();
}

OdResult OdDbVisibilityOverrule::setVisibilityState(OdDbEntity* entity, OdInt32 visibility, bool doSubents) {
  if (auto* next = nextOf<OdDbVisibilityOverrule>(this)) return next->setVisibilityState(entity, visibility, doSubents);
  return entity->setVisibilityDefault(visibility, doSubents);
}

OdResult OdDbGeometryOverrule::geometricExtents(const OdDbEntity* entity, OdGeExtents3d& extents) {
  if (auto* next = nextOf<OdDbGeometryOverrule>(this)) return next->geometricExtents(entity, extents);
  return entity->geometricExtents(extents);
}

void odDbRegisterEntityOverruleClasses() {
  OdDbGripOverrule::rxInit();
  OdDbOsnapOverrule::rxInit();
  OdDbTransformOverrule::rxInit();
  OdDbSubentityOverrule::rxInit();
  OdDbHighlightOverrule::rxInit();
  OdDbVisibilityOverrule::rxInit();
  OdDbGeometryOverrule::rxInit();
  OdDbGripPointsPE::rxInit();
  OdDbEntityIntersectionPE::rxInit();
}

void odDbUnregisterEntityOverruleClasses() {
  OdDbEntityIntersectionPE::rxUninit();
  OdDbGripPointsPE::rxUninit();
  OdDbGeometryOverrule::rxUninit();
  OdDbVisibilityOverrule::rxUninit();
  OdDbHighlightOverrule::rxUninit();
  OdDbSubentityOverrule::rxUninit();
  OdDbTransformOverrule::rxUninit();
  OdDbOsnapOverrule::rxUninit();
  OdDbGripOverrule::rxUninit();
}
