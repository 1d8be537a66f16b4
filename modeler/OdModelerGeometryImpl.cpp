#include "modeler/OdModelerGeometryImpl.h"

#include <cmath>
#include <new>

#include "acis/file/File.h"
#include "acis/topology/Topology.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/surfaces/OdGePlane.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrRenderSettings.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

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

void OdModelerGeometryNRImpl::setFile(ACIS::File* model) {
  std::unique_ptr<ACIS::File> incoming(model);
  try {
    if (m_model) {
      flushCaches();
      m_model.reset();
    }
    m_model = std::move(incoming);
  } catch (...) {
  }
}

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
    std::unique_ptr<ACIS::File> model(new (std::nothrow) ACIS::File());
    if (!model) return eOutOfMemory;
    int32_t word = 0;
    if (!model->readFromStream(stream, &word, modelStreamFlag, true)) return eInvalidInput;
    setFile(model.release());
    if (typeAndVersion) *typeAndVersion = static_cast<OdUInt32>(word);
    return eOk;
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  } catch (...) {
    return eGeneralModelingFailure;
  }
}

OdResult OdModelerGeometryNRImpl::writeModel(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool modelStreamFlag) {
  return writeModelConst(stream, typeAndVersion, modelStreamFlag);
}

OdResult OdModelerGeometryNRImpl::writeModelConst(OdStreamBuf* stream, OdUInt32 typeAndVersion,
                                                  bool modelStreamFlag) const {
  if (!m_model) return eOk;
  try {
    if (!stream) return eInvalidInput;
    return m_model->writeToStream(stream, static_cast<int32_t>(typeAndVersion), modelStreamFlag)
               ? eOk
               : eGeneralModelingFailure;
  } catch (...) {
    return eGeneralModelingFailure;
  }
}

bool OdModelerGeometryNRImpl::fillBrep(OdBrBrep& brep) const {
  try {
    brep.setModel(m_model ? this : nullptr);
    return true;
  } catch (...) {
    return false;
  }
}

bool OdModelerGeometryNRImpl::bodyTransform(OdGeMatrix3d& matrix) const {
  try {
    if (!m_model) return false;
    ACIS::Body* body = m_model->firstBody();
    return body && body->transform() && body->getTransformation(matrix);
  } catch (...) {
    return false;
  }
}

void OdModelerGeometryNRImpl::transformModel(const OdGeMatrix3d& matrix) {
  try {
    if (!m_model) return;
    ACIS::Body* body = m_model->firstBody();
    if (!body) return;
    OdGeMatrix3d current;
    if (!body->transform() || !body->getTransformation(current)) current = OdGeMatrix3d();
    body->setTransform(matrix * current);
  } catch (...) {
  }
}

template <class Build>
void OdModelerGeometryNRImpl::rebuild(Build build) {
  try {
    flushCaches();
    m_model.reset();
    m_model.reset(new ACIS::File());
    build(*m_model);
  } catch (...) {
  }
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

void OdModelerGeometryNRImpl::dropColorAttributes() {
  try {
    flushCaches();
    if (m_model) m_model->dropColors();
  } catch (...) {
  }
}

void OdModelerGeometryNRImpl::dropMaterialAttributes() {
  try {
    flushCaches();
    if (m_model) m_model->dropMaterials();
  } catch (...) {
  }
}

void OdModelerGeometryNRImpl::dropMapperAttributes() {
  try {
    flushCaches();
    if (m_model) m_model->dropMaterialMappers();
  } catch (...) {
  }
}

bool OdModelerGeometryNRImpl::hasTrueColor() const {
  try {
    OdBrBrep brep;
    fillBrep(brep);
    if (!brepInterfaceOf(brep)) return false;
    OdBrBrepFaceTraverser faces;
    if (faces.attachToBrep(brep) == 0) {
      for (; !faces.atEnd(); faces.advance()) {
        OdUInt32 raw = 0;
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
  } catch (...) {
    return false;
  }
}

OdResult OdModelerGeometryNRImpl::regionPlane(OdGePlane& plane) const {
  try {
    OdBrBrep brep;
    fillBrep(brep);
    OdBrBrepFaceTraverser faces;
    int kind = 0;
    if (!brepInterfaceOf(brep) || faces.attachToBrep(brep) != 0 || faces.currentFace().surfaceKindCode(kind) != 0 ||
        kind != OdGe::kPlane) {
      plane = OdGePlane();
      return eDegenerateGeometry;
    }
    OdBrFace face = faces.currentFace();
    std::unique_ptr<OdGeSurface> surface(face.surfaceCopy());
    if (!surface || !surface->isKindOf(OdGe::kExternalBoundedSurface)) throw OdError(eWrongObjectType);
    OdGeSurface* base = nullptr;
    static_cast<OdGeExternalBoundedSurface*>(surface.get())->getBaseSurface(base);
    std::unique_ptr<OdGeSurface> baseHolder(base);
    if (!base || !base->isKindOf(OdGe::kPlane)) {
      plane = OdGePlane();
      return eDegenerateGeometry;
    }
    const OdGePlane& found = static_cast<const OdGePlane&>(*base);
    OdGeVector3d normal = found.normal();
    if (!face.agreesWithSurface()) normal = -normal;
    OdGePoint3d onU, origin, onV;
    found.getAxisPoints(onU, origin, onV);
    OdBrFaceLoopTraverser loops;
    if (loops.attachToFace(face) == 0) {
      OdBrLoopEdgeTraverser edges;
      if (edges.attachToLoop(loops.currentLoop()) == 0) {
        OdBrVertex vertex;
        const OdBrEdge edge = edges.currentEdge();
        if (edges.usesEdgeForwards() ? edge.startVertex(vertex) : edge.endVertex(vertex)) origin = vertex.position();
      }
    }
    plane.set(origin, normal);
    OdGeMatrix3d transform;
    if (bodyTransform(transform)) plane.transformBy(transform);
    return eOk;
  } catch (...) {
    plane = OdGePlane();
    return eGeneralModelingFailure;
  }
}

bool OdModelerGeometryNRImpl::setFileReal(double scale) {
  if (!m_model) return false;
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
  try {
    return m_model ? m_model->modelKind() : 0;
  } catch (...) {
    return 0;
  }
}

OdResult OdModelerGeometryNRImpl::edgeLengthSum(double& length) const {
  length = 0.0;
  try {
    OdBrBrep brep;
    fillBrep(brep);
    OdBrBrepEdgeTraverser edges;
    if (!brepInterfaceOf(brep) || edges.attachToBrep(brep) != 0) return eOk;
    for (; !edges.atEnd(); edges.advance()) {
      std::unique_ptr<OdGeCurve3d> curve(edges.currentEdge().curveCopy());
      if (!curve) continue;
      OdGeParamInterval interval(1e-12);
      curve->getInterval(interval);
      if (interval.hasBothBounds()) length += curve->length(interval.lowerLimit(), interval.upperLimit(), 1e-10);
    }
    return eOk;
  } catch (...) {
    return eGeneralModelingFailure;
  }
}

OdResult OdModelerGeometryNRImpl::clearModel() {
  flushCaches();
  setFile(nullptr);
  return eOk;
}

OdResult OdModelerGeometryNRImpl::flushCaches() {
  if (isRenderCacheOn()) {
    turnRenderCacheOff(true);
    turnRenderCacheOn();
  }
  return eOk;
}

// ---- the drawing body

OdModelerGeometryImpl::OdModelerGeometryImpl() : m_renderer(new OdBrepRendererImpl()) {
  m_renderer->attachSettings(&modelerRenderSettings());
}

OdModelerGeometryImpl::~OdModelerGeometryImpl() = default;

bool OdModelerGeometryImpl::applyFacetResolution(double resolution) {
  wrRenderSettings& settings = modelerRenderSettings();
  if (!m_renderer || !settings.followFacetResolution) return false;
  if (!(resolution >= 0.01 && resolution <= 10.0)) return false;
  const double angle = 12.342 - 8.8289 * std::log10(resolution);
  if (std::fabs(angle - settings.maxFacetAngle) > 1e-10) {
    settings.maxFacetAngle = angle;
    flushCaches();
  }
  return true;
}

bool OdModelerGeometryImpl::prepareRenderer() {
  if (!m_renderer) return false;
  if (!m_cachedBrep.model()) {
    fillBrep(m_cachedBrep);
    m_renderer->attachBrep(&m_cachedBrep);
  }
  m_renderer->turnCacheOn();
  return true;
}

bool OdModelerGeometryImpl::drawWithFlags(OdGiCommonDraw* draw, OdUInt32 flags, const OdUInt32* isolines) {
  try {
    if (!m_renderer) return true;
    prepareRenderer();
    if (isolines) {
      // The renderer takes the pair the other way round.
      const OdInt32 swapped[2] = {static_cast<OdInt32>(isolines[1]), static_cast<OdInt32>(isolines[0])};
      return m_renderer->drawBrep(draw, flags, swapped);
    }
    return m_renderer->drawBrep(draw, flags, nullptr);
  } catch (...) {
    return false;
  }
}

bool OdModelerGeometryImpl::drawSilhouettesOf(OdGiViewportDraw* draw) {
  try {
    if (!prepareRenderer()) return false;
    return m_renderer->drawSilhouettes(draw);
  } catch (...) {
    return false;
  }
}

void OdModelerGeometryImpl::transformModel(const OdGeMatrix3d& matrix) {
  OdModelerGeometryNRImpl::transformModel(matrix);
  try {
    if (m_model && m_renderer) m_renderer->transformCache(matrix);
  } catch (...) {
  }
}

OdResult OdModelerGeometryImpl::flushCaches() {
  m_cachedBrep.setModel(nullptr);
  return OdModelerGeometryNRImpl::flushCaches();
}

void OdModelerGeometryImpl::turnRenderCacheOn() {
  try {
    if (m_renderer) m_renderer->turnCacheOn();
  } catch (...) {
  }
}

void OdModelerGeometryImpl::turnRenderCacheOff(bool deleteCache) {
  try {
    if (m_renderer) m_renderer->turnCacheOff(deleteCache);
  } catch (...) {
  }
}

bool OdModelerGeometryImpl::isRenderCacheOn() const {
  try {
    return m_renderer && m_renderer->isCacheOn();
  } catch (...) {
    return false;
  }
}
