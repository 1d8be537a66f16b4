// The selection stage: pieces from the simplifier are tested in x and y against the selection area;
// touch events and the end of each drawable decide what is reported.

#include <algorithm>
#include <cmath>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gi/stages/OdGiSelectProc.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

constexpr double kTol = 1e-10;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Whether point p lies on the segment a-b within the tolerance.
bool onSegment(const OdGeFlatPoint& p, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  if (len <= kTol) return std::hypot(p.x - a.x, p.y - a.y) <= kTol;
  if (std::fabs(cross(dx, dy, p.x - a.x, p.y - a.y)) / len > kTol) return false;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (len * len);
  return t >= -kTol / len && t <= 1.0 + kTol / len;
}

// 0 apart, 1 crossing at parameter t along p, 2 overlapping while parallel.
int segmentsMeet(const OdGeFlatPoint& p0, const OdGeFlatPoint& p1, const OdGeFlatPoint& q0, const OdGeFlatPoint& q1,
                 double& t) {
  const double rx = p1.x - p0.x, ry = p1.y - p0.y, sx = q1.x - q0.x, sy = q1.y - q0.y;
  const double lr = std::hypot(rx, ry), ls = std::hypot(sx, sy);
  const double den = cross(rx, ry, sx, sy);
  if (std::fabs(den) <= kTol * lr * ls) {
    if (lr <= kTol || ls <= kTol) return 0;
    if (onSegment(q0, p0, p1) || onSegment(q1, p0, p1) || onSegment(p0, q0, q1) || onSegment(p1, q0, q1)) {
      t = 0.0;
      return 2;
    }
    return 0;
  }
  const double wx = q0.x - p0.x, wy = q0.y - p0.y;
  t = cross(wx, wy, sx, sy) / den;
  const double u = cross(wx, wy, rx, ry) / den;
  const double et = lr > 0 ? kTol / lr : 0, eu = ls > 0 ? kTol / ls : 0;
  return (t >= -et && t <= 1.0 + et && u >= -eu && u <= 1.0 + eu) ? 1 : 0;
}

// 2 on the boundary, 1 inside, 0 outside (even-odd).
int pointInPolygon(const OdGeFlatPoint& p, const OdGeFlatPoint* poly, std::size_t n) {
  bool inside = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    if (onSegment(p, poly[j], poly[i])) return 2;
    if ((poly[i].y > p.y) != (poly[j].y > p.y)) {
      const double x = poly[j].x + (p.y - poly[j].y) * (poly[i].x - poly[j].x) / (poly[i].y - poly[j].y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside ? 1 : 0;
}

class OdGiSelectProcImpl : public OdGiConveyorNodeImpl<OdGiSelectProcImpl, OdGiSelectProc>,
                           public OdGiGeometrySimplifier {
  using Node = OdGiConveyorNodeImpl<OdGiSelectProcImpl, OdGiSelectProc>;

 public:
  void setSelectionArea(const OdGeFlatPoint* points, OdUInt32 count, OdInt32 mode, SelectionReactor* reactor) override;
  void selectionArea(OdArray<OdGeFlatPoint>& points, OdInt32& mode) const override {
    points = m_area;
    mode = m_mode;
  }
  void endOfDrawable(OdInt32 phase) override;
  void attachDeviation(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void assignDeviationValues(const OdArray<double>& values) override {
    OdGiGeometrySimplifier::assignDeviationValues(values);
  }
  void bindConveyorContext(OdGiConveyorContext* context) override {
    Node::bindConveyorContext(context);
    bindContext(context);
    // Pieces are tested as outlines.
    setRenderStyle(1);
  }

  // Pieces.
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override;
  void emitTriangle(const OdInt32* indices, const OdGeVector3d*) override {
    const OdGePoint3d* v = currentVertices();
    const OdInt32 n = currentVertexCount();
    if (!v) return;
    OdGePoint3d outline[4];
    for (int k = 0; k < 3; ++k) {
      if (indices[k] < 0 || indices[k] >= n) throw OdError_InvalidIndex();
      outline[k] = v[indices[k]];
    }
    outline[3] = outline[0];
    emitPolylinePoints(4, outline);
  }
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    if (vertexCount > 0 && vertices && allInsideRectangle(vertexCount, vertices)) {
      if (OdGiDrawableDesc* d = descriptor()) d->reserved |= kGiSelTested | kGiSelInsideSoFar;
      if (m_mode == 1 || m_mode == 4) touch();
      return;
    }
    OdGiGeometrySimplifier::receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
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
  void receiveRasterImage(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiRasterImage*,
                          const OdGeFlatPoint*, OdUInt32, bool, double, double, double) override {}
  OdInt32 queryDownstream() override { return 2; }
  // Geometry whose block lies off the area is not drawn into the stage; in the inside-type modes it
  // has left the area, and a drawable that left it needs nothing more.
  bool offerPointWithBox(OdUInt32, const OdGePoint3d&, const OdGeBoundBlock3d* block) override {
    if (!block) return false;
    const OdGiDrawableDesc* d = descriptor();
    if (insideMode() && d && (d->reserved & kGiSelLeftArea)) return true;
    OdGePoint3d low, high;
    block->getMinMaxPoints(low, high);
    if (boxMeetsArea(low.x, low.y, high.x, high.y)) return false;
    if (insideMode()) touch();
    return true;
  }
  // A text whose measured box lies inside the rectangle needs no strokes.
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* box) override {
    if (box && box[0].x <= box[1].x && box[0].y <= box[1].y && box[0].z <= box[1].z) {
      const OdGePoint3d& a = box[0];
      const OdGePoint3d& b = box[1];
      const OdGePoint3d corners[4] = {a, OdGePoint3d(b.x, a.y, a.z), b, OdGePoint3d(a.x, b.y, b.z)};
      OdGePoint3d placed[4];
      for (int k = 0; k < 4; ++k) placed[k] = position + direction * corners[k].x + upVector * corners[k].y;
      if (allInsideRectangle(4, placed)) {
        if (OdGiDrawableDesc* d = descriptor()) d->reserved |= kGiSelTested | kGiSelInsideSoFar;
        if (m_mode == 1 || m_mode == 4) touch();
        return;
      }
    }
    receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
  }

 private:
  bool insideMode() const { return m_mode == 0 || m_mode == 3; }
  OdGiDrawableDesc* descriptor() const {
    OdGiConveyorContext* c = Node::conveyorContext();
    return c ? const_cast<OdGiDrawableDesc*>(c->activeDrawableDescriptor()) : nullptr;
  }
  bool allInsideRectangle(OdInt32 n, const OdGePoint3d* p) const {
    if (!m_rectangle) return false;
    for (OdInt32 i = 0; i < n; ++i)
      if (!(m_min.x <= p[i].x + kTol && m_min.y <= p[i].y + kTol && p[i].x - kTol <= m_max.x &&
            p[i].y - kTol <= m_max.y))
        return false;
    return true;
  }
  bool boxMeetsArea(double x0, double y0, double x1, double y1) const {
    return !(std::max(x0, x1) < m_min.x || std::min(x0, x1) > m_max.x || std::max(y0, y1) < m_min.y ||
             std::min(y0, y1) > m_max.y);
  }
  std::size_t edgeCount() const {
    if (m_area.size() < 2) return 0;
    return m_mode == 2 ? m_area.size() - 1 : m_area.size();
  }
  // Reports the current drawable; answers the reactor's code (negative when it was asked by
  // descriptor).
  OdInt32 report(OdGiDrawableDesc& d);
  void touch();
  void testUnbounded(const OdGePoint3d& base, const OdGeVector3d& dir, bool ray);

  OdArray<OdGeFlatPoint> m_area;
  OdInt32 m_mode = 1;
  SelectionReactor* m_reactor = nullptr;
  OdGeFlatPoint m_min{1e20, 1e20};
  OdGeFlatPoint m_max{-1e20, -1e20};
  bool m_rectangle = false;
  bool m_takesPaths = true;
};

void OdGiSelectProcImpl::setSelectionArea(const OdGeFlatPoint* points, OdUInt32 count, OdInt32 mode,
                                          SelectionReactor* reactor) {
  if (count > 0 && !points) throw OdError(eInvalidInput);
  m_mode = mode == 16 ? 1 : mode;
  m_reactor = reactor;
  m_area.clear();
  m_rectangle = false;
  m_min = OdGeFlatPoint(1e20, 1e20);
  m_max = OdGeFlatPoint(-1e20, -1e20);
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
    try {
      m_takesPaths = m_reactor->pathSelected(empty, c ? c->activeViewportInterface() : nullptr) != kEndOfSelection;
    } catch (...) {
      m_takesPaths = true;
    }
  }
}

OdInt32 OdGiSelectProcImpl::report(OdGiDrawableDesc& d) {
  if (!m_reactor) return 0;
  OdGiConveyorContext* c = Node::conveyorContext();
  const OdGiPathNode* path = c ? c->activeDrawPath() : nullptr;
  const OdInt32 r = path ? m_reactor->pathSelected(*path, c->activeViewportInterface()) : -1;
  if (r < 0) {
    m_reactor->drawableSelected(d);
    return r;
  }
  if (r & 2) d.reserved |= kGiSelDealtWith;
  return r;
}

void OdGiSelectProcImpl::touch() {
  OdGiDrawableDesc* d = descriptor();
  if (!d) return;
  if (insideMode()) {
    d->reserved |= kGiSelLeftArea | kGiSelLeftInRun;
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
  if (d) d->reserved |= kGiSelTested | kGiSelInsideSoFar;
  const std::size_t edges = edgeCount();
  for (OdInt32 i = 0; i + 1 < count; ++i) {
    const OdGeFlatPoint a(points[i].x, points[i].y), b(points[i + 1].x, points[i + 1].y);
    if (!boxMeetsArea(a.x, a.y, b.x, b.y)) continue;
    for (std::size_t k = 0; k < edges; ++k) {
      double t = 0;
      if (segmentsMeet(a, b, m_area[k], m_area[(k + 1) % m_area.size()], t)) {
        touch();
        return;
      }
    }
  }
  if (m_mode == 2 || m_area.empty() || (m_mode > 2 && m_area.size() < 3)) return;
  const int where = pointInPolygon(OdGeFlatPoint(points[0].x, points[0].y), m_area.getPtr(), m_area.size());
  if ((where != 0 && (m_mode == 1 || m_mode == 4)) || (where == 0 && insideMode())) touch();
}

void OdGiSelectProcImpl::testUnbounded(const OdGePoint3d& base, const OdGeVector3d& dir, bool ray) {
  if (OdGiDrawableDesc* d = descriptor()) d->reserved |= kGiSelTested | kGiSelInsideSoFar;
  const double len = std::hypot(dir.x, dir.y);
  if (len > kTol) {
    const std::size_t edges = edgeCount();
    for (std::size_t k = 0; k < edges; ++k) {
      const OdGeFlatPoint& q0 = m_area[k];
      const OdGeFlatPoint& q1 = m_area[(k + 1) % m_area.size()];
      const double sx = q1.x - q0.x, sy = q1.y - q0.y;
      const double den = cross(dir.x, dir.y, sx, sy);
      if (std::fabs(den) <= kTol * len * std::hypot(sx, sy)) continue;
      const double wx = q0.x - base.x, wy = q0.y - base.y;
      const double t = cross(wx, wy, sx, sy) / den;
      const double u = cross(wx, wy, dir.x, dir.y) / den;
      if (u < -kTol || u > 1.0 + kTol || (ray && t < -kTol)) continue;
      touch();
      if (!insideMode()) return;
      break;
    }
  }
  // An unbounded line never lies inside.
  if (insideMode()) touch();
}

void OdGiSelectProcImpl::endOfDrawable(OdInt32 phase) {
  if (phase < 0) return;
  OdGiDrawableDesc* d = descriptor();
  if (!d) return;
  if ((d->reserved & kGiSelDealtWith) && (d->attributeFlags & 0x6)) return;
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
    if (insideMode() && !crossedInRun && (d->reserved & kGiSelInsideSoFar)) reportStopping();
    d->reserved &= ~(kGiSelLeftInRun | kGiSelInsideSoFar);
    return;
  }
  bool ancestorCompound = false;
  for (OdGiDrawableDesc* a = d->parent; a; a = a->parent)
    if (a->attributeFlags & 0x4) ancestorCompound = true;
  if (insideMode()) {
    if (!crossed && !ancestorCompound && (d->reserved & kGiSelTested))
      reportStopping();
    else if ((crossed || ancestorCompound) && !crossedInRun && (d->reserved & kGiSelInsideSoFar))
      reportStopping();
    if (d->reserved & kGiSelTested)
      for (OdGiDrawableDesc* a = d->parent; a; a = a->parent) a->reserved |= kGiSelTested;
  }
  if (crossed)
    for (OdGiDrawableDesc* a = d->parent; a; a = a->parent) a->reserved |= kGiSelLeftArea;
}

OdRxObjectPtr createSelectProc() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiSelectProcImpl, OdGiSelectProc>::createObject());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiSelectProc, OdGiConveyorNode, OD_T("OdGiSelectProc"), createSelectProc, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
