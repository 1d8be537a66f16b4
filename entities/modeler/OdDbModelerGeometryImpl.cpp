/*
 * Gives modeler entities their default behaviour: the model is made on demand, filing, drawing and
 * queries get neutral answers, and a save to R12 or older swaps the entity for a replacement. The
 * model sits in m_modeler, which fetchModelerGeometry fills and holdsModelerGeometry only tests.
 * Subclasses change the outcome by overriding makeModelerGeometry and the other virtual methods.
 */
#include "entities/modeler/OdDbModelerGeometryImpl.h"

#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "entities/library/OdDbEntitySaveReplacement.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdOutOfMemory.h"

OdModelerGeometryPtr OdDbModelerGeometryImpl::makeModelerGeometry() { return OdModelerGeometryPtr(); }

OdModelerGeometryPtr OdDbModelerGeometryImpl::fetchModelerGeometry() {
  // Held while the model is made, so two threads cannot make two. The mutex is not recursive: an
  // override of makeModelerGeometry must not call fetchModelerGeometry. A null result is not
  // remembered, and the next call tries again.
  std::lock_guard<std::mutex> hold(m_makeLock);
  if (m_modeler.isNull()) m_modeler = makeModelerGeometry();
  return m_modeler;
}

void OdDbModelerGeometryImpl::fillBrepQuietly(OdBrBrep& brep) {
  try {
    OdModelerGeometryPtr model = fetchModelerGeometry();
    if (model.isNull()) return;
    model->fillBrep(brep);
  } catch (const OdError& error) {
    // These two codes reach the caller; any other OdError ends here, including one thrown while
    // the model was being made.
    if (error.code() == eNotInitializedYet || error.code() == eOutOfMemory) throw;
  } catch (...) {
    odRethrowIfOutOfMemory();
  }
}

void OdDbModelerGeometryImpl::writeModelDxf(OdDbDxfFiler* filer) const {
  // Writes the marker alone; an override must write it too or call this one first.
  filer->writeString(100, OdString(OD_T("AcDbModelerGeometry")));
}

OdResult OdDbModelerGeometryImpl::readModelDxf(OdDbDxfFiler*) { return eOk; }

void OdDbModelerGeometryImpl::writeModelDwg(OdDbDwgFiler*) const {}

bool OdDbModelerGeometryImpl::drawWireframe(OdGiWorldDraw*) const { return true; }

bool OdDbModelerGeometryImpl::drawForRegenerationKind(OdGiWorldDraw*, OdInt32) const { return true; }

bool OdDbModelerGeometryImpl::drawModelForExplode(OdGiWorldDraw*, const OdDbEntity*, OdInt32) const { return true; }

OdResult OdDbModelerGeometryImpl::explodeModel(OdRxObjectPtrArray&) const {
  return holdsModelerGeometry() ? eNotImplementedYet : eNotApplicable;
}

OdResult OdDbModelerGeometryImpl::modelPlane(OdGePlane&) const {
  // The plane is left unchanged in both cases.
  return holdsModelerGeometry() ? eNotImplementedYet : eGeneralModelingFailure;
}

OdResult OdDbModelerGeometryImpl::intersectModelWith(const OdDbEntity*, OdInt32, const OdGePlane*,
                                                     OdGePoint3dArray&) const {
  return eNotImplementedYet;
}

void OdDbModelerGeometryImpl::resetCachedData() {}

OdDbObjectPtr OdDbModelerGeometryImpl::saveReplacement(OdDbEntity* entity, int version, OdDbObjectId& replacementId,
                                                       bool& exchangeXData) {
  // Both outputs are set before the early return, so they are defined even when the result is
  // null.
  exchangeXData = false;
  replacementId = OdDbObjectId();
  if (version > OdDb::kDwgVersionR12 || !entity) return OdDbObjectPtr();
  return buildSaveReplacement(entity, version, false);
}

void OdDbModelerGeometryImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::downgradeForSave(object, format, version);
  OdDbEntity* entity = dynamic_cast<OdDbEntity*>(object);
  if (!entity) return;
  OdDbObjectId replacementId;
  bool exchangeXData = true;
  // This call overwrites exchangeXData with false, so the initial true never reaches
  // transferIdentityTo. For versions above R12 it returns null and the entity stays itself.
  OdDbObjectPtr replacement = saveReplacement(entity, version, replacementId, exchangeXData);
  if (replacement.isNull()) return;
  entity->transferIdentityTo(replacement.get(), exchangeXData, true);
  // Runs after the transfer, so the replacement already has the identity when its own save step
  // starts.
  OdDbObjectImpl::getImpl(replacement.get())->downgradeForSave(replacement.get(), format, version);
}

namespace {

// The implementation is no run-time object; its kind is asked of C++.
OdDbModelerGeometryImpl* modelerImplOf(const OdDbEntity* entity) {
  return dynamic_cast<OdDbModelerGeometryImpl*>(OdDbObjectImpl::getImpl(entity));
}

}  // namespace

bool modelerEntityIsEmpty(const OdDbEntity* entity) {
  if (!entity) throw OdError(eNullObjectPointer);
  entity->requireReadable();
  const OdDbModelerGeometryImpl* impl = modelerImplOf(entity);
  // An entity of another implementation counts as empty here instead of raising an error.
  return !impl || !impl->holdsModelerGeometry();
}

void modelerEntityFillBrep(const OdDbEntity* entity, OdBrBrep& brep) {
  if (!entity) throw OdError(eNullObjectPointer);
  entity->requireReadable();
  // Needs only read access, yet may make and keep a model, after which modelerEntityIsEmpty
  // answers false.
  if (OdDbModelerGeometryImpl* impl = modelerImplOf(entity)) impl->fillBrepQuietly(brep);
}
