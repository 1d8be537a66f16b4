/*
 * Keeps a body as an owned ACIS::File and offers reading, writing, building of basic shapes,
 * colours, materials and geometric queries on it; the derived drawing class adds a renderer with a
 * cache. Most queries fill a brep that refers back to this object and walk it with traversers.
 * Work on the model mostly goes through ACIS::orIfDamaged, which is given the result to return
 * when the model proves damaged, or through ranUndamaged where there is none to return. Brep and
 * drawing caches depend on the model, so code that replaces the model calls flushCaches before the
 * old one goes.
 */
#include "modeler/OdModelerGeometryImpl.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "acis/attrib/ColorAttribs.h"
#include "acis/file/File.h"
#include "acis/file/ModelFailure.h"
#include "acis/topology/Topology.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxModule.h"
#include "database/color/OdCmColor.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/surfaces/OdGePlane.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrRenderSettings.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// One template serves both classes: each ODRX_DEFINE_MEMBERS below takes the address of its own
// instance as the function that creates objects.
template <class T>
OdRxObjectPtr makeBody() {
  return OdRxObjectPtr(OdRxObjectImpl<T>::createObject().get());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdModelerGeometryNRImpl, OdModelerGeometry, OD_T("OdModelerGeometryNRImpl"),
                    &makeBody<OdModelerGeometryNRImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdModelerGeometryImpl, OdModelerGeometryNRImpl, OD_T("OdModelerGeometryImpl"),
                    &makeBody<OdModelerGeometryImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdModelerGeometryNRImpl::OdModelerGeometryNRImpl() = default;
OdModelerGeometryNRImpl::~OdModelerGeometryNRImpl() = default;

OdIBrFile* OdModelerGeometryNRImpl::brepFile() const { return m_model ? m_model->brepFileInterface() : nullptr; }

// Takes ownership of the model; null leaves the body empty.
void OdModelerGeometryNRImpl::setFile(ACIS::File* model) {
  // Held at once, so that the new model is freed if flushing the caches throws.
  std::unique_ptr<ACIS::File> incoming(model);
  if (m_model) {
    // The caches were made from the old model and must be dropped while it still exists.
    flushCaches();
    m_model.reset();
  }
  m_model = std::move(incoming);
}

// With a stream, the data is read into a fresh file that replaces the current model only on
// success, so a failed read keeps the old one. Without a stream, the current model is kept and
// only asked for its type and version word, which needs a model to be present.
OdResult OdModelerGeometryNRImpl::readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool modelStreamFlag) {
  try {
    flushCaches();
    if (!stream) {
      if (!m_model) return eGeneralModelingFailure;
      int32_t word = 0;
      m_model->readFromStream(nullptr, &word, modelStreamFlag, true);
      if (typeAndVersion) *typeAndVersion = static_cast<OdUInt32>(word);
      return eOk;
    }
    // Stays at -1 unless the read below succeeds, so a count from an earlier read cannot be taken
    // for this one.
    m_unusableRealsRead = -1;
    // The nothrow form reports a failed allocation of the file object as null; allocations made
    // deeper in the read arrive as bad_alloc and get the same code.
    std::unique_ptr<ACIS::File> model(new (std::nothrow) ACIS::File());
    if (!model) return eOutOfMemory;
    int32_t word = 0;
    if (!model->readFromStream(stream, &word, modelStreamFlag, true)) return eInvalidInput;
    // A read that succeeds has read every record: one of a second body fails it.
    const OdInt64 unusable = model->unusableReals();
    setFile(model.release());
    m_unusableRealsRead = unusable;
    if (typeAndVersion) *typeAndVersion = static_cast<OdUInt32>(word);
    return eOk;
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  } catch (const OdError& error) {
    // Running out of memory keeps its own code, while every other OdError is reported as a general
    // modelling failure.
    return error.code() == eOutOfMemory ? eOutOfMemory : eGeneralModelingFailure;
  } catch (const ACIS::ABException&) {
    return eGeneralModelingFailure;
  }
}

OdResult OdModelerGeometryNRImpl::writeModel(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool modelStreamFlag) {
  return writeModelConst(stream, typeAndVersion, modelStreamFlag);
}

OdResult OdModelerGeometryNRImpl::writeModelConst(OdStreamBuf* stream, OdUInt32 typeAndVersion,
                                                  bool modelStreamFlag) const {
  // An empty body counts as written, with nothing put out. This is tested before the stream, so a
  // null stream is an error only when there is a model.
  if (!m_model) return eOk;
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!stream) return eInvalidInput;
    return m_model->writeToStream(stream, static_cast<int32_t>(typeAndVersion), modelStreamFlag)
               ? eOk
               : eGeneralModelingFailure;
  });
}

// The brep is given a pointer to this object, or null when there is no model. Both cases answer
// true, which is why callers that need content also test brepInterfaceOf.
bool OdModelerGeometryNRImpl::fillBrep(OdBrBrep& brep) const {
  return ACIS::orIfDamaged(false, [&] {
    brep.setModel(m_model ? this : nullptr);
    return true;
  });
}

// False covers a missing model, a missing body and a body without a transform alike, and callers
// use the matrix only after true.
bool OdModelerGeometryNRImpl::bodyTransform(OdGeMatrix3d& matrix) const {
  return ACIS::orIfDamaged(false, [&] {
    if (!m_model) return false;
    ACIS::Body* body = m_model->firstBody();
    return body && body->transform() && body->getTransformation(matrix);
  });
}

void OdModelerGeometryNRImpl::transformModel(const OdGeMatrix3d& matrix) {
  ACIS::ranUndamaged([&] {
    if (!m_model) return;
    ACIS::Body* body = m_model->firstBody();
    if (!body) return;
    OdGeMatrix3d current;
    // A body without a readable transform counts as untransformed; the matrix is reset because a
    // failed call may have written to it.
    if (!body->transform() || !body->getTransformation(current)) current = OdGeMatrix3d();
    // The new matrix stands on the left and so acts after the present one. If the body is already
    // moved by 10 along x and the matrix scales by 2, its origin ends at 20, not at 10.
    body->setTransform(matrix * current);
  });
}

// Shared by the shape makers below. The caches go first, then the old model is released before the
// new file is allocated, so two models are never held together. The builder then fills the new
// file in place.
template <class Build>
void OdModelerGeometryNRImpl::rebuild(Build build) {
  ACIS::ranUndamaged([&] {
    flushCaches();
    m_model.reset();
    m_model.reset(new ACIS::File());
    build(*m_model);
  });
}

void OdModelerGeometryNRImpl::makeBox(double x, double y, double z) {
  rebuild([&](ACIS::File& f) { f.buildBox(x, y, z); });
}
void OdModelerGeometryNRImpl::makeFrustum(double h, double bx, double by, double tx) {
  rebuild([&](ACIS::File& f) { f.buildFrustum(h, bx, by, tx); });
}
void OdModelerGeometryNRImpl::makeSphere(double r) {
  rebuild([&](ACIS::File& f) { f.buildSphere(r); });
}
void OdModelerGeometryNRImpl::makeTorus(double major, double minor) {
  rebuild([&](ACIS::File& f) { f.buildTorus(major, minor); });
}
void OdModelerGeometryNRImpl::makeWedge(double x, double y, double z) {
  rebuild([&](ACIS::File& f) { f.buildWedge(x, y, z); });
}

namespace {

// Both ways of storing a colour, for calls that write the raw value and the index together.
constexpr int kColorKinds = ACIS::colorKindIndex | ACIS::colorKindTrueColor;

}  // namespace

// Colouring an edge touches that edge alone, while colouring a face also colours the edges of all
// its loops, replacing what they had.
OdResult OdModelerGeometryNRImpl::setSubentityColor(OdInt32 kind, OdInt32 index, const OdCmColor& color) {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!m_model) return eInvalidInput;
    ACIS::ENTITY* record = m_model->subentityByKind(kind, index);
    if (!record || (kind != 1 && kind != 2)) return eInvalidInput;
    const uint32_t raw = color.rawValue();
    const uint16_t colorIndex = static_cast<uint16_t>(color.colorIndexValue());
    if (kind == 2) {
      m_model->setEntityColor(record, raw, colorIndex, kColorKinds);
      return eOk;
    }
    flushCaches();
    auto* face = dynamic_cast<ACIS::Face*>(record);
    if (!face) return eInvalidInput;
    m_model->setEntityColor(record, raw, colorIndex, kColorKinds);
    ACIS::Loop* loop = face->firstLoop();
    if (!loop) return eInvalidInput;
    // Every loop's edges; rings and chains are walked a bounded number of steps.
    const size_t limit = static_cast<size_t>(std::max<int32_t>(m_model->recordCount(), 0)) + 1;
    // No sound list is longer than the number of records: 50 records allow 51 steps. A damaged
    // list that turns back into its own middle thus ends too, where the test for the first coedge
    // would never be met.
    size_t loops = 0;
    for (; loop && loops < limit; loop = loop->nextLoop(), ++loops) {
      ACIS::Coedge* first = loop->firstCoedge();
      size_t steps = 0;
      for (ACIS::Coedge* coedge = first; coedge && steps < limit; coedge = coedge->next(), ++steps) {
        if (ACIS::Edge* edge = coedge->edgeRecord()) m_model->setEntityColor(edge, raw, colorIndex, kColorKinds);
        // The usual end of a closed ring; an open chain ends on a null coedge instead.
        if (coedge->next() == first) break;
      }
    }
    return eOk;
  });
}

OdResult OdModelerGeometryNRImpl::subentityColor(OdInt32 kind, OdInt32 index, OdCmColor& color) const {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!m_model || (kind != 1 && kind != 2)) return eInvalidInput;
    auto* record = dynamic_cast<ACIS::ColoredEntity*>(m_model->subentityByKind(kind, index));
    if (!record) return eInvalidInput;
    uint32_t raw = 0;
    // A true colour takes precedence, and the index is read only when there is none.
    if (record->trueColor(raw)) {
      color.setRawValue(raw);
      return eOk;
    }
    uint16_t colorIndex = 0;
    // Indexes end at 256, the value setDefaultColor stores for ByLayer. A larger one is treated
    // like a missing colour and gives eNotApplicable.
    if (record->colorIndex(colorIndex) && colorIndex <= 256) {
      color.setColorIndexValue(static_cast<OdInt16>(colorIndex));
      return eOk;
    }
    return eNotApplicable;
  });
}

// A wrong kind or an index below 1 is invalid input; eDeletedEntry means that the model did not
// accept the material for that face.
OdResult OdModelerGeometryNRImpl::setFaceMaterial(OdInt32 kind, OdInt32 index, OdUInt64 materialHandle) {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!m_model || kind != 1 || index < 1) return eInvalidInput;
    flushCaches();
    return m_model->setFaceMaterial(kind, index, materialHandle) ? eOk : eDeletedEntry;
  });
}

OdResult OdModelerGeometryNRImpl::faceMaterial(OdInt32 kind, OdInt32 index, OdUInt64& materialHandle) const {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!m_model) return eInvalidInput;
    // A kind other than a face becomes a null face and so gives eDeletedEntry, whereas
    // setFaceMaterial answers eInvalidInput for it.
    auto* face = kind == 1 ? dynamic_cast<ACIS::Face*>(m_model->subentityByKind(kind, index)) : nullptr;
    uint64_t handle = 0;
    if (!face || !face->faceMaterial(handle)) return eDeletedEntry;
    // Written only on success, so the caller's handle survives a failed query.
    materialHandle = handle;
    return eOk;
  });
}

OdResult OdModelerGeometryNRImpl::setFaceMaterialMapping(OdInt32 kind, OdInt32 index, const OdGeMatrix3d& mapping,
                                                         OdUInt8 projection, OdUInt8 tiling, OdUInt8 autoTransform) {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!m_model || kind != 1 || index < 1) return eInvalidInput;
    flushCaches();
    return m_model->setFaceMaterialMapping(kind, index, mapping, projection, tiling, autoTransform) ? eOk
                                                                                                    : eDeletedEntry;
  });
}

OdResult OdModelerGeometryNRImpl::faceMaterialMapping(OdInt32 kind, OdInt32 index, OdGeMatrix3d& mapping,
                                                      OdUInt8& projection, OdUInt8& tiling,
                                                      OdUInt8& autoTransform) const {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!m_model) return eInvalidInput;
    auto* face = kind == 1 ? dynamic_cast<ACIS::Face*>(m_model->subentityByKind(kind, index)) : nullptr;
    double entries[16] = {};
    uint8_t a = 0, b = 0, c = 0;
    if (!face || !face->faceMaterialMapping(entries, a, b, c)) return eDeletedEntry;
    // The entries are stored row by row: entry 7 goes to row 1, column 3.
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) mapping(row, column) = entries[4 * row + column];
    projection = a;
    tiling = b;
    autoTransform = c;
    return eOk;
  });
}

OdResult OdModelerGeometryNRImpl::setDefaultColor(const OdCmColor& color) {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!m_model) return eInvalidInput;
    flushCaches();
    // Records that have a colour keep it.
    if (color.isTrueColor()) {
      // The nearest index is stored beside the true colour, so the records also carry an indexed
      // form of it.
      const OdUInt8 nearest = OdCmRawColor::nearestColorIndex(color.redByte(), color.greenByte(), color.blueByte());
      m_model->setColorAll(color.rawValue(), nearest, true, kColorKinds);
    } else if (color.isByLayerColor()) {
      // ByLayer and ByBlock have no raw value and are written purely as the indexes 256 and 0. A
      // colour that fits none of the four branches changes nothing and still gives eOk.
      m_model->setColorAll(0, 256, true, ACIS::colorKindIndex);
    } else if (color.isByBlockColor()) {
      m_model->setColorAll(0, 0, true, ACIS::colorKindIndex);
    } else if (color.isIndexColor()) {
      m_model->setColorAll(0, static_cast<uint16_t>(color.colorIndexValue()), true, ACIS::colorKindIndex);
    }
    return eOk;
  });
}

OdResult OdModelerGeometryNRImpl::setDefaultMaterial(OdUInt64 materialHandle) {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!m_model) return eInvalidInput;
    // A zero handle means no material to assign. It returns before the flush, so the caches are
    // kept.
    if (materialHandle == 0) return eOk;
    flushCaches();
    m_model->setMaterialAll(materialHandle, true);
    return eOk;
  });
}

OdResult OdModelerGeometryNRImpl::setDefaultMaterialMapping(const OdGeMatrix3d& mapping, OdUInt8 projection,
                                                            OdUInt8 tiling, OdUInt8 autoTransform) {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!m_model) return eInvalidInput;
    // The caches are dropped before the model changes, as in the other setters for the whole body.
    flushCaches();
    m_model->setMaterialMappingAll(mapping, projection, tiling, autoTransform, true);
    return eOk;
  });
}

void OdModelerGeometryNRImpl::dropColorAttributes() {
  ACIS::ranUndamaged([&] {
    // Flushing does not need a model, so it runs for an empty body as well.
    flushCaches();
    if (m_model) m_model->dropColors();
  });
}

void OdModelerGeometryNRImpl::dropMaterialAttributes() {
  ACIS::ranUndamaged([&] {
    flushCaches();
    if (m_model) m_model->dropMaterials();
  });
}

void OdModelerGeometryNRImpl::dropMapperAttributes() {
  ACIS::ranUndamaged([&] {
    flushCaches();
    if (m_model) m_model->dropMaterialMappers();
  });
}

// Looks through the faces and then the edges, stopping at the first hit. An empty body gives
// false.
bool OdModelerGeometryNRImpl::hasTrueColor() const {
  return ACIS::orIfDamaged(false, [&] {
    OdBrBrep brep;
    fillBrep(brep);
    if (!brepInterfaceOf(brep)) return false;
    OdBrBrepFaceTraverser faces;
    if (faces.attachToBrep(brep) == 0) {
      for (; !faces.atEnd(); faces.advance()) {
        OdUInt32 raw = 0;
        // The top byte of the raw value tells the kind of colour: 0xC2FF0000 shifted right by 24
        // gives 0xC2 and counts, while other top bytes do not.
        if (faces.currentFace().fetchColor(raw) && (raw >> 24) == 0xC2) return true;
      }
    }
    OdBrBrepEdgeTraverser edges;
    if (edges.attachToBrep(brep) == 0) {
      for (; !edges.atEnd(); edges.advance()) {
        OdUInt32 raw = 0;
        if (edges.currentEdge().fetchColor(raw) && (raw >> 24) == 0xC2) return true;
      }
    }
    return false;
  });
}

// Takes the plane from the first face only. The normal follows the face, the origin is moved to a
// corner of the boundary where there is one, and the body's transform comes last.
OdResult OdModelerGeometryNRImpl::regionPlane(OdGePlane& plane) const {
  const OdResult result = ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    OdBrBrep brep;
    fillBrep(brep);
    OdBrBrepFaceTraverser faces;
    int kind = 0;
    // The order of the tests matters: a face may be asked for only after the traverser has
    // attached to a brep with content.
    if (!brepInterfaceOf(brep) || faces.attachToBrep(brep) != 0 || faces.currentFace().surfaceKindCode(kind) != 0 ||
        kind != OdGe::kPlane) {
      plane = OdGePlane();
      return eDegenerateGeometry;
    }
    OdBrFace face = faces.currentFace();
    std::unique_ptr<OdGeSurface> surface(face.surfaceCopy());
    // The kind code already said plane, so the surface copy is expected to be a bounded wrapper
    // around it; anything else is raised as an error, not answered as degenerate geometry.
    if (!surface || !surface->isKindOf(OdGe::kExternalBoundedSurface)) throw OdError(eWrongObjectType);
    OdGeSurface* base = nullptr;
    static_cast<OdGeExternalBoundedSurface*>(surface.get())->getBaseSurface(base);
    // getBaseSurface hands over an object that must be deleted here, whichever way the function
    // returns.
    std::unique_ptr<OdGeSurface> baseHolder(base);
    if (!base || !base->isKindOf(OdGe::kPlane)) {
      plane = OdGePlane();
      return eDegenerateGeometry;
    }
    const OdGePlane& found = static_cast<const OdGePlane&>(*base);
    OdGeVector3d normal = found.normal();
    // A face may run against its surface, in which case the surface normal points to the wrong
    // side of the face.
    if (!face.agreesWithSurface()) normal = -normal;
    // Only the origin is used of the three points. It serves as a fallback when the first loop
    // yields no vertex.
    OdGePoint3d onU, origin, onV;
    found.getAxisPoints(onU, origin, onV);
    OdBrFaceLoopTraverser loops;
    if (loops.attachToFace(face) == 0) {
      OdBrLoopEdgeTraverser edges;
      if (edges.attachToLoop(loops.currentLoop()) == 0) {
        OdBrVertex vertex;
        const OdBrEdge edge = edges.currentEdge();
        // Picks the corner where the loop enters its first edge: the edge's start if the loop runs
        // along it, its end if the loop runs against it.
        if (edges.usesEdgeForwards() ? edge.startVertex(vertex) : edge.endVertex(vertex)) origin = vertex.position();
      }
    }
    plane.set(origin, normal);
    OdGeMatrix3d transform;
    // The face geometry does not include the body's transform, so the finished plane is moved by
    // it.
    if (bodyTransform(transform)) plane.transformBy(transform);
    return eOk;
  });
  // Every answer but a plane leaves the default one.
  if (result != eOk) plane = OdGePlane();
  return result;
}

bool OdModelerGeometryNRImpl::setFileReal(double scale) {
  if (!m_model) return false;
  // Accepts any positive scale and the special value -1; 0 and -2 are refused and leave the stored
  // scale unchanged.
  if (scale <= 0.0 && scale != -1.0) return false;
  m_model->setUnitScale(scale);
  return true;
}

bool OdModelerGeometryNRImpl::fileReal(double& scale) const {
  if (!m_model) return false;
  scale = m_model->unitScale();
  return true;
}

OdInt32 OdModelerGeometryNRImpl::bodyClassification() const {
  // Zero stands for both an empty body and a damaged one, so callers comparing with 3 or 4 need no
  // test of their own for these.
  return ACIS::orIfDamaged(0, [&] { return m_model ? m_model->modelKind() : 0; });
}

OdResult OdModelerGeometryNRImpl::edgeLengthSum(double& length) const {
  // Set before anything can fail, so an empty body gives eOk and a length of zero.
  length = 0.0;
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    OdBrBrep brep;
    fillBrep(brep);
    OdBrBrepEdgeTraverser edges;
    if (!brepInterfaceOf(brep) || edges.attachToBrep(brep) != 0) return eOk;
    for (; !edges.atEnd(); edges.advance()) {
      std::unique_ptr<OdGeCurve3d> curve(edges.currentEdge().curveCopy());
      // Edges without a curve add nothing to the sum and do not stop it.
      if (!curve) continue;
      OdGeParamInterval interval(1e-12);
      curve->getInterval(interval);
      // A curve that is unbounded on either side has no finite length and is left out.
      if (interval.hasBothBounds()) length += curve->length(interval.lowerLimit(), interval.upperLimit(), 1e-10);
    }
    return eOk;
  });
}

bool OdModelerGeometryNRImpl::collectEdgeCurves(OdGeCurve3dSharedArray& curves) const {
  // An empty body is a success with no curves added, unlike a body whose brep cannot be reached,
  // which gives false.
  if (!m_model) return true;
  return ACIS::orIfDamaged(false, [&] {
    OdBrBrep brep;
    if (!fillBrep(brep) || !brepInterfaceOf(brep)) return false;
    OdBrBrepEdgeTraverser edges;
    OdGeCurve3dSharedArray found;
    if (edges.attachToBrep(brep) == 0)
      // An edge without a curve keeps its place, so that indexes follow the edges.
      for (; !edges.atEnd(); edges.advance())
        found.push_back(std::shared_ptr<OdGeCurve3d>(edges.currentEdge().curveCopy()));
    // The curves are added in one step after the walk, so a failure midway leaves the caller's
    // array unchanged.
    curves.append(found);
    return true;
  });
}

OdResult OdModelerGeometryNRImpl::clearModel() {
  // setFile flushes only when there is a model to replace, so the call here also clears the caches
  // of an empty body.
  flushCaches();
  setFile(nullptr);
  return eOk;
}

OdResult OdModelerGeometryNRImpl::flushCaches() {
  // Switching the cache off with deletion and on again empties it but keeps it enabled. A cache
  // that is off stays off.
  if (isRenderCacheOn()) {
    turnRenderCacheOff(true);
    turnRenderCacheOn();
  }
  return eOk;
}

// ---- the drawing body

OdOwningModuleHold::OdOwningModuleHold(const OdRxClass* cls) : m_module(cls ? cls->owningModule() : nullptr) {
  // The reference keeps the module that owns the class loaded while the holder exists, since its
  // code is still needed to destroy the object. The destructor gives back exactly this reference.
  if (m_module) m_module->addReference();
}

OdOwningModuleHold::~OdOwningModuleHold() {
  if (m_module) m_module->releaseReference();
}

OdModelerGeometryImpl::OdModelerGeometryImpl() : m_moduleHold(desc()), m_renderer(new OdBrepRendererImpl()) {
  // The renderer is pointed at the settings from modelerRenderSettings(), the same source that
  // applyFacetResolution changes.
  m_renderer->attachSettings(&modelerRenderSettings());
}

OdModelerGeometryImpl::~OdModelerGeometryImpl() = default;

// Converts a facet resolution into the largest facet angle, where a higher resolution means a
// smaller angle: 0.01 gives about 30, 1 gives 12.342 and 10 gives about 3.51. False means that the
// value was not taken; true is also given when the angle was already right.
bool OdModelerGeometryImpl::applyFacetResolution(double resolution) {
  wrRenderSettings& settings = modelerRenderSettings();
  if (!m_renderer || !settings.followFacetResolution) return false;
  // Written as a negated range so that NaN fails too; it also keeps zero and negative values away
  // from the logarithm.
  if (!(resolution >= 0.01 && resolution <= 10.0)) return false;
  const double angle = 12.342 - 8.8289 * std::log10(resolution);
  // Facets are thrown away only when the angle really changes, so repeating the same resolution
  // costs nothing.
  if (std::fabs(angle - settings.maxFacetAngle) > 1e-10) {
    settings.maxFacetAngle = angle;
    flushCaches();
  }
  return true;
}

bool OdModelerGeometryImpl::prepareRenderer() {
  if (!m_renderer) return false;
  // A null model in the cached brep is the mark left by flushCaches, and means that the brep must
  // be filled and attached again before drawing.
  if (!m_cachedBrep.model()) {
    fillBrep(m_cachedBrep);
    m_renderer->attachBrep(&m_cachedBrep);
  }
  m_renderer->turnCacheOn();
  return true;
}

// Isolines are optional, and a given pair is handed on reversed: 4 and 7 go to the renderer as 7
// and 4. Without a renderer there is nothing to draw and the answer is true, whereas
// drawSilhouettesOf answers false.
bool OdModelerGeometryImpl::drawWithFlags(OdGiCommonDraw* draw, OdUInt32 flags, const OdUInt32* isolines) {
  return ACIS::orIfDamaged(false, [&] {
    if (!m_renderer) return true;
    prepareRenderer();
    if (isolines) {
      // The renderer takes the pair the other way round.
      const OdInt32 swapped[2] = {static_cast<OdInt32>(isolines[1]), static_cast<OdInt32>(isolines[0])};
      return m_renderer->drawBrep(draw, flags, swapped);
    }
    return m_renderer->drawBrep(draw, flags, nullptr);
  });
}

bool OdModelerGeometryImpl::drawSilhouettesOf(OdGiViewportDraw* draw) {
  return ACIS::orIfDamaged(false, [&] {
    if (!prepareRenderer()) return false;
    return m_renderer->drawSilhouettes(draw);
  });
}

// Moves the model first and then the renderer's cache by the same matrix, so what was already
// built for drawing can be kept and no flush is needed.
void OdModelerGeometryImpl::transformModel(const OdGeMatrix3d& matrix) {
  OdModelerGeometryNRImpl::transformModel(matrix);
  ACIS::ranUndamaged([&] {
    if (m_model && m_renderer) m_renderer->transformCache(matrix);
  });
}

OdResult OdModelerGeometryImpl::flushCaches() {
  // Emptying the brep makes the next prepareRenderer fill it again; the base method then clears
  // the renderer's own cache.
  m_cachedBrep.setModel(nullptr);
  return OdModelerGeometryNRImpl::flushCaches();
}

void OdModelerGeometryImpl::turnRenderCacheOn() {
  ACIS::ranUndamaged([&] {
    if (m_renderer) m_renderer->turnCacheOn();
  });
}

void OdModelerGeometryImpl::turnRenderCacheOff(bool deleteCache) {
  ACIS::ranUndamaged([&] {
    if (m_renderer) m_renderer->turnCacheOff(deleteCache);
  });
}

bool OdModelerGeometryImpl::isRenderCacheOn() const {
  // Without a renderer this is false, and flushCaches then has nothing to switch off and on.
  return ACIS::orIfDamaged(false, [&] { return m_renderer && m_renderer->isCacheOn(); });
}
