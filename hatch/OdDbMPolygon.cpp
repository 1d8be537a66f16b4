/*
 * A filled polygon that keeps its loops, plane and pattern in an inner hatch, to which most
 * methods pass their call after checking that the MPolygon itself is open. Loops made from
 * polylines and circles are reduced to vertices and bulges and go through addPolylineLoop, which
 * can refuse a loop that meets an existing one; the geometry helpers at the top decide that. The
 * hatch takes its database from the MPolygon, so adoptDatabase has to run before work that depends
 * on it. Drawing lets the hatch draw its fill and then adds the loops, while exploding gives a
 * closed polyline for each loop.
 */
#include "hatch/OdDbMPolygon.h"

#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "hatch/OdDbHatchImpl.h"
#include "hatch/OdDbMPolygonImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "geometry/math/OdGeBoundedSteps.h"

// The application name stands for the outside enabler that first carried this entity.
ODRX_DEFINE_MEMBERS(OdDbMPolygon, OdDbEntity, OD_T("AcDbMPolygon"), OdDbMPolygon::newPairedObject, 23, 12, 0xBFF,
                    OD_T("MPOLYGON"),
                    OD_T("Polygon enabler|Version 1.0.0.0|Filled polygon entities|Rastova|https://rastova.invalid"),
                    131)

namespace {

// Bulges up to this size count as straight. It also keeps BulgeArc, which divides by the bulge,
// away from zero.
constexpr double kBulgeZero = 1e-10;

// Gives a changeable implementation even for a const polygon, which lets reading methods pass on
// the database and renew caches.
OdDbMPolygonImpl* implOf(const OdDbMPolygon* polygon) {
  return static_cast<OdDbMPolygonImpl*>(OdDbObjectImpl::getImpl(polygon));
}

// The pointer is borrowed: the implementation makes the hatch in its constructor and keeps owning
// it.
OdDbHatch* hatchOf(const OdDbMPolygon* polygon) { return implOf(polygon)->m_hatch.get(); }

// A bulge list may be shorter than the vertex list, and the missing ones read as straight: with
// four vertices and one bulge only the first segment can be an arc.
double bulgeAt(const OdGeDoubleArray& bulges, OdUInt32 index) { return index < bulges.length() ? bulges[index] : 0.0; }

// Distance of a point to the segment a-b.
double distanceToSegment(const OdGeFlatPoint& p, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // The foot of the perpendicular as a fraction of a-b. A segment of no length gives 0, so the
  // distance is that to its one point.
  double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  // Beyond an end the nearest point is that end. For a (0,0), b (2,0) and p (5,4) the fraction 2.5
  // becomes 1, and the distance to (2,0) is 5.
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// Positive when b lies to the left of the line from o to a, negative to the right and zero on it:
// (0,0), (1,0), (0,1) give 1.
double cross(const OdGeFlatPoint& o, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Two line segments meet: they cross properly, or an end lies within the tolerance of the other.
bool segmentsMeet(const OdGeFlatPoint& a0, const OdGeFlatPoint& a1, const OdGeFlatPoint& b0, const OdGeFlatPoint& b1,
                  double tolerance) {
  const double d1 = cross(b0, b1, a0), d2 = cross(b0, b1, a1);
  const double d3 = cross(a0, a1, b0), d4 = cross(a0, a1, b1);
  // Each segment has its ends strictly on opposite sides of the other. Segments that touch or lie
  // along each other give zeros here and are left to the distance tests, since one of them then
  // has an end on the other.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return distanceToSegment(a0, b0, b1) <= tolerance || distanceToSegment(a1, b0, b1) <= tolerance ||
         distanceToSegment(b0, a0, a1) <= tolerance || distanceToSegment(b1, a0, a1) <= tolerance;
}

// An arc of a polyline segment: from its start point, turning by the bulge's sweep about its centre.
struct BulgeArc {
  OdGeFlatPoint start, end, center;
  double radius = 0.0, startAngle = 0.0, sweep = 0.0;  // sweep signed: positive turns counterclockwise

  // Needs a bulge other than zero and two different ends, because it divides by the bulge and by
  // the chord; segmentPairMeets tests both before it builds an arc.
  BulgeArc(const OdGeFlatPoint& s, const OdGeFlatPoint& e, double bulge) : start(s), end(e) {
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double chord = std::sqrt(dx * dx + dy * dy);
    // A bulge is the tangent of a quarter of the sweep. Bulge 1 from (0,0) to (2,0) gives half a
    // turn, radius 1 and centre (1,0), and the arc runs counterclockwise below the chord.
    sweep = 4.0 * std::atan(bulge);
    radius = chord * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
    // The centre lies off the chord's middle, to the left for a counterclockwise arc.
    const double offset = chord * (1.0 - bulge * bulge) / (4.0 * bulge);
    // For a quarter circle, bulge about 0.4142, over the same chord the offset is 1 and the centre
    // (1,1). A bulge beyond 1 in size is more than half a circle; the offset then changes sign and
    // the centre falls on the chord's other side.
    center = OdGeFlatPoint((s.x + e.x) / 2.0 - dy / chord * offset, (s.y + e.y) / 2.0 + dx / chord * offset);
    startAngle = std::atan2(s.y - center.y, s.x - center.x);
  }

  // A point of the arc's circle at the angle lies within the arc's sweep.
  bool spans(double angle) const {
    // Measures from the start in the direction the arc turns, so one comparison serves both
    // directions. For a start at half a turn and a clockwise quarter sweep, an angle an eighth of
    // a turn smaller lies within, while one an eighth larger comes out as seven eighths and lies
    // outside.
    const double turned =
        odgeAngleInTurn(sweep >= 0.0 ? angle - startAngle : startAngle - angle, OdGeTurnEdge::kRemainder);
    // The small addition keeps the arc's far end inside in spite of rounding.
    return turned <= std::fabs(sweep) + 1e-12;
  }

  double distanceTo(const OdGeFlatPoint& p) const {
    const double dx = p.x - center.x, dy = p.y - center.y;
    // Within the sweep the nearest point lies on the ray from the centre; elsewhere it is one of
    // the two ends. An angle that rounding puts just before the start therefore still gets a
    // distance near zero.
    if (spans(std::atan2(dy, dx))) return std::fabs(std::sqrt(dx * dx + dy * dy) - radius);
    return std::min(p.distanceTo(start), p.distanceTo(end));
  }
};

bool arcMeetsLine(const BulgeArc& arc, const OdGeFlatPoint& s, const OdGeFlatPoint& e, double tolerance) {
  // Even with tolerance 0 a computed meeting point is slightly off the arc, so a little is added.
  const double slack = tolerance + 1e-9;
  // Where the segment's line meets the circle, within the segment and the arc.
  const double dx = e.x - s.x, dy = e.y - s.y;
  const double fx = s.x - arc.center.x, fy = s.y - arc.center.y;
  // Coefficients of the quadratic for the fraction t at which the segment's line is one radius
  // from the centre. For the unit circle at the origin and a segment from (-2,0) to (2,0) they are
  // 16, -16 and 3, so t is 0.25 and 0.75, the points (-1,0) and (1,0).
  const double a = dx * dx + dy * dy, b = 2.0 * (fx * dx + fy * dy), c = fx * fx + fy * fy - arc.radius * arc.radius;
  const double discriminant = b * b - 4.0 * a * c;
  // A segment of no length would divide by zero, and a negative discriminant means that the line
  // misses the circle. Both cases still go through the end point tests below.
  if (a > 0.0 && discriminant >= 0.0) {
    const double root = std::sqrt(discriminant);
    for (const double t : {(-b - root) / (2.0 * a), (-b + root) / (2.0 * a)}) {
      // Such a point lies on the line's extension, outside the segment.
      if (t < 0.0 || t > 1.0) continue;
      const OdGeFlatPoint p(s.x + t * dx, s.y + t * dy);
      // The point is on the full circle; this asks whether the arc reaches it.
      if (arc.distanceTo(p) <= slack) return true;
    }
  }
  // A touch at an end point.
  return arc.distanceTo(s) <= slack || arc.distanceTo(e) <= slack || distanceToSegment(arc.start, s, e) <= slack ||
         distanceToSegment(arc.end, s, e) <= slack;
}

bool arcsMeet(const BulgeArc& a, const BulgeArc& b, double tolerance) {
  const double slack = tolerance + 1e-9;
  const double dx = b.center.x - a.center.x, dy = b.center.y - a.center.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  // Leaves out circles too far apart, one inside the other, or with the same centre, where the
  // line of centres has no direction. Arcs that overlap on one circle are found by the end tests,
  // as one of them then has an end on the other.
  if (d > 0.0 && d <= a.radius + b.radius + slack && d >= std::fabs(a.radius - b.radius) - slack) {
    // The circles meet at up to two points along and across the line of centres.
    const double along = (d * d + a.radius * a.radius - b.radius * b.radius) / (2.0 * d);
    // The slack above lets circles through that barely miss each other, and the root's argument
    // may then fall below zero. With both radii 5 and centres 6 apart, along is 3 and across 4.
    const double across = std::sqrt(std::max(0.0, a.radius * a.radius - along * along));
    const double mx = a.center.x + along * dx / d, my = a.center.y + along * dy / d;
    for (const double sign : {1.0, -1.0}) {
      const OdGeFlatPoint p(mx - sign * across * dy / d, my + sign * across * dx / d);
      if (a.distanceTo(p) <= slack && b.distanceTo(p) <= slack) return true;
    }
  }
  return a.distanceTo(b.start) <= slack || a.distanceTo(b.end) <= slack || b.distanceTo(a.start) <= slack ||
         b.distanceTo(a.end) <= slack;
}

bool segmentPairMeets(const OdGeFlatPoint& a0, const OdGeFlatPoint& a1, double bulgeA, const OdGeFlatPoint& b0,
                      const OdGeFlatPoint& b1, double bulgeB, double tolerance) {
  // A segment whose ends coincide is treated as a line whatever its bulge, since an arc cannot be
  // built on a chord of no length.
  const bool arcA = std::fabs(bulgeA) > kBulgeZero && !a0.isEqualTo(a1);
  const bool arcB = std::fabs(bulgeB) > kBulgeZero && !b0.isEqualTo(b1);
  if (!arcA && !arcB) return segmentsMeet(a0, a1, b0, b1, tolerance);
  if (arcA && arcB) return arcsMeet(BulgeArc(a0, a1, bulgeA), BulgeArc(b0, b1, bulgeB), tolerance);
  if (arcA) return arcMeetsLine(BulgeArc(a0, a1, bulgeA), b0, b1, tolerance);
  // Meeting is symmetric, so the arc may go first although it belongs to the second segment.
  return arcMeetsLine(BulgeArc(b0, b1, bulgeB), a0, a1, tolerance);
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Implementation

OdDbMPolygonImpl::OdDbMPolygonImpl() {
  // The hatch exists from construction on, which is why the forwarding methods use it without a
  // null test.
  m_hatch = OdDbHatch::newInstance();
  OdDbHatchImpl::getImpl(m_hatch.get())->m_hatchStyle = OdDbHatch::kNormal;
}

OdDbMPolygonImpl::~OdDbMPolygonImpl() = default;

void OdDbMPolygonImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  // R12 and older have no such entity.
  if (version <= 16) {
    // Such a save erases the entity and skips the base class's downgrade.
    object->setErasedState(true);
    return;
  }
  OdDbEntityImpl::downgradeForSave(object, format, version);
}

OdDbHatchImpl* OdDbMPolygonImpl::hatchImpl() const { return OdDbHatchImpl::getImpl(m_hatch.get()); }

// The hatch holds a copy of the pointer, so this has to run again once m_pDatabase has changed.
// Repeating it does no harm.
void OdDbMPolygonImpl::adoptDatabase() {
  if (!m_hatch.isNull()) hatchImpl()->m_pDatabase = m_pDatabase;
}

// -------------------------------------------------------------------------------------------------
// The entity

OdDbMPolygon::OdDbMPolygon(OdDbObjectImpl* impl) : OdDbEntity(impl) {}

OdRxObjectPtr OdDbMPolygon::newPairedObject() {
  // kOdAdopt takes over the reference that comes with the allocation; counting another would keep
  // the object from being freed.
  return OdRxObjectPtr(OdObjectWithImpl<OdDbMPolygon, OdDbMPolygonImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbMPolygonPtr OdDbMPolygon::createObject() {
  // Without a class descriptor the class is not registered yet, and no object can be made.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbMPolygonPtr(OdObjectWithImpl<OdDbMPolygon, OdDbMPolygonImpl>::allocatePairedObject(), kOdAdopt);
}

// Asks for write access because the caller gets the shared hatch itself, not a copy, and can
// change it.
OdDbHatchPtr OdDbMPolygon::internalHatch() {
  requireWritable();
  return implOf(this)->m_hatch;
}

double OdDbMPolygon::elevationValue() const {
  requireReadable();
  return hatchOf(this)->elevationValue();
}
void OdDbMPolygon::assignElevation(double elevation) {
  requireWritable();
  hatchOf(this)->assignElevation(elevation);
}
OdGeVector3d OdDbMPolygon::normalVector() const {
  requireReadable();
  return hatchOf(this)->normalVector();
}
void OdDbMPolygon::assignNormal(const OdGeVector3d& normal) {
  requireWritable();
  hatchOf(this)->assignNormal(normal);
}

// Drops the old results first, so that the strokes are computed anew from the present loops and
// pattern. The polygon need only be open for reading, although the hatch's caches change.
OdResult OdDbMPolygon::evaluateMPolygon(bool withStrokeLimit) {
  requireReadable();
  OdDbMPolygonImpl* self = implOf(this);
  self->adoptDatabase();
  OdUInt32 limit = 0;
  if (withStrokeLimit) {
    OdDbDatabase* database = self->m_pDatabase;
    // The stroke limit comes from MAXHATCHDENSITY, with negative values raised to 0, or is 100000
    // without a database. A setting of 0 or less thus passes the same limit as an evaluation asked
    // for without one.
    limit =
        database ? static_cast<OdUInt32>(std::max<OdInt32>(0, hostServicesFor(database).getMAXHATCHDENSITY())) : 100000;
  }
  OdDbHatchImpl* hatch = self->hatchImpl();
  hatch->dropEvaluationCaches();
  return hatch->evaluateHatch(limit);
}

OdInt32 OdDbMPolygon::patternTypeValue() const {
  requireReadable();
  return hatchOf(this)->patternTypeValue();
}
OdString OdDbMPolygon::patternNameText() const {
  requireReadable();
  return hatchOf(this)->patternNameText();
}
void OdDbMPolygon::assignPattern(OdInt32 patternType, const OdString& name) {
  requireWritable();
  // The hatch gets the current database before the pattern is assigned, as it may have been set on
  // the MPolygon alone.
  implOf(this)->adoptDatabase();
  hatchOf(this)->assignPattern(patternType, name);
}
double OdDbMPolygon::patternAngleValue() const {
  requireReadable();
  return hatchOf(this)->patternAngleValue();
}
void OdDbMPolygon::assignPatternAngle(double angle) {
  requireWritable();
  hatchOf(this)->assignPatternAngle(angle);
}
double OdDbMPolygon::patternScaleValue() const {
  requireReadable();
  return hatchOf(this)->patternScaleValue();
}
void OdDbMPolygon::assignPatternScale(double scale) {
  requireWritable();
  hatchOf(this)->assignPatternScale(scale);
}
void OdDbMPolygon::assignPatternSpacing(double spacing) {
  requireWritable();
  hatchOf(this)->assignPatternSpacing(spacing);
}
bool OdDbMPolygon::patternDoubleFlag() const {
  requireReadable();
  return hatchOf(this)->patternDoubleFlag();
}
void OdDbMPolygon::assignPatternDouble(bool isDouble) {
  requireWritable();
  hatchOf(this)->assignPatternDouble(isDouble);
}
int OdDbMPolygon::patternLineCount() const {
  requireReadable();
  const OdDbHatch* hatch = hatchOf(this);
  // A solid fill has no pattern lines, so the hatch is not asked.
  if (hatch->solidFillFlag()) return 0;
  implOf(this)->adoptDatabase();
  return hatch->patternLineCount();
}
void OdDbMPolygon::fetchPatternLine(int index, double& angle, double& baseX, double& baseY, double& offsetX,
                                    double& offsetY, OdGeDoubleArray& dashes) const {
  requireReadable();
  hatchOf(this)->fetchPatternLine(index, angle, baseX, baseY, offsetX, offsetY, dashes);
}
// The hatch's colour is the fill colour; the MPolygon's own colour is the one its loops are drawn
// in.
OdCmColor OdDbMPolygon::patternColor() const {
  requireReadable();
  return hatchOf(this)->fetchColor();
}
void OdDbMPolygon::assignPatternColor(const OdCmColor& color) {
  requireWritable();
  hatchOf(this)->setColorFrom(color, true);
}
OdResult OdDbMPolygon::computeArea(double& area) const {
  requireReadable();
  return hatchOf(this)->computeArea(area);
}
// The offset is a shift in the plane stored apart from the vertices: fetchMPolygonLoop gives the
// loops without it, drawing and exploding add it.
OdGeFlatVector OdDbMPolygon::offsetVector() const {
  requireReadable();
  return implOf(this)->hatchImpl()->m_mpolygonOffset;
}
OdInt16 OdDbMPolygon::versionValue() const {
  requireReadable();
  return implOf(this)->m_version;
}
OdInt32 OdDbMPolygon::degenerateLoopCount() const {
  requireReadable();
  return implOf(this)->m_degenerateLoops;
}

// -------------------------------------------------------------------------------------------------
// Loops

int OdDbMPolygon::loopCount() const {
  requireReadable();
  return hatchOf(this)->loopCount();
}

// Tests every segment of the polyline loops against every segment of the new one and stops at the
// first that meet: two quadrilaterals take at most 16 tests. A loop lying wholly inside another
// does not count as crossing, so holes can be added.
bool OdDbMPolygon::crossesLoops(const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges,
                                double tolerance) const {
  const OdDbHatchImpl* hatch = implOf(this)->hatchImpl();
  const OdUInt32 newCount = vertices.length();
  if (newCount == 0) return false;
  for (const OdDbHatchImpl::Loop& loop : hatch->m_loops) {
    // Loops made of edges have no polyline and take no part in the test.
    if (!loop.polyline) continue;
    const OdGeFlatPointArray& old = loop.polyline->vertices();
    const OdGeDoubleArray& oldBulges = loop.polyline->bulges();
    const OdUInt32 oldCount = old.length();
    for (OdUInt32 j = 0; j < oldCount; ++j) {
      const OdGeFlatPoint& a0 = old[j];
      // The remainder joins the last vertex to the first, so both loops count as closed: with four
      // vertices segment 3 runs back to vertex 0.
      const OdGeFlatPoint& a1 = old[(j + 1) % oldCount];
      for (OdUInt32 k = 0; k < newCount; ++k) {
        if (segmentPairMeets(a0, a1, bulgeAt(oldBulges, j), vertices[k], vertices[(k + 1) % newCount],
                             bulgeAt(bulges, k), tolerance))
          return true;
      }
    }
  }
  return false;
}

// A refused loop leaves the polygon as it was. The tolerance matters only when excludeCrossing is
// set.
OdResult OdDbMPolygon::addPolylineLoop(const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges,
                                       bool excludeCrossing, double tolerance) {
  requireWritable();
  if (excludeCrossing && crossesLoops(vertices, bulges, tolerance)) return eAmbiguousInput;
  hatchOf(this)->addPolylineLoop(OdDbHatch::kPolyline, vertices, bulges);
  return eOk;
}

OdResult OdDbMPolygon::insertPolylineLoop(int index, const OdGeFlatPointArray& vertices, const OdGeDoubleArray& bulges,
                                          bool excludeCrossing, double tolerance) {
  requireWritable();
  // An index equal to the count is allowed and puts the loop at the end; dropLoopAt refuses it.
  if (index < 0 || index > hatchOf(this)->loopCount()) return eInvalidIndex;
  if (excludeCrossing && crossesLoops(vertices, bulges, tolerance)) return eAmbiguousInput;
  hatchOf(this)->insertPolylineLoop(index, OdDbHatch::kPolyline, vertices, bulges);
  return eOk;
}

OdResult OdDbMPolygon::dropLoopAt(int index) {
  requireWritable();
  if (index < 0 || index >= hatchOf(this)->loopCount()) return eInvalidIndex;
  hatchOf(this)->dropLoopAt(index);
  return eOk;
}

OdResult OdDbMPolygon::fetchMPolygonLoop(int index, OdGeFlatPointArray& vertices, OdGeDoubleArray& bulges) const {
  requireReadable();
  const OdDbHatchImpl* hatch = implOf(this)->hatchImpl();
  // A negative index throws, while one past the end is answered with an error code.
  if (index < 0) throw OdError_InvalidIndex();
  if (static_cast<OdUInt32>(index) >= hatch->m_loops.length()) return eInvalidInput;
  const OdDbHatchImpl::Loop& loop = hatch->m_loops[static_cast<OdUInt32>(index)];
  // A loop made of edges answers success with no vertices, and bulges is not touched.
  if (!loop.polyline) {
    vertices.clear();
    return eOk;
  }
  vertices = loop.polyline->vertices();
  // The caller's array is written only when the loop has bulges, so it should come in empty to be
  // told apart from old values.
  if (loop.polyline->hasBulges()) bulges = loop.polyline->bulges();
  return eOk;
}

// A source in the MPolygon's plane (the same normal, so the same arbitrary-axis frame) keeps its
// x and y whatever its elevation; one of another normal gives them unchanged as well.
OdResult OdDbMPolygon::addLoopFromPolyline(const OdDbPolyline* polyline, bool excludeCrossing, double tolerance) {
  if (!polyline) return eInvalidInput;
  OdGeFlatPointArray vertices;
  OdGeDoubleArray bulges;
  const OdUInt32 count = polyline->fetchVertexCount();
  vertices.reserve(count);
  bulges.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i) {
    OdGeFlatPoint p;
    polyline->fetchPoint2dAt(i, p);
    vertices.append(p);
    // The last vertex's bulge is kept too: it belongs to the segment that closes the loop.
    bulges.append(polyline->fetchBulgeAt(i));
  }
  return addPolylineLoop(vertices, bulges, excludeCrossing, tolerance);
}

// A 2D polyline of another plane has its vertices carried from its plane (its normal at its
// elevation) into the MPolygon's; seen from a plane that faces the other way, its arcs turn the
// other way too.
OdResult OdDbMPolygon::addLoopFromPolyline2d(const OdDb2dPolyline* polyline, bool excludeCrossing, double tolerance) {
  if (!polyline) return eInvalidInput;
  const OdGeVector3d from = polyline->fetchNormal(), to = hatchOf(this)->normalVector();
  const bool carried = !from.isEqualTo(to);
  const OdGeMatrix3d toPlane =
      carried ? OdGeMatrix3d::worldToNormalFrame(to) * OdGeMatrix3d::normalFrameToWorld(from) : OdGeMatrix3d();
  const double elevation = polyline->fetchElevation();
  // Normals (0,0,1) and (0,0,-1) have the dot product -1, so a bulge of 0.5 becomes -0.5.
  const double turn = carried && from.dot(to) < 0.0 ? -1.0 : 1.0;
  OdGeFlatPointArray vertices;
  OdGeDoubleArray bulges;
  for (const OdDbObjectPtr& object : OdPolylineBaseImpl::getImpl(polyline)->openVertices()) {
    const OdDb2dVertex* vertex = dynamic_cast<const OdDb2dVertex*>(object.get());
    if (!vertex) continue;
    OdGePoint3d p = vertex->fetchPosition();
    // The polyline's elevation replaces the vertex's own z, since the whole polyline lies at that
    // height.
    if (carried) p = OdGeMatrix3d::transformPoint(toPlane, OdGePoint3d(p.x, p.y, elevation));
    vertices.append(OdGeFlatPoint(p.x, p.y));
    bulges.append(turn * vertex->fetchBulge());
  }
  // Tested after the walk, so a polyline whose vertices were all of another kind is refused as
  // well.
  if (vertices.isEmpty()) return eInvalidInput;
  return addPolylineLoop(vertices, bulges, excludeCrossing, tolerance);
}

OdResult OdDbMPolygon::addLoopFromCircle(const OdDbCircle* circle, bool excludeCrossing, double tolerance) {
  if (!circle) return eInvalidInput;
  const OdDbHatch* hatch = hatchOf(this);
  OdGePoint3d centre = circle->fetchCenter();
  // A circle's centre is in world coordinates; in the plane's frame its x and y are what the loop
  // needs.
  centre.transformBy(OdGeMatrix3d::worldToNormalFrame(hatch->normalVector()));
  const double r = circle->fetchRadius();
  OdGeFlatPointArray vertices;
  // One arc cannot close on itself, so the circle becomes two half circles of bulge 1. Centre
  // (5,2) with radius 3 gives the vertices (8,2) and (2,2).
  vertices.append(OdGeFlatPoint(centre.x + r, centre.y));
  vertices.append(OdGeFlatPoint(centre.x - r, centre.y));
  OdGeDoubleArray bulges;
  bulges.append(1.0);
  bulges.append(1.0);
  return addPolylineLoop(vertices, bulges, excludeCrossing, tolerance);
}

// -------------------------------------------------------------------------------------------------
// Drawing, explode, transformation

bool OdDbMPolygon::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();
  if (!geometry) return true;
  OdDbMPolygonImpl* self = implOf(this);
  // A polygon outside a database borrows the one being drawn for and keeps it for later calls.
  // This comes before adoptDatabase so that the hatch receives it too.
  if (!self->m_pDatabase) self->m_pDatabase = entdraw::contextDatabase(worldDraw);
  self->adoptDatabase();
  OdDbHatch* hatch = self->m_hatch.get();
  OdDbHatchImpl* hatchData = self->hatchImpl();
  OdGiSubEntityTraits* traits = worldDraw->entityTraits();
  // The fill is drawn in the hatch's colour; the entity's own colour is set again afterwards for
  // the loops.
  if (traits) traits->assignTrueColor(OdCmRawColor(hatchData->m_color.rawValue()));
  hatch->produceWorldGeometryImpl(worldDraw);
  if (traits) traits->assignTrueColor(OdCmRawColor(self->m_color.rawValue()));
  const OdGeVector3d normal = hatchData->m_normal;
  // For the world's z axis the plane's frame is the world's, so the points need no turning.
  const bool tilted = !normal.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0));
  const OdGeMatrix3d toWorld = tilted ? OdGeMatrix3d::normalFrameToWorld(normal) : OdGeMatrix3d();
  const OdGeFlatVector offset = hatchData->m_mpolygonOffset;
  OdGeFlatPointArray samples;
  OdGePoint3dArray points;
  for (const OdDbHatchImpl::Loop& loop : hatchData->m_loops) {
    samples.clear();
    sampleLoopPoints(loop, samples, 0.0);
    if (samples.isEmpty()) continue;
    points.clear();
    points.reserve(samples.length() + 1);
    for (const OdGeFlatPoint& s : samples) {
      // The offset is added while the point is still in the plane, before it is turned into the
      // world.
      OdGePoint3d p(s.x + offset.x, s.y + offset.y, hatchData->m_elevation);
      if (tilted) p.transformBy(toWorld);
      points.append(p);
    }
    const bool closed = loop.polyline ? loop.polyline->isClosed() : true;
    // The first point is repeated to close the outline unless the samples already end there. Loops
    // made of edges count as closed; a polyline loop follows its own flag.
    if (closed && !points.first().isEqualTo(points.last())) points.append(points.first());
    // A loop that shrinks to a single point has no line to draw.
    if (points.length() >= 2)
      geometry->drawPolylinePoints(static_cast<OdInt32>(points.length()), points.getPtr(), nullptr, -1);
  }
  return true;
}

// Gives the outlines only, not the fill's strokes.
OdResult OdDbMPolygon::explodeToPolylines(OdRxObjectPtrArray& entities) const {
  requireReadable();
  const OdDbHatchImpl* hatch = implOf(this)->hatchImpl();
  const OdGeFlatVector offset = hatch->m_mpolygonOffset;
  for (const OdDbHatchImpl::Loop& loop : hatch->m_loops) {
    OdDbPolylinePtr polyline = OdDbPolyline::createObject();
    polyline->adoptPropertiesOf(this);
    // With the hatch's normal and elevation on the polyline, the flat vertices can be used as they
    // are, apart from the offset.
    polyline->assignNormal(hatch->m_normal);
    polyline->assignElevation(hatch->m_elevation);
    if (loop.polyline) {
      const OdGeFlatPointArray& vertices = loop.polyline->vertices();
      const OdGeDoubleArray& bulges = loop.polyline->bulges();
      for (OdUInt32 i = 0; i < vertices.length(); ++i)
        polyline->insertVertexAt(i, vertices[i] + offset, bulgeAt(bulges, i), -1.0, -1.0);
    }
    // The polyline is closed whatever the loop's own flag says, unlike in drawing.
    polyline->assignClosed(true);
    entities.append(OdRxObjectPtr(polyline.get()));
  }
  return eOk;
}

OdResult OdDbMPolygon::explodeDefault(OdRxObjectPtrArray& entities) const { return explodeToPolylines(entities); }

OdResult OdDbMPolygon::explodeGeometryToList(OdRxObjectPtrArray& entities) const {
  return explodeToPolylines(entities);
}

void OdDbMPolygon::applyClassDefaults(OdDbDatabase* database, bool doSubents) {
  OdDbEntity::applyClassDefaults(database, doSubents);
  OdDbMPolygonImpl* self = implOf(this);
  // Falls back on the polygon's own database; with neither, the hatch keeps its present settings.
  if (!database) database = self->m_pDatabase;
  if (!database) return;
  // The hatch is given the database before the defaults are applied to it.
  self->hatchImpl()->m_pDatabase = database;
  self->m_hatch->applyDatabaseDefaults(database);
}

OdResult OdDbMPolygon::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  // Plane, loops and pattern all live in the hatch, so moving it moves the polygon; its result,
  // errors included, goes back to the caller.
  return hatchOf(this)->applyTransform(xform);
}
