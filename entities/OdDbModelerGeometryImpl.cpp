/*
 * Makes the modeler geometry object on first demand and lets it fill a B-rep access object for an
 * entity. The two free functions check the entity, find its implementation by dynamic_cast and
 * then ask it. The emptiness test looks at the held pointer alone, while the fill goes through
 * fetchModelerGeometry and may create the object.
 */
#include "entities/OdDbModelerGeometryImpl.h"

#include "database/entity/OdDbEntity.h"
#include "runtime/OdError.h"

OdModelerGeometryPtr OdDbModelerGeometryImpl::makeModelerGeometry() { return OdModelerGeometryPtr(); }

OdModelerGeometryPtr OdDbModelerGeometryImpl::fetchModelerGeometry() {
  // The lock spans both test and creation, so concurrent calls share one object.
  // makeModelerGeometry runs under it and must not call back here, as the mutex is not recursive.
  std::lock_guard<std::mutex> hold(m_makeLock);
  // A null result is not remembered as a failure: the next call tries again.
  if (m_modeler.isNull()) m_modeler = makeModelerGeometry();
  return m_modeler;
}

void OdDbModelerGeometryImpl::fillBrepQuietly(OdBrBrep& brep) {
  try {
    OdModelerGeometryPtr model = fetchModelerGeometry();
    if (model.isNull()) return;
    model->fillBrep(brep);
  } catch (const OdError& error) {
    if (error.code() == eNotInitializedYet) throw;
  } catch (...) {
  }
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
  return !impl || !impl->holdsModelerGeometry();
}

void modelerEntityFillBrep(const OdDbEntity* entity, OdBrBrep& brep) {
  if (!entity) throw OdError(eNullObjectPointer);
  entity->requireReadable();
  if (OdDbModelerGeometryImpl* impl = modelerImplOf(entity)) impl->fillBrepQuietly(brep);
}
