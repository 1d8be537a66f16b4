/*
 * Implements the plain, NURBS and plane surface entities: their filing, their model operations and
 * the exchange of NURBS surfaces for plain ones in versions below 30. Entity methods are mostly a
 * thin layer that asks for read or write access, checks arguments and forwards to the
 * implementation object. Filing is stacked: entity data, model, two isoline counts, then the NURBS
 * part where there is one. On a save below version 30, downgradeForSave puts a plain surface under
 * the handle and leaves a round-trip record; after a load, upgradeAfterLoad reads that record and
 * rebuilds the NURBS surface. To copy a model or a record between objects, the code writes it to
 * memory, rewinds and reads it into the other object.
 */
#include "solid/OdDbSurface.h"

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbBody.h"
#include "solid/OdDbRegion.h"
#include "solid/OdSubentityAttributes.h"
#include "solid/OdDbSurfaceImpl.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"

ODDB_DEFINE_MEMBERS(OdDbSurface, OdDbSurfaceImpl, OdDbEntity, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbNurbSurface, OdDbNurbSurfaceImpl, OdDbSurface, OdDbSurface)
ODDB_DEFINE_MEMBERS(OdDbPlaneSurface, OdDbPlaneSurfaceImpl, OdDbSurface, OdDbSurface)

namespace {

// The cast is unchecked, so the object must carry an OdDbSurfaceImpl or a class derived from it.
// The result is not const even for a const object; const methods therefore get an implementation
// they could change.
OdDbSurfaceImpl* surfaceImpl(const OdDbObject* object) {
  return static_cast<OdDbSurfaceImpl*>(OdDbObjectImpl::getImpl(object));
}

// Unchecked like surfaceImpl, and narrower: a plain or plane surface must not be passed here.
OdDbNurbSurfaceImpl* nurbsImpl(const OdDbObject* object) {
  return static_cast<OdDbNurbSurfaceImpl*>(OdDbObjectImpl::getImpl(object));
}

// True for the three filer kinds that only follow object ids. The isoline counts and the NURBS
// part hold no ids, so readers and writers both leave them out for these filers; the two sides
// have to use the same test or they lose step.
bool surfaceWalksReferencesOnly(const OdDbFiler* filer) {
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  return kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler;
}

template <class T>
OdSmartPtr<T> createThrough() {
  // Fails in two ways by exception (class not registered, instance of another class) and in one
  // way by a null pointer (createInstance gave nothing), so a caller has to be ready for both.
  if (!T::desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = T::desc()->createInstance();
  if (made.isNull()) return OdSmartPtr<T>();
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(made.get());
  if (typed.isNull()) throw OdError(eNotThatKindOfClass);
  return typed;
}

// downgradeForSave writes these strings and upgradeAfterLoad compares against them. Changing one
// means that records in already saved drawings are no longer recognised.
const OdChar* const kNurbsRoundTripKey = OD_T("AcadNurbSurfaceData");
const OdChar* const kDecomposedType = OD_T("AcadModlrDecomposedType");
const OdChar* const kDecomposedChecksum = OD_T("AcadModlrDecomposedChecksum");

}  // namespace

// ---- matrices

OdGeMatrix3d readMatrixDwg(OdDbDwgFiler* filer) {
  // Row by row: the first four doubles fill m(0,0) to m(0,3), the fifth goes to m(1,0).
  // writeMatrixDwg uses the same order.
  OdGeMatrix3d m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m(r, c) = filer->readDouble();
  return m;
}

void writeMatrixDwg(OdDbDwgFiler* filer, const OdGeMatrix3d& matrix) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) filer->writeDouble(matrix(r, c));
}

void writeMatrixDxf(OdDbDxfFiler* filer, int groupCode, const OdGeMatrix3d& matrix) {
  // All sixteen values go out under the same group code, so only their order tells them apart;
  // readLenientMatrixDxf counts on rows first.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) filer->writeDouble(groupCode, matrix(r, c));
}

void readLenientMatrixDxf(OdDbDxfFiler* filer, int groupCode, OdGeMatrix3d& matrix) {
  // Takes up to sixteen values and accepts fewer; entries that were not reached keep what the
  // caller had in the matrix. Value i goes to row i / 4 and column i % 4, so i = 6 lands in
  // m(1,2). If only five groups come, the first row and m(1,0) are set.
  for (int i = 0; i < 16; ++i) {
    if (filer->atDataSectionEnd()) return;
    if (filer->nextGroupCode() != groupCode) return;  // that group is dropped
    matrix(i / 4, i % 4) = filer->readDouble();
  }
}

// ---- the surface base

void OdDbSurface::rxInit() {
  rxInitCheck(g_classDesc);
  // The parent's descriptor is fetched at this moment, so OdDbEntity has to be registered before
  // this class.
  g_classDesc = createClassDescriptor(OD_T("AcDbSurface"), OdDbEntity::desc(), &newPairedObject, 26, 0, 0xFFF,
                                      OD_T("SURFACE"), OD_T("ObjectDBX Classes"), 0x83);
}

void OdDbSurface::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  // Reset so that the static does not go on pointing at a retired descriptor.
  g_classDesc = nullptr;
}

OdDbSurfacePtr OdDbSurface::createObject() { return createThrough<OdDbSurface>(); }

// The shared DWG part of the surface classes; OdDbNurbSurface calls it too and reads its own
// fields behind it. The order of entity data, model and isoline counts is that of writeSurfaceDwg.
OdResult OdDbSurface::readSurfaceDwg(OdDbDwgFiler* filer) {
  OdDbEntity::readDwgFields(filer);
  OdDbSurfaceImpl* impl = surfaceImpl(this);
  const OdResult result = impl->readDwgModelerFields(filer, this);
  // When the model part fails the filer's position cannot be relied on for what follows, so the
  // isoline counts are not read and keep their values.
  if (result != eOk) return result;
  if (surfaceWalksReferencesOnly(filer)) return eOk;
  // Sign-extended, as the record holds them.
  impl->m_isolines[0] = static_cast<OdUInt32>(static_cast<OdInt32>(filer->readInt16()));
  impl->m_isolines[1] = static_cast<OdUInt32>(static_cast<OdInt32>(filer->readInt16()));
  return eOk;
}

void OdDbSurface::writeSurfaceDwg(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const OdDbSurfaceImpl* impl = surfaceImpl(this);
  impl->writeDwgModelerFields(filer, this);
  if (surfaceWalksReferencesOnly(filer)) return;
  // Only the low 16 bits are filed. A count read as 0xFFFF is held as 0xFFFFFFFF after sign
  // extension and goes out as 0xFFFF again, so the widening does not change the record.
  filer->writeInt16(static_cast<OdInt16>(impl->m_isolines[0] & 0xFFFF));
  filer->writeInt16(static_cast<OdInt16>(impl->m_isolines[1] & 0xFFFF));
}

OdResult OdDbSurface::readSurfaceDxf(OdDbDxfFiler* filer) {
  OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  OdDbSurfaceImpl* impl = surfaceImpl(this);
  result = impl->readDxfModelerFields(filer, this);
  if (result != eOk) return result;
  // A record without this subclass section is accepted: the isoline counts then keep the values
  // they had.
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbSurface")))) return eOk;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 71: impl->m_isolines[0] = static_cast<OdUInt32>(static_cast<OdInt32>(filer->readInt16())); break;
      case 72: impl->m_isolines[1] = static_cast<OdUInt32>(static_cast<OdInt32>(filer->readInt16())); break;
      // Other groups are passed over without reading their value; the loop simply asks for the
      // next group code.
      default: break;
    }
  }
  return eOk;
}

void OdDbSurface::writeSurfaceDxf(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbSurfaceImpl* impl = surfaceImpl(this);
  impl->writeDxfModelerFields(filer);
  // The marker has to come before groups 71 and 72, since readSurfaceDxf looks for it and reads
  // the counts only behind it.
  filer->writeString(100, OdString(OD_T("AcDbSurface")));
  filer->writeInt16(71, static_cast<OdInt16>(impl->m_isolines[0] & 0xFFFF));
  filer->writeInt16(72, static_cast<OdInt16>(impl->m_isolines[1] & 0xFFFF));
}

OdResult OdDbSurface::readDwgFields(OdDbDwgFiler* filer) { return readSurfaceDwg(filer); }
void OdDbSurface::writeDwgFields(OdDbDwgFiler* filer) const { writeSurfaceDwg(filer); }
OdResult OdDbSurface::readDxfFields(OdDbDxfFiler* filer) { return readSurfaceDxf(filer); }
void OdDbSurface::writeDxfFields(OdDbDxfFiler* filer) const {
  // R12 has no such record.
  if (filer->fileVersion() <= OdDb::kDwgVersionR12) return;
  writeSurfaceDxf(filer);
}

// The insert stack is accepted for the signature's sake and not used; the search runs on this
// surface's own model.
OdResult OdDbSurface::subentPathsAtMarkerDefault(int subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                                 const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                                 const OdArray<OdDbObjectId>*) const {
  return modelSubentPathsAtMarker(this, subentType, gsMarker, pickPoint, worldToEye, paths);
}

OdResult OdDbSurface::markersAtSubentPathDefault(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const {
  requireReadable();
  return surfaceImpl(this)->markersAtSubentPath(path, markers);
}

OdDbEntityPtr OdDbSurface::subentEntityDefault(const OdDbFullSubentPath& path) const {
  requireReadable();
  return surfaceImpl(this)->subentEntity(path);
}

OdUInt32 OdDbSurface::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  // The returned flags are those of the entity base; markSectionable works on the traits
  // afterwards and does not alter them.
  const OdUInt32 flags = OdDbEntity::setDrawTraitsImpl(traits);
  markSectionable(traits);
  return flags;
}

bool OdDbSurface::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  return surfaceImpl(this)->worldDrawModeler(worldDraw, this);
}

OdResult OdDbSurface::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  const OdResult result = surfaceImpl(this)->transformBy(xform);
  // The points in the extended data follow only after the model was transformed. If the model
  // refuses the matrix, they stay where they are and still match it.
  if (result == eOk) transformXDataPoints(this, xform);
  return result;
}

OdResult OdDbSurface::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  return surfaceImpl(this)->explodeModel(entities);
}

// The field is 32 bits wide but only its low half counts. 40000 set through the setter is held as
// 0x00009C40, while the same count read from a file is held as 0xFFFF9C40; the mask gives 40000
// for both. Code that compares m_isolines directly has to mask it as well.
OdUInt16 OdDbSurface::uIsolineCount() const { return static_cast<OdUInt16>(surfaceImpl(this)->m_isolines[0] & 0xFFFF); }
void OdDbSurface::setUIsolineCount(OdUInt16 count) { surfaceImpl(this)->m_isolines[0] = count; }
OdUInt16 OdDbSurface::vIsolineCount() const { return static_cast<OdUInt16>(surfaceImpl(this)->m_isolines[1] & 0xFFFF); }
void OdDbSurface::setVIsolineCount(OdUInt16 count) { surfaceImpl(this)->m_isolines[1] = count; }

OdModelerGeometry* OdDbSurface::modelerGeometry() const {
  requireReadable();
  return surfaceImpl(this)->modelerGeometryObject();
}

OdResult OdDbSurface::assignModelerGeometry(OdModelerGeometry* model) {
  requireWritable();
  return surfaceImpl(this)->setModelerGeometry(model);
}

// Replaces the contents of the surface's model, making the model first if need be. eNotApplicable
// means that no model object could be had.
OdResult OdDbSurface::readModelFromStream(OdStreamBuf* stream) {
  requireWritable();
  if (!stream) return eInvalidInput;
  OdDbSurfaceImpl* impl = surfaceImpl(this);
  OdModelerGeometryPtr model = impl->ensureModelerGeometry();
  if (model.isNull()) return eNotApplicable;
  // Done before the read, so that even a read that fails halfway leaves no cached data of the
  // former model behind.
  impl->invalidateCaches();
  return model->readModel(stream, nullptr, true);
}

OdModelerGeometry* OdDbSurface::loadModelFromStream(OdStreamBuf* stream, OdUInt32* typeAndVersion) {
  requireWritable();
  return surfaceImpl(this)->loadModel(stream, typeAndVersion);
}

OdResult OdDbSurface::writeModelToStream(OdStreamBuf* stream) const {
  requireReadable();
  if (!stream) return eInvalidInput;
  OdModelerGeometryPtr model = surfaceImpl(this)->ensureModelerGeometry();
  // Having no model counts as success with nothing written. A caller that reads the stream back
  // has to expect it to be empty.
  if (model.isNull()) return eOk;
  return model->writeModel(stream, 0, true);
}

OdResult OdDbSurface::setSubentityColor(OdInt32 kind, OdInt32 index, const OdCmColor& color) {
  // Colours are accepted for kinds 1 and 2, materials and mappers only for kind 1. The test comes
  // before the request for write access, so a wrong kind does not touch the object.
  if (kind != 1 && kind != 2) return eInvalidInput;
  requireWritable();
  return surfaceImpl(this)->setSubentityColor(kind, index, color);
}

OdResult OdDbSurface::subentityColor(OdInt32 kind, OdInt32 index, OdCmColor& color) const {
  if (kind != 1 && kind != 2) return eInvalidInput;
  requireReadable();
  return surfaceImpl(this)->subentityColor(kind, index, color);
}

OdResult OdDbSurface::setSubentityMaterial(OdInt32 kind, OdInt32 index, const OdDbObjectId& materialId) {
  if (kind != 1) return eInvalidInput;
  requireWritable();
  // The implementation gets the handle as a number, not the id; subentityMaterial in turn hands
  // over the resident database along with its request.
  return surfaceImpl(this)->setSubentityMaterial(kind, index, static_cast<OdUInt64>(materialId.handleValue()));
}

OdResult OdDbSurface::subentityMaterial(OdInt32 kind, OdInt32 index, OdDbObjectId& materialId) const {
  requireReadable();
  // The kind is not tested here, unlike in the setter; it is passed on to subentityMaterialOf as
  // it came.
  return subentityMaterialOf(surfaceImpl(this), residentDatabase(), kind, index, materialId);
}

OdResult OdDbSurface::setSubentityMapper(OdInt32 kind, OdInt32 index, const OdGiMapper& mapper) {
  if (kind != 1) return eInvalidInput;
  requireWritable();
  return setSubentityMapperOf(surfaceImpl(this), kind, index, mapper);
}

OdResult OdDbSurface::subentityMapper(OdInt32 kind, OdInt32 index, OdGiMapper& mapper) const {
  if (kind != 1) return eInvalidInput;
  requireReadable();
  return subentityMapperOf(surfaceImpl(this), kind, index, mapper);
}

namespace {

// The model an entity holds, or null; one waiting to be made on demand does not count.
OdModelerGeometryPtr heldModel(const OdDbEntity* entity) {
  // The cast is unchecked, so the entity must be one whose implementation is an
  // OdDbSolidModelImpl. The callers ensure this through their parameter types or, for a general
  // entity, through a class test.
  auto* impl = static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(entity));
  if (!impl || !impl->holdsModelerGeometry()) return OdModelerGeometryPtr();
  return OdModelerGeometryPtr(impl->modelerGeometryObject());
}

// A combination whose first result, when there is one, is handed out as a surface.
OdResult combineIntoSurface(const OdDbSurface* self, int operation, OdModelerGeometry* operand,
                            OdDbSurfacePtr& result) {
  // Takes in the null that heldModel gives for an entity without a model, so the callers need no
  // test of their own.
  if (!operand) return eInvalidInput;
  OdRxObjectPtrArray results;
  const OdResult answer = surfaceImpl(self)->combineWithObject(operation, operand, results);
  // With eOk and an empty result list, the caller's result pointer is left untouched. Of several
  // results only the first is handed out; the others go with the local array.
  if (answer == eOk && !results.isEmpty()) {
    OdDbSurfacePtr surface = OdDbSurfacePtr::cast(results[0].get());
    if (surface.isNull()) throw OdError(eNotThatKindOfClass);
    result = surface;
  }
  return answer;
}

}  // namespace

// Operation 1 gives the caller the whole result list, as in combineSolidOne and combineSurfaceOne;
// operations 0 and 2 go through combineIntoSurface and give a single surface.
OdResult OdDbSurface::combineWithModelEntity(OdRxObjectPtrArray& results, OdDbEntity* entity) const {
  requireReadable();
  if (!entity) return eInvalidInput;
  OdDbEntityPtr hold(entity);
  // The class test has to precede heldModel, which casts the implementation without checking. An
  // entity of any other class is refused here.
  const bool modelled = !OdSmartPtr<OdDbSurface>::cast(entity).isNull() ||
                        !OdSmartPtr<OdDb3dSolid>::cast(entity).isNull() ||
                        !OdSmartPtr<OdDbRegion>::cast(entity).isNull() || !OdSmartPtr<OdDbBody>::cast(entity).isNull();
  if (!modelled) return eInvalidInput;
  // Kept in a named pointer so that it can be tested and stays referenced while the combination
  // runs.
  OdModelerGeometryPtr operand = heldModel(entity);
  if (operand.isNull()) return eInvalidInput;
  return surfaceImpl(this)->combineWithObject(1, operand.get(), results);
}

OdResult OdDbSurface::combineSurfaceZero(OdDbSurface* surface, OdDbSurfacePtr& result) const {
  if (!surface) return eInvalidInput;
  OdDbSurfacePtr hold(surface);
  surface->requireReadable();
  // The temporary smart pointer that heldModel returns lives until the end of the whole return
  // expression, so the raw pointer taken from it stays valid during the call.
  return combineIntoSurface(this, 0, heldModel(surface).get(), result);
}

OdResult OdDbSurface::combineSolidTwo(OdDb3dSolid* solid, OdDbSurfacePtr& result) const {
  if (!solid) return eInvalidInput;
  OdDb3dSolidPtr hold(solid);
  return combineIntoSurface(this, 2, heldModel(solid).get(), result);
}

OdResult OdDbSurface::combineSurfaceTwo(OdDbSurface* surface, OdDbSurfacePtr& result) const {
  if (!surface) return eInvalidInput;
  OdDbSurfacePtr hold(surface);
  surface->requireReadable();
  return combineIntoSurface(this, 2, heldModel(surface).get(), result);
}

OdResult OdDbSurface::combineSolidOne(OdDb3dSolid* solid, OdRxObjectPtrArray& results) const {
  if (!solid) return eInvalidInput;
  OdDb3dSolidPtr hold(solid);
  OdModelerGeometryPtr operand = heldModel(solid);
  if (operand.isNull()) return eInvalidInput;
  return surfaceImpl(this)->combineWithObject(1, operand.get(), results);
}

OdResult OdDbSurface::combineSurfaceOne(OdDbSurface* surface, OdRxObjectPtrArray& results) const {
  if (!surface) return eInvalidInput;
  OdDbSurfacePtr hold(surface);
  surface->requireReadable();
  OdModelerGeometryPtr operand = heldModel(surface);
  if (operand.isNull()) return eInvalidInput;
  return surfaceImpl(this)->combineWithObject(1, operand.get(), results);
}

// The load step of every surface: a plain surface whose round-trip record says it was a NURBS
// surface becomes one again. The record stays in the dictionary.
void OdDbSurfaceImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbSolidModelImpl::upgradeAfterLoad(object, format, version);
  // A surface that is already of the NURBS class, or derived from it, needs no conversion and is
  // left alone.
  if (!object || object->classDescriptor()->isDerivedFromClass(OdDbNurbSurface::desc())) return;
  if (object->extensionDictionaryId().isNull()) return;
  OdResBufPtr chain;
  // An unreadable round-trip record must not stop the load: on an OdError the object just stays a
  // plain surface.
  try {
    OdDbRoundTripReader reader(object);
    if (!reader.hasContainer()) return;
    chain = reader.chain();
  } catch (const OdError&) {
    return;
  }
  // The record can hold data of other kinds; only a chain that opens with a group 102 carrying the
  // NURBS key is taken.
  if (chain.isNull() || chain->typeCode() != 102 || chain->stringValue() != OdString(kNurbsRoundTripKey)) return;
  bool typeSeen = false, checksumSeen = false;
  OdInt32 type = 0;
  OdString text;
  OdBinaryData data;
  // The chain to expect is 102 key, 90 byte count, 310 data, 102 type marker, 90 type, and after
  // that optionally 102 checksum marker and 1 text.
  for (OdResBufPtr item = chain->next(); !item.isNull(); item = item->next()) {
    switch (item->typeCode()) {
      case 1: text = item->stringValue(); break;
      case 90:
        // Group 90 occurs twice. The first, the length of the binary data, comes before the type
        // marker and is ignored; the one behind the marker is the type. With a length of 1 and no
        // marker, type therefore stays 0 and no conversion takes place.
        if (typeSeen) type = item->int32Value();
        break;
      case 102:
        if (item->stringValue() == OdString(kDecomposedType))
          typeSeen = true;
        else if (item->stringValue() == OdString(kDecomposedChecksum))
          checksumSeen = true;
        break;
      case 310: data = item->binaryChunkValue(); break;
      default: break;
    }
  }
  if (!typeSeen || type != 1) return;
  OdDbNurbSurfacePtr nurbs = OdDbNurbSurface::newInstance();
  // With hand over set, a successful copy gives the new surface the object's handle and place. The
  // code after it works on the new surface's implementation, not on this one.
  if (nurbs.isNull() || copySurfaceIntoNurbs(nurbs.get(), object, version, true) != eOk) return;
  OdDbNurbSurfaceImpl* impl = nurbsImpl(nurbs.get());
  impl->m_decomposedChecksumSeen = checksumSeen;
  impl->m_decomposedTypeSeen = typeSeen;
  // Kept so that the next save to a version below 30 can write the same data and text into its
  // record again.
  impl->m_roundTripData = data;
  impl->m_roundTripText = text;
}

// The record is copied at a version below the NURBS part's, so that part reads as zeros; with hand
// over the NURBS surface then takes the source's place and handle.
OdResult copySurfaceIntoNurbs(OdDbNurbSurface* target, OdDbObject* source, int version, bool handOver) {
  if (!target || !source) return eInvalidInput;
  // The target is to receive the source's identity, which it can do only while it has no id of its
  // own.
  if (handOver && !target->ownId().isNull()) return eAlreadyInDatabase;
  // A source outside a database is not copied at all, yet the answer is eOk; the target then stays
  // as it was.
  if (!source->residentDatabase()) return eOk;
  OdSmartPtr<OdDbRecordingDwgFiler> copy = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  // The plain record has no NURBS part for the target to read: a file of a newer version (an
  // older drawing saved again) is copied as the newest version without one. The copy filer of the
  // NURBS step reports maintenance version 8.
  const int copyVersion = version < 30 ? version : 29;
  // A source version of 33, say, is copied as 29. readNurbsDwg then sees a version below 30, sets
  // its fields to zero and takes nothing from the filer, where it would otherwise read past the
  // end of the plain record.
  copy->setVersion(static_cast<OdDb::DwgVersion>(copyVersion), 8);
  copy->setDatabase(source->residentDatabase());
  source->writeDwgFields(copy.get());
  // The write leaves the filer at the end of the record; the target has to start from the
  // beginning.
  copy->rewind();
  target->readDwgFields(copy.get());
  // Comes last, when the target is filled, so that a target whose reading throws never replaces
  // the source.
  if (handOver) source->transferIdentityTo(target, true, true);
  return eOk;
}

// ---- NURBS surface

void OdDbNurbSurface::rxInit() {
  rxInitCheck(g_classDesc);
  // OdDbSurface is the parent here, so OdDbSurface::rxInit has to run before this one. The same
  // holds for OdDbPlaneSurface.
  g_classDesc = createClassDescriptor(OD_T("AcDbNurbSurface"), OdDbSurface::desc(), &newPairedObject, 29, 0, 0,
                                      OD_T("NURBSURFACE"), OD_T("ObjectDBX Classes"), 0x83);
}

void OdDbNurbSurface::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbNurbSurfacePtr OdDbNurbSurface::createObject() { return createThrough<OdDbNurbSurface>(); }
OdDbNurbSurfacePtr OdDbNurbSurface::newInstance() { return createThrough<OdDbNurbSurface>(); }

// Puts the NURBS part into its default state. The readers call it when a record has no such part,
// so that values from an earlier read do not survive.
void OdDbNurbSurfaceImpl::clearNurbsFields() {
  m_nurbsShortValue = 0;
  m_nurbsFlag = false;
  for (OdGeVector3d& v : m_nurbsVectors) v = OdGeVector3d();
}

OdResult OdDbNurbSurfaceImpl::readNurbsDwg(OdDbDwgFiler* filer) {
  // Below version 30 the record has no NURBS part, so nothing may be taken from the filer. The
  // limit has to equal the one in writeNurbsDwg.
  if (filer->fileVersion() < 30) {
    clearNurbsFields();
    return eOk;
  }
  m_nurbsShortValue = filer->readInt16();
  m_nurbsFlag = filer->readBool();
  for (OdGeVector3d& v : m_nurbsVectors) v = filer->readVector3d();
  return eOk;
}

void OdDbNurbSurfaceImpl::writeNurbsDwg(OdDbDwgFiler* filer) const {
  if (filer->fileVersion() < 30) return;
  // Short value, flag, then the vectors: DWG fields carry no codes, so readNurbsDwg depends on
  // exactly this order.
  filer->writeInt16(m_nurbsShortValue);
  filer->writeBool(m_nurbsFlag);
  for (const OdGeVector3d& v : m_nurbsVectors) filer->writeVector3d(v);
}

OdResult OdDbNurbSurfaceImpl::readNurbsDxf(OdDbDxfFiler* filer) {
  // Groups may be absent or come in any order, so everything starts from the defaults and only
  // what is present gets set.
  clearNurbsFields();
  if (filer->fileVersion() < 30) return eOk;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // Codes 10 to 13 select the vector by their offset: code 12 fills m_nurbsVectors[2]. Codes not
    // named here are passed over.
    if (code == 170)
      m_nurbsShortValue = filer->readInt16();
    else if (code == 290)
      m_nurbsFlag = filer->readBool();
    else if (code >= 10 && code <= 13)
      m_nurbsVectors[code - 10] = filer->readVector3d();
  }
  return eOk;
}

void OdDbNurbSurfaceImpl::writeNurbsDxf(OdDbDxfFiler* filer) const {
  if (filer->fileVersion() < 30) return;
  filer->writeString(100, OdString(OD_T("AcDbNurbSurface")));
  filer->writeBool(290, m_nurbsFlag);
  filer->writeInt16(170, m_nurbsShortValue);
  for (int i = 0; i < 4; ++i) filer->writeVector3d(10 + i, m_nurbsVectors[i]);
}

// Older versions do not know the class: a plain surface of the same model goes under this one's
// handle, with the round-trip record that brings the NURBS surface back on loading.
void OdDbNurbSurfaceImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbSurfaceImpl::downgradeForSave(object, format, version);
  // From version 30 on the class can be filed as it is. Without a database there is no handle to
  // pass on.
  if (version >= 30 || !object || !object->residentDatabase()) return;
  // Until the transfer at the end, each early return leaves this NURBS surface in its place, so a
  // step that fails costs the exchange but not the object.
  OdModelerGeometryPtr model = ensureModelerGeometry();
  if (model.isNull()) return;
  OdMemoryStreamPtr data = OdMemoryStream::createWithPageSize(2048);
  if (model->writeModel(data.get(), 0, true) != eOk) return;
  data->rewind();
  OdDbSurfacePtr plain = OdDbSurface::createObject();
  // The plain surface gets its own copy of the model through the stream and shares no model object
  // with this one.
  if (plain->readModelFromStream(data.get()) != eOk) return;
  OdSmartPtr<OdDbXrecord> record = object->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName));
  if (record.isNull()) return;
  // With 40 bytes of kept data the chain becomes 102 key, 90 with 40, 310 data, 102 type marker,
  // 90 with 1. upgradeAfterLoad tells the two groups 90 apart by their position, so the order must
  // not change.
  OdResBufPtr head = OdResBuf::newWithString(102, OdString(kNurbsRoundTripKey));
  OdResBufPtr last = head;
  // Appends behind the current tail and moves the tail on; head stays at the first item, which is
  // what the record needs.
  auto link = [&last](const OdResBufPtr& item) { last = last->linkNext(item.get()); };
  link(OdResBuf::newWithInt32(90, static_cast<OdInt32>(m_roundTripData.size())));
  OdResBufPtr binary = OdResBuf::createWithTypeCode(310);
  binary->setBinaryChunkValue(m_roundTripData);
  link(binary);
  link(OdResBuf::newWithString(102, OdString(kDecomposedType)));
  // The type value: upgradeAfterLoad rebuilds a NURBS surface only for 1.
  link(OdResBuf::newWithInt32(90, 1));
  // Marker and text go out as a pair or not at all, so the marker alone tells the reader that a
  // checksum text was there.
  if (!m_roundTripText.isEmpty()) {
    link(OdResBuf::newWithString(102, OdString(kDecomposedChecksum)));
    link(OdResBuf::newWithString(1, m_roundTripText));
  }
  // Replaces the record's former items, so repeated saves do not pile up chains.
  record->replaceItems(head.get());
  // The last step: the plain surface takes over the handle only once its model and the record are
  // complete.
  object->transferIdentityTo(plain.get(), true, true);
}

OdResult OdDbNurbSurface::readDwgFields(OdDbDwgFiler* filer) {
  readSurfaceDwg(filer);
  // Same test as in writeDwgFields: a filer that follows ids gets no NURBS part, so none may be
  // read.
  if (surfaceWalksReferencesOnly(filer)) return eOk;
  return nurbsImpl(this)->readNurbsDwg(filer);
}

void OdDbNurbSurface::writeDwgFields(OdDbDwgFiler* filer) const {
  writeSurfaceDwg(filer);
  if (surfaceWalksReferencesOnly(filer)) return;
  nurbsImpl(this)->writeNurbsDwg(filer);
}

OdResult OdDbNurbSurface::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = readSurfaceDxf(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbNurbSurface")))) {
    // A record without the NURBS section is valid; its fields then go back to the defaults instead
    // of keeping old values.
    nurbsImpl(this)->clearNurbsFields();
    return eOk;
  }
  return nurbsImpl(this)->readNurbsDxf(filer);
}

void OdDbNurbSurface::writeDxfFields(OdDbDxfFiler* filer) const {
  if (filer->fileVersion() <= OdDb::kDwgVersionR12) return;
  writeSurfaceDxf(filer);
  nurbsImpl(this)->writeNurbsDxf(filer);
}

// ---- plane surface

void OdDbPlaneSurface::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbPlaneSurface"), OdDbSurface::desc(), &newPairedObject, 26, 0, 0xFFF,
                                      OD_T("PLANESURFACE"), OD_T("ObjectDBX Classes"), 0x83);
}

void OdDbPlaneSurface::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbPlaneSurfacePtr OdDbPlaneSurface::createObject() { return createThrough<OdDbPlaneSurface>(); }

// Copies the region's model through memory, so the region keeps its own and later changes to one
// do not reach the other.
OdResult OdDbPlaneSurface::createFromRegion(OdDbRegion* region) {
  if (!region) return eInvalidInput;
  region->requireReadable();
  OdMemoryStreamPtr data = OdMemoryStream::createWithPageSize(2048);
  OdModelerGeometry* model = region->modelerGeometry();
  // A region without a model leaves the stream empty; the answer is then whatever reading an empty
  // stream gives.
  if (model) {
    const OdResult written = model->writeModel(data.get(), 0, true);
    if (written != eOk) return written;
  }
  data->rewind();
  return readModelFromStream(data.get());
}

// The reverse of createFromRegion: the plane surface comes apart into one region with a copy of
// its model. The region is appended only after every step has succeeded, so a failure leaves the
// caller's array as it was.
OdResult OdDbPlaneSurface::explodeDefault(OdRxObjectPtrArray& entities) const {
  OdMemoryStreamPtr data = OdMemoryStream::createWithPageSize(2048);
  const OdResult written = writeModelToStream(data.get());
  if (written != eOk) return written;
  data->rewind();
  OdDbRegionPtr region = OdDbRegion::createObject();
  OdModelerGeometryPtr model = region->modelerGeometry();
  if (model.isNull()) return eNotApplicable;
  const OdResult read = model->readModel(data.get(), nullptr, true);
  if (read != eOk) return read;
  region->assignModelerGeometry(model.get());
  entities.push_back(OdRxObjectPtr(region.get()));
  return eOk;
}

namespace {

// A change through the modeler that is not counted: the caches go before the call.
template <class Call>
OdResult forwardUncounted(OdDbSurfaceImpl& impl, Call call) {
  // Without a model the answer is eNotImplementedYet and the caches stay. With one, they are
  // dropped even if the operation then fails.
  OdModelerGeometryPtr model = impl.queryModel();
  if (model.isNull()) return eNotImplementedYet;
  impl.invalidateCaches();
  return call(*model);
}

}  // namespace

OdResult OdDbSurfaceImpl::modelerQueryC(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg classFlag) {
  // Capturing by reference is fine here because forwardUncounted runs the call before it returns
  // and keeps no copy of it.
  return forwardUncounted(*this, [&](OdModelerGeometry& model) { return model.surfaceOperationC(a, b, c, classFlag); });
}

OdResult OdDbSurfaceImpl::modelerQueryD(OdRxObject* object, OdModelerArg a, OdModelerArg b, OdModelerArg classFlag) {
  // Holds a reference for the length of the operation, so the object cannot go away while the
  // modeler uses it.
  OdRxObjectPtr held(object);
  return forwardUncounted(
      *this, [&](OdModelerGeometry& model) { return model.surfaceOperationD(held.get(), a, b, classFlag); });
}

// ---- the modeler's own operations

namespace {

// 1 for a plain surface or a plane surface, 0 for the others.
OdModelerArg classFlagOf(const OdDbSurface* surface) {
  // Compares the class itself, not its ancestry: a NURBS surface derives from OdDbSurface and
  // still gives 0.
  const OdRxClass* cls = surface->classDescriptor();
  return cls == OdDbSurface::desc() || cls == OdDbPlaneSurface::desc() ? 1 : 0;
}

}  // namespace

OdResult OdDbSurface::readOnlyQueryA(OdModelerArg a) const {
  requireReadable();
  return surfaceImpl(this)->modelerQueryA(a);
}

OdResult OdDbSurface::deriveWithReal(double real, OdModelerArg a, OdModelerArg b) const {
  requireReadable();
  return surfaceImpl(this)->modelerQueryB(real, a, b);
}

OdResult OdDbSurface::readOnlyModelerQuery(OdModelerArg a) const {
  requireReadable();
  return surfaceImpl(this)->readOnlyModelerQuery(a);
}

OdModelerResultRecord OdDbSurface::resultRecordQuery(OdModelerArg a) const {
  return surfaceImpl(this)->resultRecordQuery(a);
}

OdResult OdDbSurface::modelerQueryF(OdModelerArg a) const { return surfaceImpl(this)->modelerQueryF(a); }

OdResult OdDbSurface::modifyWithObject(OdRxObject* object) {
  // Taken before the request for write access, so the argument is held, and released again, even
  // if that request throws.
  OdRxObjectPtr held(object);
  requireWritable();
  return surfaceImpl(this)->modifyWithObject(held.get());
}

OdResult OdDbSurface::readOnlyModelerQueryB(OdModelerArg a, OdModelerArg b) const {
  requireReadable();
  return surfaceImpl(this)->readOnlyModelerQueryB(a, b);
}

OdResult OdDbSurface::queryWithClassFlag(OdModelerArg a, OdModelerArg b, OdModelerArg c) {
  requireWritable();
  // The flag is worked out from the object's actual class; callers of the public method cannot
  // choose it.
  return surfaceImpl(this)->modelerQueryC(a, b, c, classFlagOf(this));
}

OdResult OdDbSurface::queryObjectWithClassFlag(OdRxObject* object, OdModelerArg a, OdModelerArg b) {
  OdRxObjectPtr held(object);
  requireWritable();
  return surfaceImpl(this)->modelerQueryD(held.get(), a, b, classFlagOf(this));
}

OdResult OdDbSurface::twoRealOperationA(OdModelerArg a, OdModelerArg b, double first, double second) {
  requireWritable();
  return surfaceImpl(this)->twoRealOperationA(a, b, first, second);
}

OdResult OdDbSurface::twoRealOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) {
  requireWritable();
  return surfaceImpl(this)->twoRealOperationB(a, b, c, d);
}

OdResult OdDbSurface::modelerQueryWithValue(OdModelerArg a) {
  requireWritable();
  // Goes to the implementation's modelerQueryE, and asks for write access although its name speaks
  // of a query.
  return surfaceImpl(this)->modelerQueryE(a);
}
