/*
 * Keeps a polyline whose vertices are separate objects with positions in space, reads and writes
 * it as DWG and DXF, draws it, answers curve queries and fits splines through it. Flag bit 0x01
 * means closed and 0x04 means spline fit; curve type 5 or 6 gives the degree, and the code that
 * fits or straightens changes both together. Drawing reads the vertex cache when there is one,
 * while other queries go through the vertex list or a chain made from it. Fitting turns the
 * existing vertices into control points and inserts new fit vertices among them, and straightening
 * undoes this.
 */
#include "entities/polylines/OdDb3dPolyline.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/polylines/OdDbHeavyPolylineCurve.h"
#include "entities/polylines/OdDb3dPolylineImpl.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "entities/polylines/OdDbPolylineVertexCache.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbVertex.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDb3dPolyline, OdDb3dPolylineImpl, OdDbCurve, OdDbCurve)

void OdDb3dPolylineImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdPolylineBaseImpl::upgradeAfterLoad(object, format, version);
  // The cache is built only after the base class has finished its own load work, and only when the
  // object has a database whose host services turn PLINECACHE on. Otherwise m_cache stays as it
  // was, so its users have to test for null.
  OdDbHostAppServices* host = m_pDatabase ? m_pDatabase->appServices() : nullptr;
  if (host && host->getPLINECACHE()) OdDb3dPolylineCache::build(static_cast<OdDb3dPolyline*>(object));
}

void OdDb3dPolylineImpl::childModifiedImpl(OdDbObject* object, const OdDbObject* subObject) {
  // The base notification is passed as a lambda, so it runs when the helper calls it and not on
  // entry here. The helper also receives m_cache, which may be null.
  odDbPassVertexChange<OdDb3dPolylineVertex, OdDb3dPolyline>(
      m_cache, object, subObject, [&] { OdPolylineBaseImpl::childModifiedImpl(object, subObject); });
}

OdDb3dPolylineImpl::~OdDb3dPolylineImpl() {
  // The cache is given up through its reference count instead of being deleted, so another holder
  // can keep using it.
  if (m_cache) m_cache->releaseReference();
}

namespace {

OdDb3dPolylineImpl* polyline3dImpl(const OdDb3dPolyline* polyline) { return OdDb3dPolylineImpl::getImpl(polyline); }

const OdChar* const k3dPolylineSubclass = OD_T("AcDb3dPolyline");

}  // namespace

OdDb3dPolylinePtr OdDb3dPolyline::createObject() {
  // Without a class descriptor no paired object can be allocated, hence the throw. kOdAdopt makes
  // the smart pointer take over the reference the new object starts with.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDb3dPolylinePtr(allocatePairedObject(), kOdAdopt);
}

// Returns 1 for quadratic and 2 for cubic, the same numbers convertToPolyType accepts. Both the
// 0x04 bit and the curve type must agree: flags 0x05 with type 6 give 2, while type 6 without 0x04
// gives 0, as does a type other than 5 or 6.
int OdDb3dPolyline::fetchSplineKind() const {
  requireReadable();
  const OdDb3dPolylineImpl* self = polyline3dImpl(this);
  if (!(self->m_flags & 0x04)) return 0;
  return self->m_curveType == 5 ? 1 : (self->m_curveType == 6 ? 2 : 0);
}

OdUInt16 OdDb3dPolyline::fetchFlags() const {
  requireReadable();
  return polyline3dImpl(this)->m_flags;
}

// Just marks the polyline closed. No vertex is repeated in the list; the closing segment is worked
// out when drawing or querying.
void OdDb3dPolyline::setPolylineClosed() {
  requireWritable();
  polyline3dImpl(this)->m_flags |= 0x01;
}

OdDbObjectId OdDb3dPolyline::appendVertexEntity(OdDb3dPolylineVertex* vertex) {
  requireWritable();
  return polyline3dImpl(this)->addEntity(vertex);
}

bool OdDb3dPolyline::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  OdDbDatabase* db = entdraw::drawingDatabaseFor(this, worldDraw);
  bool frameOn = false;
  if (db) {
    // Drawn continuous whatever the entity's linetype.
    if (OdGiSubEntityTraits* traits = worldDraw->entityTraits())
      traits->assignLinetype(OdDbDatabaseCachedIds::of(db)->continuousLinetypeId().stub());
    frameOn = db->getSPLFRAME();
  }
  // Vertices are sorted into the points of the curve itself and the spline control points, since
  // the two runs are drawn under different conditions.
  OdGePoint3dArray drawn, control;
  if (const OdDb3dPolylineCache* cache = polyline3dImpl(this)->m_cache) {
    // Straight from the cache, without opening a vertex: no flags means no control points.
    const OdArray<OdUInt8>& flags = cache->m_flags;
    for (OdUInt32 i = 0; i < cache->m_positions.size(); ++i) {
      // 0x10 is the bit splineFit puts on control points, so this picks the same vertices as the
      // kControlVertex test in the branch without a cache.
      const bool isControl = i < flags.size() && (flags[i] & 0x10) != 0;
      (isControl ? control : drawn).push_back(cache->m_positions[i]);
    }
  } else {
    for (const OdDb3dPolylineVertexPtr& v : polyline3dImpl(this)->allVertices())
      (v->vertexType() == OdDb3dPolylineVertex::kControlVertex ? control : drawn).push_back(v->fetchPosition());
  }
  // A closed run repeats its first point: four points become five, which gives the fourth segment.
  // Each list is checked for being empty before its first element is read.
  if (polyline3dImpl(this)->m_flags & 0x01) {
    if (!drawn.isEmpty()) drawn.push_back(drawn[0]);
    if (!control.isEmpty()) control.push_back(control[0]);
  }
  if (!drawn.isEmpty())
    geometry->drawPolylinePoints(static_cast<OdInt32>(drawn.size()), drawn.asArrayPtr(), nullptr, 1);
  // The control frame appears when SPLFRAME is on, and also when there is nothing else to draw, so
  // a polyline with only control points stays visible.
  if (!control.isEmpty() && (drawn.isEmpty() || frameOn))
    geometry->drawPolylinePoints(static_cast<OdInt32>(control.size()), control.asArrayPtr(), nullptr, -1);
  return true;
}

void OdDb3dPolyline::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  polyline3dImpl(this)->closeVertexList(this);
}

OdResult OdDb3dPolyline::readDxf(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxf(filer);
  if (result != eOk) return result;
  // The vertices are records that follow the polyline in the file, so they are read after its own
  // groups, and only if those succeeded. writeDxf keeps the same order.
  return polyline3dImpl(this)->readFollowingRecords(this, filer);
}

void OdDb3dPolyline::writeDxf(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxf(filer);
  polyline3dImpl(this)->writeSubEntitiesDxf(filer);
}

OdResult OdDb3dPolyline::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDb3dPolylineImpl* self = polyline3dImpl(this);
  const OdUInt8 spline = filer->readUInt8();
  // The first byte holds the spline kind as bits; if both are set, quadratic wins.
  self->m_curveType = (spline & 1) ? 5 : ((spline & 2) ? 6 : 0);
  self->m_flags = filer->readUInt8();
  // The second byte replaces all flags, so 0x04 has to be put back afterwards from the curve type.
  // Bytes 2 and 1 give curve type 6 and flags 0x05.
  if (self->m_curveType != 0) self->m_flags |= 0x04;
  self->readDwgIds(filer);
  return eOk;
}

void OdDb3dPolyline::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  OdDb3dPolylineImpl* self = polyline3dImpl(this);
  // The byte order must match readDwgFields. Just the closed bit goes into the second byte,
  // because the reader derives 0x04 from the first.
  filer->writeUInt8(self->m_curveType == 5 ? 1 : (self->m_curveType == 6 ? 2 : 0));
  filer->writeUInt8(static_cast<OdUInt8>(self->m_flags & 0x01));
  self->writeDwgIds(filer);
}

namespace {

// The groups of the subclass (or, for old files, of the record): 70 flags and 75 curve type kept.
template <class More>
void read3dPolylineGroups(OdDb3dPolylineImpl* self, OdDbDxfFiler* filer, More more) {
  // The caller's test decides where the groups end, which lets one loop serve both the subclass
  // layout and the older record layout.
  while (more()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 70: self->m_flags = static_cast<OdUInt16>(filer->readInt16()); break;
      case 75: self->m_curveType = static_cast<OdUInt16>(filer->readInt16()); break;
      // These values are not stored, but each must still be read with its proper type so that the
      // filer moves on to the next group code.
      case 10:
      case 210: filer->readPoint3d(); break;
      case 39:
      case 40:
      case 41: filer->readDouble(); break;
      case 66:
      case 71:
      case 72:
      case 73:
      case 74: filer->readInt16(); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
}

}  // namespace

OdResult OdDb3dPolyline::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Data without this subclass marker is accepted, and the flags and curve type keep their present
  // values.
  if (!filer->isAtSubclassMarker(OdLiteralString(k3dPolylineSubclass))) return eOk;
  read3dPolylineGroups(polyline3dImpl(this), filer, [&] { return !filer->atDataSectionEnd(); });
  return eOk;
}

OdResult OdDb3dPolyline::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  // The older layout has no subclass section to end the loop, so it stops at the next object or at
  // the extended data and leaves those for the caller.
  read3dPolylineGroups(polyline3dImpl(this), filer,
                       [&] { return !filer->atNextObjectStart() && !filer->atXdataStart(); });
  return eOk;
}

void OdDb3dPolyline::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDb3dPolylineImpl* self = polyline3dImpl(this);
  // Groups that hold nothing but defaults are written just for bag filers and for filers that ask
  // for default values.
  const bool all = entfile::isBagFiler(filer) || filer->writesDefaultValues();
  filer->writeString(100, OdString(k3dPolylineSubclass));
  filer->writeInt16(66, 1);
  filer->writePoint3d(10, OdGePoint3d());
  // In DXF, 0x08 tells a 3D polyline from the other kinds. It is added to the written value
  // without touching m_flags: a closed spline with flags 0x05 is written as 13.
  filer->writeInt16(70, static_cast<OdInt16>(self->m_flags | 0x08));
  if (all) {
    filer->writeDouble(40, 0.0);
    filer->writeDouble(41, 0.0);
    for (int code = 71; code <= 74; ++code) filer->writeInt16(code, 0);
  }
  if (all || self->m_curveType != 0) filer->writeInt16(75, static_cast<OdInt16>(self->m_curveType));
}

void OdDb3dPolyline::auditObject(OdDbAuditInfo* auditInfo) {
  OdDbEntity::auditObject(auditInfo);
  if (!auditInfo) return;
  OdDb3dPolylineImpl* self = polyline3dImpl(this);
  self->auditVertices(this, auditInfo);
  // The list is taken after auditVertices, so the checks below see the vertices as that step left
  // them.
  const std::vector<OdDb3dPolylineVertexPtr> vertices = self->allVertices();
  // Errors are counted and reported in any case; changes need both a fixing audit and an object
  // open for write.
  const bool fixing = auditInfo->isFixing() && isOpenForWrite();
  if ((self->m_flags & 0x04) && !vertices.empty()) {
    // A spline fit made here begins with a control point followed by a fit vertex. If the first
    // two vertices are both plain, the spline mark has nothing behind it and is cleared, so two
    // vertices are enough to look at.
    bool onlyPlain = true;
    for (std::size_t i = 0; i < vertices.size() && i < 2; ++i)
      onlyPlain = onlyPlain && vertices[i]->vertexType() == OdDb3dPolylineVertex::kVertex;
    if (onlyPlain) {
      auditInfo->countFoundErrors(1);
      auditInfo->reportObjectError(this, OdString(OD_T("Fit type")), OdString(OD_T("Invalid")),
                                   OdString(OD_T("Set to k3dSimplePoly")));
      if (fixing) {
        self->m_flags &= static_cast<OdUInt16>(~0x04);
        self->m_curveType = 0;
        auditInfo->countFixedErrors(1);
      }
    }
  }
  // The count stops at 2, as it serves only to tell how many vertices are missing: one vertex
  // gives "Has only 1 vertices" and one to add.
  const int count = static_cast<int>(vertices.size() < 2 ? vertices.size() : 2);
  if (count >= 2) return;
  OdString value, validation, fix;
  value.printFormatted(OD_T("Has only %d vertices"), count);
  validation.printFormatted(OD_T("Not >= %d"), 2);
  fix.printFormatted(OD_T("%d vertices added"), 2 - count);
  auditInfo->countFoundErrors(1);
  auditInfo->reportObjectError(this, value, validation, fix);
  if (!fixing) return;
  // Added vertices sit on the first existing one, or at a default-constructed point when there is
  // none, so they add no length to the polyline.
  const OdGePoint3d position = vertices.empty() ? OdGePoint3d() : vertices[0]->fetchPosition();
  for (int i = count; i < 2; ++i) {
    OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
    vertex->adoptPropertiesOf(this);
    vertex->assignPosition(position);
    self->addEntity(vertex.get());
  }
  // Counts as one fix, matching the one error reported, even when two vertices were added.
  auditInfo->countFixedErrors(1);
}

OdResult OdDb3dPolyline::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  // Control points are moved along with the curve vertices, so the spline frame stays in step with
  // its curve.
  for (const OdDb3dPolylineVertexPtr& vertex : polyline3dImpl(this)->allVertices()) {
    vertex->upgradeToWrite();
    vertex->applyTransformDefault(xform);
  }
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDb3dPolyline::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  const OdDbHeavyChain c = polyline3dImpl(this)->chain();
  if (c.points.empty()) return eDegenerateGeometry;
  for (OdUInt32 k = 0; k < c.segmentCount(); ++k) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->adoptPropertiesOf(this, true);
    line->assignStartPoint(c.points[k]);
    // The modulo leads the last segment of a closed polyline back to the start: with four points,
    // segment 3 ends at point 0.
    line->assignEndPoint(c.points[(k + 1) % c.vertexCount()]);
    entities.push_back(OdRxObjectPtr(line.get()));
  }
  return eOk;
}

OdResult OdDb3dPolyline::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  // All vertices count, control points included, so the box can be larger than the drawn curve. It
  // is gathered in a local, which leaves the caller's extents untouched when there are no
  // vertices.
  OdGeExtents3d box;
  bool any = false;
  for (const OdDb3dPolylineVertexPtr& v : polyline3dImpl(this)->allVertices()) {
    box.includePoint(v->fetchPosition());
    any = true;
  }
  if (!any) return eInvalidExtents;
  extents = box;
  return eOk;
}

OdResult OdDb3dPolyline::fetchStartPoint(OdGePoint3d& point) const {
  requireReadable();
  const OdDb3dPolylineImpl* self = polyline3dImpl(this);
  const std::vector<OdDb3dPolylineVertexPtr> vertices = self->allVertices();
  // A closed spline does not generally pass through its control points, so its start must come
  // from the first fit vertex. An open one starts exactly at its first control point, so there the
  // first vertex will do.
  const bool fitStart = (self->m_flags & 0x01) && self->isSplineFit();
  for (const OdDb3dPolylineVertexPtr& v : vertices) {
    if (fitStart && v->vertexType() != OdDb3dPolylineVertex::kFitVertex) continue;
    point = v->fetchPosition();
    return eOk;
  }
  return eDegenerateGeometry;
}

OdResult OdDb3dPolyline::fetchEndPoint(OdGePoint3d& point) const {
  requireReadable();
  const OdDb3dPolylineImpl* self = polyline3dImpl(this);
  // On a closed polyline the end is the start.
  if (self->m_flags & 0x01) return fetchStartPoint(point);
  const std::vector<OdDb3dPolylineVertexPtr> vertices = self->allVertices();
  for (auto it = vertices.rbegin(); it != vertices.rend(); ++it) {
    // splineFit leaves the remaining control points behind the fit vertices, so the walk from the
    // back has to pass them to reach the last point of the curve.
    if (self->isSplineFit() && (*it)->vertexType() != OdDb3dPolylineVertex::kFitVertex) continue;
    point = (*it)->fetchPosition();
    return eOk;
  }
  return eDegenerateGeometry;
}

OdResult OdDb3dPolyline::paramForPoint(const OdGePoint3d& point, double& param) const {
  requireReadable();
  const OdDbHeavyChain c = polyline3dImpl(this)->chain();
  if (c.points.empty()) return eNullExtents;
  return c.paramForPoint(point, param);
}

OdResult OdDb3dPolyline::paramForDistance(double distance, double& param) const {
  requireReadable();
  return polyline3dImpl(this)->chain().paramForDistance(distance, false, param);
}

OdResult OdDb3dPolyline::firstDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  const OdDbHeavyChain c = polyline3dImpl(this)->chain();
  if (c.points.empty()) return eNullExtents;
  return c.firstDerivative(param, derivative);
}

OdResult OdDb3dPolyline::secondDerivativeForParam(double, OdGeVector3d& derivative) const {
  // The segments are straight, so the answer is zero whatever the parameter, which is not checked
  // against a range.
  derivative = OdGeVector3d(0.0, 0.0, 0.0);
  return eOk;
}

ODDB_HEAVY_POLYLINE_CHAIN_QUERIES(OdDb3dPolyline)

// -------------------------------------------------------------------------------------------------
// Spline fit and area.

namespace {

// Fit points asked of one span at most, against a hostile SPLINESEGS.
constexpr int kMaxSegmentsPerSpan = 4096;

// Every vertex opened for write, in order (erased ones left out).
std::vector<OdDb3dPolylineVertexPtr> verticesForWrite(OdDb3dPolylineImpl* self) {
  std::vector<OdDb3dPolylineVertexPtr> vertices;
  for (const OdDbObjectPtr& object : self->openVertices()) {
    OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertexPtr::cast(object.get());
    // A foreign object in the list stops the work with an exception instead of being skipped.
    if (vertex.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDb3dPolylineVertex::desc());
    object->upgradeToWrite();
    vertices.push_back(vertex);
  }
  return vertices;
}

}  // namespace

void OdDb3dPolyline::straighten() {
  OdDb3dPolylineImpl* self = polyline3dImpl(this);
  const bool resident = !self->m_id.isNull();
  // Holds references of its own, so the vertices outlive the release of the list's pointers below.
  std::vector<OdDb3dPolylineVertexPtr> kept;
  for (const OdDb3dPolylineVertexPtr& vertex : verticesForWrite(self)) {
    if (vertex->vertexType() == OdDb3dPolylineVertex::kFitVertex) {
      if (resident) vertex->setErasedState(true);
      continue;
    }
    // Clears the spline-fit and control-point bits and keeps the others: 0x30 becomes 0x20, a
    // plain vertex again.
    vertex->assignFlags(static_cast<OdUInt8>(vertex->fetchFlags() & ~0x18));
    kept.push_back(vertex);
  }
  if (!resident) {
    // Outside a database a vertex cannot be erased: the list is made again of the kept ones.
    self->releaseObjectPointers();
    self->setSequenceEndId(OdDbObjectId());
    for (const OdDb3dPolylineVertexPtr& vertex : kept) self->addEntity(vertex.get());
  }
  self->m_flags &= static_cast<OdUInt16>(~0x04);
  self->m_curveType = 0;
}

OdResult OdDb3dPolyline::splineFit(int degree, int segments) {
  OdDb3dPolylineImpl* self = polyline3dImpl(this);
  const bool resident = !self->m_id.isNull();
  OdGePoint3dArray controls;
  std::vector<OdDb3dPolylineVertexPtr> kept;
  for (const OdDb3dPolylineVertexPtr& vertex : verticesForWrite(self)) {
    // Vertices produced by an earlier fit (0x01 or 0x08) are dropped, so fitting again starts from
    // the control points and not from the old curve.
    if (vertex->fetchFlags() & 0x09) {
      if (resident) vertex->setErasedState(true);
      continue;
    }
    vertex->assignFlags(static_cast<OdUInt8>(vertex->fetchFlags() | 0x10));
    controls.push_back(vertex->fetchPosition());
    kept.push_back(vertex);
  }
  if (!resident) {
    self->releaseObjectPointers();
    self->setSequenceEndId(OdDbObjectId());
    for (const OdDb3dPolylineVertexPtr& vertex : kept) self->addEntity(vertex.get());
  }
  int n = static_cast<int>(controls.size());
  // Two points or fewer make no spline. Straightening takes back the 0x10 marks set just above and
  // clears any earlier spline state.
  if (n <= 2) {
    straighten();
    return eNotApplicable;
  }
  const bool closed = (self->m_flags & 0x01) != 0;
  OdGeKnotSequence knots;
  int fitCount = 0;
  if (closed) {
    // Repeating the first controls at the end makes the curve join itself smoothly. Four points at
    // degree 2 give 6 controls and 9 evenly spaced knots, and with 8 segments a span 32 fit
    // points.
    for (int i = 0; i < degree; ++i) controls.push_back(controls[i]);
    const int count = n + 2 * degree + 1;
    for (int i = 0; i < count; ++i) knots.append(static_cast<double>(i) / count);
    fitCount = segments * n;
  } else {
    // m is the number of spans. Five points at degree 2 give m = 3, knots 0, 0, 0, 1/3, 2/3, 1, 1,
    // 1 and, with 8 segments a span, 25 fit points. The repeated end knots make the curve start
    // and end on the outer control points.
    int m = n - degree;
    if (m < 1) {
      // Three points and a cubic: the middle one counts twice.
      controls.insertAt(2, controls[1]);
      // n must follow the inserted point, since the knot count has to equal n + degree + 1: now 4
      // controls and 8 knots. The doubled point exists just for the calculation; no vertex is
      // added for it.
      ++n;
      m = n - degree;
    }
    for (int i = 0; i <= degree; ++i) knots.append(0.0);
    for (int i = 1; i < m; ++i) knots.append(static_cast<double>(i) / m);
    for (int i = 0; i <= degree; ++i) knots.append(1.0);
    fitCount = (n - degree) * segments + 1;
  }
  // Spline fit replaces curve fit, so 0x02 goes as 0x04 comes in.
  self->m_flags = static_cast<OdUInt16>((self->m_flags | 0x04) & ~0x02);
  self->m_curveType = degree == 2 ? 5 : 6;

  OdGeNurbCurve3d curve(degree, knots, controls, OdGeDoubleArray(), closed);
  OdGePoint3dArray points;
  curve.sampleByCount(fitCount, points);
  if (static_cast<int>(points.size()) != fitCount && !points.isEmpty()) points.push_back(points[0]);

  // The fit vertices follow the first control point, in order.
  const OdDbEntity* after = kept.front().get();
  // Each new vertex goes behind the one before it; inserting them all behind the control point
  // would reverse their order. The result is first control, fit vertices, remaining controls,
  // which fetchEndPoint relies on.
  OdDb3dPolylineVertexPtr previous;
  for (const OdGePoint3d& point : points) {
    OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
    vertex->assignPosition(point);
    vertex->assignVertexType(OdDb3dPolylineVertex::kFitVertex);
    self->insertEntityAfter(previous.isNull() ? after : previous.get(), vertex.get());
    previous = vertex;
  }
  return eOk;
}

OdResult OdDb3dPolyline::convertToPolyType(int kind) {
  requireWritable();
  if (kind < 0 || kind > 2) throw OdError(eInvalidInput);
  if (kind == 0) {
    straighten();
    return eOk;
  }
  OdDbDatabase* db = polyline3dImpl(this)->m_pDatabase;
  // Without a database 8 segments are used. The sign is dropped before the limits apply: -8 gives
  // 8, 0 gives 1 and 10000 gives 4096.
  int segments = db ? db->getSPLINESEGS() : 8;
  // Negative values ask for a coarser fit in the drawing program; a span keeps one segment at least.
  if (segments < 0) segments = -segments;
  if (segments < 1) segments = 1;
  if (segments > kMaxSegmentsPerSpan) segments = kMaxSegmentsPerSpan;
  // Kind 1 becomes degree 2 and kind 2 becomes degree 3.
  splineFit(kind == 1 ? 2 : 3, segments);
  return eOk;
}

OdResult OdDb3dPolyline::fetchArea(double& area) const {
  requireReadable();
  const OdDbHeavyChain c = polyline3dImpl(this)->chain();
  if (c.points.empty()) return eDegenerateGeometry;
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : c.points) points.push_back(p);
  OdGePolyline3d curve(points);
  OdGeParamInterval interval;
  curve.getInterval(interval);
  // The result goes into a local first, so the caller's area is left alone when areaOf fails.
  double value = 0.0;
  if (!curve.areaOf(interval.lowerLimit(), interval.upperLimit(), value, OdGeTolerance{1e-12, 0.0}))
    return eNotApplicable;
  area = value;
  return eOk;
}
