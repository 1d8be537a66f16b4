/*
 * Serves the vertex data, segment geometry and drawing of the lightweight polyline. An accessor
 * asks for read or write access, reaches the implementation through polylineImpl, checks the index
 * where it takes one, and then works on the lists. Segment i runs from vertex i to the vertex that
 * nextVertex names, and the segment kind, lines and arcs all follow from that rule. Coordinates
 * are stored flat, in the plane of the polyline, and are lifted to world space when a 3D result is
 * asked for. Drawing hands the pipeline a short-lived view that reads back through the polyline,
 * so nothing is copied for it.
 */
#include "entities/polylines/OdDbPolyline.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/polylines/OdDbPolylineImpl.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

ODDB_DEFINE_MEMBERS(OdDbPolyline, OdDbPolylineImpl, OdDbCurve, OdDbCurve)

// -------------------------------------------------------------------------------------------------
// Implementation helpers.

OdUInt32 OdDbPolylineImpl::segmentCount() const {
  // With 4 vertices an open polyline has 3 segments and a closed one 4, the extra one running from
  // the last vertex back to the first. The empty case is returned early because n - 1 would wrap
  // around in unsigned arithmetic.
  const OdUInt32 n = vertexCount();
  if (n == 0) return 0;
  return m_closed ? n : n - 1;
}

// The width list may stop short of the vertices. With a constant width of 2 and a list of one
// entry, vertex 0 reads its own pair and vertex 1 reads (2, 2).
OdDbPolylineWidths OdDbPolylineImpl::widthsAt(OdUInt32 i) const {
  if (i < m_widths.size()) return m_widths[i];
  return OdDbPolylineWidths{m_constantWidth, m_constantWidth};
}

// Decides where the segment that starts at vertex i ends. On false, next keeps the caller's value,
// so it must not be used then.
bool OdDbPolylineImpl::nextVertex(OdUInt32 i, OdUInt32& next) const {
  const OdUInt32 n = vertexCount();
  if (i >= n) return false;
  if (i + 1 < n) {
    next = i + 1;
    return true;
  }
  // The closing segment: with 4 vertices and i = 3 the answer is 0. The test on i keeps a single
  // closed vertex from becoming its own successor.
  if (m_closed && i > 0) {
    next = 0;
    return true;
  }
  return false;
}

// The order of the tests matters. The index is checked before any list is read, and coincidence is
// checked before the bulge, so two equal points joined with a bulge of 1 report kCoincident and
// not kArc: no arc can be derived from a chord of length zero.
int OdDbPolylineImpl::segmentKind(OdUInt32 i) const {
  if (i >= vertexCount()) return OdDbPolyline::kEmpty;
  OdUInt32 next = 0;
  if (!nextVertex(i, next)) return OdDbPolyline::kPoint;
  if (m_points[i].isEqualTo(m_points[next])) return OdDbPolyline::kCoincident;
  return std::fabs(bulgeAt(i)) > OdDbBulgeSegment::kBulgeEpsilon ? OdDbPolyline::kArc : OdDbPolyline::kLine;
}

// For a vertex without a successor the segment starts and ends at the same point. The index itself
// is not checked here and must be below the vertex count; callers that may not accept the
// degenerate segment go through requireSegment first.
OdDbBulgeSegment OdDbPolylineImpl::segment(OdUInt32 i) const {
  OdUInt32 next = i;
  if (!nextVertex(i, next)) next = i;
  return OdDbBulgeSegment(m_points[i], m_points[next], bulgeAt(i));
}

OdGePoint3d OdDbPolylineImpl::toWorld(const OdGeFlatPoint& p) const {
  return entfile::ocsToWorld(OdGePoint3d(p.x, p.y, m_elevation), m_normal);
}

// A direction, unlike a point, takes no elevation; it is just turned by the frame of the normal.
// With the default normal the two frames agree and the matrix is not built.
OdGeVector3d OdDbPolylineImpl::toWorld(const OdGeFlatVector& v) const {
  OdGeVector3d w(v.x, v.y, 0.0);
  if (entfile::isDefaultNormal(m_normal)) return w;
  return w.transformBy(OdGeMatrix3d::normalFrameToWorld(m_normal));
}

// Entries missing before i are filled with the constant width, so the vertices there keep the
// width they had. With a constant width of 2 and an empty list, setting (1, 0) at index 2 leaves
// (2, 2), (2, 2), (1, 0).
void OdDbPolylineImpl::assignWidths(OdUInt32 i, double start, double end) {
  if (i >= m_widths.size()) m_widths.resize(i + 1, OdDbPolylineWidths{m_constantWidth, m_constantWidth});
  m_widths[i] = OdDbPolylineWidths{start, end};
}

// Inserts into the four parallel lists while keeping the optional ones as short as they can be. If
// i falls inside an optional list, an entry has to go in even when it is a default, or the later
// entries would slide to the wrong vertices. If i lies at or past its end, the list grows just for
// a value that differs from the default.
void OdDbPolylineImpl::insertVertex(OdUInt32 i, const OdGeFlatPoint& point, double bulge, double start, double end,
                                    OdInt32 id) {
  if (i > vertexCount()) throw OdError_InvalidIndex();
  m_points.insertAt(i, point);
  if (i < m_bulges.size()) {
    m_bulges.insertAt(i, bulge);
  } else if (std::fabs(bulge) > OdDbBulgeSegment::kBulgeEpsilon) {
    // Zeros fill the gap first, so that the bulge lands at its own index. Inserting a bulge of 0.5
    // at index 2 into an empty list gives 0, 0, 0.5; vertices after it stay without an entry and
    // read as 0.
    m_bulges.resize(i, 0.0);
    m_bulges.insertAt(i, bulge);
  }
  if (i < m_ids.size() || id != 0) {
    if (i > m_ids.size()) m_ids.resize(i, 0);
    m_ids.insertAt(i, id);
  }
  if (i < m_widths.size() || start > 0.0 || end > 0.0) {
    if (i > m_widths.size()) m_widths.resize(i, OdDbPolylineWidths{m_constantWidth, m_constantWidth});
    // A negative width, such as the default argument of insertVertexAt, is stored as 0 once an
    // entry has to be written.
    m_widths.insertAt(i, OdDbPolylineWidths{start < 0.0 ? 0.0 : start, end < 0.0 ? 0.0 : end});
  }
}

// Guarantees at least two points. A single point is doubled, which gives one coincident segment;
// an empty list gets two default points. The other lists need no entries, since missing ones read
// as defaults.
void OdDbPolylineImpl::padToTwoVertices() {
  if (m_points.size() >= 2) return;
  // Held by value, because appending to the list may move the element it was read from.
  const OdGeFlatPoint p = m_points.isEmpty() ? OdGeFlatPoint() : m_points[0];
  while (m_points.size() < 2) m_points.push_back(p);
}

// Splits a curve parameter into a segment index and a fraction along it: 1.25 becomes segment 1 at
// 0.25. Fewer than two vertices have no segments, even when the polyline is closed, and give
// false. The outputs are set on success alone.
bool OdDbPolylineImpl::segmentPosition(double t, OdUInt32& i, double& f) const {
  const OdUInt32 segments = vertexCount() < 2 ? 0 : segmentCount();
  if (segments == 0) return false;
  // Refused before truncation: a negative parameter would reach vertex -1.
  if (!(t >= -1e-10) || t > segments + 1e-10) return false;
  // The range test above admits a slack of 1e-10 at both ends, and these two lines pull such
  // values back onto the curve before the cast. That test is written as a negation so that a NaN,
  // which fails every comparison, is refused as well.
  if (t < 0.0) t = 0.0;
  if (t > segments) t = segments;
  i = static_cast<OdUInt32>(t);
  f = t - i;
  // The end parameter is the end of the last segment.
  if (i >= segments) {
    // With 3 segments the parameter 3 truncates to index 3, which has no segment of its own; it
    // becomes segment 2 at fraction 1.
    i = segments - 1;
    f = 1.0;
  }
  return true;
}

// -------------------------------------------------------------------------------------------------
// Data.

namespace {

OdDbPolylineImpl* polylineImpl(const OdDbPolyline* polyline) { return OdDbPolylineImpl::getImpl(polyline); }

void requireVertex(const OdDbPolylineImpl* self, OdUInt32 index) {
  if (index >= self->vertexCount()) throw OdError_InvalidIndex();
}

// Stricter than requireVertex: the last vertex of an open polyline is a valid vertex but starts no
// segment, so it is refused here. On return next holds the end vertex of the segment.
void requireSegment(const OdDbPolylineImpl* self, OdUInt32 index, OdUInt32& next) {
  if (!self->nextVertex(index, next)) throw OdError_InvalidIndex();
}

}  // namespace

OdDbPolylinePtr OdDbPolyline::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbPolylinePtr(allocatePairedObject(), kOdAdopt);
}

OdUInt32 OdDbPolyline::fetchVertexCount() const {
  requireReadable();
  return polylineImpl(this)->vertexCount();
}

void OdDbPolyline::fetchPoint2dAt(OdUInt32 index, OdGeFlatPoint& point) const {
  requireReadable();
  requireVertex(polylineImpl(this), index);
  point = polylineImpl(this)->m_points[index];
}

// The stored point has no height of its own; toWorld adds the shared elevation and then applies
// the normal's frame.
void OdDbPolyline::fetchPoint3dAt(OdUInt32 index, OdGePoint3d& point) const {
  requireReadable();
  requireVertex(polylineImpl(this), index);
  point = polylineImpl(this)->toWorld(polylineImpl(this)->m_points[index]);
}

void OdDbPolyline::assignPoint2dAt(OdUInt32 index, const OdGeFlatPoint& point) {
  requireWritable();
  requireVertex(polylineImpl(this), index);
  polylineImpl(this)->m_points[index] = point;
}

double OdDbPolyline::fetchBulgeAt(OdUInt32 index) const {
  requireReadable();
  requireVertex(polylineImpl(this), index);
  return polylineImpl(this)->bulgeAt(index);
}

void OdDbPolyline::assignBulgeAt(OdUInt32 index, double bulge) {
  requireWritable();
  OdDbPolylineImpl* self = polylineImpl(this);
  requireVertex(self, index);
  // Growing with zeros leaves the skipped vertices straight. Setting index 2 on an empty list
  // gives two zeros and then the new bulge.
  if (index >= self->m_bulges.size()) self->m_bulges.resize(index + 1, 0.0);
  self->m_bulges[index] = bulge;
}

void OdDbPolyline::fetchWidthsAt(OdUInt32 index, double& startWidth, double& endWidth) const {
  requireReadable();
  requireVertex(polylineImpl(this), index);
  const OdDbPolylineWidths w = polylineImpl(this)->widthsAt(index);
  startWidth = w.start;
  endWidth = w.end;
}

void OdDbPolyline::assignWidthsAt(OdUInt32 index, double startWidth, double endWidth) {
  requireWritable();
  requireVertex(polylineImpl(this), index);
  polylineImpl(this)->assignWidths(index, startWidth, endWidth);
}

OdInt32 OdDbPolyline::fetchVertexIdentifierAt(OdUInt32 index) const {
  requireReadable();
  requireVertex(polylineImpl(this), index);
  return polylineImpl(this)->identifierAt(index);
}

void OdDbPolyline::insertVertexAt(OdUInt32 index, const OdGeFlatPoint& point, double bulge, double startWidth,
                                  double endWidth, OdInt32 identifier) {
  requireWritable();
  polylineImpl(this)->insertVertex(index, point, bulge, startWidth, endWidth, identifier);
}

double OdDbPolyline::fetchConstantWidth() const {
  requireReadable();
  return polylineImpl(this)->m_constantWidth;
}

void OdDbPolyline::assignConstantWidth(double width) {
  requireWritable();
  // Written as a negation so that NaN is refused together with negative widths.
  if (!(width >= 0.0)) throw OdError(eInvalidInput);
  polylineImpl(this)->m_constantWidth = width;
  // Entries in the list take precedence over the constant width in widthsAt, so leaving them would
  // hide the new value.
  polylineImpl(this)->m_widths.clear();
}

double OdDbPolyline::fetchElevation() const {
  requireReadable();
  return polylineImpl(this)->m_elevation;
}

void OdDbPolyline::assignElevation(double elevation) {
  requireWritable();
  polylineImpl(this)->m_elevation = elevation;
}

double OdDbPolyline::fetchThickness() const {
  requireReadable();
  return polylineImpl(this)->m_thickness;
}

void OdDbPolyline::assignThickness(double thickness) {
  requireWritable();
  polylineImpl(this)->m_thickness = thickness;
}

bool OdDbPolyline::fetchPlinegen() const {
  requireReadable();
  return polylineImpl(this)->m_plinegen;
}

void OdDbPolyline::assignPlinegen(bool on) {
  requireWritable();
  polylineImpl(this)->m_plinegen = on;
}

void OdDbPolyline::assignClosed(bool closed) {
  requireWritable();
  polylineImpl(this)->m_closed = closed;
}

OdGeVector3d OdDbPolyline::fetchNormal() const {
  requireReadable();
  return polylineImpl(this)->m_normal;
}

void OdDbPolyline::assignNormal(const OdGeVector3d& normal) {
  requireWritable();
  const double length = normal.length();
  // Rejects NaN lengths too, and keeps the division below away from zero. A normal of (0, 0, 5) is
  // stored as (0, 0, 1).
  if (!(length > 1e-10)) throw OdError(eInvalidInput);
  polylineImpl(this)->m_normal = normal / length;
}

bool OdDbPolyline::hasBulges() const {
  requireReadable();
  for (double b : polylineImpl(this)->m_bulges)
    if (b != 0.0) return true;
  return false;
}

// Looks at the per-vertex list alone. A polyline with a constant width of 2 and no list answers
// false, and its width is read through fetchConstantWidth instead.
bool OdDbPolyline::hasWidth() const {
  requireReadable();
  for (const OdDbPolylineWidths& w : polylineImpl(this)->m_widths)
    if (w.start != 0.0 || w.end != 0.0) return true;
  return false;
}

int OdDbPolyline::segmentKindAt(OdUInt32 index) const {
  requireReadable();
  return polylineImpl(this)->segmentKind(index);
}

void OdDbPolyline::fetchLineSeg2dAt(OdUInt32 index, OdGeLineSeg2d& line) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineImpl(this);
  OdUInt32 next = 0;
  requireSegment(self, index, next);
  line.set(self->m_points[index], self->m_points[next]);
}

void OdDbPolyline::fetchLineSeg3dAt(OdUInt32 index, OdGeLineSeg3d& line) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineImpl(this);
  OdUInt32 next = 0;
  requireSegment(self, index, next);
  line.set(self->toWorld(self->m_points[index]), self->toWorld(self->m_points[next]));
}

void OdDbPolyline::fetchArcSeg2dAt(OdUInt32 index, OdGeCircArc2d& arc) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineImpl(this);
  OdUInt32 next = 0;
  // Has to come before segment(), which would otherwise answer the last vertex of an open polyline
  // with a degenerate segment instead of an error.
  requireSegment(self, index, next);
  const OdDbBulgeSegment segment = self->segment(index);
  if (!segment.isArc()) throw OdError(eInvalidInput);
  segment.arc2d(arc);
}

void OdDbPolyline::fetchArcSeg3dAt(OdUInt32 index, OdGeCircArc3d& arc) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineImpl(this);
  OdUInt32 next = 0;
  requireSegment(self, index, next);
  const OdDbBulgeSegment segment = self->segment(index);
  if (!segment.isArc()) throw OdError(eInvalidInput);
  // The arc is first built in the polyline's own plane at its elevation and then carried to world
  // space as a whole. The second step is skipped for the default normal, where both systems
  // coincide.
  segment.arc3dAtElevation(self->m_elevation, arc);
  if (!entfile::isDefaultNormal(self->m_normal)) arc.transformBy(OdGeMatrix3d::normalFrameToWorld(self->m_normal));
}

bool OdDbPolyline::isClosedCurve() const {
  requireReadable();
  return polylineImpl(this)->m_closed;
}

bool OdDbPolyline::isPeriodicCurve() const { return isClosedCurve(); }

void OdDbPolyline::reverseDirection() {
  requireWritable();
  OdDbPolylineImpl* self = polylineImpl(this);
  auto reverse = [](auto& list) {
    const OdUInt32 n = list.size();
    for (OdUInt32 i = 0; i < n / 2; ++i) {
      auto a = list[i];
      list[i] = list[n - 1 - i];
      list[n - 1 - i] = a;
    }
  };
  reverse(self->m_points);
  reverse(self->m_bulges);
  reverse(self->m_ids);
  reverse(self->m_widths);
}

// -------------------------------------------------------------------------------------------------
// Drawing.

namespace {

// The read-only view the pipeline draws through; lives for one drawing call.
class OdGiPolylineImplForDbPolyline : public OdGiPolyline {
 public:
  explicit OdGiPolylineImplForDbPolyline(const OdDbPolyline* polyline) : m_polyline(polyline) {}
  const OdDbPolyline* polyline() const { return m_polyline; }

  OdUInt32 vertexCount() const override { return m_polyline->fetchVertexCount(); }
  bool isClosedLoop() const override { return m_polyline->isClosedCurve(); }
  OdGeVector3d planeNormal() const override { return m_polyline->fetchNormal(); }
  double thicknessValue() const override { return m_polyline->fetchThickness(); }
  double constantWidthValue() const override { return m_polyline->fetchConstantWidth(); }
  bool hasVertexWidths() const override { return m_polyline->hasWidth(); }
  double elevationValue() const override { return m_polyline->fetchElevation(); }
  OdInt32 segmentKind(OdUInt32 index) const override { return m_polyline->segmentKindAt(index); }
  // Dashes run on over the vertices when the polyline asks for linetype generation.
  bool hasContinuousLinetype() const override { return m_polyline->fetchPlinegen(); }
  void lineSegment2d(OdUInt32 index, OdGeLineSeg2d& segment) const override {
    m_polyline->fetchLineSeg2dAt(index, segment);
  }
  void lineSegment3d(OdUInt32 index, OdGeLineSeg3d& segment) const override {
    m_polyline->fetchLineSeg3dAt(index, segment);
  }
  void arcSegment3d(OdUInt32 index, OdGeCircArc3d& arc) const override {
    m_polyline->requireReadable();
    const OdDbPolylineImpl* self = OdDbPolylineImpl::getImpl(m_polyline);
    OdUInt32 next = 0;
    requireSegment(self, index, next);
    const OdDbBulgeSegment segment = self->segment(index);
    if (!segment.isArc()) throw OdError(eInvalidInput);
    segment.arc3dAtElevation(self->m_elevation, arc);
  }
  void arcSegment2d(OdUInt32 index, OdGeCircArc2d& arc) const override { m_polyline->fetchArcSeg2dAt(index, arc); }
  void point2dAt(OdUInt32 index, OdGeFlatPoint& point) const override { m_polyline->fetchPoint2dAt(index, point); }
  void widthsAt(OdUInt32 index, double& startWidth, double& endWidth) const override {
    m_polyline->fetchWidthsAt(index, startWidth, endWidth);
  }

 private:
  // Not owned: the polyline has to outlive the view.
  const OdDbPolyline* m_polyline;
};

}  // namespace

// Recovers the polyline from a primitive that this code's drawing passed to the pipeline. A
// primitive of another class gives null, so callers must test the result.
const OdDbPolyline* odDbPolylineBehind(const OdGiPolyline& primitive) {
  const auto* access = dynamic_cast<const OdGiPolylineImplForDbPolyline*>(&primitive);
  return access ? access->polyline() : nullptr;
}

bool OdDbPolyline::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  // Without a draw context or a geometry sink there is nothing to emit, and the polyline still
  // counts as drawn.
  if (!geometry) return true;
  OdGiSubEntityTraits* traits = worldDraw->entityTraits();
  OdDbDatabase* db = entdraw::contextDatabase(worldDraw);
  const OdGeVector3d normal = polylineImpl(this)->m_normal;
  if (traits) {
    // Filling is turned off just when a database is known and its FILLMODE is off; without a
    // database the polyline is drawn filled.
    traits->assignFillMode(db && !db->getFILLMODE() ? kGiFillNever : kGiFillAlways);
    traits->assignFillPlane(&normal);
  }
  OdStaticRxObject<OdGiPolylineImplForDbPolyline> access(this);
  geometry->drawLwPolyline(access, 0, 0);
  // The fill plane was given as the address of a local variable, so it is withdrawn before that
  // variable goes out of scope.
  if (traits) traits->assignFillPlane(nullptr);
  return true;
}
