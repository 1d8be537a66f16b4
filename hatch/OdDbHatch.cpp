/*
 * Keeps a hatch's boundary loops, fill settings and plane, and computes the enclosed area. The
 * OdDbHatch methods work on the data in OdDbHatchImpl, where a loop is either one polyline or a
 * list of edge curves and owns that geometry. Code that adds or removes a loop prepares or checks
 * it, asks for write access and drops the evaluation caches, because cached fill data and strokes
 * depend on the boundary. Loops made from drawing objects also carry source ids, which tie an
 * associative hatch to those objects.
 */
#include "hatch/OdDbHatch.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/object/OdObjectWithImpl.h"
#include "hatch/OdDbHatchContextData.h"
#include "hatch/OdDbHatchImpl.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbHatch, OdDbHatchImpl, OdDbEntity, OdDbEntity)
ODRX_DEFINE_MEMBERS(OdDbHatchPE, OdRxObject, OD_T("OdDbHatchPE"), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {

// Hands out a modifiable implementation even for a const hatch, so constness does not guard the
// data; the callers' access checks do.
OdDbHatchImpl* impl(const OdDbHatch* hatch) { return OdDbHatchImpl::getImpl(hatch); }

// The returned reference points into m_loops, so it must not be kept across an insertion or
// removal.
const OdDbHatchImpl::Loop& loopAt(const OdDbHatchImpl* self, int index) {
  if (index < 0 || static_cast<OdUInt32>(index) >= self->m_loops.length()) throw OdError_InvalidIndex();
  return self->m_loops[static_cast<OdUInt32>(index)];
}

// Frees the curves as well as the array; null entries are harmless to delete.
void deleteEdges(OdDbHatchEdgeArray* edges) {
  if (!edges) return;
  for (OdGeCurve2d* edge : *edges) delete edge;
  delete edges;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Loops

OdDbHatchImpl::Loop::Loop(const Loop& other) : sourceIds(other.sourceIds), flags(other.flags) {
  // The copy is deep because each loop deletes its geometry when destroyed; shared pointers would
  // be freed twice. Null edges are kept as null, so edge positions match the source.
  if (other.polyline) polyline = new OdGeSegmentChain2d(*other.polyline);
  if (other.edges) {
    edges = new OdDbHatchEdgeArray();
    edges->reserve(other.edges->length());
    for (const OdGeCurve2d* edge : *other.edges)
      edges->append(edge ? static_cast<OdGeCurve2d*>(edge->copy()) : nullptr);
  }
}

OdDbHatchImpl::Loop& OdDbHatchImpl::Loop::operator=(const Loop& other) {
  if (this == &other) return *this;
  // The copy is made before the old geometry is freed, so an exception while copying leaves this
  // loop as it was. Its pointers are then taken over and set to null in the copy, whose destructor
  // would otherwise delete them.
  Loop copy(other);
  freeGeometry();
  sourceIds = copy.sourceIds;
  flags = copy.flags;
  polyline = copy.polyline;
  edges = copy.edges;
  copy.polyline = nullptr;
  copy.edges = nullptr;
  return *this;
}

OdDbHatchImpl::Loop::~Loop() { freeGeometry(); }

void OdDbHatchImpl::Loop::freeGeometry() {
  delete polyline;
  polyline = nullptr;
  deleteEdges(edges);
  edges = nullptr;
}

OdDbHatchEdgeArray& OdDbHatchImpl::Loop::edgeList() {
  if (!edges) edges = new OdDbHatchEdgeArray();
  return *edges;
}

// ---------------------------------------------------------------------------------------------------
// Implementation

OdDbHatchImpl::~OdDbHatchImpl() { releaseFillCache(); }

// The cache can have several holders: with a count of 2 this call only lowers it to 1, and the
// last holder deletes it. The pointer is cleared either way, so a repeated call does nothing.
void OdDbHatchImpl::releaseFillCache() {
  if (m_fillCache && --m_fillCache->references <= 0) delete m_fillCache;
  m_fillCache = nullptr;
}

// Has to run on a change to the loops or the hatch style; otherwise segments, fill and strokes of
// the former boundary stay in use.
void OdDbHatchImpl::dropEvaluationCaches() {
  m_segmentStarts.clear();
  m_segmentEnds.clear();
  releaseFillCache();
  m_evaluated = false;
  // The strokes kept per scale were cut by the same boundary.
  if (OdDbContextDataStore* store = contextDataStore())
    for (const OdRxObjectPtr& data : store->dataList(OdString(kAnnotationScalesCollection)))
      if (auto* record = dynamic_cast<OdDbHatchScaleContextData*>(data.get())) record->dropStrokes();
}

void OdDbHatchImpl::proxyGraphicsFor(const OdDbEntity* entity, OdArray<OdUInt8>& bytes, int version) const {
  // A hatch is a class every reader knows: only derived classes record what they draw.
  if (entity && entity->classDescriptor() == OdDbHatch::desc()) {
    // An empty result also clears what the caller's array held before.
    bytes.clear();
    return;
  }
  OdDbEntityImpl::proxyGraphicsFor(entity, bytes, version);
}

// Adds up the loops one by one. An edge loop is measured as the polygon of its chords plus, for
// each curved edge, the signed sliver between curve and chord.
double OdDbHatchImpl::builtinArea() const {
  double area = 0.0;
  for (const Loop& loop : m_loops) {
    // These loops are left out only under a solid fill; a pattern hatch still counts them.
    if (m_solidFill && (loop.flags & (OdDbHatch::kNotClosed | OdDbHatch::kDuplicate))) continue;
    if ((loop.flags & OdDbHatch::kTextbox) && (loop.flags & OdDbHatch::kTextIsland)) continue;
    double loopArea = 0.0;
    if (loop.isPolyline()) {
      if (!loop.polyline) continue;
      OdGeParamInterval interval(1e-12);
      loop.polyline->getInterval(interval);
      if (!loop.polyline->areaOf(interval.lowerLimit(), interval.upperLimit(), loopArea)) continue;
    } else {
      if (!loop.edges || loop.edges->isEmpty()) continue;
      // The start of the first edge anchors the chord triangles below. If that edge is null or has
      // no start point, the whole loop adds nothing.
      OdGeFlatPoint p0;
      if (!(*loop.edges)[0] || !(*loop.edges)[0]->hasStartPoint(p0)) continue;
      double sum = 0.0;
      for (const OdGeCurve2d* edge : *loop.edges) {
        if (!edge) continue;
        const OdUInt32 kind = edge->entityKind();
        // An edge of another kind is passed over entirely, its chord included.
        if (kind != OdGe::kLineSeg2d && kind != OdGe::kCircArc2d && kind != OdGe::kEllipArc2d &&
            kind != OdGe::kNurbCurve2d)
          continue;
        OdGeFlatPoint s, e;
        if (!edge->hasStartPoint(s) || !edge->hasEndPoint(e)) continue;
        if (kind == OdGe::kCircArc2d) {
          // The circular segment between the arc and its chord.
          const OdGeCircArc2d* arc = static_cast<const OdGeCircArc2d*>(edge);
          OdGeParamInterval interval(1e-12);
          edge->getInterval(interval);
          const double sweep = std::fabs(interval.upperLimit() - interval.lowerLimit());
          const double r = arc->radius();
          // A half circle of radius 2 gives 0.5 * 4 * (pi - 0) = 6.28. For a full circle the chord
          // has no length and this term alone yields pi * r * r.
          const double segment = 0.5 * r * r * (sweep - std::sin(sweep));
          // Counterclockwise counts as positive, matching the sign of the chord triangles; mixed
          // signs would add a bulge that should be cut away.
          sum += arc->runsClockwise() ? -segment : segment;
        } else if (kind != OdGe::kLineSeg2d) {
          // The part between the curve and its chord, from the samples.
          OdGeParamInterval interval(1e-12);
          edge->getInterval(interval);
          OdGeFlatPointArray samples;
          // The allowed deviation grows with the chord: 1e-5 for a chord of 9. The added 1.0 keeps
          // it above zero for a closed curve, whose ends coincide.
          edge->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), 1e-6 * (1.0 + s.distanceTo(e)),
                                  samples);
          double twice = 0.0;
          for (OdUInt32 i = 0; i + 1 < samples.length(); ++i) {
            const OdGeFlatVector a = samples[i] - s, b = samples[i + 1] - s;
            // Twice the signed area of the triangle from the curve's start to two neighbouring
            // samples; the triangles together fill the space between curve and chord.
            twice += a.x * b.y - a.y * b.x;
          }
          sum += twice * 0.5;
        }
        // Signed triangle of the anchor and the chord. With p0 at (0,0), s at (4,0) and e at (4,3)
        // it is (3 * 4 - 4 * 0) * 0.5 = 6.
        sum += ((e.y - p0.y) * (s.x - p0.x) - (e.x - p0.x) * (s.y - p0.y)) * 0.5;
      }
      // The sign only tells which way the edges run, so a clockwise loop gives the same area as a
      // counterclockwise one.
      loopArea = std::fabs(sum);
    }
    if (loop.flags & OdDbHatch::kOutermost)
      area -= loopArea;
    else
      area += loopArea;
  }
  return area;
}

// ---------------------------------------------------------------------------------------------------
// The entity: creation, fill kind, plane

OdDbHatchPtr OdDbHatch::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbHatchPtr(allocatePairedObject(), kOdAdopt);
}

bool OdDbHatch::isGradientFill() const {
  requireReadable();
  return impl(this)->m_gradient;
}

// True for a plain solid fill as well, since only the gradient flag is asked.
bool OdDbHatch::isPatternFill() const { return !isGradientFill(); }

OdResult OdDbHatch::computeArea(double& area) const {
  requireReadable();
  // A registered extension takes precedence over the built-in sum, and its result code is passed
  // on unchanged.
  if (OdDbHatchPE::desc()) {
    if (OdRxObject* found = queryInterface(OdDbHatchPE::desc())) {
      OdDbHatchPE* extension = static_cast<OdDbHatchPE*>(found);
      const OdResult result = extension->computeArea(this, area);
      // The pointer is held raw, so the reference from queryInterface is given back by hand, after
      // the last use of the extension.
      extension->releaseReference();
      return result;
    }
  }
  area = impl(this)->builtinArea();
  return eOk;
}

OdGeVector3d OdDbHatch::normalVector() const {
  requireReadable();
  return impl(this)->m_normal;
}

void OdDbHatch::assignNormal(const OdGeVector3d& normal) {
  requireWritable();
  impl(this)->m_normal = normal;
}

double OdDbHatch::elevationValue() const {
  requireReadable();
  return impl(this)->m_elevation;
}

void OdDbHatch::assignElevation(double elevation) {
  requireWritable();
  impl(this)->m_elevation = elevation;
}

bool OdDbHatch::associativeFlag() const {
  requireReadable();
  return impl(this)->m_associative;
}

void OdDbHatch::assignAssociative(bool associative) {
  OdDbHatchImpl* self = impl(this);
  // Setting the value it already has returns here and needs no write access.
  if (requireReadable(), self->m_associative == associative) return;
  requireWritable();
  self->m_associative = associative;
  // Switching on just sets the flag; the source ids are cleared and the reactors removed only when
  // switching off.
  if (associative) return;
  const OdDbObjectId own = ownId();
  for (OdDbHatchImpl::Loop& loop : self->m_loops) {
    for (const OdDbObjectId& id : loop.sourceIds) {
      OdDbObjectPtr source = id.fetchObject(OdDb::kForWrite);
      // A source that could not be opened is skipped, and without an own id there is no reactor to
      // name. The ids are cleared below in both cases.
      if (!source.isNull() && !own.isNull()) source->detachPersistentReactor(own);
    }
    loop.sourceIds.clear();
  }
}

OdInt32 OdDbHatch::hatchStyleValue() const {
  requireReadable();
  return impl(this)->m_hatchStyle;
}

void OdDbHatch::assignHatchStyle(OdInt32 style) {
  requireWritable();
  OdDbHatchImpl* self = impl(this);
  self->dropEvaluationCaches();
  self->m_hatchStyle = style;
}

bool OdDbHatch::solidFillFlag() const {
  requireReadable();
  return impl(this)->m_solidFill;
}

OdInt32 OdDbHatch::patternTypeValue() const {
  requireReadable();
  return impl(this)->m_patternType;
}

OdString OdDbHatch::patternNameText() const {
  requireReadable();
  return impl(this)->m_patternName;
}

double OdDbHatch::patternAngleValue() const {
  requireReadable();
  return impl(this)->m_patternAngle;
}

double OdDbHatch::patternScaleValue() const {
  requireReadable();
  return impl(this)->m_patternScale;
}

bool OdDbHatch::patternDoubleFlag() const {
  requireReadable();
  return impl(this)->m_patternDouble;
}

void OdDbHatch::assignFillKind(OdInt32 kind) {
  requireWritable();
  OdDbHatchImpl* self = impl(this);
  // Gradient fills are stored as predefined solid fills with the flag on top. Choosing another
  // kind clears only the flag; the solid fill, type and name stay as they are.
  self->m_gradient = kind == kGradientFill;
  if (self->m_gradient) {
    self->m_solidFill = true;
    self->m_patternType = kPreDefined;
    self->m_patternName = OD_T("SOLID");
  }
}

OdHatchPattern& OdDbHatch::patternLineArray() { return impl(this)->m_patternLines; }

bool OdDbHatch::liesInPlane() const { return true; }

OdResult OdDbHatch::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  const OdDbHatchImpl* self = impl(this);
  planarity = 1;
  // The plane lies at the elevation along the normal: normal (0,0,1) and elevation 5 put it
  // through (0,0,5).
  plane = OdGePlane(geOriginPoint + self->m_normal * self->m_elevation, self->m_normal);
  return eOk;
}

void OdDbHatch::entityCoordinateSystem(OdGeMatrix3d& xform) const {
  requireReadable();
  // Built from the normal alone; the elevation is not part of this transform.
  xform = OdGeMatrix3d::normalFrameToWorld(impl(this)->m_normal);
}

// ---------------------------------------------------------------------------------------------------
// Loops of the entity

int OdDbHatch::loopCount() const {
  requireReadable();
  return static_cast<int>(impl(this)->m_loops.length());
}

OdInt32 OdDbHatch::loopFlagsAt(int index) const {
  requireReadable();
  return loopAt(impl(this), index).flags;
}

void OdDbHatch::fetchLoopEdges(int index, OdDbHatchEdgeArray& edges) const {
  requireReadable();
  const OdDbHatchImpl::Loop& loop = loopAt(impl(this), index);
  if (loop.isPolyline()) throw OdError(eNotApplicable);
  // Only the pointers are copied. The curves still belong to the loop, so the caller must not
  // delete them or use them after the loop is gone.
  edges = loop.edges ? *loop.edges : OdDbHatchEdgeArray();
}

void OdDbHatch::fetchLoopPolyline(int index, OdGeFlatPointArray& vertices, OdGeDoubleArray& bulges) const {
  requireReadable();
  const OdDbHatchImpl::Loop& loop = loopAt(impl(this), index);
  if (!loop.isPolyline()) throw OdError(eNotApplicable);
  // A polyline loop without geometry yields empty arrays, not an error.
  if (!loop.polyline) {
    vertices.clear();
    bulges.clear();
    return;
  }
  vertices = loop.polyline->vertices();
  bulges = loop.polyline->bulges();
}

void OdDbHatch::fetchLoopSourceIds(int index, OdArray<OdDbObjectId>& ids) const {
  requireReadable();
  ids = loopAt(impl(this), index).sourceIds;
}

void OdDbHatch::addEdgeLoop(OdInt32 flags, const OdDbHatchEdgeArray& edges) {
  if (flags & kPolyline) throw OdError(eNotApplicable);
  OdDbHatchImpl::Loop loop;
  loop.flags = flags;
  // Takes over the caller's curves: the local loop deletes them on leaving, even by an exception,
  // while m_loops receives copies. The caller must not use or delete them afterwards, except when
  // the flag check above has thrown.
  loop.edgeList() = edges;
  OdDbHatchImpl* self = impl(this);
  // Works on the local loop before write access is asked for, so a failure here leaves the hatch
  // unchanged.
  if (self->m_solidFill) chainLoopEdges(loop);
  requireWritable();
  self->dropEvaluationCaches();
  self->m_loops.append(loop);
}

namespace {

OdDbHatchImpl::Loop polylineLoop(OdInt32 flags, const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges) {
  if (!(flags & OdDbHatch::kPolyline)) throw OdError(eNotApplicable);
  // Must come before first() and last() are read below.
  if (vertices.isEmpty()) throw OdError_InvalidIndex();
  OdDbHatchImpl::Loop loop;
  loop.flags = flags;
  loop.polyline = new OdGeSegmentChain2d();
  loop.polyline->vertices() = vertices;
  loop.polyline->bulges() = bulges;
  OdGeFlatPointArray& v = loop.polyline->vertices();
  // A repeated closing point is dropped, since setClosed supplies the last segment. A square given
  // as five points keeps four; five bulges shrink to four as well, while four bulges stay.
  if (v.first().isEqualTo(v.last())) {
    v.resize(v.length() - 1);
    if (loop.polyline->bulges().length() > v.length())
      loop.polyline->bulges().resize(loop.polyline->bulges().length() - 1);
  }
  loop.polyline->setClosed(true);
  return loop;
}

}  // namespace

void OdDbHatch::addPolylineLoop(OdInt32 flags, const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges) {
  // Built first, so unsuitable flags or an empty vertex list throw before the hatch is touched.
  OdDbHatchImpl::Loop loop = polylineLoop(flags, vertices, bulges);
  requireWritable();
  OdDbHatchImpl* self = impl(this);
  self->dropEvaluationCaches();
  self->m_loops.append(loop);
}

void OdDbHatch::insertPolylineLoop(int index, OdInt32 flags, const OdGeFlatPointArray& vertices,
                                   const OdGeDoubleArray& bulges) {
  OdDbHatchImpl::Loop loop = polylineLoop(flags, vertices, bulges);
  OdDbHatchImpl* self = impl(this);
  // Unlike in loopAt, the index may equal the length: with three loops, 3 inserts at the end and 4
  // throws.
  if (index < 0 || static_cast<OdUInt32>(index) > self->m_loops.length()) throw OdError_InvalidIndex();
  requireWritable();
  self->dropEvaluationCaches();
  self->m_loops.insertAt(static_cast<OdUInt32>(index), loop);
}

void OdDbHatch::addLoopFromObjects(OdInt32 flags, const OdArray<OdDbObjectId>& ids) {
  requireReadable();
  OdDbHatchImpl* self = impl(this);
  // The same plane that planeOf reports, so the loop is built at the hatch's own elevation.
  const OdGePlane plane(geOriginPoint + self->m_normal * self->m_elevation, self->m_normal);
  OdDbHatchImpl::Loop loop;
  buildLoopFromObjects(loop, ids, plane, flags, self->m_associative, ownId(), notifyPendingFlagSet(),
                       self->m_solidFill);
  // Write access is requested only once the loop is complete; an exception while building it
  // leaves loops and caches alone.
  requireWritable();
  self->dropEvaluationCaches();
  self->m_loops.append(loop);
}

void OdDbHatch::dropLoopAt(int index) {
  requireWritable();
  OdDbHatchImpl* self = impl(this);
  self->dropEvaluationCaches();
  // An empty hatch reports eNotApplicable whatever the index. The caches are already dropped by
  // then, so a failed call still costs a new evaluation.
  if (self->m_loops.isEmpty()) throw OdError(eNotApplicable);
  if (index < 0 || static_cast<OdUInt32>(index) >= self->m_loops.length()) throw OdError_InvalidIndex();
  self->m_loops.removeAt(static_cast<OdUInt32>(index));
}

// Forgets the ids only: the associative flag and the reactors on the source objects stay, unlike
// with assignAssociative(false).
void OdDbHatch::dropSourceIds() {
  for (OdDbHatchImpl::Loop& loop : impl(this)->m_loops) loop.sourceIds.clear();
}
