#include "modeler/render/wrFaceTessellator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/surfaces/OdGeCone.h"
#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "geometry/surfaces/OdGeSphere.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "geometry/surfaces/OdGeTorus.h"
#include "geometry/tess/OdGeTess2.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrEdgeSampler.h"
#include "modeler/render/wrFaceParamLoops.h"
#include "modeler/render/wrRenderCache.h"
#include "modeler/render/wrSeamSides.h"
#include "modeler/render/wrSurface.h"
#include "runtime/errors/OdError.h"

namespace {
// Grid lines one face may ask for in each direction.
constexpr double kMaxLinesPerDirection = 4096.0;

double signedArea2(const stLoop& loop) {
  double d = 0.0;
  const size_t n = loop.nodes.size();
  for (size_t i = 0; i < n; ++i) {
    const stNode* a = loop.nodes[i];
    const stNode* b = loop.nodes[(i + 1) % n];
    d += a->u * b->v - a->v * b->u;
  }
  return d;
}

double cross(const stNode* o, const stNode* a, const stNode* b) {
  return (a->u - o->u) * (b->v - o->v) - (a->v - o->v) * (b->u - o->u);
}

void dropIfBare(stNode* n) {
  if (n && n->edges.empty()) n->dropped = 1;
}

void killEdge(stEdge* e) {
  if (e->node0) e->node0->removeEdge(e);
  if (e->node1) e->node1->removeEdge(e);
  e->dead = 1;
}

// Cuts a closed face's loops at its seams, adds the box corners and stitches the cells, in the
// loops' graph when edges are given; false when this attempt's sides do not make cells.
bool stitchAtSeams(wrFaceTessellator& tess, wrSurface& surface, wrNodePool& nodes, wrEdgePool* edges,
                   std::vector<OdGePoint3d>* points, int attempt) {
  const bool graph = edges != nullptr;
  wrSeamSides sides(surface, nodes);
  if (graph) sides.useGraph(edges, points);
  sides.cutLoops(tess);
  if (attempt == 1) sides.flipSideKinds();
  sides.sortSides();
  if (!sides.addCorners(tess)) return false;
  sides.sortSides();
  if (graph) tess.linkLoopEdges();
  if (!sides.stitchCells(tess.loops)) return false;
  if (graph) tess.mergeCoincidentNodes();
  tess.closeLoops();
  if (tess.dropDegenerateLoops()) return false;
  for (stLoop& loop : tess.loops) loop.windingClass = signedArea2(loop) > 0.0 ? 2u : 1u;
  return true;
}

}  // namespace

// ---- steps and grid

wrParamBox wrParamBox::fromLoop(const stLoop& loop) {
  wrParamBox box;
  bool first = true;
  for (const stNode* n : loop.nodes) {
    if (first) {
      box.umin = box.umax = n->u;
      box.vmin = box.vmax = n->v;
      first = false;
    }
    box.umin = std::min(box.umin, n->u);
    box.umax = std::max(box.umax, n->u);
    box.vmin = std::min(box.vmin, n->v);
    box.vmax = std::max(box.vmax, n->v);
  }
  return box;
}

wrGridSteps wrMaxGridSteps(const OdGeSurface& surface, const wrRenderSettings& settings) {
  // The renderer surface's steps, on a copy it may own.
  wrGridSteps s;
  std::unique_ptr<wrSurface> wrapper = wrMakeSurface(static_cast<OdGeSurface*>(surface.copy()));
  if (!wrapper) return s;
  wrapper->settings = &settings;
  s.u = wrapper->maxStepU(false);
  s.v = wrapper->maxStepV(false);
  return s;
}

wrGrid wrGridOver(const wrParamBox& box, const wrGridSteps& steps) {
  wrGrid g;
  g.uFirst = box.umin - 1e-9;
  g.vFirst = box.vmin - 1e-9;
  auto fit = [](double range, double s) {
    if (std::fabs(s) <= 1e-10) s = range;
    // Bounded work: a step so small it would make more lines than the cap is widened.
    if (range > 0.0 && range / s > kMaxLinesPerDirection) s = range / kMaxLinesPerDirection;
    const double n = std::trunc(range / s);
    if (n != 0.0) {
      const double widened = range + 2e-9;
      double count = n;
      if (s < widened / count && std::fabs(widened / count - s) > 1e-8) count += 1.0;
      s = widened / count;
    }
    return s;
  };
  g.du = fit(box.umax - box.umin, steps.u);
  g.dv = fit(box.vmax - box.vmin, steps.v);
  return g;
}

std::vector<double> wrGridLinesThrough(const std::vector<double>& values, double lo, double hi, double period,
                                       double step) {
  std::vector<double> inside;
  const double margin = 1e-9 * std::max(1.0, hi - lo);
  for (double x : values) {
    if (!std::isfinite(x)) continue;
    double k0 = 0.0, k1 = 0.0;
    if (period > 0.0) {
      k0 = std::ceil((lo - x) / period);
      k1 = std::min(std::floor((hi - x) / period), k0 + 4.0);
    }
    // Counted, not stepped: far from zero adding one no longer changes k.
    for (int i = 0; i <= 4 && k0 + i <= k1; ++i) {
      const double w = x + (k0 + i) * period;
      if (w > lo + margin && w < hi - margin) inside.push_back(w);
    }
  }
  if (inside.empty() || inside.size() > static_cast<size_t>(kMaxLinesPerDirection)) return {};
  std::sort(inside.begin(), inside.end());
  std::vector<double> lines;
  double previous = lo;
  auto fill = [&](double to) {
    if (std::fabs(step) > 1e-10) {
      const double gap = to - previous;
      const double parts = std::min(std::ceil(gap / step - 1e-9), kMaxLinesPerDirection);
      for (double k = 1.0; k < parts; k += 1.0) lines.push_back(previous + gap * k / parts);
    }
  };
  for (double w : inside) {
    if (w - previous <= margin) continue;
    fill(w);
    lines.push_back(w);
    previous = w;
  }
  fill(hi);
  return lines;
}

std::vector<double> wrNurbsKnotLines(const OdGeKnotSequence& knots, int extra, double lo, double hi) {
  std::vector<double> values;
  for (int i = 0; i < knots.length(); ++i) {
    const double k = knots.knotAt(i);
    if (!std::isfinite(k)) return {};
    values.push_back(k);
  }
  std::sort(values.begin(), values.end());
  std::vector<double> distinct;
  for (double k : values)
    if (distinct.empty() || k - distinct.back() > 1e-9) distinct.push_back(k);
  if (distinct.size() < 2) return {};
  // Spans shorter than the average are merged into their neighbours, keeping the ends.
  const double limit = (distinct.back() - distinct.front()) / static_cast<double>(distinct.size());
  size_t i = 0;
  while (i + 1 < distinct.size()) {
    const double d = distinct[i + 1] - distinct[i];
    if (d >= limit)
      ++i;
    else if (i == 0 && distinct.size() > 2)
      distinct.erase(distinct.begin() + 1);
    else if (i + 2 == distinct.size() && i > 0)
      distinct.erase(distinct.begin() + static_cast<std::ptrdiff_t>(i));
    else if (i + 2 < distinct.size())
      distinct.erase(distinct.begin() + static_cast<std::ptrdiff_t>(i + 1));
    else
      ++i;
  }
  const int n = std::clamp(extra, 0, 64);
  std::vector<double> lines;
  for (size_t k = 0; k + 1 < distinct.size(); ++k) {
    const double a = distinct[k], span = distinct[k + 1] - a;
    lines.push_back(a);
    for (int j = 1; j <= n; ++j) lines.push_back(a + span * j / (n + 1));
  }
  lines.push_back(distinct.back());
  std::vector<double> kept;
  for (double x : lines)
    if (x > lo + 1e-4 && x < hi - 1e-4) kept.push_back(x);
  if (kept.size() > static_cast<size_t>(kMaxLinesPerDirection)) return {};
  return kept;
}

bool wrTriangleHasArea(const stNode& a, const stNode& b, const stNode& c) {
  return std::fabs(0.5 * cross(&a, &b, &c)) > 1e-20;
}

// ---- loops

wrFaceTessellator::wrFaceTessellator(const OdGeSurface& surface, std::vector<OdGePoint3d>& points, wrEdgePool* edges,
                                     wrNodePool& nodes)
    : m_surface(surface), m_points(points), m_edges(edges), m_nodes(nodes) {}

wrFaceTessellator::wrFaceTessellator(const wrSurface& surface, std::vector<OdGePoint3d>& points, wrEdgePool* edges,
                                     wrNodePool& nodes)
    : m_surface(surface.geSurface()), m_renderSurface(&surface), m_points(points), m_edges(edges), m_nodes(nodes) {}

stNode* wrFaceTessellator::newNode(double u, double v) {
  stNode* n = m_nodes.allocate();
  n->u = u;
  n->v = v;
  n->pointIndex = -1;
  return n;
}

stLoop& wrFaceTessellator::addLoop() {
  loops.emplace_back();
  return loops.back();
}

void wrFaceTessellator::appendPoints(const std::vector<OdGeFlatPoint>& points) {
  if (loops.empty()) addLoop();
  stLoop& loop = loops.back();
  std::vector<OdGeFlatPoint> kept;
  kept.reserve(points.size());
  for (const OdGeFlatPoint& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    const bool repeats =
        kept.empty() ? !loop.nodes.empty() && OdGeFlatPoint(loop.nodes.back()->u, loop.nodes.back()->v).isEqualTo(p)
                     : kept.back().isEqualTo(p);
    if (!repeats) kept.push_back(p);
  }
  loop.appendNodesForPoints(kept.begin(), kept.end(), m_nodes);
}

void wrFaceTessellator::clearCoedgeFlags() { m_firstNurbs = m_lastNurbs = false; }

void wrFaceTessellator::appendCoedgePolyline(const std::vector<OdGeFlatPoint>& polyline, bool nurbs) {
  if (!polyline.empty()) {
    if (loops.empty()) addLoop();
    stLoop& loop = loops.back();
    auto from = polyline.begin();
    if (m_currentLength > 0 && !loop.nodes.empty()) {
      stNode* last = loop.nodes.back();
      const OdGeFlatPoint& p = polyline.front();
      if (!onDegenerateSide(p, OdGeFlatPoint(last->u, last->v), 1e-8)) {
        ++from;
        if (!nurbs && m_lastNurbs) {
          last->u = p.x;
          last->v = p.y;
          last->pointIndex = -1;
        } else if (!m_lastNurbs && !OdGeFlatPoint(last->u, last->v).isEqualTo(p)) {
          // Different parameters of one 3d point (a pole) keep both; otherwise the coedge starts
          // where the one before ended.
          stNode* node = newNode(p.x, p.y);
          if (node->coincides(*last, m_surface, m_points, 1e-10))
            loop.nodes.push_back(node);
          else
            dropNode(node);
        }
      }
    }
    if (m_currentLength == 0) m_firstNurbs = nurbs;
    loop.appendNodesForPoints(from, polyline.end(), m_nodes);
  }
  m_lastNurbs = nurbs;
  m_currentLength = loops.empty() ? 0 : static_cast<int>(loops.back().nodes.size());
}

bool wrFaceTessellator::collectLoops(const OdBrFace& face, const wrEdgeSampler& sampler) {
  OdBrFaceLoopTraverser loopWalk;
  if (loopWalk.attachToFace(face) != 0) return true;
  for (; !loopWalk.atEnd(); loopWalk.advance()) {
    const OdBrLoop loop = loopWalk.currentLoop();
    addLoop();
    clearCoedgeFlags();
    OdBrLoopEdgeTraverser edgeWalk;
    const int code = edgeWalk.attachToLoop(loop);
    if (code == kBrErrorDegenerate) {
      const wrVertexLoopSamples* vertex = sampler.findVertexLoop(loop);
      if (!vertex || vertex->uses.empty()) return false;
      if (vertex->uses.front().uvs.size() == vertex->pointIndices.size())
        appendCoedgePolyline(vertex->uses.front().uvs, false);
      closeCurrentLoop();
      continue;
    }
    if (code != 0) return false;
    std::vector<OdGeFlatPoint> reversed;
    for (; !edgeWalk.atEnd(); edgeWalk.advance()) {
      const OdBrEdge edge = edgeWalk.currentEdge();
      size_t index = 0;
      if (!sampler.findEdge(edge, index)) return false;
      const wrEdgeSamples& samples = sampler.edges[index];
      const OdIBrCoedge* coedge = edgeWalk.currentCoedge();
      const wrFaceUse* use = nullptr;
      for (const wrFaceUse& u : samples.uses)
        if (u.coedge == coedge) use = &u;
      if (!use) return false;
      if (use->uvs.size() != samples.pointIndices.size()) continue;
      if (edgeWalk.usesEdgeForwards() == edge.runsAlongCurve()) {
        appendCoedgePolyline(use->uvs, samples.isNurbsCurve);
      } else {
        reversed.assign(use->uvs.rbegin(), use->uvs.rend());
        appendCoedgePolyline(reversed, samples.isNurbsCurve);
      }
    }
    closeCurrentLoop();
  }
  return true;
}

void wrFaceTessellator::closeCurrentLoop() {
  if (!loops.empty() && loops.back().nodes.size() > 2) {
    std::vector<stNode*>& nodes = loops.back().nodes;
    const size_t n = nodes.size();
    if (loopEndsOnDegenerateSide(0, n - 1, 1e-8)) {
      if (!OdGeFlatPoint(nodes.front()->u, nodes.front()->v).isEqualTo(OdGeFlatPoint(nodes.back()->u, nodes.back()->v)))
        nodes.push_back(nodes.front());
    } else {
      if (m_lastNurbs && !m_firstNurbs)
        nodes.back() = nodes.front();
      else if (!m_lastNurbs && m_firstNurbs)
        nodes.front() = nodes.back();
      if (!OdGeFlatPoint(nodes.front()->u, nodes.front()->v).isEqualTo(OdGeFlatPoint(nodes.back()->u, nodes.back()->v)))
        nodes.back() = nodes.front();
    }
  }
  m_currentLength = 0;
  m_firstNurbs = m_lastNurbs = true;
}

bool wrFaceTessellator::onDegenerateSide(const OdGeFlatPoint& a, const OdGeFlatPoint& b, double tol) const {
  if (!m_renderSurface || !m_renderSurface->hasPole(15)) return false;
  if (a.distanceTo(b) <= tol) return false;
  wrParamDomain d;
  d.fill(*m_renderSurface);
  if (std::fabs(a.x - b.x) <= tol &&
      ((d.poleUMin && std::fabs(a.x - d.uMin) <= tol) || (d.poleUMax && std::fabs(a.x - d.uMax) <= tol)))
    return true;
  return std::fabs(a.y - b.y) <= tol &&
         ((d.poleVMin && std::fabs(a.y - d.vMin) <= tol) || (d.poleVMax && std::fabs(a.y - d.vMax) <= tol));
}

bool wrFaceTessellator::loopEndsOnDegenerateSide(size_t i, size_t j, double tol) const {
  if (loops.empty()) throw OdError(eInvalidIndex);
  const std::vector<stNode*>& nodes = loops.back().nodes;
  if (i >= nodes.size() || j >= nodes.size()) throw OdError(eInvalidIndex);
  return onDegenerateSide(OdGeFlatPoint(nodes[i]->u, nodes[i]->v), OdGeFlatPoint(nodes[j]->u, nodes[j]->v), tol);
}

void wrFaceTessellator::dropNode(stNode* node) {
  node->edges.clear();
  node->dropped = 1;
}

stLoop& wrFaceTessellator::lastLoop() {
  if (loops.empty()) throw OdError(eInvalidIndex);
  return loops.back();
}

void wrFaceTessellator::removeLoopAt(size_t index) {
  if (index >= loops.size()) throw OdError(eInvalidIndex);
  loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(index));
}

std::pair<size_t, size_t> wrFaceTessellator::faceListSizes() const {
  size_t nonEmpty = 0;
  for (const stLoop& loop : loops) nonEmpty += loop.nodes.empty() ? 0 : 1;
  const size_t total = totalNodeCount();
  return {total, total + nonEmpty};
}

void wrFaceTessellator::closeLoops() {
  for (stLoop& loop : loops) {
    while (loop.nodes.size() > 1 && !stNodesDistinct(*loop.nodes.front(), *loop.nodes.back())) loop.nodes.pop_back();
  }
}

void wrParamBox::fromLoops(const std::vector<stLoop>& loops) {
  bool first = true;
  for (const stLoop& loop : loops)
    for (const stNode* n : loop.nodes) {
      if (first) {
        umin = umax = n->u;
        vmin = vmax = n->v;
        first = false;
        continue;
      }
      if (n->u > umax)
        umax = n->u;
      else if (n->u < umin)
        umin = n->u;
      if (n->v > vmax)
        vmax = n->v;
      else if (n->v < vmin)
        vmin = n->v;
    }
}

const wrParamBox& wrFaceTessellator::parameterBox() {
  if (m_haveBox) return m_box;
  for (const stLoop& loop : loops) m_haveBox = m_haveBox || !loop.nodes.empty();
  if (m_haveBox) m_box.fromLoops(loops);
  return m_box;
}

double wrAreaToleranceOf(const wrParamBox& b) {
  const double t = 0.001 * std::hypot(b.umax - b.umin, b.vmax - b.vmin);
  return std::min(t * t, 1e-7);
}

void wrFaceTessellator::prepareLoops(const wrParamDomain& domain, bool normalReversed) {
  if (loops.empty()) return;
  // The box of the loops as they come; the tessellator's own box waits for the loops that are
  // triangulated, which cutting and stitching at the seams can make larger.
  wrParamBox box;
  box.fromLoops(loops);
  const double area = wrAreaToleranceOf(box);
  const double minStep = std::min((box.vmax - box.vmin) / 100000.0, (box.umax - box.umin) / 100000.0);
  const bool closed = domain.closedU || domain.closedV;
  for (size_t i = 0; i < loops.size();) {
    stLoop& loop = loops[i];
    if (loop.nodes.size() < 3) {
      loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    stNode* closing = loop.nodes.back() == loop.nodes.front() ? loop.nodes.back() : nullptr;
    if (closing) loop.nodes.pop_back();
    loop.normaliseInBox(domain, 1e-6);
    if (closed) {
      if (domain.poleUMin) loop.collapsePoleRun(domain.uMin, 0, m_nodes);
      if (domain.poleUMax) loop.collapsePoleRun(domain.uMax, 0, m_nodes);
      if (domain.poleVMin) loop.collapsePoleRun(domain.vMin, 1, m_nodes);
      if (domain.poleVMax) loop.collapsePoleRun(domain.vMax, 1, m_nodes);
      loop.fixPoleCorners(domain, normalReversed, 1e-6);
    }
    loop.unwrapAndClassify(domain, normalReversed, 1e-6, area);
    if (closed) {
      loop.normaliseInBox(domain, 1e-6);
      loop.repairSeamJumps(domain, 1e-4);
    }
    loop.removeDuplicateNodes(minStep);
    if (domain.closedU && domain.closedV) loop.insertCornerNodes(domain, m_nodes, 1e-4);
    if (loop.nodes.empty()) {
      loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (closing) loop.nodes.push_back(loop.nodes.front());
    ++i;
  }
}

double wrFaceTessellator::areaTolerance() { return wrAreaToleranceOf(parameterBox()); }

bool wrFaceTessellator::dropDegenerateLoops() {
  const double tol = areaTolerance();
  loops.erase(std::remove_if(loops.begin(), loops.end(),
                             [&](const stLoop& l) { return l.nodes.size() <= 2 || std::fabs(signedArea2(l)) <= tol; }),
              loops.end());
  return loops.empty();
}

void wrFaceTessellator::classifyLoops() {
  size_t outer = 0;
  double best = -1.0;
  for (size_t i = 0; i < loops.size(); ++i) {
    const wrParamBox b = wrParamBox::fromLoop(loops[i]);
    const double area = (b.umax - b.umin) * (b.vmax - b.vmin);
    if (area > best) {
      best = area;
      outer = i;
    }
  }
  for (size_t i = 0; i < loops.size(); ++i) {
    stLoop& loop = loops[i];
    const bool wantCcw = i == outer;
    if ((signedArea2(loop) > 0.0) != wantCcw) std::reverse(loop.nodes.begin(), loop.nodes.end());
    loop.windingClass = (loop.windingClass & ~3u) | (wantCcw ? 2u : 1u);
  }
}

void wrFaceTessellator::reverseLoopClasses() {
  for (stLoop& loop : loops) {
    if (loop.windingClass & 1u)
      loop.windingClass = (loop.windingClass & ~1u) | 2u;
    else
      loop.windingClass = (loop.windingClass & ~2u) | 1u;
  }
}

void wrFaceTessellator::refineLoopSegments(double stepU, double stepV, double maxLength3d) {
  const double su = stepU > 0.0 ? stepU - 1e-10 : HUGE_VAL;
  const double sv = stepV > 0.0 ? stepV - 1e-10 : HUGE_VAL;
  auto count = [](double d, double s) {
    if (!(d > s)) return 0.0;
    const double n = d / s + 1.0;
    const double below = std::floor(n);
    return n - below <= 1e-8 ? below : std::ceil(n);
  };
  for (stLoop& loop : loops) {
    std::vector<stNode*> refined;
    const size_t n = loop.nodes.size();
    refined.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      stNode* a = loop.nodes[i];
      stNode* b = loop.nodes[(i + 1) % n];
      refined.push_back(a);
      double parts = 0.0;
      if (maxLength3d > 0.0) {
        const double length =
            m_surface.evalPoint(OdGeFlatPoint(a->u, a->v)).distanceTo(m_surface.evalPoint(OdGeFlatPoint(b->u, b->v)));
        const double limit = maxLength3d - 1e-10;
        if (!(length > limit + 1e-10)) continue;
        parts = std::max(count(length, limit), 3.0);
      } else {
        const double du = std::fabs(a->u - b->u), dv = std::fabs(a->v - b->v);
        if (!(du > su + 1e-10 || dv > sv + 1e-10)) continue;
        parts = std::max({count(du, su), count(dv, sv), 3.0});
      }
      // Checked before the cast: a length that is no number asks for the fewest.
      parts = parts >= 3.0 ? std::min(parts, kMaxLinesPerDirection) : 3.0;
      const int samples = static_cast<int>(parts);
      for (int k = 1; k + 1 < samples; ++k) {
        const double t = static_cast<double>(k) / (samples - 1);
        refined.push_back(newNode(a->u + t * (b->u - a->u), a->v + t * (b->v - a->v)));
      }
    }
    loop.nodes.swap(refined);
  }
}

void wrFaceTessellator::refineLoopsInGraph(wrSurface& surface) {
  if (!m_edges || loops.empty()) return;
  wrGridOrigin grid;
  const wrParamBox& box = parameterBox();
  surface.gridSteps(&box, grid);
  double su = grid.du - 1e-10, sv = grid.dv - 1e-10;
  // Not below the largest step: the shared edge samples keep to it already, and a face that split
  // them again would leave the face across the edge without its new points, a crack between them.
  su = std::max(su, surface.maxStepU(false) * (1.0 + 1e-9));
  sv = std::max(sv, surface.maxStepV(false) * (1.0 + 1e-9));
  const bool poles = surface.hasPole(15);
  wrParamDomain domain;
  if (poles) domain.fill(surface);
  auto count = [](double d, double s) {
    if (!(d > s)) return 0.0;
    const double n = d / s + 1.0;
    const double below = std::floor(n);
    return n - below <= 1e-8 ? below : std::ceil(n);
  };
  const OdGeSurface& ge = surface.geSurface();
  // A pass that refined a seam copy is followed by one more, in which the copy's loop takes the
  // new nodes; the bound keeps a damaged graph from walking without end.
  bool copied = true;
  for (int pass = 0; copied && pass < 16; ++pass) {
    copied = false;
    for (stLoop& loop : loops) {
      std::vector<stNode*>& nodes = loop.nodes;
      for (size_t i = 0; i < nodes.size(); ++i) {
        size_t j = i + 1 < nodes.size() ? i + 1 : 0;
        stNode* a = nodes[i];
        if (nodes.size() < 2) break;
        if (!a->isAdjacent(nodes[j])) {
          // Split on another pass from its copy: the node the first edge that does not go back
          // leads to comes next.
          const stNode* before =
              i > 0 ? nodes[i - 1]
                    : (nodes.back() == nodes.front() && nodes.size() > 1 ? nodes[nodes.size() - 2] : nodes.back());
          stNode* onward = nullptr;
          for (stEdge* e : a->edges)
            if (e->otherEnd(a) != before) {
              onward = e->otherEnd(a);
              break;
            }
          if (onward) {
            nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i + 1), onward);
            j = i + 1;
          }
        }
        stNode* b = nodes[j];
        const double du = std::fabs(a->u - b->u), dv = std::fabs(a->v - b->v);
        if (!(du > su + 1e-10 || dv > sv + 1e-10)) continue;
        bool pole = false;
        if (poles) {
          pole = du > su && std::fabs(dv) <= 1e-10 &&
                 ((domain.poleVMin && std::fabs(a->v - domain.vMin) <= 1e-10) ||
                  (domain.poleVMax && std::fabs(a->v - domain.vMax) <= 1e-10));
          pole = pole || (dv > sv && std::fabs(du) <= 1e-10 &&
                          ((domain.poleUMin && std::fabs(a->u - domain.uMin) <= 1e-10) ||
                           (domain.poleUMax && std::fabs(a->u - domain.uMax) <= 1e-10)));
        }
        double parts = std::max({count(du, su), count(dv, sv), 3.0});
        parts = parts >= 3.0 ? std::min(parts, kMaxLinesPerDirection) : 3.0;
        const int n = static_cast<int>(parts);
        stEdge* here = nullptr;
        stEdge* twin = nullptr;
        if (!pole && a->findTwinEdges(b, here, twin)) {
          // The copy's ends, the one linked to this segment's start first.
          stNode* ca = twin->node0;
          stNode* cb = twin->node1;
          if (!ca->isLinkedTo(a)) std::swap(ca, cb);
          std::vector<OdInt32> shared(static_cast<size_t>(n), -1);
          for (int k = n - 2; k >= 1; --k) {
            const double t = static_cast<double>(k) / (n - 1);
            stNode* node = newNode(a->u + t * (b->u - a->u), a->v + t * (b->v - a->v));
            node->point3d(ge, m_points);
            shared[static_cast<size_t>(k)] = node->pointIndex;
            if (stEdge* e = a->findEdgeTo(i + 1 < nodes.size() ? nodes[i + 1] : nodes[0])) e->splitAt(node, *m_edges);
            nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i + 1), node);
          }
          stEdge* rest = ca->findEdgeTo(cb);
          for (int k = n - 2; k >= 1 && rest; --k) {
            const double t = static_cast<double>(k) / (n - 1);
            stNode* node = newNode(ca->u + t * (cb->u - ca->u), ca->v + t * (cb->v - ca->v));
            node->pointIndex = shared[static_cast<size_t>(k)];
            rest->splitAt(node, *m_edges);
            stEdge* link = m_edges->allocate();
            link->set(node, nodes[i + static_cast<size_t>(k)], 0);
            node->appendLink(link);
            nodes[i + static_cast<size_t>(k)]->appendLink(link);
            rest = ca->findEdgeTo(node);
          }
          copied = true;
        } else {
          if (pole) a->point3d(ge, m_points);
          for (int k = n - 2; k >= 1; --k) {
            const double t = static_cast<double>(k) / (n - 1);
            stNode* node = newNode(a->u + t * (b->u - a->u), a->v + t * (b->v - a->v));
            if (pole) node->pointIndex = a->pointIndex;
            if (stEdge* e = a->findEdgeTo(i + 1 < nodes.size() ? nodes[i + 1] : nodes[0])) e->splitAt(node, *m_edges);
            nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i + 1), node);
          }
        }
        i += static_cast<size_t>(n - 2);
      }
    }
  }
}

void wrFaceTessellator::linkLoopEdges() {
  if (!m_edges) return;
  m_edges->raiseNextChunkSize(loops.size() + totalNodeCount());
  for (stLoop& loop : loops) {
    const std::intptr_t datum = (loop.windingClass & 8u) ? 0 : 1;
    const size_t n = loop.nodes.size();
    for (size_t i = 0; i < n; ++i) {
      stNode* a = loop.nodes[i];
      stNode* b = loop.nodes[(i + 1) % n];
      if (stEdge* e = a->findEdgeTo(b)) {
        e->owner = datum;
      } else if (stNodesDistinct(*a, *b)) {
        m_edges->allocate()->connect(a, b, datum);
      }
    }
  }
}

void wrFaceTessellator::mergeCoincidentNodes() {
  for (stLoop& loop : loops) {
    for (size_t i = 0; loop.nodes.size() > 1 && i < loop.nodes.size();) {
      const size_t j = (i + 1) % loop.nodes.size();
      stNode* a = loop.nodes[i];
      stNode* b = loop.nodes[j];
      if (a != b && stNodesDistinct(*a, *b)) {
        ++i;
        continue;
      }
      loop.nodes.erase(loop.nodes.begin() + static_cast<std::ptrdiff_t>(j));
      if (a == b) continue;
      if (stEdge* e = a->findEdgeTo(b)) killEdge(e);
      while (!b->edges.empty()) {
        stEdge* e = b->edges.front();
        b->edges.erase(b->edges.begin());
        stNode* far = e->otherEnd(b);
        if (a->isAdjacent(far)) {
          far->removeEdge(e);
          e->dead = 1;
        } else {
          e->moveEnd(b, a);
          a->insertEdgeSorted(e);
        }
      }
      a->takeLinksOf(*b);
      b->dropped = 1;
      if (j < i) --i;
    }
  }
}

void wrFaceTessellator::markLoopSides() {
  for (stLoop& loop : loops) {
    const size_t n = loop.nodes.size();
    if (n < 2) continue;
    size_t at = 0;
    for (size_t i = 0; i < n; ++i)
      if (loop.nodes[i]->edgeCount() > 2) {
        at = i;
        break;
      }
    stNode* node = loop.nodes[at];
    stEdge* arriving = node->findEdgeTo(loop.nodes[(at + n - 1) % n]);
    stEdge* leaving = node->findEdgeTo(loop.nodes[(at + 1) % n]);
    const bool own = arriving && node->previousEdge(arriving) == leaving;
    for (size_t i = 0; i < n; ++i) {
      stNode* a = loop.nodes[i];
      stNode* b = loop.nodes[(i + 1) % n];
      if (stEdge* e = a->findEdgeTo(b)) {
        if (own)
          e->setMark(a, b, 1);
        else
          e->setMark(b, a, 1);
      }
    }
  }
}

size_t wrFaceTessellator::totalNodeCount() const {
  size_t n = 0;
  for (const stLoop& loop : loops) n += loop.nodes.size();
  return n;
}

bool wrFaceTessellator::noLoopCutOrClass2() const {
  for (const stLoop& loop : loops)
    if (loop.cutAtSeam || (loop.windingClass & 2u)) return false;
  return true;
}

bool wrFaceTessellator::anyLoopClassBit1() const {
  for (const stLoop& loop : loops)
    if (loop.windingClass & 1u) return true;
  return false;
}

stEdge* wrFaceTessellator::edgeOfSegment(size_t k) const {
  for (const stLoop& loop : loops) {
    if (k < loop.nodes.size()) {
      stNode* a = loop.nodes[k];
      return a->findEdgeTo(loop.nodes[(k + 1) % loop.nodes.size()]);
    }
    k -= loop.nodes.size();
  }
  throw OdError(eInvalidIndex);
}

// ---- triangles

namespace {

// Fans the tessellator's convex pieces into triangles of the given nodes, with one graph edge per side.
void emitPieces(OdGeTess2::Contour* result, const std::vector<stNode*>& nodes, std::vector<stLoop>& triangles,
                wrEdgePool& edges) {
  const size_t before = triangles.size();
  for (OdGeTess2::Contour* piece = result; piece; piece = piece->nextContour) {
    OdGeTess2::Vertex* first = piece->firstVertex;
    if (!first) continue;
    for (OdGeTess2::Vertex* b = first->next; b != first && b->next != first; b = b->next) {
      const OdInt32 ia = first->pointIndex, ib = b->pointIndex, ic = b->next->pointIndex;
      if (ia < 0 || ib < 0 || ic < 0 || static_cast<size_t>(std::max({ia, ib, ic})) >= nodes.size())
        throw OdError(eInvalidIndex);
      stNode* h = nodes[static_cast<size_t>(ia)];
      stNode* f = nodes[static_cast<size_t>(ib)];
      stNode* g = nodes[static_cast<size_t>(ic)];
      if (h == f || f == g || g == h || !wrTriangleHasArea(*h, *f, *g)) continue;
      stLoop t;
      t.nodes = {h, f, g};
      triangles.push_back(std::move(t));
    }
  }
  edges.raiseNextChunkSize(3 * (triangles.size() - before));
  for (size_t t = before; t < triangles.size(); ++t) {
    stNode* const* c = triangles[t].nodes.data();
    const std::pair<stNode*, stNode*> sides[3] = {{c[2], c[0]}, {c[0], c[1]}, {c[1], c[2]}};
    for (const auto& side : sides) {
      stEdge* e = side.first->findEdgeTo(side.second);
      if (!e) {
        e = edges.allocate();
        e->connect(side.first, side.second, 0);
        e->mark0 = e->mark1 = 1;
      }
      e->addSide(static_cast<OdInt32>(t));
    }
  }
}

}  // namespace

void wrFaceTessellator::triangulatePlanarFace(std::vector<stLoop>& triangles) {
  if (!m_edges) return;
  std::vector<stNode*> nodes;
  std::vector<OdGeFlatPoint> flat;
  const size_t n = totalNodeCount();
  if (n > static_cast<size_t>(OdGeTess2::kMaxTessellationVertices)) throw OdError(eTooManyVertices);
  nodes.reserve(n);
  flat.reserve(n);
  OdGeTess2::OptimizedHolder holder(static_cast<int>(std::max<size_t>(3 * n, 3)),
                                    static_cast<int>(std::max<size_t>(loops.size() + 2 * n, 2)));
  OdGeTess2::Contour* outer = nullptr;
  OdGeTess2::Contour* last = nullptr;
  auto add = [&](const stLoop& loop) {
    if (loop.nodes.empty()) return;
    OdGeTess2::Contour* contour = OdGeTess2::Contour::create(flat.data(), true, holder);
    for (stNode* node : loop.nodes) {
      contour->addVertex(static_cast<OdInt32>(nodes.size()));
      nodes.push_back(node);
      flat.emplace_back(node->u, node->v);
    }
    if (!outer)
      outer = contour;
    else
      last->nextContour = contour;
    last = contour;
  };
  for (const stLoop& loop : loops)
    if (loop.windingClass == 2) {
      add(loop);
      break;
    }
  if (!outer) return;
  for (const stLoop& loop : loops)
    if (loop.windingClass == 1) add(loop);
  emitPieces(outer->tessellate(0, -1.0), nodes, triangles, *m_edges);
}

std::vector<stEdge*>& wrIsolineEdges::appendGroup() {
  groups.emplace_back();
  return groups.back();
}

void wrIsolineEdges::build(const std::vector<OdGeLineSeg2d>& segments, int c) {
  if (segments.empty()) return;
  m_edges.raiseNextChunkSize(segments.size());
  m_nodes.raiseNextChunkSize(2 * segments.size());
  auto coordinate = [c](const OdGeFlatPoint& p) { return c == 0 ? p.x : p.y; };
  double current = coordinate(segments.front().startPoint());
  size_t groupCount = 1;
  for (const OdGeLineSeg2d& segment : segments) {
    const OdGeFlatPoint from = segment.startPoint(), to = segment.endPoint();
    if (std::fabs(coordinate(from) - current) > 1e-10) {
      ++groupCount;
      current = coordinate(from);
    }
    if (groups.size() < groupCount) appendGroup();
    stNode* a = m_nodes.allocate();
    a->u = from.x, a->v = from.y, a->pointIndex = -1;
    stNode* b = m_nodes.allocate();
    b->u = to.x, b->v = to.y, b->pointIndex = -1;
    stEdge* e = m_edges.allocate();
    e->connect(a, b, 0);
    groups.back().push_back(e);
  }
}

void wrIsolineEnds::appendFromGroups(const wrFaceTessellator& tess, const std::vector<std::vector<stEdge*>>& groups,
                                     const std::vector<std::pair<OdInt32, OdInt32>>& pairs) {
  size_t j = 0;
  auto loopEdge = [&tess](OdInt32 k) {
    if (k < 0) throw OdError(eInvalidIndex);
    return tess.edgeOfSegment(static_cast<size_t>(k));
  };
  for (const std::vector<stEdge*>& group : groups)
    for (const stEdge* edge : group) {
      if (j >= pairs.size()) throw OdError(eInvalidIndex);
      nodes.push_back(edge->node0);
      loopEdges.push_back(loopEdge(pairs[j].first));
      nodes.push_back(edge->node1);
      loopEdges.push_back(loopEdge(pairs[j].second));
      ++j;
    }
}

void stTriangulateSimple(const stLoop& cell, std::vector<stLoop>& triangles, wrEdgePool& edges) {
  const size_t n = cell.nodes.size();
  if (n < 3) return;
  if (n > static_cast<size_t>(OdGeTess2::kMaxTessellationVertices)) throw OdError(eTooManyVertices);
  std::vector<OdGeFlatPoint> flat;
  flat.reserve(n + 1);
  for (const stNode* node : cell.nodes) flat.emplace_back(node->u, node->v);
  OdGeTess2::OptimizedHolder holder(static_cast<int>(2 * n), static_cast<int>(2 * n + 1));
  OdGeTess2::Contour* contour = OdGeTess2::Contour::create(flat.data(), true, holder);
  for (size_t i = 0; i < n; ++i) contour->addVertex(static_cast<OdInt32>(i));
  emitPieces(contour->tessellate(0, -1.0), cell.nodes, triangles, edges);
}

// ---- grid lines

void wrFaceTessellator::strokesAt(int family, double value, std::vector<wrStroke>& out,
                                  const std::vector<OdInt32>* only) const {
  // Crossings of the line (u = value for family 0) with the loop segments (all, or those listed),
  // half-open at the ends so that a line through a loop node counts it once.
  struct Hit {
    double t;
    OdInt32 segment;
  };
  struct Along {
    double lo, hi;
    OdInt32 segment;
  };
  std::vector<Hit> hits;
  // Loop segments lying on the line are boundary, not inside: the strokes are cut around them.
  std::vector<Along> along;
  // Nodes within the grid's snapping distance of the line are on it: a loop side along the line
  // whose nodes differ in their last bits is boundary, not a run of crossings.
  const double range = m_haveBox ? (family == 0 ? m_box.umax - m_box.umin : m_box.vmax - m_box.vmin) : 0.0;
  const double tol = 1e-7 * std::max(1.0, range);
  auto look = [&](const stNode* a, const stNode* b, OdInt32 k) {
    double ca = family == 0 ? a->u : a->v, cb = family == 0 ? b->u : b->v;
    const double oa = family == 0 ? a->v : a->u, ob = family == 0 ? b->v : b->u;
    if (std::fabs(ca - value) <= tol) ca = value;
    if (std::fabs(cb - value) <= tol) cb = value;
    if ((ca <= value && value < cb) || (cb <= value && value < ca)) {
      const double t = oa + (value - ca) / (cb - ca) * (ob - oa);
      hits.push_back({t, k});
    } else if (ca == value && cb == value) {
      along.push_back({std::min(oa, ob), std::max(oa, ob), k});
    }
  };
  if (only) {
    for (OdInt32 k : *only) {
      if (k < 0 || static_cast<size_t>(k) >= m_segments.size()) throw OdError(eInvalidIndex);
      const Segment& seg = m_segments[static_cast<size_t>(k)];
      look(seg.a, seg.b, k);
    }
  } else {
    OdInt32 k = 0;
    for (const stLoop& loop : loops) {
      const size_t n = loop.nodes.size();
      for (size_t i = 0; i < n; ++i, ++k) look(loop.nodes[i], loop.nodes[(i + 1) % n], k);
    }
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.t < y.t; });
  std::sort(along.begin(), along.end(), [](const Along& x, const Along& y) { return x.lo < y.lo; });
  auto emit = [&](double t0, OdInt32 s0, double t1, OdInt32 s1) {
    if (t1 - t0 <= 1e-6) return;
    wrStroke s;
    s.from = family == 0 ? OdGeFlatPoint(value, t0) : OdGeFlatPoint(t0, value);
    s.to = family == 0 ? OdGeFlatPoint(value, t1) : OdGeFlatPoint(t1, value);
    s.fromSegment = s0;
    s.toSegment = s1;
    out.push_back(s);
  };
  for (size_t i = 0; i + 1 < hits.size(); i += 2) {
    double t0 = hits[i].t;
    OdInt32 s0 = hits[i].segment;
    const double t1 = hits[i + 1].t;
    for (const Along& a : along) {
      if (a.hi <= t0 || a.lo >= t1) continue;
      emit(t0, s0, a.lo, a.segment);
      t0 = std::max(t0, a.hi);
      s0 = a.segment;
    }
    emit(t0, s0, t1, hits[i + 1].segment);
  }
}

void wrFaceTessellator::gridStrokes(const wrGrid& grid, std::vector<wrStroke>& uStrokes,
                                    std::vector<wrStroke>& vStrokes) const {
  uStrokes.clear();
  vStrokes.clear();
  if (!m_haveBox) return;
  // A line that would pass a hair beside a loop node goes through it instead: slivers between a
  // line and a loop edge fold the cells.
  std::vector<double> coords[2];
  for (const stLoop& loop : loops)
    for (const stNode* n : loop.nodes) {
      coords[0].push_back(n->u);
      coords[1].push_back(n->v);
    }
  for (auto& c : coords) std::sort(c.begin(), c.end());
  auto snapped = [&](int f, double value, double range) {
    const double tol = 1e-7 * std::max(1.0, range);
    const auto& c = coords[f];
    auto it = std::lower_bound(c.begin(), c.end(), value - tol);
    if (it != c.end() && std::fabs(*it - value) <= tol) return *it;
    return value;
  };
  m_segments.clear();
  for (const stLoop& loop : loops) {
    const size_t n = loop.nodes.size();
    for (size_t i = 0; i < n; ++i) m_segments.push_back({loop.nodes[i], loop.nodes[(i + 1) % n]});
  }
  auto family = [&](int f, double first, double step, double lo, double hi, std::vector<wrStroke>& out) {
    if (!(std::fabs(step) > 1e-10)) return;
    const double k0 = std::max(std::ceil((lo - first) / step), 0.0);
    const double k1 = std::min(std::floor((hi - first) / step), k0 + kMaxLinesPerDirection + 2);
    // Line numbers that are no number, or so far from zero that adding one no longer changes them,
    // can neither be counted nor stepped.
    if (!(k1 >= k0) || !(k1 < 0x1p52)) return;
    // Each segment is looked at only by the lines its range meets (with the snapping's margin),
    // so that the work follows the crossings rather than lines times segments.
    const size_t count = static_cast<size_t>(k1 - k0) + 1;
    std::vector<std::vector<OdInt32>> buckets(count);
    const double margin = 1e-6 * std::max(1.0, hi - lo);
    for (size_t k = 0; k < m_segments.size(); ++k) {
      const double ca = f == 0 ? m_segments[k].a->u : m_segments[k].a->v;
      const double cb = f == 0 ? m_segments[k].b->u : m_segments[k].b->v;
      const double from = std::max(std::ceil((std::min(ca, cb) - margin - first) / step), k0);
      const double to = std::min(std::floor((std::max(ca, cb) + margin - first) / step), k1);
      for (double line = from; line <= to; line += 1.0)
        buckets[static_cast<size_t>(line - k0)].push_back(static_cast<OdInt32>(k));
    }
    for (size_t i = 0; i < count; ++i) {
      const double value = snapped(f, first + (k0 + static_cast<double>(i)) * step, hi - lo);
      if (value <= lo || value >= hi) continue;
      strokesAt(f, value, out, &buckets[i]);
    }
  };
  auto given = [&](int f, double lo, double hi, std::vector<wrStroke>& out) {
    // As for equal steps, each line looks only at the segments whose range it meets.
    const std::vector<double>& lines = grid.lines[f];
    std::vector<std::vector<OdInt32>> buckets(lines.size());
    const double margin = 1e-6 * std::max(1.0, hi - lo);
    for (size_t k = 0; k < m_segments.size(); ++k) {
      const double ca = f == 0 ? m_segments[k].a->u : m_segments[k].a->v;
      const double cb = f == 0 ? m_segments[k].b->u : m_segments[k].b->v;
      auto from = std::lower_bound(lines.begin(), lines.end(), std::min(ca, cb) - margin);
      auto to = std::upper_bound(lines.begin(), lines.end(), std::max(ca, cb) + margin);
      for (auto it = from; it < to; ++it)
        buckets[static_cast<size_t>(it - lines.begin())].push_back(static_cast<OdInt32>(k));
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      const double value = snapped(f, lines[i], hi - lo);
      if (value <= lo || value >= hi) continue;
      strokesAt(f, value, out, &buckets[i]);
    }
  };
  if (grid.lines[0].empty())
    family(0, grid.uFirst, grid.du, m_box.umin, m_box.umax, uStrokes);
  else
    given(0, m_box.umin, m_box.umax, uStrokes);
  if (grid.lines[1].empty())
    family(1, grid.vFirst, grid.dv, m_box.vmin, m_box.vmax, vStrokes);
  else
    given(1, m_box.vmin, m_box.vmax, vStrokes);
  // A loop that no line of either family meets gets one line through its middle, all in the
  // direction needing fewer; a loop crossed by lines of one family is tied into the grid already.
  std::vector<double> extra[2];
  for (const stLoop& loop : loops) {
    const wrParamBox b = wrParamBox::fromLoop(loop);
    bool met = false;
    bool can[2] = {false, false};
    double middle[2] = {0.0, 0.0};
    for (int f = 0; f < 2 && !met; ++f) {
      const double first = f == 0 ? grid.uFirst : grid.vFirst;
      const double step = f == 0 ? grid.du : grid.dv;
      const double lo = f == 0 ? b.umin : b.vmin, hi = f == 0 ? b.umax : b.vmax;
      middle[f] = 0.5 * (lo + hi);
      for (double x : extra[f]) met = met || (x >= lo && x <= hi);
      if (!grid.lines[f].empty()) {
        can[f] = true;
        for (double x : grid.lines[f]) met = met || (x >= lo && x <= hi);
        continue;
      }
      if (!(std::fabs(step) > 1e-10)) continue;
      can[f] = true;
      const double m = middle[f];
      const double line = first + std::ceil((m - first) / step) * step;
      const double below = line - step;
      const bool lineIn = (line >= lo && line <= hi && line > (f == 0 ? m_box.umin : m_box.vmin) &&
                           line < (f == 0 ? m_box.umax : m_box.vmax)) ||
                          (below >= lo && below <= hi && below > (f == 0 ? m_box.umin : m_box.vmin));
      met = met || lineIn;
    }
    if (met) continue;
    for (int f = 0; f < 2; ++f)
      if (can[f]) extra[f].push_back(middle[f]);
  }
  if (!extra[0].empty() || !extra[1].empty()) {
    int f = extra[0].empty() ? 1 : (extra[1].empty() ? 0 : (extra[0].size() <= extra[1].size() ? 0 : 1));
    for (double value : extra[f]) strokesAt(f, value, f == 0 ? uStrokes : vStrokes);
  }
  auto sortAndClean = [](std::vector<wrStroke>& strokes, int f) {
    auto c = [f](const OdGeFlatPoint& p) { return f == 0 ? p.x : p.y; };
    auto o = [f](const OdGeFlatPoint& p) { return f == 0 ? p.y : p.x; };
    std::sort(strokes.begin(), strokes.end(), [&](const wrStroke& a, const wrStroke& b) {
      if (std::fabs(c(a.from) - c(b.from)) > 1e-10) return c(a.from) < c(b.from);
      return std::min(o(a.from), o(a.to)) < std::min(o(b.from), o(b.to));
    });
    std::vector<wrStroke> kept;
    for (const wrStroke& s : strokes) {
      if (s.from.distanceTo(s.to) <= 1e-6) continue;
      if (!kept.empty() && kept.back().from.distanceTo(s.from) <= 1e-6 && kept.back().to.distanceTo(s.to) <= 1e-6)
        continue;
      kept.push_back(s);
    }
    strokes.swap(kept);
  };
  sortAndClean(uStrokes, 0);
  sortAndClean(vStrokes, 1);
}

// ---- collapse and cells

namespace {

// The loop nodes ordered by u, so that a triangle's conflicts are looked for among the nodes of
// its u range only.
std::vector<const stNode*> loopNodesByU(const std::vector<stLoop>& loops) {
  std::vector<const stNode*> nodes;
  for (const stLoop& loop : loops)
    if (loop.nodes.size() > 2) nodes.insert(nodes.end(), loop.nodes.begin(), loop.nodes.end());
  std::sort(nodes.begin(), nodes.end(), [](const stNode* a, const stNode* b) { return a->u < b->u; });
  return nodes;
}

stNode* chooseAmong(const std::vector<const stNode*>& byU, stNode* node, stEdge* edge) {
  if (!edge || node->edges.empty()) return nullptr;
  stNode* ends[2] = {edge->node0, edge->node1};
  if (std::hypot(ends[1]->u - node->u, ends[1]->v - node->v) < std::hypot(ends[0]->u - node->u, ends[0]->v - node->v))
    std::swap(ends[0], ends[1]);
  stNode* o = node->edges.front()->otherEnd(node);
  for (stNode* x : ends) {
    stNode* p = node;
    stNode* q = o;
    if (cross(p, q, x) < 0.0) std::swap(p, q);
    const double ulo = std::min({p->u, q->u, x->u}), uhi = std::max({p->u, q->u, x->u});
    const double vlo = std::min({p->v, q->v, x->v}), vhi = std::max({p->v, q->v, x->v});
    auto it = std::lower_bound(byU.begin(), byU.end(), ulo, [](const stNode* n, double u) { return n->u < u; });
    bool conflict = false;
    for (; it != byU.end() && (*it)->u <= uhi && !conflict; ++it) {
      const stNode* m = *it;
      if (m == x || m == node || m == o || m->v < vlo || m->v > vhi) continue;
      conflict = cross(p, q, m) >= 0.0 && cross(q, x, m) >= 0.0 && cross(x, p, m) >= 0.0;
    }
    if (!conflict) return x;
  }
  return nullptr;
}

}  // namespace

stNode* wrNodeCollapse::chooseTarget(const std::vector<stLoop>& loops, stNode* node, stEdge* edge) {
  return chooseAmong(loopNodesByU(loops), node, edge);
}

namespace {

// Moves edge e (whose end `at` is already set) into at's list; a collinear edge already leaving at
// in the same direction takes the nearer part, e the rest.
void insertMoved(stEdge* e, stNode* at, stNode* leaving, wrEdgePool& pool) {
  for (int guard = 0; guard < 1024; ++guard) {
    stEdge* f = at->insertEdgeUnique(e);
    if (!f) return;
    stNode* t = e->otherEnd(at);
    stNode* y = f->otherEnd(at);
    // Never back onto the node being merged away.
    if (y == t || y == leaving || !stNodesDistinct(*y, *t)) {
      if (t) t->removeEdge(e);
      e->dead = 1;
      return;
    }
    const double dy = std::hypot(y->u - at->u, y->v - at->v), dt = std::hypot(t->u - at->u, t->v - at->v);
    if (dy < dt) {
      // e runs on beyond y: it starts there instead.
      e->moveEnd(at, y);
      if (y->isAdjacent(t)) {
        t->removeEdge(e);
        e->dead = 1;
        return;
      }
      at = y;
      continue;
    }
    // t lies on f. A grid end that e alone holds (a stroke across a sharp corner, both of whose
    // ends go to the corner) goes with e: splitting f there would put it into the loop's boundary.
    t->removeEdge(e);
    e->dead = 1;
    if (t->edges.empty()) {
      t->dropped = 1;
      return;
    }
    // Otherwise f is split at t, and e is the piece from `at` to t.
    f->splitAt(t, pool);
    return;
  }
  if (stNode* t = e->otherEnd(at)) t->removeEdge(e);
  e->dead = 1;
}

}  // namespace

void wrNodeCollapse::collapse(const std::vector<stLoop>& loops) {
  const std::vector<const stNode*> byU = loopNodesByU(loops);
  for (size_t i = 0; i < candidates.size() && i < targets.size(); ++i) {
    stNode* p = candidates[i];
    if (!p || p->dropped) continue;
    stNode* x = chooseAmong(byU, p, targets[i]);
    if (!x) {
      if (!p->edges.empty()) {
        stEdge* e = p->edges.front();
        stNode* a = e->node0;
        stNode* b = e->node1;
        killEdge(e);
        dropIfBare(a);
        dropIfBare(b);
      }
      continue;
    }
    for (size_t guard = 4 * p->edges.size() + 16; !p->edges.empty() && guard > 0; --guard) {
      stEdge* e = p->edges.front();
      p->edges.erase(p->edges.begin());
      stNode* t = e->otherEnd(p);
      if (t == x) {
        x->removeEdge(e);
        e->dead = 1;
        continue;
      }
      if (!stNodesDistinct(*x, *t) || x->isAdjacent(t)) {
        t->removeEdge(e);
        e->dead = 1;
        dropIfBare(t);
        continue;
      }
      e->moveEnd(p, x);
      insertMoved(e, x, p, *pool);
    }
    while (!p->edges.empty()) killEdge(p->edges.front());
    p->dropped = 1;
  }
}

void wrTraceCellsFrom(stNode* n, std::vector<stLoop>& cells) {
  if (n->mark) return;
  const std::vector<stEdge*> around = n->edges;
  for (stEdge* e : around) {
    if (e->dead || e->markFrom(n)) continue;
    stLoop chain;
    stNode* cur = n;
    stEdge* edge = e;
    bool closed = false;
    // A walk longer than the graph has edges runs in circles: given up.
    for (size_t steps = 0; steps < 4 * kWrMaxGraphRecordsPerFace; ++steps) {
      stNode* next = edge->otherEnd(cur);
      if (edge->markFrom(cur)) {
        for (size_t k = 0; k + 1 < chain.nodes.size(); ++k)
          if (stEdge* f = chain.nodes[k]->findEdgeTo(chain.nodes[k + 1]))
            f->setMark(chain.nodes[k], chain.nodes[k + 1], 0);
        chain.nodes.clear();
        break;
      }
      edge->setMark(cur, next, 1);
      edge = next->previousEdge(edge);
      cur = next;
      chain.nodes.push_back(cur);
      if (next == n) {
        closed = true;
        break;
      }
      if (!edge) break;
    }
    if (closed && !chain.nodes.empty()) cells.push_back(std::move(chain));
  }
  n->mark = 1;
}

void wrFaceTessellator::triangulateOverGrid(const wrGrid& grid, std::vector<stLoop>& triangles) {
  if (!m_edges) return;
  std::vector<wrStroke> strokes[2];
  gridStrokes(grid, strokes[0], strokes[1]);
  // Each family's lines as chains of one edge per stroke, grouped by their constant value.
  std::vector<std::vector<stEdge*>> lines[2];
  wrNodeCollapse ends;
  ends.pool = m_edges;
  for (int f = 0; f < 2; ++f) {
    m_edges->raiseNextChunkSize(strokes[f].size());
    m_nodes.raiseNextChunkSize(2 * strokes[f].size());
    double current = 0.0;
    for (const wrStroke& s : strokes[f]) {
      const double c = f == 0 ? s.from.x : s.from.y;
      if (lines[f].empty() || std::fabs(c - current) > 1e-10) {
        lines[f].emplace_back();
        current = c;
      }
      stNode* a = newNode(s.from.x, s.from.y);
      stNode* b = newNode(s.to.x, s.to.y);
      // Lines run upwards, so that the weave walks each from its low end.
      const double oa = f == 0 ? a->v : a->u, ob = f == 0 ? b->v : b->u;
      stEdge* e = m_edges->allocate();
      if (oa <= ob)
        e->connect(a, b, 0);
      else
        e->connect(b, a, 0);
      lines[f].back().push_back(e);
      ends.candidates.push_back(a);
      ends.targets.push_back(edgeOfSegment(static_cast<size_t>(s.fromSegment)));
      ends.candidates.push_back(b);
      ends.targets.push_back(edgeOfSegment(static_cast<size_t>(s.toSegment)));
    }
  }
  // The weave: every u line is split where a v line crosses it and the other way round, both at
  // one shared node.
  const size_t nu = lines[0].size(), nv = lines[1].size();
  if (nu > 0 && nv > 0) m_nodes.raiseNextChunkSize(nu * nv);
  std::vector<std::vector<stNode*>> nodeGrid(nu, std::vector<stNode*>(nv, nullptr));
  for (int f = 0; f < 2; ++f) {
    auto& own = lines[f];
    const auto& cross = lines[1 - f];
    for (size_t i = 0; i < own.size(); ++i) {
      for (size_t s = 0; s < own[i].size(); ++s) {
        stEdge* e = own[i][s];
        for (size_t j = 0; j < cross.size(); ++j) {
          if (cross[j].empty()) continue;
          const double cj = f == 0 ? cross[j].front()->node0->v : cross[j].front()->node0->u;
          stNode* low = e->node0;
          stNode* high = e->node1;
          double lo = f == 0 ? low->v : low->u, hi = f == 0 ? high->v : high->u;
          if (lo > hi) {
            std::swap(low, high);
            std::swap(lo, hi);
          }
          stNode*& slot = f == 0 ? nodeGrid[i][j] : nodeGrid[j][i];
          if (std::fabs(cj - lo) <= 1e-10) {
            if (!slot) slot = low;
          } else if (lo < cj && cj < hi && std::fabs(hi - cj) > 1e-10) {
            if (!slot) slot = f == 0 ? newNode(low->u, cj) : newNode(cj, low->v);
            e->splitAt(slot, *m_edges);
            stEdge* rest = slot->findEdgeTo(high);
            if (!rest) break;
            e = rest;
            own[i][s] = e;
          }
        }
      }
    }
  }
  ends.collapse(loops);
  markLoopSides();
  std::vector<stLoop> cells;
  for (auto& row : nodeGrid)
    for (stNode* n : row)
      if (n && !n->dropped) wrTraceCellsFrom(n, cells);
  for (stLoop& loop : loops)
    for (stNode* n : loop.nodes) wrTraceCellsFrom(n, cells);
  for (const stLoop& cell : cells) {
    stTriangulateSimple(cell, triangles, *m_edges);
  }
}

// ---- one face

namespace {

double coordOf(const OdGeFlatPoint& p, int d) { return d == 0 ? p.x : p.y; }
OdGeFlatPoint shifted(const OdGeFlatPoint& p, int d, double by) {
  return d == 0 ? OdGeFlatPoint(p.x + by, p.y) : OdGeFlatPoint(p.x, p.y + by);
}

// A loop running once around the closed direction d, cut where it meets the seam c + k P: the
// chain from the seam at c to the seam at c + P (or back), within one period. False when the
// loop meets the seam more than once.
bool cutAtSeam(const std::vector<OdGeFlatPoint>& loop, int d, double c, double period,
               std::vector<OdGeFlatPoint>& chain) {
  const size_t n = loop.size();
  const double net = coordOf(loop.back(), d) - coordOf(loop.front(), d);
  size_t at = n;
  double level = 0.0;
  int crossings = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    const double a = coordOf(loop[i], d), b = coordOf(loop[i + 1], d);
    const double lo = std::min(a, b), hi = std::max(a, b);
    // Levels c + k P in [lo, hi): each is one crossing of the seam.
    const double k0 = std::ceil((lo - c) / period);
    for (double k = k0; c + k * period < hi; k += 1.0) {
      if (++crossings > 1) return false;
      at = i;
      level = c + k * period;
    }
  }
  if (crossings != 1) return false;
  const OdGeFlatPoint& a = loop[at];
  const OdGeFlatPoint& b = loop[at + 1];
  const double t = (level - coordOf(a, d)) / (coordOf(b, d) - coordOf(a, d));
  OdGeFlatPoint q(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
  (d == 0 ? q.x : q.y) = level;
  // Runs from the seam upwards (net > 0) to level + P, or downwards to level - P, then is moved to
  // start at c (going up) or at c + P (going down).
  chain.clear();
  chain.push_back(q);
  for (size_t i = at + 1; i < n; ++i) chain.push_back(loop[i]);
  for (size_t i = 1; i <= at; ++i) chain.push_back(shifted(loop[i], d, net));
  chain.push_back(shifted(q, d, net));
  const double move = (net > 0 ? c : c + period) - level;
  for (OdGeFlatPoint& p : chain) p = shifted(p, d, move);
  (d == 0 ? chain.back().x : chain.back().y) = net > 0 ? c + period : c;
  // Points a hair past the seam stay on it.
  for (OdGeFlatPoint& p : chain) (d == 0 ? p.x : p.y) = std::clamp(coordOf(p, d), c, c + period);
  return true;
}

// The loops of a face on a surface closed in one direction, in one period [c, c + P]: loops around
// the closed direction are cut at the seam and joined along it (two of them) or to the pole, apex
// or envelope side (one); other loops are moved into the period. The whole surface, for a face
// without loops. False for what this does not take (both directions closed with loops, a loop
// meeting the seam twice, more than two loops around).
bool seamLoops(const wrFaceParamLoops& face, std::vector<std::vector<OdGeFlatPoint>>& out) {
  out.clear();
  std::vector<const std::vector<OdGeFlatPoint>*> raw;
  for (const auto& loop : face.rawLoops())
    if (loop.size() >= 2) raw.push_back(&loop);
  if (raw.empty()) {
    if (!face.rawLoops().empty()) return false;
    const double u0 = face.lower(0), v0 = face.lower(1), u1 = face.upper(0), v1 = face.upper(1);
    if (!std::isfinite(u0) || !std::isfinite(v0) || !std::isfinite(u1) || !std::isfinite(v1) || !(u1 > u0) ||
        !(v1 > v0))
      return false;
    out.push_back({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
    return true;
  }
  if (face.periodic(0) == face.periodic(1)) return false;
  const int d = face.periodic(0) ? 0 : 1;
  const int o = 1 - d;
  const double period = face.period(d);
  std::vector<const std::vector<OdGeFlatPoint>*> around, closed;
  for (const auto* loop : raw) {
    const double net = coordOf(loop->back(), d) - coordOf(loop->front(), d);
    (std::fabs(net) > 0.5 * period ? around : closed).push_back(loop);
  }
  if (around.size() > 2) return false;
  // The seam: where no closed loop lies across it.
  std::vector<double> candidates;
  if (!around.empty()) candidates.push_back(coordOf(around.front()->front(), d));
  candidates.push_back(face.lower(d));
  for (const auto* loop : closed) {
    double hi = -HUGE_VAL;
    for (const OdGeFlatPoint& p : *loop) hi = std::max(hi, coordOf(p, d));
    candidates.push_back(hi + 1e-6 * period);
  }
  auto rangeOf = [d](const std::vector<OdGeFlatPoint>& loop, double& lo, double& hi) {
    lo = HUGE_VAL;
    hi = -HUGE_VAL;
    for (const OdGeFlatPoint& p : loop) {
      lo = std::min(lo, coordOf(p, d));
      hi = std::max(hi, coordOf(p, d));
    }
  };
  double c = 0.0;
  bool found = false;
  for (double candidate : candidates) {
    bool fits = true;
    for (const auto* loop : closed) {
      double lo, hi;
      rangeOf(*loop, lo, hi);
      const double k = std::floor((lo - candidate) / period);
      if (hi - k * period > candidate + period) fits = false;
    }
    if (fits) {
      c = candidate;
      found = true;
      break;
    }
  }
  if (!found) return false;
  if (around.size() == 2) {
    std::vector<OdGeFlatPoint> a, b;
    if (!cutAtSeam(*around[0], d, c, period, a) || !cutAtSeam(*around[1], d, c, period, b)) return false;
    // One runs up the period and the other back down, or the two bound nothing.
    if ((coordOf(a.back(), d) > coordOf(a.front(), d)) == (coordOf(b.back(), d) > coordOf(b.front(), d))) return false;
    a.insert(a.end(), b.begin(), b.end());
    out.push_back(std::move(a));
  } else if (around.size() == 1) {
    std::vector<OdGeFlatPoint> a;
    if (!cutAtSeam(*around[0], d, c, period, a)) return false;
    const bool up = coordOf(a.back(), d) > coordOf(a.front(), d);
    int side = (d == 0) ? (up ? 1 : -1) : (up ? -1 : 1);
    if (!face.faceOnLeft()) side = -side;
    double ref = side > 0 ? face.upper(o) : face.lower(o);
    const OdGeSurface& surface = *face.surface();
    OdGeParamInterval range[2] = {OdGeParamInterval(1e-12), OdGeParamInterval(1e-12)};
    surface.getEnvelope(range[0], range[1]);
    if (surface.isKindOf(OdGe::kCone) && o == 0) {
      const OdGeFlatPoint apex = surface.paramOf(static_cast<const OdGeCone&>(surface).apex());
      if (!std::isfinite(apex.x)) return false;
      ref = apex.x;
    } else if (range[o].hasBothBounds()) {
      ref = side > 0 ? range[o].upperLimit() : range[o].lowerLimit();
    } else {
      return false;
    }
    OdGeFlatPoint end = a.back(), start = a.front();
    (o == 0 ? end.x : end.y) = ref;
    (o == 0 ? start.x : start.y) = ref;
    a.push_back(end);
    a.push_back(start);
    out.push_back(std::move(a));
  }
  for (const auto* loop : closed) {
    double lo, hi;
    rangeOf(*loop, lo, hi);
    const double k = std::floor((lo - c) / period);
    std::vector<OdGeFlatPoint> moved;
    for (const OdGeFlatPoint& p : *loop) moved.push_back(shifted(p, d, -k * period));
    out.push_back(std::move(moved));
  }
  return true;
}

}  // namespace

namespace {

// The tessellator's loops, classified and oriented (the face on the left of each), as triangles
// over the surface's grid, or as one polygon on a plane without an edge length.
// graph: the loops' graph already holds their edges and seam links (the stitched cells of a closed
// face); its refinement then keeps the seam copies in step.
wrParamFaceResult triangulateLoops(wrFaceTessellator& tess, const OdGeSurface& surface,
                                   const wrRenderSettings& settings, std::vector<stLoop>& triangles,
                                   const std::vector<double>* lineValues[2], const double* periods,
                                   wrSurface* graph = nullptr) {
  double loopArea = 0.0;
  try {
    for (const stLoop& loop : tess.loops) loopArea += 0.5 * signedArea2(loop);
    const wrGridSteps steps = wrMaxGridSteps(surface, settings);
    const bool plane = surface.isKindOf(OdGe::kPlane) && std::fabs(steps.u) <= 1e-10 && std::fabs(steps.v) <= 1e-10;
    if (plane) {
      tess.linkLoopEdges();
      tess.mergeCoincidentNodes();
      tess.triangulatePlanarFace(triangles);
    } else {
      wrGrid grid = wrGridOver(tess.parameterBox(), steps);
      if (!surface.isKindOf(OdGe::kPlane)) {
        const wrParamBox& b = tess.parameterBox();
        const bool nurbs = surface.isKindOf(OdGe::kNurbSurface);
        OdGeKnotSequence knots[2];
        if (nurbs) {
          static_cast<const OdGeNurbSurface&>(surface).getUKnots(knots[0]);
          static_cast<const OdGeNurbSurface&>(surface).getVKnots(knots[1]);
        }
        for (int f = 0; f < 2; ++f) {
          const double lo = f == 0 ? b.umin : b.vmin, hi = f == 0 ? b.umax : b.vmax;
          std::vector<double> want;
          if (lineValues && lineValues[f]) want = *lineValues[f];
          // NURBS lines sit on the knots, with the extra lines of each span between them.
          if (nurbs) {
            const std::vector<double> atKnots =
                wrNurbsKnotLines(knots[f], settings.gridLinesPerKnotSpan & 0xFFFF, lo, hi);
            want.insert(want.end(), atKnots.begin(), atKnots.end());
          }
          if (!want.empty())
            grid.lines[f] = wrGridLinesThrough(want, lo, hi, periods ? periods[f] : 0.0,
                                               nurbs ? 0.0 : (f == 0 ? steps.u : steps.v));
        }
      }
      // A grid whose crossings alone would pass the pools' bound is refused before any is made.
      const wrParamBox& box = tess.parameterBox();
      const double cells = ((box.umax - box.umin) / grid.du + 1.0) * ((box.vmax - box.vmin) / grid.dv + 1.0);
      if (!(cells < 0.5 * static_cast<double>(kWrMaxGraphRecordsPerFace))) return wrParamFaceResult::kFailed;
      // On a plane both faces of an edge split it alike: by its length, not by each face's own grid.
      if (graph)
        tess.refineLoopsInGraph(*graph);
      else if (surface.isKindOf(OdGe::kPlane))
        tess.refineLoopSegments(0.0, 0.0, std::max(steps.u, steps.v));
      // By the largest step, not the fitted one: the shared edge samples already keep to it, and
      // a face splitting them again would leave its neighbour without the new points.
      else
        tess.refineLoopSegments(steps.u > 1e-10 ? steps.u * (1.0 + 1e-9) : grid.du,
                                steps.v > 1e-10 ? steps.v * (1.0 + 1e-9) : grid.dv);
      tess.linkLoopEdges();
      tess.mergeCoincidentNodes();
      tess.triangulateOverGrid(grid, triangles);
    }
  } catch (const OdError& error) {
    if (error.code() == eOutOfMemory) throw;
    return wrParamFaceResult::kFailed;
  }
  // The cells must cover the face exactly: a hole filled or a cell lost shows in the area.
  double cellArea = 0.0;
  for (const stLoop& t : triangles) cellArea += 0.5 * std::fabs(cross(t.nodes[0], t.nodes[1], t.nodes[2]));
  if (triangles.empty() || !(loopArea > 0.0) || !(std::fabs(cellArea - loopArea) <= 1e-6 * std::fabs(loopArea)))
    return wrParamFaceResult::kFailed;
  return wrParamFaceResult::kDone;
}

// Whether two points of a fold are the same within the fold's own rounding.
bool sameFlat(const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  return std::fabs(a.x - b.x) <= 1e-12 && std::fabs(a.y - b.y) <= 1e-12;
}

}  // namespace

wrParamFaceResult wrTriangulateParamLoops(const OdGeSurface& surface,
                                          const std::vector<std::vector<OdGeFlatPoint>>& faceLoops,
                                          const wrRenderSettings& settings, wrNodePool& nodes, wrEdgePool& edges,
                                          std::vector<stLoop>& triangles, const std::vector<double>* lineValues[2],
                                          const double* periods, const wrParamDomain* domain) {
  triangles.clear();
  std::vector<OdGePoint3d> scratch;
  try {
    wrFaceTessellator tess(surface, scratch, &edges, nodes);
    for (const auto& loop : faceLoops) {
      tess.addLoop();
      tess.appendPoints(loop);
    }
    // The loops run in any orientation here: the classes the passes give are replaced below.
    if (domain) tess.prepareLoops(*domain, true);
    tess.closeLoops();
    if (tess.dropDegenerateLoops()) return wrParamFaceResult::kEmpty;
    tess.classifyLoops();
    return triangulateLoops(tess, surface, settings, triangles, lineValues, periods);
  } catch (const OdError& error) {
    if (error.code() == eOutOfMemory) throw;
    return wrParamFaceResult::kFailed;
  }
}

std::vector<OdGeFlatPoint> wrFoldAcrossSeam(const std::vector<OdGeFlatPoint>& run, int d, double lo, double period) {
  std::vector<OdGeFlatPoint> out;
  const size_t n = run.size();
  if (n == 0 || !(period > 0.0) || !std::isfinite(lo)) return run;
  const double tol = 1e-8 * std::max(1.0, period);
  auto c = [d](const OdGeFlatPoint& p) { return d == 0 ? p.x : p.y; };
  auto with = [d](OdGeFlatPoint p, double x) {
    (d == 0 ? p.x : p.y) = x;
    return p;
  };
  // A neighbour's coordinate, the copy of it nearest to x.
  auto nearest = [&](double y, double x) { return y - period * std::round((y - x) / period); };
  out.reserve(n + 8);
  for (size_t i = 0; i < n; ++i) {
    const double x = c(run[i]);
    const double k = std::floor((x - lo) / period);
    const double r = x - lo - k * period;
    const bool onSeam = r <= tol || period - r <= tol;
    if (!onSeam) {
      out.push_back(with(run[i], lo + r));
      continue;
    }
    const double level = lo + std::round((x - lo) / period) * period;
    const double before = nearest(c(run[(i + n - 1) % n]), x) - level;
    const double after = nearest(c(run[(i + 1) % n]), x) - level;
    // From below the level the point is the top of the box, from above its bottom.
    const double top = lo + period;
    const double arrive = std::fabs(before) > tol ? (before < 0.0 ? top : lo) : (after < 0.0 ? top : lo);
    const double leave = std::fabs(after) > tol ? (after < 0.0 ? top : lo) : arrive;
    out.push_back(with(run[i], arrive));
    if (leave != arrive) out.push_back(with(run[i], leave));
  }
  return out;
}

namespace {

// +1 when the face lies on the left of its loops in (u, v), the parameter plane turning with the
// face's outward normal (the surface's normal times normalSign: du x dv along it), -1 when on the
// right, 0 when no sample of the loops tells (the middle of the box for a face without loops).
int faceSense(const wrSurface& surface, const wrParamDomain& domain,
              const std::vector<std::vector<OdGeFlatPoint>>& rawLoops, double normalSign) {
  // Differences a millionth of the box across.
  const double h = 1e-6 * std::max({1e-3, domain.uPeriod, domain.vPeriod});
  // The face lies on the left of its loops in (u, v) when the parameter plane turns with the
  // face's outward normal (the surface's normal times normalSign): du x dv along it.
  int sense = 0;
  for (size_t i = 0; i < rawLoops.size() && sense == 0; ++i)
    for (size_t k = 0; k < rawLoops[i].size() && sense == 0; k += std::max<size_t>(1, rawLoops[i].size() / 8)) {
      const OdGeSurface& ge = surface.geSurface();
      const OdGeFlatPoint p = rawLoops[i][k];
      OdGeVector3dArray derivatives;
      OdGeVector3d normal;
      ge.evalPoint(p, 0, derivatives, normal);
      // The surfaces give no derivatives: central differences.
      const OdGeVector3d du = ge.evalPoint(OdGeFlatPoint(p.x + h, p.y)) - ge.evalPoint(OdGeFlatPoint(p.x - h, p.y));
      const OdGeVector3d dv = ge.evalPoint(OdGeFlatPoint(p.x, p.y + h)) - ge.evalPoint(OdGeFlatPoint(p.x, p.y - h));
      const OdGeVector3d turn = du.crossProduct(dv);
      const double along = turn.dot(normal) * normalSign;
      // Relative to the vectors' own lengths: on a small surface the differences are small too.
      const double scale = turn.length() * normal.length();
      if (std::isfinite(along) && scale > 0.0 && std::fabs(along) > 1e-9 * scale) sense = along > 0.0 ? 1 : -1;
    }
  if (sense == 0 && rawLoops.empty()) {
    // The whole surface: its turn in the middle of the box.
    if (std::isfinite(domain.uMin + domain.uMax + domain.vMin + domain.vMax)) {
      const OdGeSurface& ge = surface.geSurface();
      const OdGeFlatPoint p(0.5 * (domain.uMin + domain.uMax), 0.5 * (domain.vMin + domain.vMax));
      OdGeVector3dArray derivatives;
      OdGeVector3d normal;
      ge.evalPoint(p, 0, derivatives, normal);
      const OdGeVector3d du = ge.evalPoint(OdGeFlatPoint(p.x + h, p.y)) - ge.evalPoint(OdGeFlatPoint(p.x - h, p.y));
      const OdGeVector3d dv = ge.evalPoint(OdGeFlatPoint(p.x, p.y + h)) - ge.evalPoint(OdGeFlatPoint(p.x, p.y - h));
      const double along = du.crossProduct(dv).dot(normal) * normalSign;
      if (std::isfinite(along) && along != 0.0) sense = along > 0.0 ? 1 : -1;
    }
  }
  return sense;
}

}  // namespace

wrParamFaceResult wrTriangulateSeamLoops(wrSurface& surface, const std::vector<std::vector<OdGeFlatPoint>>& rawLoops,
                                         double normalSign, const wrRenderSettings& settings, wrNodePool& nodes,
                                         wrEdgePool& edges, std::vector<stLoop>& triangles,
                                         const std::vector<double>* lineValues[2], std::vector<OdGePoint3d>* vertices) {
  triangles.clear();
  wrParamDomain domain;
  domain.fill(surface);
  if (!domain.closedU && !domain.closedV) return wrParamFaceResult::kNotHandled;
  const int sense = faceSense(surface, domain, rawLoops, normalSign);
  if (sense == 0) return wrParamFaceResult::kNotHandled;
  const bool faceOnLeft = sense > 0;
  const bool closed[2] = {domain.closedU, domain.closedV};
  const double lows[2] = {domain.uMin, domain.vMin};
  const double periods[2] = {domain.uPeriod, domain.vPeriod};
  for (int d = 0; d < 2; ++d)
    if (closed[d] && !(periods[d] > 0.0 && std::isfinite(lows[d]))) return wrParamFaceResult::kNotHandled;
  // Each loop as a cyclic run with the face on its left, folded into the box.
  std::vector<std::vector<OdGeFlatPoint>> folded;
  for (const auto& raw : rawLoops) {
    std::vector<OdGeFlatPoint> run;
    for (const OdGeFlatPoint& p : raw)
      if (std::isfinite(p.x) && std::isfinite(p.y) && (run.empty() || !sameFlat(run.back(), p))) run.push_back(p);
    // The closing point: the first again, or a whole number of periods away from it.
    if (run.size() > 1) {
      bool same = true;
      for (int d = 0; d < 2; ++d) {
        const double delta = (d == 0 ? run.back().x - run.front().x : run.back().y - run.front().y);
        const double left = closed[d] ? delta - periods[d] * std::round(delta / periods[d]) : delta;
        same = same && std::fabs(left) <= 1e-9 * std::max(1.0, closed[d] ? periods[d] : 1.0);
      }
      if (same) run.pop_back();
    }
    if (run.size() < 3) continue;
    if (!faceOnLeft) std::reverse(run.begin(), run.end());
    for (int d = 0; d < 2; ++d)
      if (closed[d]) run = wrFoldAcrossSeam(run, d, lows[d], periods[d]);
    folded.push_back(std::move(run));
  }
  std::vector<OdGePoint3d> scratch;
  std::vector<OdGePoint3d>& points = vertices ? *vertices : scratch;
  const OdGeSurface& ge = surface.geSurface();
  // The loops repaired by the loop passes, then, where their sides do not pair up, as folded with
  // only their pole runs and near neighbours mended: the passes merge the two copies the fold
  // makes of a point on one seam, which leaves a step that crosses both seams at once when the
  // loop goes on across the other seam there, and such a step is not cut. Each with the kinds
  // as cut, then flipped: the pairing whose cells keep the face on their left (outer cells
  // turning counter-clockwise, a positive area in all) is the face's.
  // First in the loops' graph, then, where the cells do not cover the face so, as before the
  // graph held them.
  for (int round = 0; round < 8; ++round) {
    const bool graph = round < 4;
    const bool repaired = round % 4 < 2;
    const int attempt = round % 2;
    triangles.clear();
    nodes.rewind();
    edges.rewind();
    points.clear();
    try {
      wrFaceTessellator tess(ge, points, &edges, nodes);
      for (const auto& run : folded) {
        stLoop& loop = tess.addLoop();
        for (const OdGeFlatPoint& p : run) {
          stNode* node = nodes.allocate();
          node->u = p.x;
          node->v = p.y;
          loop.nodes.push_back(node);
        }
      }
      if (repaired) {
        // The passes see a loop as a face's coedges run for a face along its surface's normal,
        // with the face on the right, and class a clockwise loop 2. These loops have the face on
        // their left, as a reversed face's loops have there; the classes are turned back to the
        // tessellator's, 2 for a loop that turns counter-clockwise round the face.
        tess.prepareLoops(domain, true);
        tess.reverseLoopClasses();
      } else {
        // Into the box, runs along a pole made one step, near neighbours merged; then outer loops
        // and holes by their turn (a loop that winds round a closed direction is cut). The box of
        // the loops as they came (the tessellator's own box waits for the cells).
        wrParamBox box;
        box.fromLoops(tess.loops);
        const double areaTolerance = wrAreaToleranceOf(box);
        const double minStep = std::min(box.umax - box.umin, box.vmax - box.vmin) / 100000.0;
        for (stLoop& loop : tess.loops) {
          loop.normaliseInBox(domain, 1e-6);
          if (domain.poleUMin) loop.collapsePoleRun(domain.uMin, 0, nodes);
          if (domain.poleUMax) loop.collapsePoleRun(domain.uMax, 0, nodes);
          if (domain.poleVMin) loop.collapsePoleRun(domain.vMin, 1, nodes);
          if (domain.poleVMax) loop.collapsePoleRun(domain.vMax, 1, nodes);
          loop.removeDuplicateNodes(minStep);
          loop.windingClass = loop.windingClassIn(domain, areaTolerance);
        }
      }
      tess.loops.erase(
          std::remove_if(tess.loops.begin(), tess.loops.end(), [](const stLoop& l) { return l.nodes.size() < 3; }),
          tess.loops.end());
      // The cuts and the cells' sides along the box enter the loops' graph, the two ends of a cut
      // and the corners one place across a seam joined by seam links, so that the refinement
      // splits a side and its copy across the seam alike, on shared vertices.
      if (!stitchAtSeams(tess, surface, nodes, graph ? &edges : nullptr, &points, attempt)) continue;
      const wrParamFaceResult made =
          triangulateLoops(tess, ge, settings, triangles, lineValues, periods, graph ? &surface : nullptr);
      if (made == wrParamFaceResult::kDone) return made;
    } catch (const OdError& error) {
      if (error.code() == eOutOfMemory) throw;
    }
  }
  triangles.clear();
  return wrParamFaceResult::kNotHandled;
}

namespace {

// The triangles into the mesh, counter-clockwise in (u, v); nodes at one 3d place are one vertex.
void emitTriangles(const OdGeSurface& surface, const std::vector<stLoop>& triangles,
                   const std::vector<OdGePoint3d>& vertices, double normalSign, wrFaceMesh& mesh) {
  mesh.points.clear();
  mesh.vertexNormals.clear();
  mesh.triangles.clear();
  mesh.triangles.reserve(3 * triangles.size());
  const bool curved = !mesh.planar;
  // Nodes on both sides of a seam, or along a pole, are one vertex.
  std::map<std::tuple<long long, long long, long long>, OdInt32> byPosition;
  // A node that holds a vertex of the seam path: that vertex's place in the mesh.
  std::vector<OdInt32> placed(vertices.size(), -1);
  for (const stLoop& t : triangles) {
    // Counter-clockwise in (u, v): along the surface's own normal; the output turns them as needed.
    stNode* c[3] = {t.nodes[0], t.nodes[1], t.nodes[2]};
    if (cross(c[0], c[1], c[2]) < 0.0) std::swap(c[1], c[2]);
    OdInt32 index[3];
    for (int k = 0; k < 3; ++k) {
      stNode* node = c[k];
      // A node seen before holds -2 - its mesh index; one that holds a vertex of the seam path
      // takes that vertex's place in the mesh.
      if (node->pointIndex <= -2) {
        index[k] = -2 - node->pointIndex;
        continue;
      }
      OdInt32* shared = nullptr;
      if (node->pointIndex >= 0) {
        if (static_cast<size_t>(node->pointIndex) >= placed.size()) throw OdError(OdResult::eInvalidIndex);
        shared = &placed[static_cast<size_t>(node->pointIndex)];
      }
      if (!shared || *shared < 0) {
        OdGeVector3d normal;
        OdGeVector3dArray derivatives;
        OdGePoint3d p = surface.evalPoint(OdGeFlatPoint(node->u, node->v), 0, derivatives, normal);
        if (shared) p = vertices[static_cast<size_t>(node->pointIndex)];
        const auto key = std::make_tuple(std::llround(p.x * 1e8), std::llround(p.y * 1e8), std::llround(p.z * 1e8));
        OdInt32 at = 0;
        auto found = byPosition.find(key);
        if (found != byPosition.end()) {
          at = found->second;
        } else {
          at = static_cast<OdInt32>(mesh.points.size());
          byPosition.emplace(key, at);
          mesh.points.push_back(p);
          if (curved) {
            if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z) ||
                normal.isNegligible())
              normal = OdGeVector3d();
            else
              normal = normal.normal() * normalSign;
            mesh.vertexNormals.push_back(normal);
          }
        }
        if (shared) *shared = at;
        index[k] = at;
      } else {
        index[k] = *shared;
      }
      if (!shared) node->pointIndex = -2 - index[k];
    }
    // A triangle folded onto a pole or a seam point is left out.
    if (index[0] == index[1] || index[1] == index[2] || index[0] == index[2]) continue;
    mesh.triangles.insert(mesh.triangles.end(), index, index + 3);
  }
}

}  // namespace

wrParamFaceResult wrTessellateFaceInParamSpace(const wrFaceParamLoops& face, const wrRenderSettings& settings,
                                               double normalSign, wrFaceMesh& mesh, wrNodePool& nodes,
                                               wrEdgePool& edges, OdUInt64 budget,
                                               const std::vector<double>* lineValues[2], wrSurface* wrapper,
                                               bool* stitched) {
  if (stitched) *stitched = false;
  if (!face.valid()) return wrParamFaceResult::kNotHandled;
  const OdGeSurface& surface = *face.surface();
  struct Rewind {
    wrNodePool& n;
    wrEdgePool& e;
    ~Rewind() {
      n.rewind();
      e.rewind();
    }
  } rewind{nodes, edges};
  std::vector<stLoop> triangles;
  // The 3d points the seam path gave its nodes (shared by the nodes on both sides of a seam).
  std::vector<OdGePoint3d> vertices;
  const bool simple = !face.simpleLoops().empty();
  wrParamFaceResult made = wrParamFaceResult::kNotHandled;
  // Closed faces: the loops cut at the seams and stitched along the box sides; what that does
  // not take, the loops closed along one seam placed at a sample.
  if (!simple && wrapper)
    made = wrTriangulateSeamLoops(*wrapper, face.rawLoops(), normalSign, settings, nodes, edges, triangles, lineValues,
                                  &vertices);
  if (stitched) *stitched = made == wrParamFaceResult::kDone;
  if (made == wrParamFaceResult::kNotHandled || made == wrParamFaceResult::kFailed) {
    nodes.rewind();
    edges.rewind();
    vertices.clear();
    std::vector<std::vector<OdGeFlatPoint>> seamed;
    if (!simple && !seamLoops(face, seamed)) return wrParamFaceResult::kNotHandled;
    const std::vector<std::vector<OdGeFlatPoint>>& faceLoops = simple ? face.simpleLoops() : seamed;
    const double periods[2] = {face.period(0), face.period(1)};
    // Loops of a surface closed in no direction go through the loop passes first; the loops closed
    // along a seam of their own are not in the surface's box.
    wrParamDomain domain;
    if (simple && wrapper) domain.fill(*wrapper);
    made = wrTriangulateParamLoops(surface, faceLoops, settings, nodes, edges, triangles, lineValues, periods,
                                   simple && wrapper ? &domain : nullptr);
  }
  if (made != wrParamFaceResult::kDone) return made;
  if (triangles.size() > budget) return wrParamFaceResult::kFailed;
  emitTriangles(surface, triangles, vertices, normalSign, mesh);
  return wrParamFaceResult::kDone;
}

wrParamFaceResult wrTessellateSampledFace(wrSurface& surface, const OdBrFace& face, const wrEdgeSampler& sampler,
                                          const wrRenderSettings& settings, double normalSign, wrFaceMesh& mesh,
                                          wrNodePool& nodes, wrEdgePool& edges, OdUInt64 budget) {
  struct Rewind {
    wrNodePool& n;
    wrEdgePool& e;
    ~Rewind() {
      n.rewind();
      e.rewind();
    }
  } rewind{nodes, edges};
  const OdGeSurface& ge = surface.geSurface();
  wrParamDomain domain;
  domain.fill(surface);
  const bool closed = domain.closedU || domain.closedV;
  const double periods[2] = {domain.closedU ? domain.uPeriod : 0.0, domain.closedV ? domain.vPeriod : 0.0};
  std::vector<OdGePoint3d> vertices;
  std::vector<stLoop> triangles;
  wrParamFaceResult made = wrParamFaceResult::kNotHandled;
  // Closed faces: the sides paired as cut, then flipped; the pairing whose cells keep the face on
  // their left is the face's.
  for (int round = 0; round < (closed ? 4 : 1) && made != wrParamFaceResult::kDone; ++round) {
    // In the loops' graph first, then as the cells were stitched before it held them.
    const bool graph = round < 2;
    const int attempt = round % 2;
    triangles.clear();
    vertices.clear();
    nodes.rewind();
    edges.rewind();
    try {
      wrFaceTessellator tess(surface, vertices, &edges, nodes);
      if (!tess.collectLoops(face, sampler)) return wrParamFaceResult::kNotHandled;
      if (closed) {
        // The loops with the face on their left, as the seam steps take them.
        std::vector<std::vector<OdGeFlatPoint>> runs;
        for (const stLoop& loop : tess.loops) {
          runs.emplace_back();
          for (const stNode* n : loop.nodes) runs.back().push_back(OdGeFlatPoint(n->u, n->v));
        }
        const int sense = faceSense(surface, domain, runs, normalSign);
        if (sense == 0) return wrParamFaceResult::kNotHandled;
        if (sense < 0)
          for (stLoop& loop : tess.loops) std::reverse(loop.nodes.begin(), loop.nodes.end());
        tess.prepareLoops(domain, true);
        tess.reverseLoopClasses();
        tess.closeLoops();
        if (!stitchAtSeams(tess, surface, nodes, graph ? &edges : nullptr, &vertices, attempt)) continue;
      } else {
        tess.prepareLoops(domain, wrFaceNormalReversed(surface));
        tess.closeLoops();
        if (tess.dropDegenerateLoops()) return wrParamFaceResult::kEmpty;
        tess.classifyLoops();
        tess.linkLoopEdges();
        tess.mergeCoincidentNodes();
        if (tess.dropDegenerateLoops()) return wrParamFaceResult::kEmpty;
      }
      made = triangulateLoops(tess, ge, settings, triangles, nullptr, periods, graph ? &surface : nullptr);
    } catch (const OdError& error) {
      if (error.code() == eOutOfMemory) throw;
      made = wrParamFaceResult::kFailed;
    }
  }
  if (made != wrParamFaceResult::kDone)
    return made == wrParamFaceResult::kEmpty ? made : wrParamFaceResult::kNotHandled;
  if (triangles.size() > budget) return wrParamFaceResult::kFailed;
  emitTriangles(ge, triangles, vertices, normalSign, mesh);
  return wrParamFaceResult::kDone;
}
