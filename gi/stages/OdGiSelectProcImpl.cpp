// The selection stage: pieces from the simplifier are tested in x and y against the selection area;
// touch events and the end of each drawable decide what is reported.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDummyViewport.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gi/stages/OdGiSelectProc.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Used as a plain distance in x and y, and as a bound on the sine of an angle when testing for
// parallels.
constexpr double kSelectTol = 1e-10;

// Zero for parallel vectors, positive when b lies counterclockwise of a; its size is the product
// of the lengths and the sine of the angle between them.
double crossXY(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Whether point p lies on the segment a-b within the tolerance.
bool onSegment(const OdGeFlatPoint& p, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  // A segment this short is treated as a point, which also keeps the divisions by len below away
  // from zero.
  if (len <= kSelectTol) return std::hypot(p.x - a.x, p.y - a.y) <= kSelectTol;
  // The cross product divided by the length is the distance of p from the endless line through a
  // and b.
  if (std::fabs(crossXY(dx, dy, p.x - a.x, p.y - a.y)) / len > kSelectTol) return false;
  // The position of p along the segment as a fraction. For a (0,0), b (10,0) and p (4,0), t is 40
  // / 100 = 0.4. The slack is divided by len so that the allowed overhang is the same distance for
  // long and short segments.
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (len * len);
  return t >= -kSelectTol / len && t <= 1.0 + kSelectTol / len;
}

// 0 apart, 1 crossing at parameter t along p, 2 overlapping while parallel.
int segmentsMeet(const OdGeFlatPoint& p0, const OdGeFlatPoint& p1, const OdGeFlatPoint& q0, const OdGeFlatPoint& q1,
                 double& t) {
  const double rx = p1.x - p0.x, ry = p1.y - p0.y, sx = q1.x - q0.x, sy = q1.y - q0.y;
  const double lr = std::hypot(rx, ry), ls = std::hypot(sx, sy);
  const double den = crossXY(rx, ry, sx, sy);
  // Scaling by both lengths makes this a test of the angle alone. A zero-length segment also lands
  // here, since den and the bound are then both 0, and is answered as apart.
  if (std::fabs(den) <= kSelectTol * lr * ls) {
    if (lr <= kSelectTol || ls <= kSelectTol) return 0;
    // Two collinear segments that overlap have an end of one lying on the other, so testing the
    // four ends is enough. There is no single crossing point, hence t is set to the start of p.
    if (onSegment(q0, p0, p1) || onSegment(q1, p0, p1) || onSegment(p0, q0, q1) || onSegment(p1, q0, q1)) {
      t = 0.0;
      return 2;
    }
    return 0;
  }
  const double wx = q0.x - p0.x, wy = q0.y - p0.y;
  // For p (0,0)-(10,0) and q (4,-1)-(4,1), den is 20, t is 8 / 20 = 0.4 and u is 10 / 20 = 0.5, so
  // they cross four units along p.
  t = crossXY(wx, wy, sx, sy) / den;
  const double u = crossXY(wx, wy, rx, ry) / den;
  // Turns the distance tolerance into a fraction of each segment, so that ends which just touch
  // still count as crossing.
  const double et = lr > 0 ? kSelectTol / lr : 0, eu = ls > 0 ? kSelectTol / ls : 0;
  return (t >= -et && t <= 1.0 + et && u >= -eu && u <= 1.0 + eu) ? 1 : 0;
}

// 2 on the boundary, 1 inside, 0 outside (even-odd).
int pointInSelectPolygon(const OdGeFlatPoint& p, const OdGeFlatPoint* poly, std::size_t n) {
  bool inside = false;
  // Starting j at the last point brings in the closing edge. With n = 0 the loop body is not
  // entered and the answer is outside.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    // Tested first because the crossing count is decided by rounding for a point lying on an edge.
    if (onSegment(p, poly[j], poly[i])) return 2;
    // Comparing one end strictly above and the other not counts a shared vertex at p's height
    // consistently, and skips horizontal edges, which would make the division below one by zero.
    if ((poly[i].y > p.y) != (poly[j].y > p.y)) {
      // Counts the edges met to the right of p. In the square (0,0)-(2,2) the point (1,1) meets
      // just the edge x = 2, so inside flips once and stays true.
      const double x = poly[j].x + (p.y - poly[j].y) * (poly[i].x - poly[j].x) / (poly[i].y - poly[j].y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside ? 1 : 0;
}

// One level of a path saved for a depth-sorted hit. Children are found by id and drawable; the
// root has neither, and the root's children answer no parent.
class PathSaverElement : public OdGiDrawableDesc, public OdGiPathNode {
 public:
  // A plain back pointer: each parent owns its children, so it outlives them. It is null for the
  // root, and the path walks use that to recognise it.
  PathSaverElement* parentElement = nullptr;
  std::vector<std::unique_ptr<PathSaverElement>> children;
  OdInt32 marker = 0;

  // Hiding the root makes a saved path as long as the live one it was copied from, so a reactor
  // walking up does not meet an extra empty level.
  const OdGiPathNode* parentNode() const override {
    return parentElement && parentElement->parentElement ? parentElement : nullptr;
  }
  OdDbIdStub* drawableObjectId() const override { return objectId; }
  const OdGiDrawable* drawableObject() const override { return drawable; }
  OdInt32 nodeSelectionMarker() const override { return marker; }

  PathSaverElement* childFor(OdDbIdStub* id, const OdGiDrawable* d, const OdGiDrawableDesc* like) {
    // Elements are owned through pointers, so growing the vector does not move them and the paths
    // kept in hits stay valid until clear.
    for (const std::unique_ptr<PathSaverElement>& c : children)
      if (c->objectId == id && c->drawable == d) return c.get();
    auto made = std::make_unique<PathSaverElement>();
    made->parentElement = this;
    // The descriptor's own parent link follows the same rule as parentNode: null for a child of
    // the root.
    made->parent = parentElement ? this : nullptr;
    made->objectId = id;
    made->drawable = d;
    // Flags are copied just when the element is made. A later lookup returns it with the flags it
    // has by then, including any set while hits are reported.
    if (like) made->attributeFlags = like->attributeFlags, made->reserved = like->reserved;
    children.push_back(std::move(made));
    return children.back().get();
  }
  // Whether any level up to the root's child carries one of the selection flags.
  bool anyLevelHas(OdUInt32 flags) const {
    // Stops before the root, whose flags stand for no drawable.
    for (const PathSaverElement* e = this; e && e->parentElement; e = e->parentElement)
      if (e->reserved & flags) return true;
    return false;
  }
  // Destroys the whole tree, so saved hits pointing into it must be dropped with it, as resetHits
  // does.
  void clear() { children.clear(); }
};

// The path points into the saved tree and is not owned. A null path marks a hit that is not in
// use, which is how an empty m_pending is recognised.
struct SelectionHit {
  PathSaverElement* path = nullptr;
  OdInt32 marker = 0;
  double depth = -1e20;
};

class OdGiSelectProcImpl : public OdGiConveyorNodeImpl<OdGiSelectProcImpl, OdGiSelectProc>,
                           public OdGiGeometrySimplifier {
  using Node = OdGiConveyorNodeImpl<OdGiSelectProcImpl, OdGiSelectProc>;

 public:
  void setSelectionArea(const OdGeFlatPoint* points, OdUInt32 count, OdInt32 mode, SelectionReactor* reactor) override;
  void selectionArea(OdArray<OdGeFlatPoint>& points, OdInt32& mode) const override {
    // An area set by two corners comes back as its four corners. The mode is 16 just while depth
    // sorting is on; a request for 16 that fell back to plain crossing is answered as 1.
    points = m_area;
    mode = m_depthSorting ? 16 : m_mode;
  }
  void endOfDrawable(OdInt32 phase) override;
  void attachDeviation(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void assignDeviationValues(const OdArray<double>& values) override {
    OdGiGeometrySimplifier::assignDeviationValues(values);
  }
  // Pieces are tested as outlines in the wireframe styles; faces are tested in the others.
  void bindConveyorContext(OdGiConveyorContext* context) override {
    Node::bindConveyorContext(context);
    bindContext(context);
    // Read after the node has its context, because viewStyle asks that context and answers 0
    // without one.
    const OdInt32 style = viewStyle();
    // The mode stays 1, so the selection goes on as a plain crossing one. Binding another context
    // does not turn sorting back on; that takes a new setSelectionArea.
    if (style == 0) m_depthSorting = false;
    setRenderStyle(style >= 2 ? 3 : 1);
  }

  // Pieces.
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override;
  void emitTriangle(const OdInt32* indices, const OdGeVector3d*) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    // A rectangle is convex, so when all vertices lie in it the edges and faces between them do
    // too, and the shell need not be broken up.
    if (vertexCount > 0 && vertices && insideFastPath(vertexCount, vertices)) {
      // Set by hand because emitPolylinePoints, which normally sets these, is not reached; without
      // them endOfDrawable would take the drawable as never tested.
      if (OdGiDrawableDesc* d = descriptor()) d->reserved |= kGiSelTested | kGiSelInsideSoFar;
      return;
    }
    // The shell of a text drawn as outlines: its edges are enough.
    if (drawingText() && renderStyle() == 1) {
      loadVertexArrays(vertexCount, vertices, vertexData);
      emitShellEdges(faceListSize, faceList, edges, faces);
      return;
    }
    OdGiGeometrySimplifier::receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
  }
  // Quick text in a wireframe view is tested as its box.
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override {
    const OdGiContext* context = drawingContext();
    if (!(context && context->quickTextSetting() && viewStyle() == 0)) {
      OdGiGeometrySimplifier::receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
      return;
    }
    // The flag tells receiveTextExtended to go to the simplifier's own version. Otherwise a text
    // arriving there during this call would be sent back into receiveText.
    const OdInt32 saved = renderStyle();
    setRenderStyle(0);
    m_quickText = true;
    try {
      OdGiGeometrySimplifier::receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
    } catch (...) {
      // Put back before rethrowing, so that a failed text does not leave later geometry with
      // render style 0 and the quick text flag.
      m_quickText = false;
      setRenderStyle(saved);
      throw;
    }
    m_quickText = false;
    setRenderStyle(saved);
  }
  void receiveInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) override {
    receiveInfiniteLineByDirection(a, b - a);
  }
  void receiveRay(const OdGePoint3d& a, const OdGePoint3d& b) override { receiveRayByDirection(a, b - a); }
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& dir) override {
    testUnbounded(base, dir, false);
  }
  void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& dir) override {
    testUnbounded(base, dir, true);
  }
  // Images are left out of the test and set no flags, so a drawable made of nothing else does not
  // count as tested.
  void receiveRasterImage(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiRasterImage*,
                          const OdGeFlatPoint*, OdUInt32, bool, double, double, double) override {}
  OdInt32 queryDownstream() override { return 2; }
  // Geometry whose block lies off the area is not drawn into the stage; in the inside-type modes it
  // has left the area, and a drawable that left it needs nothing more.
  bool offerPointWithBox(OdUInt32, const OdGePoint3d&, const OdGeBoundBlock3d* block) override {
    // Without a block nothing can be ruled out, so the geometry has to be drawn.
    if (!block) return false;
    const OdGiDrawableDesc* d = descriptor();
    if (insideMode() && d && (d->reserved & kGiSelLeftArea)) return true;
    OdGePoint3d low, high;
    block->getMinMaxPoints(low, high);
    if (boxMeetsArea(low.x, low.y, high.x, high.y)) return false;
    // In the inside modes lying off the area is the same as leaving it, and must be recorded
    // although no piece will arrive. In the crossing modes it simply means no touch.
    if (insideMode()) touch();
    return true;
  }
  // A text whose measured box lies inside the rectangle needs no strokes.
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* box) override {
    // An inverted box holds no usable measure, and the text then goes through the normal route
    // below.
    if (box && box[0].x <= box[1].x && box[0].y <= box[1].y && box[0].z <= box[1].z) {
      const OdGePoint3d& a = box[0];
      const OdGePoint3d& b = box[1];
      // The corners are in the text's own coordinates; just their x and y are used below. With
      // position (10,5), direction (1,0,0), up (0,1,0) and a box from (0,0) to (4,2), they are
      // placed at (10,5), (14,5), (14,7) and (10,7).
      const OdGePoint3d corners[4] = {a, OdGePoint3d(b.x, a.y, a.z), b, OdGePoint3d(a.x, b.y, b.z)};
      OdGePoint3d placed[4];
      for (int k = 0; k < 4; ++k) placed[k] = position + direction * corners[k].x + upVector * corners[k].y;
      if (insideFastPath(4, placed)) {
        if (OdGiDrawableDesc* d = descriptor()) d->reserved |= kGiSelTested | kGiSelInsideSoFar;
        return;
      }
    }
    // Within a quick text the simplifier draws the box itself.
    if (m_quickText)
      OdGiGeometrySimplifier::receiveTextExtended(position, direction, upVector, characters, count, raw, style,
                                                  extrusion, box);
    else
      receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
  }

 private:
  bool insideMode() const { return m_mode == 0 || m_mode == 3; }
  OdInt32 viewStyle() const {
    const OdGiConveyorContext* c = Node::conveyorContext();
    return c ? c->activeViewRenderingStyle() : 0;
  }
  // The rectangle's fast path: every point inside the rectangle (within the point tolerance). In
  // the crossing modes 1 and 4 that touches, with a hit at every point under depth sorting.
  bool insideFastPath(OdInt32 n, const OdGePoint3d* p) {
    // In mode 0 a success returns true without a touch, since being inside is what that mode
    // wants; the caller then sets the tested flags itself.
    if (!allInsideRectangle(n, p) || m_mode == 2) return false;
    if (m_mode == 1 || m_mode == 4) {
      touch();
      if (m_depthSorting)
        for (OdInt32 i = 0; i < n; ++i) recordHit(p[i].z);
    }
    return true;
  }
  OdGiDrawableDesc* descriptor() const {
    OdGiConveyorContext* c = Node::conveyorContext();
    // The cast is needed because the selection flags are written into the context's own
    // descriptor. Null without a context or an active drawable, so callers have to check.
    return c ? const_cast<OdGiDrawableDesc*>(c->activeDrawableDescriptor()) : nullptr;
  }
  bool allInsideRectangle(OdInt32 n, const OdGePoint3d* p) const {
    // For any other area m_min and m_max are just the bounds of the points, and lying within them
    // would not prove lying inside.
    if (!m_rectangle) return false;
    for (OdInt32 i = 0; i < n; ++i)
      if (!(m_min.x <= p[i].x + kSelectTol && m_min.y <= p[i].y + kSelectTol && p[i].x - kSelectTol <= m_max.x &&
            p[i].y - kSelectTol <= m_max.y))
        return false;
    return true;
  }
  bool boxMeetsArea(double x0, double y0, double x1, double y1) const {
    // Boxes that merely share an edge count as meeting. With an empty area the bounds stay
    // inverted at 1e20 and -1e20, so ordinary geometry misses it.
    return !(std::max(x0, x1) < m_min.x || std::min(x0, x1) > m_max.x || std::max(y0, y1) < m_min.y ||
             std::min(y0, y1) > m_max.y);
  }
  std::size_t edgeCount() const {
    if (m_area.size() < 2) return 0;
    // A fence is open and has one edge fewer than points, while other areas close from the last
    // point to the first: four points give three edges or four.
    return m_mode == 2 ? m_area.size() - 1 : m_area.size();
  }
  // Reports the current drawable; answers the reactor's code (negative when it was asked by
  // descriptor).
  OdInt32 report(OdGiDrawableDesc& d);
  void touch();
  void testUnbounded(const OdGePoint3d& base, const OdGeVector3d& dir, bool ray);
  // Depth-sorted hits: the current path and marker at that depth.
  void recordHit(double depth);
  bool pendingIsCurrentPath(const OdGiPathNode& path) const;
  PathSaverElement* savePath(const OdGiPathNode& path);
  void reportHits();
  void resetHits() {
    // Hits and the pending one point into the tree, so all three are emptied together.
    m_pathRoot.clear();
    m_hits.clear();
    m_pending = SelectionHit();
  }

  OdArray<OdGeFlatPoint> m_area;
  OdInt32 m_mode = 1;
  SelectionReactor* m_reactor = nullptr;
  OdGeFlatPoint m_min{1e20, 1e20};
  OdGeFlatPoint m_max{-1e20, -1e20};
  bool m_rectangle = false;
  bool m_takesPaths = true;
  bool m_depthSorting = false;
  bool m_quickText = false;
  PathSaverElement m_pathRoot;
  std::vector<SelectionHit> m_hits;
  // The hit still being gathered; it moves to m_hits when another path or marker is hit, or when
  // reporting starts.
  SelectionHit m_pending;
};

void OdGiSelectProcImpl::setSelectionArea(const OdGeFlatPoint* points, OdUInt32 count, OdInt32 mode,
                                          SelectionReactor* reactor) {
  // Checked before any member changes, so a bad call leaves the previous area in place.
  if (count > 0 && !points) throw OdError(eInvalidInput);
  m_mode = mode;
  m_reactor = reactor;
  m_area.clear();
  m_rectangle = false;
  m_depthSorting = false;
  // Mode 16: a crossing selection whose hits are reported nearest first, in the views that draw
  // faces (and where no view tells).
  if (m_mode == 16) {
    // Kept as mode 1 plus a flag, so the tests elsewhere need not know about mode 16.
    m_mode = 1;
    if (!Node::conveyorContext() || viewStyle() != 0) {
      m_depthSorting = true;
      resetHits();
    }
  }
  m_min = OdGeFlatPoint(1e20, 1e20);
  m_max = OdGeFlatPoint(-1e20, -1e20);
  // In modes 0 and 1 two points are opposite corners, given in either order. (5,1) and (2,4)
  // become (5,1), (5,4), (2,4), (2,1), and the loop below finds the bounds (2,1) to (5,4).
  if (count == 2 && m_mode < 2) {
    const OdGeFlatPoint& a = points[0];
    const OdGeFlatPoint& b = points[1];
    m_area.push_back(OdGeFlatPoint(a.x, a.y));
    m_area.push_back(OdGeFlatPoint(a.x, b.y));
    m_area.push_back(OdGeFlatPoint(b.x, b.y));
    m_area.push_back(OdGeFlatPoint(b.x, a.y));
    m_rectangle = true;
  } else {
    for (OdUInt32 i = 0; i < count; ++i) m_area.push_back(points[i]);
  }
  for (const OdGeFlatPoint& p : m_area) {
    m_min = OdGeFlatPoint(std::min(m_min.x, p.x), std::min(m_min.y, p.y));
    m_max = OdGeFlatPoint(std::max(m_max.x, p.x), std::max(m_max.y, p.y));
  }
  // The probe: a reactor answering exactly 0x80000000 takes no paths; an error counts as taking them.
  m_takesPaths = true;
  if (m_reactor) {
    OdGiDrawableDesc* none = nullptr;
    OdGiLocalDrawableDesc empty(none);
    OdGiConveyorContext* c = Node::conveyorContext();
    const OdGiViewport* viewport = c ? c->activeViewportInterface() : nullptr;
    OdGiViewportPtr dummy;
    if (!viewport) {
      dummy = OdGiViewportPtr(OdRxObjectImpl<OdGiDummyViewport<OdGiViewport>>::createObject().get());
      if (dummy.isNull()) throw OdError_NotThatKindOfClass(nullptr, OdGiViewport::desc());
      viewport = dummy.get();
    }
    try {
      m_takesPaths = m_reactor->pathSelected(empty, viewport) != kEndOfSelection;
    } catch (...) {
      m_takesPaths = true;
    }
  }
}

OdInt32 OdGiSelectProcImpl::report(OdGiDrawableDesc& d) {
  if (!m_reactor) return 0;
  OdGiConveyorContext* c = Node::conveyorContext();
  const OdGiPathNode* path = c ? c->activeDrawPath() : nullptr;
  // With no path to show, -1 acts as if the reactor had declined it, and the drawable is reported
  // by descriptor.
  const OdInt32 r = path ? m_reactor->pathSelected(*path, c->activeViewportInterface()) : -1;
  if (r < 0) {
    m_reactor->drawableSelected(d);
    // The caller must check the sign before reading bits: -1 has all of them set and would
    // otherwise look like a request to stop.
    return r;
  }
  if (r & 2) d.reserved |= kGiSelDealtWith;
  return r;
}

void OdGiSelectProcImpl::touch() {
  // Under depth sorting the reports wait until the hits are sorted, so recordHit does the work
  // instead.
  if (m_depthSorting) return;
  OdGiDrawableDesc* d = descriptor();
  if (!d) return;
  if (insideMode()) {
    // Nothing is reported yet, as that waits for endOfDrawable. The first flag lasts for the whole
    // drawable; the second covers the run of pieces since the last marker change and is cleared
    // there.
    d->reserved |= kGiSelLeftArea | kGiSelLeftInRun;
    // Without paths a single run cannot be reported on its own, so for these drawables leaving
    // once settles the matter.
    if (!m_takesPaths && !(d->attributeFlags & 0x6)) d->reserved |= kGiSelDealtWith;
    return;
  }
  // A drawable already dealt with is not reported again by its further pieces.
  if (d->reserved & kGiSelDealtWith) return;
  const OdInt32 r = report(*d);
  if (r >= 0 && (r & 1)) d->reserved |= kGiSelStop;
}

void OdGiSelectProcImpl::emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) {
  if (count <= 0 || !points) return;
  OdGiDrawableDesc* d = descriptor();
  // Set before any test: inside so far is provisional, and endOfDrawable ignores it for a run that
  // also left the area.
  if (d) d->reserved |= kGiSelTested | kGiSelInsideSoFar;
  const std::size_t edges = edgeCount();
  for (OdInt32 i = 0; i + 1 < count; ++i) {
    const OdGeFlatPoint a(points[i].x, points[i].y), b(points[i + 1].x, points[i + 1].y);
    // A cheap rejection that spares most far-off segments the loop over the edges.
    if (!boxMeetsArea(a.x, a.y, b.x, b.y)) continue;
    for (std::size_t k = 0; k < edges; ++k) {
      double t = 0;
      if (segmentsMeet(a, b, m_area[k], m_area[(k + 1) % m_area.size()], t)) {
        touch();
        // One meeting decides the polyline in each mode; depth sorting goes on because every
        // meeting has its own depth.
        if (!m_depthSorting) return;
        // The depth of the segment where it meets the edge (its start where they overlap).
        recordHit(points[i].z + (points[i + 1].z - points[i].z) * std::clamp(t, 0.0, 1.0));
      }
    }
  }
  // A fence has no interior to lie in, so crossings alone decide there.
  if (m_mode == 2 || m_area.empty() || (m_mode > 2 && m_area.size() < 3)) return;
  if (m_depthSorting) {
    // Vertices within the area add their depths too, which covers a polyline that lies wholly
    // inside and meets no edge.
    for (OdInt32 i = 0; i < count; ++i)
      if (pointInSelectPolygon(OdGeFlatPoint(points[i].x, points[i].y), m_area.getPtr(), m_area.size()) != 0)
        recordHit(points[i].z);
    return;
  }
  // No segment met the boundary, so the whole polyline is on one side of it and its first point
  // speaks for the rest.
  const int where = pointInSelectPolygon(OdGeFlatPoint(points[0].x, points[0].y), m_area.getPtr(), m_area.size());
  if ((where != 0 && (m_mode == 1 || m_mode == 4)) || (where == 0 && insideMode())) touch();
}

void OdGiSelectProcImpl::testUnbounded(const OdGePoint3d& base, const OdGeVector3d& dir, bool ray) {
  if (OdGiDrawableDesc* d = descriptor()) d->reserved |= kGiSelTested | kGiSelInsideSoFar;
  const double len = std::hypot(dir.x, dir.y);
  // A line running along z is a single point in plan and has no direction to cross an edge with,
  // so the edge tests are skipped.
  if (len > kSelectTol) {
    const std::size_t edges = edgeCount();
    for (std::size_t k = 0; k < edges; ++k) {
      const OdGeFlatPoint& q0 = m_area[k];
      const OdGeFlatPoint& q1 = m_area[(k + 1) % m_area.size()];
      const double sx = q1.x - q0.x, sy = q1.y - q0.y;
      const double den = crossXY(dir.x, dir.y, sx, sy);
      // An edge parallel to the line has no single meeting point and is passed over.
      if (std::fabs(den) <= kSelectTol * len * std::hypot(sx, sy)) continue;
      const double wx = q0.x - base.x, wy = q0.y - base.y;
      // For base (0,0), direction (1,0) and the edge (5,-1)-(5,1), t is 5 and u is 0.5: a hit.
      // With direction (-1,0) t becomes -5, which still counts for a line but lies behind the
      // start of a ray.
      const double t = crossXY(wx, wy, sx, sy) / den;
      const double u = crossXY(wx, wy, dir.x, dir.y) / den;
      if (u < -kSelectTol || u > 1.0 + kSelectTol || (ray && t < -kSelectTol)) continue;
      touch();
      if (m_depthSorting) {
        recordHit(base.z + dir.z * t);
        continue;
      }
      if (!insideMode()) return;
      break;
    }
  }
  // An unbounded line never lies inside.
  if (insideMode()) touch();
}

void OdGiSelectProcImpl::emitTriangle(const OdInt32* indices, const OdGeVector3d*) {
  const OdGePoint3d* v = currentVertices();
  const OdInt32 n = currentVertexCount();
  if (!v) return;
  OdGePoint3d outline[4];
  for (int k = 0; k < 3; ++k) {
    // Checked before the vertex is read, so a bad index throws instead of reading past the array.
    if (indices[k] < 0 || indices[k] >= n) throw OdError_InvalidIndex();
    outline[k] = v[indices[k]];
  }
  // Repeating the first corner gives the third edge its segment.
  outline[3] = outline[0];
  emitPolylinePoints(4, outline);
  // A face of a view that draws faces is met by an area point inside it, whatever its edges do.
  if (viewStyle() == 0 || insideMode() || m_area.empty()) return;
  const OdGeFlatPoint corners[3] = {OdGeFlatPoint(outline[0].x, outline[0].y),
                                    OdGeFlatPoint(outline[1].x, outline[1].y),
                                    OdGeFlatPoint(outline[2].x, outline[2].y)};
  // The plane's depth at a point: z = (n.A - n.x x - n.y y) / n.z.
  OdGeVector3d normal = (outline[1] - outline[0]).crossProduct(outline[2] - outline[0]);
  const double length = normal.length();
  const bool hasNormal = length > 1e-10;
  if (hasNormal) normal = normal * (1.0 / length);
  // A face seen edge-on or without area gives no depth at a point, and dividing by normal.z would
  // fail; such a hit takes -1e20, behind all ordinary depths.
  const bool seenEdgeOn = !hasNormal || std::fabs(normal.z) <= 1e-10;
  const double planeConstant = normal.x * outline[0].x + normal.y * outline[0].y + normal.z * outline[0].z;
  for (const OdGeFlatPoint& p : m_area) {
    if (pointInSelectPolygon(p, corners, 3) == 0) continue;
    touch();
    if (!m_depthSorting) return;
    // For the triangle (0,0,0), (4,0,4), (0,4,0) the normal is about (-0.707, 0, 0.707) and the
    // constant 0, so the area point (1,1) gets depth 0.707 / 0.707 = 1.
    recordHit(seenEdgeOn ? -1e20 : (planeConstant - normal.x * p.x - normal.y * p.y) / normal.z);
  }
}

bool OdGiSelectProcImpl::pendingIsCurrentPath(const OdGiPathNode& path) const {
  const OdGiPathNode* node = &path;
  const PathSaverElement* saved = m_pending.path;
  // Walks both paths from the leaf upwards and compares level by level; the saved side ends at the
  // root, which has no parent element.
  for (; node && saved && saved->parentElement; node = node->parentNode(), saved = saved->parentElement)
    if (node->drawableObjectId() != saved->objectId || node->drawableObject() != saved->drawable) return false;
  // Both have to end together, or one path is merely the tail of a longer one.
  return !node && saved && !saved->parentElement;
}

PathSaverElement* OdGiSelectProcImpl::savePath(const OdGiPathNode& path) {
  std::vector<const OdGiPathNode*> levels;
  for (const OdGiPathNode* node = &path; node; node = node->parentNode()) levels.push_back(node);
  // The descriptors of the levels, as far as they run beside the path.
  std::vector<const OdGiDrawableDesc*> descs;
  // Gathered leaf first like the levels, so equal indexes belong together. Where this chain is
  // shorter, the outer levels get no descriptor and keep their default flags.
  for (const OdGiDrawableDesc* d = descriptor(); d; d = d->parent) descs.push_back(d);
  PathSaverElement* at = &m_pathRoot;
  // Runs from the outermost level down to the leaf, since each child is looked up under its
  // parent; the result is the leaf.
  for (std::size_t i = levels.size(); i-- > 0;) {
    const OdGiDrawableDesc* like = i < descs.size() ? descs[i] : nullptr;
    at = at->childFor(levels[i]->drawableObjectId(), levels[i]->drawableObject(), like);
  }
  return at;
}

void OdGiSelectProcImpl::recordHit(double depth) {
  OdGiConveyorContext* c = Node::conveyorContext();
  const OdGiPathNode* path = c ? c->activeDrawPath() : nullptr;
  // Without a path there is nothing to save, and the hit is dropped.
  if (!path) return;
  const OdInt32 marker = path->nodeSelectionMarker();
  // Consecutive hits of one path and marker share one entry. Coming back to a path after another
  // one makes a new entry that points to the same saved leaf.
  if (m_pending.path && m_pending.marker == marker && pendingIsCurrentPath(*path)) {
    m_pending.depth = std::min(m_pending.depth, depth);
    return;
  }
  if (m_pending.path) m_hits.push_back(m_pending);
  m_pending = SelectionHit{savePath(*path), marker, depth};
}

void OdGiSelectProcImpl::reportHits() {
  // The last hit is still pending at this point and would be lost if it were not moved over before
  // the sort.
  if (m_pending.path) m_hits.push_back(m_pending);
  m_pending = SelectionHit();
  // A greater z comes first; the stable sort keeps hits of equal depth in the order they were
  // drawn.
  std::stable_sort(m_hits.begin(), m_hits.end(),
                   [](const SelectionHit& a, const SelectionHit& b) { return a.depth > b.depth; });
  OdGiConveyorContext* c = Node::conveyorContext();
  const OdGiViewport* viewport = c ? c->activeViewportInterface() : nullptr;
  for (const SelectionHit& hit : m_hits) {
    if (!m_reactor) break;
    PathSaverElement& leaf = *hit.path;
    // Entries can share a leaf or an outer level, so an answer given for one hit also silences
    // later ones beneath the level it marked.
    if (leaf.anyLevelHas(kGiSelDealtWith)) continue;
    // Written just before the call because hits with different markers may share this leaf.
    leaf.marker = hit.marker;
    const OdInt32 r = m_reactor->pathSelected(leaf, viewport);
    if (r < 0) {
      m_reactor->drawableSelected(leaf);
      if (leaf.anyLevelHas(kGiSelStop)) break;
      continue;
    }
    if (r & 2) leaf.reserved |= kGiSelDealtWith;
    if (r & 1) break;
  }
  // Reached after an early stop as well; the next pass must not see these paths or their flags.
  resetHits();
}

void OdGiSelectProcImpl::endOfDrawable(OdInt32 phase) {
  if (m_depthSorting) {
    // Other phases need no action here, since each hit already carries its own marker.
    if (phase < 0) reportHits();
    return;
  }
  if (phase < 0) return;
  OdGiDrawableDesc* d = descriptor();
  if (!d) return;
  if ((d->reserved & kGiSelDealtWith) && (d->attributeFlags & 0x6)) return;
  // Read before the flags are cleared below, so that the decisions rest on the run that has just
  // ended.
  bool crossed = (d->reserved & kGiSelLeftArea) != 0;
  const bool crossedInRun = (d->reserved & kGiSelLeftInRun) != 0;
  if (d->reserved & kGiSelReportAtEnd) {
    report(*d);
    crossed = true;
  }
  auto reportStopping = [&] {
    const OdInt32 r = report(*d);
    if (r >= 0 && (r & 1)) d->reserved |= kGiSelStop;
  };
  if (phase & 1) {
    // A marker change closes a run, which is reported on its own if it had pieces and none of them
    // left the area.
    if (insideMode() && !crossedInRun && (d->reserved & kGiSelInsideSoFar)) reportStopping();
    // The next run starts afresh, while the flags for the whole drawable stay for its end.
    d->reserved &= ~(kGiSelLeftInRun | kGiSelInsideSoFar);
    return;
  }
  bool ancestorCompound = false;
  for (OdGiDrawableDesc* a = d->parent; a; a = a->parent)
    if (a->attributeFlags & 0x4) ancestorCompound = true;
  // At the end a drawable that never left is reported if it was tested; otherwise its last run can
  // still qualify. With three marked runs of which just the second leaves, the first is reported
  // at its marker change and the third here.
  if (insideMode()) {
    if (!crossed && !ancestorCompound && (d->reserved & kGiSelTested))
      reportStopping();
    else if ((crossed || ancestorCompound) && !crossedInRun && (d->reserved & kGiSelInsideSoFar))
      reportStopping();
    // Passed up so that a parent without geometry of its own still counts as tested.
    if (d->reserved & kGiSelTested)
      for (OdGiDrawableDesc* a = d->parent; a; a = a->parent) a->reserved |= kGiSelTested;
  }
  // A parent is not inside when something beneath it left the area, so each level above is marked
  // too.
  if (crossed)
    for (OdGiDrawableDesc* a = d->parent; a; a = a->parent) a->reserved |= kGiSelLeftArea;
}

OdRxObjectPtr createSelectProc() {
  // The implementing class is local to this file, so other code gets the object through this
  // creator and uses it by the OdGiSelectProc interface.
  return OdRxObjectPtr(OdRxObjectImpl<OdGiSelectProcImpl, OdGiSelectProc>::createObject());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiSelectProc, OdGiConveyorNode, OD_T("OdGiSelectProc"), createSelectProc, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
