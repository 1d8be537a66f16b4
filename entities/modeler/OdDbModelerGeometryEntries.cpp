/*
 * Routes operations on modeler entities to the virtual methods of their implementation. Each call
 * first resolves the implementation, then checks read or write access, and only then reaches the
 * model. Filing runs the entity part before the model part, and no state is kept here between
 * calls.
 */
#include "entities/modeler/OdDbModelerGeometryEntries.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "geometry/surfaces/OdGePlane.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/errors/OdError.h"

namespace {

OdDbModelerGeometryImpl* modelerImpl(const OdDbEntity* entity) {
  if (!entity) throw OdError(eNullObjectPointer);
  OdDbModelerGeometryImpl* impl = dynamic_cast<OdDbModelerGeometryImpl*>(OdDbObjectImpl::getImpl(entity));
  if (!impl) throw OdError(eInvalidInput);
  return impl;
}

// The cast runs before the access check, so an entity of another implementation gives
// eInvalidInput even when it is not readable.
const OdDbModelerGeometryImpl* readableImpl(const OdDbEntity* entity) {
  const OdDbModelerGeometryImpl* impl = modelerImpl(entity);
  entity->requireReadable();
  return impl;
}

}  // namespace

bool modelerRegionWorldDraw(const OdDbEntity* entity, OdGiWorldDraw* worldDraw) {
  const OdDbModelerGeometryImpl* impl = readableImpl(entity);
  if (!worldDraw) return true;
  const OdInt32 kind = worldDraw->regenerationKind();
  // The bool answers of both drawings are dropped.
  if (kind == kGiRegenStandardDisplay)
    impl->drawWireframe(worldDraw);
  else
    impl->drawForRegenerationKind(worldDraw, kind);
  return true;
}

bool modelerDrawForExplode(const OdDbEntity* entity, OdGiWorldDraw* worldDraw, OdInt32 versionCode) {
  return readableImpl(entity)->drawModelForExplode(worldDraw, entity, versionCode);
}

OdResult modelerExplode(const OdDbEntity* entity, OdRxObjectPtrArray& entities) {
  return readableImpl(entity)->explodeModel(entities);
}

void modelerRegionWriteDxf(const OdDbEntity* entity, OdDbDxfFiler* filer) {
  const OdDbModelerGeometryImpl* impl = readableImpl(entity);
  // The access check has already run, so an unreadable entity throws for R12 too, where nothing is
  // written.
  if (filer->fileVersion() <= OdDb::kDwgVersionR12) return;
  entity->OdDbEntity::writeDxfFields(filer);
  impl->writeModelDxf(filer);
}

OdResult modelerRegionReadDxf(OdDbEntity* entity, OdDbDxfFiler* filer) {
  OdDbModelerGeometryImpl* impl = modelerImpl(entity);
  entity->requireWritable();
  // The qualified call bypasses virtual dispatch, so an override that forwards here is not entered
  // again.
  const OdResult entityPart = entity->OdDbEntity::readDxfFields(filer);
  if (entityPart != eOk) return entityPart;
  return impl->readModelDxf(filer);
}

void modelerWriteDwg(const OdDbEntity* entity, OdDbDwgFiler* filer) {
  const OdDbModelerGeometryImpl* impl = readableImpl(entity);
  entity->OdDbEntity::writeDwgFields(filer);
  impl->writeModelDwg(filer);
}

OdResult modelerRegionPlane(const OdDbEntity* entity, OdGePlane& plane, OdInt32& planarity) {
  const OdDbModelerGeometryImpl* impl = readableImpl(entity);
  // Set before the model is asked, so it is 1 even when the result is a failure; callers must test
  // the result first.
  planarity = 1;
  return impl->modelPlane(plane);
}

OdResult modelerRegionNormal(const OdDbEntity* entity, OdGeVector3d& normal) {
  OdGePlane plane;
  OdInt32 planarity = 0;
  const OdResult result = modelerRegionPlane(entity, plane, planarity);
  normal = result == eOk ? plane.normal() : OdGeVector3d(0.0, 0.0, 1.0);
  return result;
}

OdResult modelerRegionIntersect(const OdDbEntity* entity, const OdDbEntity* other, OdInt32 intersectKind,
                                const OdGePlane* projection, OdGePoint3dArray& points) {
  const OdDbModelerGeometryImpl* impl = readableImpl(entity);
  // A null other entity gets the same answer as a non-planar one, and points stays untouched.
  if (!other || !other->liesInPlane()) return eNotImplementedYet;
  return impl->intersectModelWith(other, intersectKind, projection, points);
}

OdResult modelerLoadModelFromStream(OdDbEntity* entity, OdStreamBuf* stream, OdUInt32* typeAndVersion) {
  OdDbModelerGeometryImpl* impl = modelerImpl(entity);
  entity->requireWritable();
  OdModelerGeometryPtr model = impl->fetchModelerGeometry();
  // Success here does not prove a read: the stream is unread and typeAndVersion unchanged.
  if (model.isNull()) return eOk;
  // Dropped before the read, so caches of the old model are gone even if readModel fails.
  impl->resetCachedData();
  return model->readModel(stream, typeAndVersion, true);
}
