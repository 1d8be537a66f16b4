#pragma once
// The implementation behind the 3D solid, region, body and surface entities: the entity part and
// the modeler geometry object, or none.

#include <mutex>

#include "database/entity/OdDbEntityImpl.h"
#include "entities/OdDbModelerGeometryInterfaces.h"

class OdDbModelerGeometryImpl : public OdDbEntityImpl {
 public:
  // Whether a modeler geometry object is held; none is made.
  bool holdsModelerGeometry() const { return !m_modeler.isNull(); }
  // The held object, made first (through makeModelerGeometry) when none is held; null when none
  // can be had.
  OdModelerGeometryPtr fetchModelerGeometry();
  // The model fills the B-rep access object. OdError 254 is passed on; every other failure of the
  // fill is swallowed, the caller sees only the state of the object.
  void fillBrepQuietly(OdBrBrep& brep);

  OdModelerGeometryPtr m_modeler;

 protected:
  // A new empty model; none here, as no modeler is built.
  virtual OdModelerGeometryPtr makeModelerGeometry();

 private:
  std::mutex m_makeLock;
};

class OdDbEntity;

// Read check; true when the entity's implementation holds no modeler geometry (none is made).
// Entities of other implementations hold none.
bool modelerEntityIsEmpty(const OdDbEntity* entity);
// Read check; then the implementation fills the B-rep access object (fillBrepQuietly).
void modelerEntityFillBrep(const OdDbEntity* entity, OdBrBrep& brep);
