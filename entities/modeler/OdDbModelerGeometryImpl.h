#pragma once
// The implementation behind the 3D solid, region, body and surface entities: the entity part and
// the modeler geometry object, or none.

#include <mutex>

#include "database/entity/OdDbEntityImpl.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "geometry/math/OdGeArrays.h"
#include "database/entity/OdDbEntity.h"

class OdDbDwgFiler;
class OdDbDxfFiler;
class OdGePlane;
class OdGiWorldDraw;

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

  // The model operations the entities enter through (OdDbModelerGeometryEntries.h). The solid
  // library gives the filing and drawing of its models; without a model the answers here are
  // the ones the entities promise.
  // The subclass marker "AcDbModelerGeometry" and the model data.
  virtual void writeModelDxf(OdDbDxfFiler* filer) const;
  // Reads what writeModelDxf wrote; nothing is read here.
  virtual OdResult readModelDxf(OdDbDxfFiler* filer);
  // The model data of the DWG record; nothing is written here.
  virtual void writeModelDwg(OdDbDwgFiler* filer) const;
  // The wireframe of the standard display, and the drawing for the other regeneration kinds; both
  // draw nothing here and answer true.
  virtual bool drawWireframe(OdGiWorldDraw* worldDraw) const;
  virtual bool drawForRegenerationKind(OdGiWorldDraw* worldDraw, OdInt32 kind) const;
  // The entity's drawing into the form of a file of the version code (the explode collector's and
  // the proxy graphics'); nothing here, true.
  virtual bool drawModelForExplode(OdGiWorldDraw* worldDraw, const OdDbEntity* entity, OdInt32 versionCode) const;
  // Simpler entities made from the model: 4 "Not applicable" without a model, 3 "Not
  // implemented yet" for a model here.
  virtual OdResult explodeModel(OdRxObjectPtrArray& entities) const;
  // The plane of a planar model: 144 "General modeling failure" without a model, 3 for a model
  // here.
  virtual OdResult modelPlane(OdGePlane& plane) const;
  // The points where the model meets the planar entity; 3 here.
  virtual OdResult intersectModelWith(const OdDbEntity* other, OdInt32 intersectKind, const OdGePlane* projection,
                                      OdGePoint3dArray& points) const;
  // Drops what was derived from the model (drawing caches and the like); nothing is kept here.
  virtual void resetCachedData();

  // What the entity is saved as in a file of the target version: null for versions above 16,
  // where it is saved as itself; for R12 and older its explosion (null when it explodes into
  // nothing, and then it is erased, or into one piece already in the database, which then holds
  // its identity). The id is always null and the extended data stay with the entity.
  OdDbObjectPtr saveReplacement(OdDbEntity* entity, int version, OdDbObjectId& replacementId, bool& exchangeXData);
  // The entity step, then the entity hands its identity to its save replacement, which gets its
  // own save step.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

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
