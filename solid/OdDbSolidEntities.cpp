/*
 * Gives 3D solids, regions and bodies their behaviour on top of one shared model implementation. A
 * typical method checks that the entity is open for reading or writing, then forwards to the
 * implementation object behind it. Members that the three classes share come from one macro, and
 * helper overloads chosen by the static type of this supply the differences. Filing runs in a
 * fixed order: the entity's own fields, then the model, then, for a 3D solid, the reference to its
 * history object. At the end of the code that reference is put aside or parked in an xrecord on
 * saving to older versions, and restored afterwards.
 */
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "solid/OdDbSurface.h"
#include "gi/interfaces/OdGiMapper.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/object/OdDbObjectXData.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/xdata/OdResBuf.h"
#include "database/object/OdObjectWithImpl.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbBody.h"
#include "solid/OdDbRegion.h"
#include "solid/OdSubentityAttributes.h"
#include "solid/OdDbSolidEntitiesImpl.h"
#include "entities/modeler/OdDbModelerGeometryEntries.h"
#include "geometry/surfaces/OdGePlane.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDb3dSolid, OdDb3dSolidImpl, OdDbEntity, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbRegion, OdDbRegionImpl, OdDbEntity, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbBody, OdDbBodyImpl, OdDbEntity, OdDbEntity)

namespace {

// The cast is static, with no check at run time: the caller must name the implementation class
// that the object really has, or a base of it.
template <class Impl>
Impl* entityImplOf(const OdDbObject* object) {
  return static_cast<Impl*>(OdDbObjectImpl::getImpl(object));
}

// Takes a plain object pointer, so the compiler will not stop a call with an entity of another
// kind. It holds for the three classes here because their implementations share OdDbSolidModelImpl
// as a base.
OdDbSolidModelImpl* modelImpl(const OdDbObject* object) { return entityImplOf<OdDbSolidModelImpl>(object); }

// Null when the class makes nothing; OdError_NotThatKindOfClass for an object of another class.
template <class T>
OdSmartPtr<T> createSolidThrough() {
  // Has to come before the next line, which goes through the class descriptor; that is null until
  // the class is registered.
  if (!T::desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = T::desc()->createInstance();
  if (made.isNull()) return OdSmartPtr<T>();
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(made.get());
  if (typed.isNull()) throw OdError(eNotThatKindOfClass);
  return typed;
}

// The common part of every reader and writer of the three classes.
OdResult readModelDwg(OdDbEntity* entity, OdDbDwgFiler* filer) {
  // The qualified call runs the base class's reader directly. A plain virtual call would land in
  // the derived readDwgFields, which calls this function, and so recurse without end.
  entity->OdDbEntity::readDwgFields(filer);
  return modelImpl(entity)->readDwgModelerFields(filer, entity);
}

// Keeps the order of readModelDwg, entity fields before model. DWG fields carry no tags to find
// them by, so a change of order in one of the two needs the same change in the other.
void writeModelDwg(const OdDbEntity* entity, OdDbDwgFiler* filer) {
  entity->OdDbEntity::writeDwgFields(filer);
  modelImpl(entity)->writeDwgModelerFields(filer, entity);
}

// A failure in the entity's own fields ends the read here, so the model reader starts just from a
// filer that stands where it expects.
OdResult readModelDxf(OdDbEntity* entity, OdDbDxfFiler* filer) {
  const OdResult result = entity->OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  return modelImpl(entity)->readDxfModelerFields(filer, entity);
}

void writeModelDxf(const OdDbEntity* entity, OdDbDxfFiler* filer) {
  // R12 has no such records; the entity is saved in its exploded form there.
  if (filer->fileVersion() <= OdDb::kDwgVersionR12) return;
  entity->OdDbEntity::writeDxfFields(filer);
  modelImpl(entity)->writeDxfModelerFields(filer);
}

// Solids and bodies: the modeler's drawing, then the viewport's silhouette.
bool drawModel(const OdDbEntity* entity, OdGiWorldDraw* worldDraw) {
  // Reached by solids and bodies through conversion to the base pointer; a region pointer matches
  // the overload below exactly and goes there. The returned value is the modeler's own answer.
  entity->requireReadable();
  return modelImpl(entity)->worldDrawModeler(worldDraw, entity);
}

// Regions: the edges of their loops in the standard display; always done in the world drawing.
bool drawModel(const OdDbRegion* region, OdGiWorldDraw* worldDraw) {
  region->requireReadable();
  if (!worldDraw) return true;
  const OdDbSolidModelImpl* impl = modelImpl(region);
  // Other kinds of regeneration, such as shaded ones, go through the modeler's general drawing.
  // Its answer is dropped, since a region reports its drawing as done either way.
  if (worldDraw->regenerationKind() == kGiRegenStandardDisplay)
    impl->drawFacesAndEdges(worldDraw);
  else
    impl->worldDrawModeler(worldDraw, region);
  return true;
}

void drawViewport(const OdDbEntity* entity, OdGiViewportDraw* viewportDraw) {
  entity->requireReadable();
  modelImpl(entity)->viewportDrawModeler(viewportDraw, entity);
}

// The extended data's points follow a transformation that took.
OdResult transformModel(OdDbEntity* entity, const OdGeMatrix3d& xform) {
  // The write check comes before the model is touched. When the model refuses the matrix, its
  // error goes back to the caller and the extended data keeps its old points, so the two stay in
  // step.
  entity->requireWritable();
  const OdResult result = modelImpl(entity)->transformBy(xform);
  if (result == eOk) transformXDataPoints(entity, xform);
  return result;
}

}  // namespace

// clang-format off
#define ODDB_SOLID_COMMON(CLASS)                                                                       \
  OdDb##CLASS##Ptr OdDb##CLASS::createObject() { return createSolidThrough<OdDb##CLASS>(); }                \
  void OdDb##CLASS::writeDwgFields(OdDbDwgFiler* filer) const { writeModelDwgFields(this, filer); }    \
  OdResult OdDb##CLASS::readDxfFields(OdDbDxfFiler* filer) { return readModelDxfFields(this, filer); } \
  bool OdDb##CLASS::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {                         \
    return drawModel(this, worldDraw);                                                                 \
  }                                                                                                    \
  bool OdDb##CLASS::drawForExplode(OdGiWorldDraw* worldDraw, OdInt32 versionCode) const {              \
    return modelerDrawForExplode(this, worldDraw, versionCode);                                        \
  }                                                                                                    \
  OdModelerGeometry* OdDb##CLASS::modelerGeometry() const {                                            \
    requireReadable();                                                                                 \
    return modelImpl(this)->modelerGeometryObject();                                                   \
  }                                                                                                    \
  OdResult OdDb##CLASS::assignModelerGeometry(OdModelerGeometry* model) {                              \
    requireWritable();                                                                                 \
    return modelImpl(this)->setModelerGeometry(model);                                                 \
  }                                                                                                    \
  OdModelerGeometry* OdDb##CLASS::loadModelFromStream(OdStreamBuf* stream, OdUInt32* typeAndVersion) { \
    requireWritable();                                                                                 \
    return modelImpl(this)->loadModel(stream, typeAndVersion);                                     \
  }                                                                                                    \
  OdInt32 OdDb##CLASS::currentModificationCount() const { return modelImpl(this)->currentModificationCount(); } \
  OdResult OdDb##CLASS::subentPathsAtMarkerDefault(int subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint, \
                                                   const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,  \
                                                   const OdArray<OdDbObjectId>*) const {                            \
    return modelSubentPathsAtMarker(this, subentType, gsMarker, pickPoint, worldToEye, paths);       \
  }                                                                                                    \
  OdResult OdDb##CLASS::markersAtSubentPathDefault(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const { \
    requireReadable();                                                                                 \
    return modelImpl(this)->markersAtSubentPath(path, markers);                                        \
  }                                                                                                    \
  OdDbEntityPtr OdDb##CLASS::subentEntityDefault(const OdDbFullSubentPath& path) const {             \
    requireReadable();                                                                                 \
    return modelImpl(this)->subentEntity(path);                                                        \
  }                                                                                                    \
  OdResult OdDb##CLASS::intersectEntitiesOnPlaneDefault(const OdDbEntity* other, int kind, const OdGePlane& plane, \
                                                        OdGePoint3dArray& points, OdInt64, OdInt64) const {     \
    return intersectModel(this, other, kind, &plane, points);                                          \
  }                                                                                                    \
  OdResult OdDb##CLASS::intersectEntitiesDefault(const OdDbEntity* other, int kind, OdGePoint3dArray& points, \
                                                 OdInt64, OdInt64) const {                             \
    return intersectModel(this, other, kind, nullptr, points);                                         \
  }                                                                                                    \
  OdUInt32 OdDb##CLASS::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {                         \
    const OdUInt32 flags = OdDbEntity::setDrawTraitsImpl(traits);                                      \
    markSectionable(traits);                                                                           \
    return flags;                                                                                      \
  }
// clang-format on

namespace {

// The macro calls readModelDxfFields with this, and the static type picks the overload. Regions
// and bodies have nothing after the model, while the solid's overload goes on to read its history
// reference.
OdResult readModelDxfFields(OdDbRegion* entity, OdDbDxfFiler* filer) { return readModelDxf(entity, filer); }
OdResult readModelDxfFields(OdDbBody* entity, OdDbDxfFiler* filer) { return readModelDxf(entity, filer); }

OdResult readModelDxfFields(OdDb3dSolid* solid, OdDbDxfFiler* filer) {
  const OdResult result = readModelDxf(solid, filer);
  if (result != eOk) return result;
  // The solid's own section follows the model's data. When the marker is absent, as in files of
  // versions that do not write it, the history reference keeps the value it had.
  if (filer->isAtSubclassMarker(OdString(OD_T("AcDb3dSolid")))) {
    while (!filer->atDataSectionEnd()) {
      // Groups with other codes are passed over up to the end of the section. If 350 came twice,
      // the later one would stand.
      if (filer->nextGroupCode() == 350) entityImplOf<OdDb3dSolidImpl>(solid)->m_historyId = filer->readObjectId();
    }
  }
  return eOk;
}

// Serves regions and bodies by conversion to the base pointer. A solid matches the OdDb3dSolid
// overload exactly, so it gets the one that adds the history reference.
void writeModelDwgFields(const OdDbEntity* entity, OdDbDwgFiler* filer) { writeModelDwg(entity, filer); }

// A region meets only entities that lie in a plane, as its own plane does.
bool meetsOnlyPlanar(const OdDbRegion*) { return true; }
// Picked for solids and bodies, which may meet entities that do not lie in a plane.
bool meetsOnlyPlanar(const OdDbEntity*) { return false; }

// A template so that the entity keeps its static type: with a plain OdDbEntity pointer here,
// meetsOnlyPlanar would resolve to the false overload for regions as well. The plane is null when
// the caller asks for intersections without one. The callers drop the two graphics markers, so the
// whole model takes part whatever was picked.
template <class Entity>
OdResult intersectModel(const Entity* entity, const OdDbEntity* other, int kind, const OdGePlane* plane,
                        OdGePoint3dArray& points) {
  entity->requireReadable();
  // Has to precede the planarity test, which calls a method of the other entity.
  if (!other) return eNullObjectPointer;
  if (meetsOnlyPlanar(entity) && !other->liesInPlane()) return eNotImplementedYet;
  return modelImpl(entity)->intersectModelWith(other, kind, plane, points);
}

// A solid of R2007 and later files names its history object after the model, as its reader takes it.
void writeModelDwgFields(const OdDb3dSolid* solid, OdDbDwgFiler* filer) {
  // The base part and the model go first, in the order in which OdDb3dSolid::readDwgFields takes
  // them back.
  writeModelDwg(solid, filer);
  if (filer->fileVersion() > OdDb::kDwgVersionR2004)
    filer->writeHardOwnerRef(entityImplOf<OdDb3dSolidImpl>(solid)->m_historyId);
}

}  // namespace

// The expansions stand below the helpers because the macro's bodies call them by name, and
// non-template code needs them declared first. Within an expansion this has the class's own type,
// which selects the overloads: OdDb3dSolid::writeDwgFields reaches the writer with the history
// reference, OdDbRegion::writeDwgFields the plain one. A new overload for one class therefore
// changes that class without a change to the macro.
ODDB_SOLID_COMMON(3dSolid)
ODDB_SOLID_COMMON(Region)
ODDB_SOLID_COMMON(Body)

OdResult OdDb3dSolid::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  return modelImpl(this)->explodeModel(entities);
}

OdResult OdDbRegion::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  return modelImpl(this)->explodeModel(entities);
}

// A body that breaks into one body cannot be exploded.
OdResult OdDbBody::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  // The caller's array may already hold entities, so the test below looks at what this call added
  // and not at the total.
  const unsigned before = entities.size();
  const OdResult result = modelImpl(this)->explodeModel(entities);
  if (result != eOk) return result;
  // With 2 entities on entry and one body added, the size is 3 = 2 + 1 and entities[2] casts to a
  // body: it is removed, the array is back at 2 and the caller gets eNotApplicable. Two new
  // bodies, or a single new entity of another class, stay in the array.
  if (entities.size() == before + 1 && !OdDbBodyPtr::cast(entities[before].get()).isNull()) {
    entities.removeAt(before);
    return eNotApplicable;
  }
  return eOk;
}

void OdDb3dSolid::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  drawViewport(this, viewportDraw);
}
void OdDbBody::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const { drawViewport(this, viewportDraw); }

// ---- 3D solid

OdResult OdDb3dSolid::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = readModelDwg(this, filer);
  if (result != eOk) return result;
  // The same version test as in the DWG writer. The two must stay alike, since the reference has
  // no tag: reading it where none was written would take the next data for it.
  if (filer->fileVersion() > OdDb::kDwgVersionR2004)
    entityImplOf<OdDb3dSolidImpl>(this)->m_historyId = filer->readHardOwnerRef();
  return eOk;
}

// The version test below stands apart from the one in writeModelDxf, which returns early for R12
// without telling. Both agree, as a version above R2004 is also above R12. The marker goes out
// before group 350 because the reader looks for the marker first.
void OdDb3dSolid::writeDxfFields(OdDbDxfFiler* filer) const {
  writeModelDxf(this, filer);
  if (filer->fileVersion() > OdDb::kDwgVersionR2004) {
    filer->writeString(100, OdString(OD_T("AcDb3dSolid")));
    filer->writeObjectId(350, entityImplOf<OdDb3dSolidImpl>(this)->m_historyId);
  }
}

OdResult OdDb3dSolid::applyTransformDefault(const OdGeMatrix3d& xform) {
  const OdResult result = transformModel(this, xform);
  // Cleared whatever the transformation returned. Code that still needs the history object must
  // fetch historyId() before it transforms the solid.
  entityImplOf<OdDb3dSolidImpl>(this)->m_historyId = OdDbObjectId();
  return result;
}

OdDbObjectId OdDb3dSolid::historyId() const {
  requireReadable();
  return entityImplOf<OdDb3dSolidImpl>(this)->m_historyId;
}

void OdDb3dSolid::makeBox(double x, double y, double z) {
  requireWritable();
  const double v[3] = {x, y, z};
  // The lambda captures nothing and gets its numbers through the array, so the order in v must
  // match the indices it uses: a[0] is x, a[1] is y and a[2] is z. The other primitives work in
  // the same way.
  modelImpl(this)->makePrimitive([](OdModelerGeometry* m, const double* a) { m->makeBox(a[0], a[1], a[2]); }, v);
}

void OdDb3dSolid::makeFrustum(double height, double xRadius, double yRadius, double topXRadius) {
  requireWritable();
  const double v[4] = {height, xRadius, yRadius, topXRadius};
  // Reads four values, so the array above must hold four; its order is height, x radius, y radius,
  // top x radius.
  modelImpl(this)->makePrimitive([](OdModelerGeometry* m, const double* a) { m->makeFrustum(a[0], a[1], a[2], a[3]); },
                                 v);
}

void OdDb3dSolid::makeSphere(double radius) {
  requireWritable();
  // The address of the single radius serves as an array of one value.
  modelImpl(this)->makePrimitive([](OdModelerGeometry* m, const double* a) { m->makeSphere(a[0]); }, &radius);
}

void OdDb3dSolid::makeTorus(double majorRadius, double minorRadius) {
  requireWritable();
  const double v[2] = {majorRadius, minorRadius};
  modelImpl(this)->makePrimitive([](OdModelerGeometry* m, const double* a) { m->makeTorus(a[0], a[1]); }, v);
}

void OdDb3dSolid::makeWedge(double x, double y, double z) {
  requireWritable();
  const double v[3] = {x, y, z};
  modelImpl(this)->makePrimitive([](OdModelerGeometry* m, const double* a) { m->makeWedge(a[0], a[1], a[2]); }, v);
}

// A null other is refused before either write check. Both solids must be open for write, and the
// other one goes down twice, as implementation and as entity.
OdResult OdDb3dSolid::booleanOperation(int operation, OdDb3dSolid* other) {
  if (!other) return eInvalidInput;
  requireWritable();
  other->requireWritable();
  return modelImpl(this)->booleanWith(operation, modelImpl(other), this, other);
}

OdResult OdDb3dSolid::setSubentityColor(OdInt32 kind, OdInt32 index, const OdCmColor& color) {
  // Kind 1 stands for a face and 2 for an edge, as faceToEntity and edgeToEntity take them.
  // Colours exist for both, while the setters for material and mapper accept faces alone.
  if (kind != 1 && kind != 2) return eInvalidInput;
  requireWritable();
  return modelImpl(this)->setSubentityColor(kind, index, color);
}

OdResult OdDb3dSolid::subentityColor(OdInt32 kind, OdInt32 index, OdCmColor& color) const {
  if (kind != 1 && kind != 2) return eInvalidInput;
  requireReadable();
  return modelImpl(this)->subentityColor(kind, index, color);
}

OdResult OdDb3dSolid::setSubentityMaterial(OdInt32 kind, OdInt32 index, const OdDbObjectId& materialId) {
  if (kind != 1) return eInvalidInput;
  requireWritable();
  // The face keeps the material's handle value and not its object id, so reading it back needs a
  // database in which to look the handle up.
  return modelImpl(this)->setSubentityMaterial(kind, index, static_cast<OdUInt64>(materialId.handleValue()));
}

OdResult OdDb3dSolid::subentityMaterial(OdInt32 kind, OdInt32 index, OdDbObjectId& materialId) const {
  requireReadable();
  // The solid's own database goes along because a handle has a meaning just within one database.
  return subentityMaterialOf(modelImpl(this), residentDatabase(), kind, index, materialId);
}

OdResult OdDb3dSolid::setSubentityMapper(OdInt32 kind, OdInt32 index, const OdGiMapper& mapper) {
  if (kind != 1) return eInvalidInput;
  requireWritable();
  return setSubentityMapperOf(modelImpl(this), kind, index, mapper);
}

OdResult OdDb3dSolid::subentityMapper(OdInt32 kind, OdInt32 index, OdGiMapper& mapper) const {
  if (kind != 1) return eInvalidInput;
  requireReadable();
  return subentityMapperOf(modelImpl(this), kind, index, mapper);
}

OdResult OdDb3dSolid::extrudeRegion(const OdDbRegion* region, double height, double taperAngle) {
  requireWritable();
  return modelImpl(this)->extrudeRegion(region, height, taperAngle, true);
}

OdResult OdDb3dSolid::extrudeProfile(OdDbEntity* profile, const OdGeVector3d& direction, OdDbSweepParams& options) {
  requireWritable();
  // The shared implementation takes the options by pointer; the reference in this signature means
  // the pointer is not null. Extrusions of a face arrive here too, with the face as a temporary
  // profile.
  return modelImpl(this)->extrudeProfile(profile, direction, &options, true);
}

OdResult OdDb3dSolid::loftProfiles(const OdRxObjectPtrArray& crossSections, const OdRxObjectPtrArray& guides,
                                   OdDbEntity* path, OdDbLoftParams& options) {
  requireWritable();
  return modelImpl(this)->loftProfiles(crossSections, guides, path, &options, true);
}

OdResult OdDb3dSolid::revolveProfile(OdDbEntity* profile, const OdGePoint3d& axisPoint,
                                     const OdGeVector3d& axisDirection, double angle, double startAngle,
                                     OdDbRevolveParams& options) {
  requireWritable();
  return modelImpl(this)->revolveProfile(profile, axisPoint, axisDirection, angle, startAngle, &options, true);
}

// Writes into the caller's options: sweepFlag290 remains true there after the call. Use a separate
// options object if the old value still matters.
OdResult OdDb3dSolid::sweepProfile(OdDbEntity* profile, OdDbEntity* path, OdDbSweepParams& options) {
  requireWritable();
  // Solid sweeps always set the options' last flag.
  options.sweepFlag290 = true;
  return modelImpl(this)->sweepProfile(profile, path, &options, true);
}

OdResult OdDb3dSolid::edgeLengthSum(double& length) const {
  requireReadable();
  return modelImpl(this)->edgeLengthSum(length);
}

// Takes faces and edges alike and leaves the kind to the implementation. faceToEntity and
// edgeToEntity make the same call after narrowing the kind to 1 or 2.
OdResult OdDb3dSolid::subentityToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const {
  requireReadable();
  return modelImpl(this)->subentityToEntity(kind, index, entity);
}

// ---- region

OdResult OdDbRegion::readDwgFields(OdDbDwgFiler* filer) { return readModelDwg(this, filer); }

void OdDbRegion::writeDxfFields(OdDbDxfFiler* filer) const { writeModelDxf(this, filer); }

OdResult OdDbRegion::applyTransformDefault(const OdGeMatrix3d& xform) { return transformModel(this, xform); }

OdResult OdDbRegion::booleanOperation(int operation, OdDbRegion* other) {
  if (!other) return eInvalidInput;
  requireWritable();
  other->requireWritable();
  return modelImpl(this)->booleanWith(operation, modelImpl(other), this, other);
}

OdResult OdDbRegion::perimeter(double& length) const {
  requireReadable();
  return modelImpl(this)->edgeLengthSum(length);
}

OdResult OdDbRegion::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  // Set before the plane is looked up, so it reads 1 even when the call fails. The result, not
  // planarity, tells whether plane was filled.
  planarity = 1;
  return modelImpl(this)->modelPlane(plane);
}

OdResult OdDbRegion::fetchNormal(OdGeVector3d& normal) const {
  OdGePlane plane;
  OdInt32 planarity = 0;
  // planeOf does the read check, so none is needed here. Its planarity goes into a local and is
  // not passed on.
  const OdResult result = planeOf(plane, planarity);
  normal = result == eOk ? plane.normal() : OdGeVector3d(0.0, 0.0, 1.0);
  return result;
}

// ---- body

OdResult OdDbBody::readDwgFields(OdDbDwgFiler* filer) { return readModelDwg(this, filer); }

void OdDbBody::writeDxfFields(OdDbDxfFiler* filer) const { writeModelDxf(this, filer); }

OdResult OdDbBody::applyTransformDefault(const OdGeMatrix3d& xform) { return transformModel(this, xform); }

// ---- the modeler's own operations

namespace {

// For the queries and operations that the solid's own implementation class declares; those shared
// with regions and bodies go through modelImpl.
OdDb3dSolidImpl* solidImpl(const OdDbObject* object) { return entityImplOf<OdDb3dSolidImpl>(object); }

// A face of a 3D solid as a new entity, or null.
OdDbEntityPtr faceEntityOf(OdDbEntity* entity, OdInt32 kind, OdInt32 index) {
  // Several different failures give the same null: no entity, a kind other than a face, an entity
  // that is not a 3D solid, or a face that could not be made. The callers turn it into
  // eInvalidInput, so the modeler's own error code does not reach them.
  if (!entity || kind != 1) return OdDbEntityPtr();
  OdDb3dSolidPtr solid = OdDb3dSolidPtr::cast(entity);
  if (solid.isNull()) return OdDbEntityPtr();
  OdRxObjectPtr face;
  // Also does the read check on the source solid, which may be a different entity from the one
  // being built.
  if (solid->faceToEntity(kind, index, face) != eOk) return OdDbEntityPtr();
  return OdDbEntityPtr::cast(face.get());
}

}  // namespace

OdResult OdDb3dSolid::faceToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const {
  if (kind != 1) return eInvalidInput;
  requireReadable();
  return modelImpl(this)->subentityToEntity(kind, index, entity);
}

OdResult OdDb3dSolid::edgeToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const {
  if (kind != 2) return eInvalidInput;
  requireReadable();
  return modelImpl(this)->subentityToEntity(kind, index, entity);
}

OdResult OdDb3dSolid::extrudeSolidFace(OdDbEntity* solid, OdInt32 kind, OdInt32 index, double distance,
                                       OdDbSweepParams& options) {
  // Checked before the temporary face is made, so a solid that is not writable costs no modeler
  // work. extrudeProfile checks once more.
  requireWritable();
  OdDbEntityPtr face = faceEntityOf(solid, kind, index);
  if (face.isNull()) return eInvalidInput;
  OdGePlane plane;
  OdInt32 planarity = 0;
  // Without its plane the face has no normal to go along.
  const OdResult planeResult = face->planeOf(plane, planarity);
  if (planeResult != eOk) return planeResult;
  // The distance becomes the length of the direction: a normal of (0, 0, 1) and a distance of 5
  // give (0, 0, 5), and -5 gives (0, 0, -5), to the other side of the face. The smart pointer
  // keeps the face alive until the extrusion returns.
  return extrudeProfile(face.get(), plane.normal() * distance, options);
}

// The direction comes from the caller, so the face's plane is not asked for and a face without one
// is not turned down here, unlike in extrudeSolidFace.
OdResult OdDb3dSolid::extrudeFaceProfile(OdDbEntity* solid, OdInt32 kind, OdInt32 index, const OdGeVector3d& direction,
                                         OdDbSweepParams& options) {
  requireWritable();
  OdDbEntityPtr face = faceEntityOf(solid, kind, index);
  if (face.isNull()) return eInvalidInput;
  return extrudeProfile(face.get(), direction, options);
}

OdResult OdDb3dSolid::revolveFaceProfile(OdDbEntity* solid, OdInt32 kind, OdInt32 index, const OdGePoint3d& axisPoint,
                                         const OdGeVector3d& axisDirection, double angle, double startAngle,
                                         OdDbRevolveParams& options) {
  requireWritable();
  OdDbEntityPtr face = faceEntityOf(solid, kind, index);
  if (face.isNull()) return eInvalidInput;
  return revolveProfile(face.get(), axisPoint, axisDirection, angle, startAngle, options);
}

OdResult OdDb3dSolid::sweepFaceProfile(OdDbEntity* solid, OdInt32 kind, OdInt32 index, OdDbEntity* path,
                                       OdDbSweepParams& options) {
  requireWritable();
  OdDbEntityPtr face = faceEntityOf(solid, kind, index);
  if (face.isNull()) return eInvalidInput;
  // Goes through sweepProfile, so the caller's options come back with sweepFlag290 set here as
  // well.
  return sweepProfile(face.get(), path, options);
}

// The modeler arguments go down as they are, here and in the operations that follow; this layer
// adds the check of the open state. An operation that changes the model must ask for write and a
// query for read, so a new forward has to pick the right one.
OdResult OdDb3dSolid::regionOperationA(const OdDbRegion* region, OdModelerArg a, OdModelerArg b, double real) {
  requireWritable();
  return modelImpl(this)->regionOperationA(region, a, b, real, true);
}

OdResult OdDb3dSolid::regionOperationB(const OdDbRegion* region, OdRxObject* object, double real) {
  requireWritable();
  return modelImpl(this)->regionOperationB(region, object, real, true);
}

OdResult OdDb3dSolid::modifyWithObject(OdRxObject* object) {
  requireWritable();
  return modelImpl(this)->modifyWithObject(object);
}

OdResult OdDb3dSolid::readOnlyModelerQuery(OdModelerArg a) const {
  requireReadable();
  return modelImpl(this)->readOnlyModelerQuery(a);
}

OdResult OdDb3dSolid::solidQueryA(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) const {
  requireReadable();
  return solidImpl(this)->solidQueryA(a, b, c, d);
}

OdResult OdDb3dSolid::solidQueryB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d, OdModelerArg e,
                                  OdModelerArg f, OdModelerArg g, OdModelerArg h) const {
  requireReadable();
  return solidImpl(this)->solidQueryB(a, b, c, d, e, f, g, h);
}

OdResult OdDb3dSolid::solidQueryC(OdModelerArg a, OdModelerArg b) const {
  requireReadable();
  return solidImpl(this)->solidQueryC(a, b);
}

OdResult OdDb3dSolid::solidOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c) {
  requireWritable();
  return solidImpl(this)->solidOperationA(a, b, c);
}

OdResult OdDb3dSolid::solidOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c) {
  requireWritable();
  return solidImpl(this)->solidOperationB(a, b, c);
}

OdResult OdDb3dSolid::solidOperationC() {
  requireWritable();
  return solidImpl(this)->solidOperationC();
}

OdResult OdDb3dSolid::solidOperationD(double real) {
  requireWritable();
  return solidImpl(this)->solidOperationD(real);
}

OdResult OdDb3dSolid::solidOperationE(OdModelerArg a) {
  requireWritable();
  return solidImpl(this)->solidOperationE(a);
}

OdResult OdDb3dSolid::solidOperationF(double first, OdModelerArg a, double second, double third) {
  requireWritable();
  return solidImpl(this)->solidOperationF(first, a, second, third);
}

// Does the read check and nothing more; the two arguments have no effect.
void OdDb3dSolid::readOnlyCheck(OdModelerArg, OdModelerArg) const { requireReadable(); }

OdModelerResultRecord OdDb3dSolid::resultRecordQuery(OdModelerArg a) const {
  requireReadable();
  return modelImpl(this)->resultRecordQuery(a);
}

OdResult OdDb3dSolid::modelerQueryF(OdModelerArg a) const {
  requireReadable();
  return modelImpl(this)->modelerQueryF(a);
}

OdResult OdDb3dSolid::modelOperationG(OdModelerArg a, double first, double second) {
  // Refuses a first value that is zero within 1e-10, bounds included: 0.0 and 1e-10 are turned
  // down, 1e-9 and -1e-9 pass. The test runs before the write check, and second is not tested.
  if (first <= 1e-10 && first >= -1e-10) return eInvalidInput;
  requireWritable();
  return modelImpl(this)->modelOperationG(a, first, second);
}

OdResult OdDb3dSolid::modelOperationH(OdModelerArg a, OdModelerArg b) {
  requireWritable();
  return modelImpl(this)->modelOperationH(a, b);
}

OdResult OdDb3dSolid::modelOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c, double real) {
  requireWritable();
  return modelImpl(this)->modelOperationA(a, b, c, real);
}

OdResult OdDb3dSolid::modelOperationE(OdModelerArg a, OdModelerArg b) {
  requireWritable();
  return modelImpl(this)->modelOperationE(a, b);
}

OdResult OdDb3dSolid::modelOperationB(OdModelerArg a) {
  requireWritable();
  return modelImpl(this)->modelOperationB(a);
}

OdResult OdDb3dSolid::modelOperationC(OdModelerArg a, double real) {
  requireWritable();
  return modelImpl(this)->modelOperationC(a, real);
}

OdResult OdDb3dSolid::modelOperationD(OdModelerArg a, double real) {
  requireWritable();
  return modelImpl(this)->modelOperationD(a, real);
}

OdResult OdDb3dSolid::twoRealOperationA(OdModelerArg a, OdModelerArg b, double first, double second) {
  requireWritable();
  return modelImpl(this)->twoRealOperationA(a, b, first, second);
}

// Takes four modeler arguments and no doubles, unlike twoRealOperationA.
OdResult OdDb3dSolid::twoRealOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) {
  requireWritable();
  return modelImpl(this)->twoRealOperationB(a, b, c, d);
}

OdResult OdDb3dSolid::modelOperationF(OdModelerArg a) {
  requireWritable();
  return modelImpl(this)->modelOperationF(a);
}

OdResult OdDbRegion::readOnlyModelerQuery(OdModelerArg a) const {
  requireReadable();
  return modelImpl(this)->readOnlyModelerQuery(a);
}

// Goes to the region's own implementation class, while the other three queries of the region use
// the shared one.
OdResult OdDbRegion::regionQueryA(OdModelerArg a) const {
  requireReadable();
  return entityImplOf<OdDbRegionImpl>(this)->regionQueryA(a);
}

OdModelerResultRecord OdDbRegion::resultRecordQuery(OdModelerArg a) const {
  requireReadable();
  return modelImpl(this)->resultRecordQuery(a);
}

OdResult OdDbRegion::modelerQueryF(OdModelerArg a) const {
  requireReadable();
  return modelImpl(this)->modelerQueryF(a);
}

OdModelerResultRecord OdDbBody::resultRecordQuery(OdModelerArg a) const {
  requireReadable();
  return modelImpl(this)->resultRecordQuery(a);
}

OdResult OdDbBody::modelerQueryF(OdModelerArg a) const {
  requireReadable();
  return modelImpl(this)->modelerQueryF(a);
}

// ---- the history reference around older versions

namespace {

// These strings mark the three parts of the parked history record. downgradeForSave writes them
// and upgradeAfterLoad compares them in full, so a changed string would leave the records in files
// already saved unrecognised.
const OdChar* const kHistory = OD_T("ACAD_SOLID_HIST");
const OdChar* const kHistory1 = OD_T("ACAD_SOLID_HIST1");
const OdChar* const kHistory2 = OD_T("ACAD_SOLID_HIST2");

// A proxy of a history object read from a file newer than R2007 has no form in older files.
bool isNewerProxy(const OdDbObject* history) {
  OdSmartPtr<OdDbProxyObject> proxy = OdSmartPtr<OdDbProxyObject>::cast(history);
  // A real history object is not a proxy and gives false, and so does a proxy without stored data.
  if (proxy.isNull() || !proxy->proxyStuff()) return false;
  // The low 16 bits hold the number to compare. For a stored 0x0003001D they are 0x1D = 29, which
  // is above 27 and gives true; 0x1B = 27 gives false.
  return (proxy->proxyStuff()->m_storedVersion & 0xFFFF) > 27;
}

}  // namespace

// After the base class's work the history reference takes one of two ways. A newer proxy is left
// out of the save and its id kept aside; otherwise the reference stays, is also parked in an
// xrecord for the older versions, and the history object is prepared for the target version in its
// turn.
void OdDb3dSolidImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbSolidModelImpl::downgradeForSave(object, format, version);
  if (!object || !object->residentDatabase() || version <= 16 || m_historyId.isNull()) return;
  // Opened for write because the last step below may change the history object itself.
  OdDbObjectPtr history = m_historyId.fetchObject(OdDb::kForWrite);
  if (history.isNull()) return;
  if (version < 29 && isNewerProxy(history.get())) {
    // Lets go of the history object before the solid gives up its reference to it.
    history = nullptr;
    object->upgradeToWrite();
    // The id is put aside before it is cleared, and upgradeAfterLoad takes it back from there.
    // Without this copy, saving to an older version would cost the solid in memory its history.
    m_historyLeftOut = m_historyId;
    m_historyId = OdDbObjectId();
    odDbPutBackAfterSave(object);
    return;
  }
  // With the return above, this covers versions 17 to 25. The chain has six items in the order
  // that upgradeAfterLoad expects: marker, history id, marker, zero, marker, handle. head stays on
  // the first item while last moves along.
  if (version <= 25 && odDbSaveRoundTripOn(object)) {
    OdUInt64 handle = 0;
    object->handleRef(handle);
    OdResBufPtr head = OdResBuf::newWithString(102, OdString(kHistory));
    OdResBufPtr last = head;
    last = last->linkNext(OdResBuf::newWithObjectId(360, m_historyId).get());
    last = last->linkNext(OdResBuf::newWithString(102, OdString(kHistory1)).get());
    last = last->linkNext(OdResBuf::newWithInt32(90, 0).get());
    last = last->linkNext(OdResBuf::newWithString(102, OdString(kHistory2)).get());
    // The low 32 bits of the solid's own handle let the reader tell whether the record still
    // belongs to this solid. A handle of 0x2A5 is stored as 677.
    last->linkNext(OdResBuf::newWithInt32(90, static_cast<OdInt32>(handle & 0xFFFFFFFFu)).get());
    object->upgradeToWrite();
    odDbParkRoundTripItems(object, head.get());
  }
  // A history object left out of the save does not get here, as that branch has returned.
  if (OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(history.get()))
    impl->downgradeForSave(history.get(), format, version);
}

// Restores the reference from two independent places: the id that a save put aside in memory, and
// the xrecord that an older file carries.
void OdDb3dSolidImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbSolidModelImpl::upgradeAfterLoad(object, format, version);
  if (!m_historyLeftOut.isNull()) {
    m_historyId = m_historyLeftOut;
    // Emptied once used, so a later call does not put an outdated id over a newer reference.
    m_historyLeftOut = OdDbObjectId();
  }
  // The parked record hangs on the extension dictionary, so without one there is nothing to look
  // for, and the solid is not opened for write needlessly.
  if (!object || object->extensionDictionaryId().isNull()) return;
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) return;
  object->upgradeToWrite();
  // The six items in their order; anything else leaves the reference alone.
  const OdResBufPtr chain = reader.chain();
  // The pointers taken below are raw and point into the list; chain owns it and must outlive them.
  const OdResBuf* item = chain.get();
  // Returns the current item when its code fits and steps to the next. On a mismatch item becomes
  // null, so the takes after it give null too: with code 330 in second place, id and the four
  // items behind it are null and the test below fails as a whole.
  auto take = [&item](int code) {
    const OdResBuf* at = item;
    if (at && at->typeCode() != code) at = nullptr;
    item = at ? at->next().get() : nullptr;
    return at;
  };
  const OdResBuf* marker = take(102);
  const OdResBuf* id = take(360);
  const OdResBuf* marker1 = take(102);
  // Tests just that the 90 group is there; its value is not compared.
  const bool zero = take(90) != nullptr;
  const OdResBuf* marker2 = take(102);
  const OdResBuf* owner = take(90);
  if (marker && id && marker1 && zero && marker2 && owner && marker->stringValue() == OdString(kHistory) &&
      marker1->stringValue() == OdString(kHistory1) && marker2->stringValue() == OdString(kHistory2)) {
    OdUInt64 handle = 0;
    object->handleRef(handle);
    // Accepts the id when the stored number equals this solid's handle, so a solid that carries
    // the record under another handle does not take over the history. The unsigned cast undoes the
    // sign: 0x80000001 is stored as -2147483647 and compares equal again. A handle above 32 bits
    // is refused, since the record holds its low half and could match by chance.
    if (handle >> 32 == 0 && static_cast<OdUInt32>(owner->int32Value()) == handle)
      m_historyId = id->objectIdValue(object->residentDatabase());
  }
  // Whatever it held, the xrecord has done its work.
  reader.cutAfter(OdResBufPtr());
  reader.finish(true);
}
