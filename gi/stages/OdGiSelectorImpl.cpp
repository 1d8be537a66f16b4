// The selector and the rectangle intersection detector. The detector settles most segments by the
// classes of their end points and sends only the doubtful ones through an ortho clipper set to the
// same box; whatever reaches a selector behind it selects the drawable.

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/math/OdGeTolerance.h"
#include "gi/conveyor/OdGiConveyorConnector.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/conveyor/OdGiOrthoClipper.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gi/stages/OdGiSelectProc.h"
#include "gi/stages/OdGiSelector.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Null when there is no context, and whatever the context returns otherwise, so callers must test
// the result. The const is cast away because select() records its answer in the descriptor itself.
OdGiDrawableDesc* activeDescriptor(OdGiConveyorContext* context) {
  return context ? const_cast<OdGiDrawableDesc*>(context->activeDrawableDescriptor()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Selector

class OdGiSelectorImpl : public OdGiConveyorNodeImpl<OdGiSelectorImpl, OdGiSelector>, public OdGiGeometrySimplifier {
  using Node = OdGiConveyorNodeImpl<OdGiSelectorImpl, OdGiSelector>;

 public:
  // Both bases need the context: select() reads it back through the node, while the simplifier is
  // bound separately for its inherited conversions.
  void bindConveyorContext(OdGiConveyorContext* context) override {
    Node::bindConveyorContext(context);
    bindContext(context);
  }
  void assignSelectionReactor(SelectionReactor* reactor) override { m_reactor = reactor; }

  // The arguments are deliberately ignored, here and in the overrides below: arriving is the hit.
  // The detector reports contact with a polyline of zero points and null pointers, so a test for
  // an empty or null polyline here would lose those hits.
  void receivePolyline(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*, OdInt32) override {
    select();
  }
  void receivePolygon(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*) override { select(); }
  void receiveInfiniteLine(const OdGePoint3d&, const OdGePoint3d&) override { select(); }
  void receiveRay(const OdGePoint3d&, const OdGePoint3d&) override { select(); }
  void receiveMesh(OdInt32, OdInt32, const OdGePoint3d*, const OdGiEdgeData*, const OdGiFaceData*,
                   const OdGiVertexData*) override {
    select();
  }
  void receiveShell(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
                    const OdGiVertexData*) override {
    select();
  }
  void receiveCircleBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&,
                              const OdGeVector3d*) override {
    select();
  }
  void receiveCircle(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d*) override { select(); }
  void receiveArcBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&, OdInt32,
                           const OdGeVector3d*) override {
    select();
  }
  void receiveArc(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d&, double, OdInt32,
                  const OdGeVector3d*) override {
    select();
  }
  void receiveEllipticalArc(const OdGeEllipArc3d&, const OdGePoint3d*, OdInt32, const OdGeVector3d*) override {
    select();
  }
  void receiveNurbsCurve(const OdGeNurbCurve3d&) override { select(); }
  void receiveText(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdChar*, OdInt32, bool,
                   const OdGiTextStyle*, const OdGeVector3d*) override {
    select();
  }
  void receiveShape(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, OdInt32, const OdGiTextStyle*,
                    const OdGeVector3d*) override {
    select();
  }
  void receiveRasterImage(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiRasterImage*,
                          const OdGeFlatPoint*, OdUInt32, bool, double, double, double) override {
    select();
  }
  void receiveMetafile(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiMetafile*, bool,
                       bool) override {
    select();
  }
  // What the inherited conversions of the other primitives end in.
  void emitPolylinePoints(OdInt32, const OdGePoint3d*) override { select(); }
  void emitPolygonPoints(OdInt32, const OdGePoint3d*, const OdGeVector3d*) override { select(); }
  void emitTriangle(const OdInt32*, const OdGeVector3d*) override { select(); }

 private:
  // A drawable is reported at most once, however much it draws.
  void select() {
    // The mark lives in the drawable's descriptor, not in this object, so the detector ahead can
    // read it in drawableSelected() and stop early. Without a context or an active descriptor
    // nothing is reported.
    OdGiDrawableDesc* d = activeDescriptor(Node::conveyorContext());
    if (!d || (d->reserved & kGiSelDealtWith)) return;
    if (m_reactor) m_reactor->drawableSelected(*d);
    // Set after the reactor has returned, and also when no reactor is assigned, so the detector's
    // early stop works either way.
    d->reserved |= kGiSelDealtWith;
  }

  SelectionReactor* m_reactor = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Rectangle intersection detector

struct PointClass {
  // Per axis: 0 below the box, 1 within it or on its boundary, 2 above it.
  int x, y, z;
};

// 0 no contact, 1 doubtful, 2 contact, indexed by the classes of both end points.
class SegmentClassTable {
 public:
  SegmentClassTable() {
    // A class triple is numbered 9x + 3y + z, which gives 0 to 26, and a pair takes entry 27a + b.
    // at() writes the same sum out, so the two must change together: ends (1,1,1) and (0,1,1) are
    // 13 and 4, entry 355.
    for (int a = 0; a < 27; ++a)
      for (int b = 0; b < 27; ++b) m_entries[a * 27 + b] = classify(a, b);
  }
  OdInt32 at(const PointClass& a, const PointClass& b) const {
    return m_entries[243 * a.x + 81 * a.y + 27 * a.z + 9 * b.x + 3 * b.y + b.z];
  }
  OdInt32 operator[](int index) const { return m_entries[index]; }

 private:
  // Settles a pair of end classes without knowing coordinates, so it may answer 0 or 2 only where
  // every segment with those classes behaves alike.
  static OdInt32 classify(int a, int b) {
    const int pa[3] = {a / 9, (a / 3) % 3, a % 3};
    const int pb[3] = {b / 9, (b / 3) % 3, b % 3};
    // Both ends beyond the same side means the whole segment is beyond it. This must come first,
    // since the later tests assume no shared outer side.
    for (int k = 0; k < 3; ++k)
      if (pa[k] == pb[k] && pa[k] != 1) return 0;
    const bool aInside = pa[0] == 1 && pa[1] == 1 && pa[2] == 1;
    const bool bInside = pb[0] == 1 && pb[1] == 1 && pb[2] == 1;
    if (aInside || bInside) return 2;
    // A segment running from one side to the opposite one, while both ends stay within on the
    // other two axes, must pass through the box: (0,1,1) to (2,1,1) gives 2.
    for (int k = 0; k < 3; ++k) {
      const bool across = (pa[k] == 0 && pb[k] == 2) || (pa[k] == 2 && pb[k] == 0);
      bool othersWithin = true;
      for (int j = 0; j < 3; ++j)
        if (j != k && (pa[j] != 1 || pb[j] != 1)) othersWithin = false;
      if (across && othersWithin) return 2;
    }
    // The rest depends on coordinates. With a box from 0 to 10 and no depth limits, (-5,5) to
    // (5,20) has classes (0,1,1) and (1,2,1); it is at y = 12.5 when x reaches 0 and misses, yet
    // (-5,5) to (5,11) has the same classes and hits.
    return 1;
  }

  OdInt32 m_entries[729];
};

// Twice the signed area of triangle o, a, b: positive when b lies to the left of the direction
// from o to a, zero when the three are in line.
double cross2(const OdGeFlatPoint& o, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool onSegment2(const OdGeFlatPoint& p, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  const double tol = geDefaultTolerance.equalPoint();
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  // A segment shorter than the tolerance is treated as a point, which also keeps the divisions by
  // len below away from zero.
  if (len <= tol) return std::hypot(p.x - a.x, p.y - a.y) <= tol;
  // The cross product over the length is the distance of p from the line. The parameter t then
  // limits p to the segment, widened at each end by the tolerance expressed as a fraction of the
  // length.
  if (std::fabs(cross2(a, b, p)) / len > tol) return false;
  const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (len * len);
  return t >= -tol / len && t <= 1.0 + tol / len;
}

// Inside or on the boundary of the closed polygon.
bool insideOrOn(const OdGeFlatPoint& p, const std::vector<OdGeFlatPoint>& poly) {
  const std::size_t n = poly.size();
  if (n == 0) return false;
  bool inside = false;
  // Counts the edges crossed by a ray from p towards +x; an odd count is inside. The boundary is
  // tested first because the parity is not dependable for a point lying on an edge.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    if (onSegment2(p, poly[j], poly[i])) return true;
    // Comparing one end with > and the other likewise counts a vertex at the height of p once, not
    // twice, and skips horizontal edges, so the division below never has a zero divisor.
    if ((poly[i].y > p.y) != (poly[j].y > p.y)) {
      const double x = poly[j].x + (p.y - poly[j].y) * (poly[i].x - poly[j].x) / (poly[i].y - poly[j].y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

bool segmentsCross(const OdGeFlatPoint& p0, const OdGeFlatPoint& p1, const OdGeFlatPoint& q0, const OdGeFlatPoint& q1) {
  const double d1 = cross2(q0, q1, p0), d2 = cross2(q0, q1, p1);
  const double d3 = cross2(p0, p1, q0), d4 = cross2(p0, p1, q1);
  // Strict signs catch only a proper crossing. Touching ends and collinear overlap give zeros and
  // are left to the end-point tests that follow, where at least one end lies on the other segment.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return onSegment2(p0, q0, q1) || onSegment2(p1, q0, q1) || onSegment2(q0, p0, p1) || onSegment2(q1, p0, p1);
}

// The points must not be empty, as front() is read unchecked; overlap() makes sure of that before
// calling.
void flatBoxOf(const std::vector<OdGeFlatPoint>& p, OdGeFlatPoint& lo, OdGeFlatPoint& hi) {
  lo = hi = p.front();
  for (const OdGeFlatPoint& q : p) {
    lo.x = std::min(lo.x, q.x), lo.y = std::min(lo.y, q.y);
    hi.x = std::max(hi.x, q.x), hi.y = std::max(hi.y, q.y);
  }
}

// 0 no overlap, 1 overlap, 2 q inside p. Only consecutive points make edges.
int overlap(const std::vector<OdGeFlatPoint>& p, const std::vector<OdGeFlatPoint>& q) {
  if (p.size() <= 2 || q.size() <= 2) return 0;
  OdGeFlatPoint plo, phi, qlo, qhi;
  flatBoxOf(p, plo, phi);
  flatBoxOf(q, qlo, qhi);
  // Strict comparisons let boxes that merely touch go on to the exact tests, so contact along an
  // edge still counts.
  if (phi.x < qlo.x || qhi.x < plo.x || phi.y < qlo.y || qhi.y < plo.y) return 0;
  for (const OdGeFlatPoint& pt : p)
    if (insideOrOn(pt, q)) return 1;
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    for (std::size_t j = 0; j + 1 < q.size(); ++j)
      if (segmentsCross(p[i], p[i + 1], q[j], q[j + 1])) return 1;
  // Reached when no point of p lies in q and no tested pair of edges meets, so one point of q is
  // enough to decide. The order matters: returning 2 earlier would hide a partial overlap from
  // emitFaceWithHoles, which treats 1 and 2 differently.
  if (insideOrOn(q.front(), p)) return 2;
  return 0;
}

// Newell's normal of a loop of points; zero for a degenerate one.
OdGeVector3d loopNormal(OdInt32 n, const OdGePoint3d* p) {
  // Summing over all edges keeps the result usable when the first points are in line. The length
  // is twice the area: the unit square taken counter-clockwise in x-y gives (0,0,2).
  OdGeVector3d v;
  for (OdInt32 i = 0; i < n; ++i) {
    const OdGePoint3d& a = p[i];
    const OdGePoint3d& b = p[(i + 1) % n];
    v.x += (a.y - b.y) * (a.z + b.z);
    v.y += (a.z - b.z) * (a.x + b.x);
    v.z += (a.x - b.x) * (a.y + b.y);
  }
  return v;
}

class OdGiRectIntersDetectorImpl : public OdGiConveyorNodeImpl<OdGiRectIntersDetectorImpl, OdGiRectIntersDetector>,
                                   public OdGiGeometrySimplifier {
  using Node = OdGiConveyorNodeImpl<OdGiRectIntersDetectorImpl, OdGiRectIntersDetector>;

 public:
  OdGiRectIntersDetectorImpl() : m_clipper(odGiCreateStage<OdGiOrthoClipper>()) { rewire(); }
  // The connector is declared after the clipper and so is destroyed before it; detaching here
  // keeps the clipper from holding a source that is already gone.
  ~OdGiRectIntersDetectorImpl() override { m_clipper->inputSide().detachSource(m_connector); }

  void setBoxFromPoints(const OdArray<OdGeFlatPoint>& corners, bool frontOn, double front, bool backOn,
                        double back) override {
    if (corners.size() < 2) throw OdError_InvalidIndex();
    // Activity depends on the box and the limits, so it must be read before storeBox() overwrites
    // them. finishBox() compares it with the new state.
    const bool wasActive = isActive();
    storeBox(corners[0], corners[1], frontOn, front, backOn, back);
    OdGeFlatPointArray points;
    for (const OdGeFlatPoint& p : corners) points.push_back(p);
    m_clipper->setBoundaryArray(points, frontOn, front, backOn, back);
    finishBox(wasActive);
  }
  void setBox(const OdGiFlatBox& box, bool frontOn, double front, bool backOn, double back) override {
    const bool wasActive = isActive();
    storeBox(box.minimum, box.maximum, frontOn, front, backOn, back);
    const OdGeFlatPoint corners[2] = {box.minimum, box.maximum};
    m_clipper->setBoundary(2, corners, frontOn, front, backOn, back);
    finishBox(wasActive);
  }
  void box(OdArray<OdGeFlatPoint>& corners, bool& frontOn, double& front, bool& backOn, double& back) const override {
    corners.resize(2);
    // The corners come back sorted, whatever order they were set in. The depths are returned even
    // when their flags are off, and then play no part in the tests.
    corners[0] = m_min;
    corners[1] = m_max;
    frontOn = m_frontOn, front = m_front, backOn = m_backOn, back = m_back;
  }
  void attachDeviation(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void assignDeviationValues(const OdArray<double>& values) override {
    // The qualified name is needed: an unqualified call would dispatch to this override again and
    // never end.
    OdGiGeometrySimplifier::assignDeviationValues(values);
  }
  void bindConveyorContext(OdGiConveyorContext* context) override {
    Node::bindConveyorContext(context);
    bindContext(context);
  }

  // The clipper's output must follow each change of destination, here and in storeDestination(),
  // or contacts found by the clipper would go to the former target while direct signals go to the
  // new one.
  void routeTo(OdGiConveyorGeometry& destination) override {
    Node::routeTo(destination);
    m_clipper->outputSide().routeTo(destination);
  }
  void storeDestination(OdGiConveyorGeometry& destination) override {
    Node::storeDestination(destination);
    m_clipper->outputSide().routeTo(destination);
  }

  // An inactive detector (a point box without depth limits) lets its sources draw straight through.
  bool isActive() const {
    // Extent on one axis beyond the tolerance is enough. The initial box, both corners at the
    // origin and no limits, is inactive.
    const double tol = geDefaultTolerance.equalPoint();
    return m_frontOn || m_backOn || std::fabs(m_max.x - m_min.x) > tol || std::fabs(m_max.y - m_min.y) > tol;
  }
  OdGiConveyorGeometry& feedTarget() { return isActive() ? static_cast<OdGiConveyorGeometry&>(*this) : *m_destination; }

  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override {
    if (simplifierHandles(extrusion)) {
      OdGiGeometrySimplifier::receivePolyline(count, points, normal, extrusion, baseMarker);
      return;
    }
    emitPolylinePoints(count, points);
  }
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override {
    if (simplifierHandles(extrusion)) {
      OdGiGeometrySimplifier::receivePolygon(count, points, normal, extrusion);
      return;
    }
    polygonTest(count, points);
  }
  // Lines and rays lack a pair of end points to classify, so they go to the clipper whole and
  // contact is whatever comes out of it.
  void receiveInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) override {
    m_connector.geometry().receiveInfiniteLine(a, b);
  }
  void receiveRay(const OdGePoint3d& a, const OdGePoint3d& b) override { m_connector.geometry().receiveRay(a, b); }
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& dir) override {
    m_connector.geometry().receiveInfiniteLineByDirection(base, dir);
  }
  void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& dir) override {
    m_connector.geometry().receiveRayByDirection(base, dir);
  }
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) override {
    m_connector.geometry().receiveBoundingBoxInfo(block, flags);
  }
  void receiveExtents(const OdGePoint3d* box, bool transformable) override {
    // Passed directly to the destination, neither tested against the box nor sent through the
    // clipper.
    destination().receiveExtents(box, transformable);
  }
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount, bool,
                          double, double, double) override;
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiMetafile*,
                       bool, bool) override {
    // Only the frame is tested, not the contents. The corners go round the parallelogram, since
    // polygonTest() takes consecutive points as edges.
    const OdGePoint3d corners[4] = {origin, origin + u, origin + u + v, origin + v};
    polygonTest(4, corners);
  }

  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override { polylineTest(count, points, false); }
  void emitTriangle(const OdInt32* indices, const OdGeVector3d*) override {
    OdGePoint3d corners[3];
    for (int k = 0; k < 3; ++k) corners[k] = vertex(indices[k]);
    polygonTest(3, corners);
  }
  void emitFaceWithHoles(OdInt32 entryCount, const OdInt32* entries, const OdGeVector3d* normal) override;

 private:
  // With a real extrusion or any depth limit the primitive goes to the simplifier's own handling
  // instead of the direct test, which looks at nothing but the points.
  bool simplifierHandles(const OdGeVector3d* extrusion) const {
    return (extrusion && !extrusion->isNegligible()) || m_frontOn || m_backOn;
  }
  const OdGePoint3d& vertex(OdInt32 index) const {
    // Indices come from the caller's face lists, so each one is checked against the current
    // vertices before it is read.
    if (!currentVertices() || index < 0 || index >= currentVertexCount()) throw OdError_InvalidIndex();
    return currentVertices()[index];
  }
  void storeBox(const OdGeFlatPoint& a, const OdGeFlatPoint& b, bool frontOn, double front, bool backOn, double back) {
    // classOf() relies on minimum not exceeding maximum, so any two opposite corners are accepted:
    // (5,1) and (2,4) are stored as (2,1) and (5,4).
    m_min = OdGeFlatPoint(std::min(a.x, b.x), std::min(a.y, b.y));
    m_max = OdGeFlatPoint(std::max(a.x, b.x), std::max(a.y, b.y));
    m_frontOn = frontOn, m_front = front, m_backOn = backOn, m_back = back;
  }
  // Call this last, after the box is stored and the clipper is set. Sources are redirected only
  // when activity flips, because only then does feedTarget() change.
  void finishBox(bool wasActive) {
    rewire();
    if (wasActive != isActive()) pointSourcesAt(feedTarget());
  }
  void rewire() {
    // Detaching first keeps repeated box changes from attaching the connector a second time.
    m_clipper->inputSide().detachSource(m_connector);
    m_clipper->inputSide().attachSource(m_connector);
    m_clipper->outputSide().routeTo(*m_destination);
  }

  PointClass classOf(const OdGePoint3d& p) const {
    PointClass c;
    // Strict comparisons make the boundary part of the box, without tolerance: for 0 to 10, x = 10
    // is class 1 and x = 10.5 is class 2. The front limit is the lower z and the back limit the
    // upper one; a limit that is off never excludes a point.
    c.x = p.x < m_min.x ? 0 : (p.x > m_max.x ? 2 : 1);
    c.y = p.y < m_min.y ? 0 : (p.y > m_max.y ? 2 : 1);
    c.z = (m_frontOn && p.z < m_front) ? 0 : ((m_backOn && p.z > m_back) ? 2 : 1);
    return c;
  }
  static bool within(const PointClass& c) { return c.x == 1 && c.y == 1 && c.z == 1; }
  // An empty polyline is the contact signal. It goes straight to the destination, past the
  // clipper, as it has no points to clip.
  void signalContact() { destination().receivePolyline(0, nullptr, nullptr, nullptr, -1); }
  // Reads the mark left by a selector downstream. Without a context or an active descriptor it is
  // false, and then all doubtful segments are sent on.
  bool drawableSelected() const {
    const OdGiDrawableDesc* d = activeDescriptor(Node::conveyorContext());
    return d && (d->reserved & kGiSelDealtWith);
  }

  bool polylineTest(OdInt32 n, const OdGePoint3d* p, bool closed);
  bool polygonTest(OdInt32 n, const OdGePoint3d* p);
  // The rectangle between the depth limits cut by the plane through origin with the normal
  // (not perpendicular to z), taken along z into x-y; empty when the plane misses the box.
  std::vector<OdGeFlatPoint> boxSection(const OdGePoint3d& origin, const OdGeVector3d& normal) const;
  bool edgeOnTest(OdInt32 n, const OdGePoint3d* p);

  static const SegmentClassTable& table() {
    static const SegmentClassTable t;
    return t;
  }

  OdGeFlatPoint m_min{0, 0};
  OdGeFlatPoint m_max{0, 0};
  double m_front = 0;
  double m_back = 0;
  bool m_frontOn = false;
  bool m_backOn = false;
  OdGiOrthoClipperPtr m_clipper;
  OdGiConveyorConnector m_connector;
};

// True means contact was signalled directly or the drawable is marked as selected. False does not
// prove that the clipper passed nothing on, only that no selection is known, so callers continue
// with their area tests.
bool OdGiRectIntersDetectorImpl::polylineTest(OdInt32 n, const OdGePoint3d* p, bool closed) {
  if (n <= 0 || !p) return false;
  if (n == 1) {
    if (!within(classOf(p[0]))) return false;
    signalContact();
    return true;
  }
  const OdInt32 segments = closed ? n : n - 1;
  const SegmentClassTable& t = table();
  bool doubtful = false;
  // The first pass uses the table alone, so one certain contact anywhere spares the clipper all
  // the doubtful segments before it.
  for (OdInt32 i = 0; i < segments; ++i) {
    const OdInt32 r = t.at(classOf(p[i]), classOf(p[(i + 1) % n]));
    if (r == 2) {
      signalContact();
      return true;
    }
    doubtful = doubtful || r == 1;
  }
  if (!doubtful) return false;
  for (OdInt32 i = 0; i < segments; ++i) {
    const OdGePoint3d segment[2] = {p[i], p[(i + 1) % n]};
    if (t.at(classOf(segment[0]), classOf(segment[1])) != 1) continue;
    // Segments go one at a time so that the mark can be checked between them and the rest skipped
    // once the drawable is selected.
    m_connector.geometry().receivePolyline(2, segment, nullptr, nullptr, -1);
    if (drawableSelected()) return true;
  }
  return false;
}

std::vector<OdGeFlatPoint> OdGiRectIntersDetectorImpl::boxSection(const OdGePoint3d& origin,
                                                                  const OdGeVector3d& normal) const {
  // z on the plane over (x, y).
  auto zAt = [&](const OdGeFlatPoint& q) {
    // Divides by normal.z, which is why callers turn aside faces perpendicular to the x-y plane
    // first.
    return origin.z - (normal.x * (q.x - origin.x) + normal.y * (q.y - origin.y)) / normal.z;
  };
  std::vector<OdGeFlatPoint> poly = {m_min, {m_max.x, m_min.y}, m_max, {m_min.x, m_max.y}};
  // Keeps the part where sign * (z - limit) >= 0.
  auto clipBy = [&](double limit, double sign) {
    std::vector<OdGeFlatPoint> out;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
      const OdGeFlatPoint& a = poly[i];
      const OdGeFlatPoint& b = poly[(i + 1) % n];
      // For the plane z = x, x from 0 to 10 and a front limit of 4, the edge from x = 0 to x = 10
      // has da = -4 and db = 6, so t = 0.4 and the cut falls at x = 4. Only ends on different
      // sides are cut, so da - db is not zero.
      const double da = sign * (zAt(a) - limit), db = sign * (zAt(b) - limit);
      if (da >= 0) out.push_back(a);
      if ((da >= 0) != (db >= 0)) {
        const double t = da / (da - db);
        out.push_back(OdGeFlatPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
      }
    }
    poly.swap(out);
  };
  if (m_frontOn) clipBy(m_front, 1.0);
  if (m_backOn && !poly.empty()) clipBy(m_back, -1.0);
  return poly;
}

// For a polygon seen edge-on, whose x-y projection is a line: the edges are trimmed to the depth
// limits, the outermost trimmed points form a chord, and that chord is tested like any segment.
bool OdGiRectIntersDetectorImpl::edgeOnTest(OdInt32 n, const OdGePoint3d* p) {
  std::vector<OdGeFlatPoint> kept;
  for (OdInt32 i = 0; i < n; ++i) {
    OdGePoint3d a = p[i], b = p[(i + 1) % n];
    // With the lower end first, an edge outside the limits is recognised by one comparison per
    // limit. The edges that remain are cut only where they cross a limit, so cut() never divides
    // by zero.
    if (a.z > b.z) std::swap(a, b);
    if ((m_frontOn && b.z < m_front) || (m_backOn && a.z > m_back)) continue;
    auto cut = [&](OdGePoint3d& q, double limit) {
      const double t = (limit - a.z) / (b.z - a.z);
      q = OdGePoint3d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, limit);
    };
    // The cuts go into copies because cut() interpolates on a and b; changing those would spoil
    // the second cut. From (0,0,0) to (10,0,5), a front limit of 2 gives t = 0.4 and the point
    // (4,0,2).
    OdGePoint3d lo = a, hi = b;
    if (m_frontOn && a.z < m_front) cut(lo, m_front);
    if (m_backOn && b.z > m_back) cut(hi, m_back);
    kept.push_back(OdGeFlatPoint(lo.x, lo.y));
    kept.push_back(OdGeFlatPoint(hi.x, hi.y));
  }
  if (kept.empty()) return false;
  OdGeFlatPoint ends[2] = {kept[0], kept[0]};
  bool two = false;
  // The first point farther than the tolerance from the start fixes the direction. Later points
  // are projected on it and push an end outwards: with ends at x = 0 and 4, a point at 6 has t =
  // 1.5 and becomes the new end.
  for (std::size_t k = 1; k < kept.size(); ++k) {
    const OdGeFlatPoint& q = kept[k];
    if (!two) {
      if (std::hypot(q.x - ends[0].x, q.y - ends[0].y) > geDefaultTolerance.equalPoint()) ends[1] = q, two = true;
      continue;
    }
    const double dx = ends[1].x - ends[0].x, dy = ends[1].y - ends[0].y;
    const double t = ((q.x - ends[0].x) * dx + (q.y - ends[0].y) * dy) / (dx * dx + dy * dy);
    if (t < 0)
      ends[0] = q;
    else if (t > 1)
      ends[1] = q;
  }
  // Depth has already been dealt with, so the chord only needs some z within the limits to be
  // classed as inside: limits 2 and 6 give 4. With a single limit, the offset just places it on
  // the permitted side.
  double z = 0.0;
  if (m_frontOn && m_backOn)
    z = 0.5 * (m_front + m_back);
  else if (m_frontOn)
    z = m_front + 1000.0;
  else if (m_backOn)
    z = m_back - 1000.0;
  const OdGePoint3d chord[2] = {{ends[0].x, ends[0].y, z}, {ends[1].x, ends[1].y, z}};
  // If all kept points coincide within the tolerance, only the first is tested, as a point.
  return polylineTest(two ? 2 : 1, chord, true);
}

bool OdGiRectIntersDetectorImpl::polygonTest(OdInt32 n, const OdGePoint3d* p) {
  if (n <= 0 || !p) return false;
  // The outline comes first; what it cannot find is a box lying wholly inside the polygon. With
  // corners at -100 and 100 around a box from 0 to 10, each edge has both ends beyond one side and
  // gives 0, while overlap() finds the section inside and returns 2.
  if (polylineTest(n, p, true)) return true;
  const OdGeVector3d normal = loopNormal(n, p);
  // A loop without area has no interior, so the outline test has already said all there is.
  if (normal.isNegligible()) return false;
  if (normal.isPerpendicularTo(OdGeVector3d(0, 0, 1))) return edgeOnTest(n, p);
  const std::vector<OdGeFlatPoint> section = boxSection(p[0], normal);
  if (section.empty()) return false;
  std::vector<OdGeFlatPoint> flat;
  flat.reserve(std::size_t(n));
  for (OdInt32 i = 0; i < n; ++i) flat.push_back(OdGeFlatPoint(p[i].x, p[i].y));
  // Polygon and section are taken on the same plane, which is not upright, so comparing their x-y
  // projections is enough.
  if (!overlap(flat, section)) return false;
  signalContact();
  return true;
}

void OdGiRectIntersDetectorImpl::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u,
                                                    const OdGeVector3d& v, const OdGiRasterImage* image,
                                                    const OdGeFlatPoint* boundary, OdUInt32 boundaryCount, bool, double,
                                                    double, double) {
  std::vector<OdGeFlatPoint> outline;
  if (boundaryCount == 0 || !boundary) {
    if (!image) return;
    const double w = double(image->widthInPixels()), h = double(image->heightInPixels());
    // Pixel centres sit at whole numbers, so the full image reaches half a pixel beyond them: 4 by
    // 3 pixels span -0.5 to 3.5 and -0.5 to 2.5.
    outline = {{-0.5, -0.5}, {-0.5, h - 0.5}, {w - 0.5, h - 0.5}, {w - 0.5, -0.5}};
  } else if (boundaryCount == 2) {
    // Two points are opposite corners; the other two are put between them so that the outline runs
    // round the rectangle.
    const OdGeFlatPoint& p0 = boundary[0];
    const OdGeFlatPoint& p1 = boundary[1];
    outline = {p0, {p0.x, p1.y}, p1, {p1.x, p0.y}};
  } else {
    outline.assign(boundary, boundary + boundaryCount);
  }
  std::vector<OdGePoint3d> placed;
  placed.reserve(outline.size());
  for (const OdGeFlatPoint& q : outline) placed.push_back(origin + u * q.x + v * q.y);
  polygonTest(OdInt32(placed.size()), placed.data());
}

void OdGiRectIntersDetectorImpl::emitFaceWithHoles(OdInt32 entryCount, const OdInt32* entries,
                                                   const OdGeVector3d* normal) {
  if (entryCount <= 0 || !entries) return;
  // The loops, each a count and its vertex indices, must fit the entries.
  std::vector<std::vector<OdGePoint3d>> loops;
  for (OdInt32 at = 0; at < entryCount;) {
    // The sign of a count is ignored. Widening before abs() matters because the lowest 32-bit
    // value has no positive counterpart, and it keeps the bounds sum from overflowing. The entries
    // 4,0,1,2,3,-3,4,5,6 give loops of 4 and 3 and end exactly at 9.
    const OdInt64 count = std::abs(OdInt64(entries[at]));
    if (count == 0 || at + 1 + count > entryCount) throw OdError_InvalidIndex();
    std::vector<OdGePoint3d> loop;
    loop.reserve(std::size_t(count));
    for (OdInt64 k = 0; k < count; ++k) loop.push_back(vertex(entries[at + 1 + k]));
    loops.push_back(std::move(loop));
    at += OdInt32(1 + count);
  }
  // The first loop is the outer boundary, the others are holes. All loops have been read and
  // checked by now, so a malformed list throws before any contact is signalled.
  const std::vector<OdGePoint3d>& outer = loops.front();
  if (polylineTest(OdInt32(outer.size()), outer.data(), true)) return;
  const OdGeVector3d faceNormal =
      normal && !normal->isNegligible() ? *normal : loopNormal(OdInt32(outer.size()), outer.data());
  if (faceNormal.isNegligible()) return;
  if (faceNormal.isPerpendicularTo(OdGeVector3d(0, 0, 1))) {
    // An upright face has no usable x-y section, so it goes to the clipper whole, holes included,
    // with the original vertices and entries.
    m_connector.geometry().receiveShell(currentVertexCount(), currentVertices(), entryCount, entries, nullptr, nullptr,
                                        nullptr);
    return;
  }
  const std::vector<OdGeFlatPoint> section = boxSection(outer.front(), faceNormal);
  if (section.empty()) return;
  auto flat = [](const std::vector<OdGePoint3d>& loop) {
    std::vector<OdGeFlatPoint> f;
    f.reserve(loop.size());
    for (const OdGePoint3d& q : loop) f.push_back(OdGeFlatPoint(q.x, q.y));
    return f;
  };
  const int outerOverlap = overlap(flat(outer), section);
  if (outerOverlap == 0) return;
  // With the section inside the outer loop, the face is missed only if a hole contains the whole
  // section. For an outer loop from 0 to 100 and a hole from 20 to 80, a box from 40 to 50 is
  // missed, but one from 10 to 30 contains a hole corner, gives 1 and counts as contact.
  if (outerOverlap == 2)
    for (std::size_t h = 1; h < loops.size(); ++h)
      if (overlap(flat(loops[h]), section) == 2) return;
  signalContact();
}

OdRxObjectPtr createSelector() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiSelectorImpl, OdGiSelectorImpl>::createObject());
}
OdRxObjectPtr createRectIntersDetector() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiRectIntersDetectorImpl, OdGiRectIntersDetectorImpl>::createObject());
}

}  // namespace

// The counts of the end-point class table, for its test.
void odGiSegmentClassCounts(int counts[3]) {
  static const SegmentClassTable t;
  counts[0] = counts[1] = counts[2] = 0;
  // Each entry serves as the index of its own counter. Of 9 class pairs per axis, 7 share no outer
  // side, so 7 * 7 * 7 = 343 entries are not 0; 53 have an end inside and 6 run straight across,
  // which gives 386, 284 and 59.
  for (int i = 0; i < 729; ++i) ++counts[t[i]];
}

ODRX_DEFINE_MEMBERS(OdGiSelector, OdGiConveyorNode, OD_T("OdGiSelector"), createSelector, 0, 0, 0, OD_T(""), OD_T(""),
                    0)
ODRX_DEFINE_MEMBERS(OdGiRectIntersDetector, OdGiConveyorNode, OD_T("OdGiRectIntersDetector"), createRectIntersDetector,
                    0, 0, 0, OD_T(""), OD_T(""), 0)
