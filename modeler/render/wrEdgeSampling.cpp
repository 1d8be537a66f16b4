// Every edge of a B-rep sampled once over the face table, each face that uses it keeping its own
// parameter points of the shared samples.

#include <algorithm>
#include <cmath>
#include <memory>

#include "acis/file/ModelFailure.h"
#include "geometry/curves/OdGeCurve2d.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrEdgeSampler.h"
#include "modeler/render/wrFaceTable.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

// Defaulted here, where OdGeCurve2d is complete: the header only forward-declares it, and
// destroying the unique_ptr to it needs the full type.
wrFaceUse::wrFaceUse() = default;
wrFaceUse::wrFaceUse(wrFaceUse&&) noexcept = default;
wrFaceUse& wrFaceUse::operator=(wrFaceUse&&) noexcept = default;
wrFaceUse::~wrFaceUse() = default;

namespace {

constexpr size_t kMaxSampleIndex = 100000;

// Two markers live in x: HUGE_VAL means not computed yet, -HUGE_VAL that the face has no parameter
// point there. Only the first counts as unsampled.
bool unsampled(const OdGeFlatPoint& p) { return p.x == HUGE_VAL; }
double& sampleCoord(OdGeFlatPoint& p, int c) { return c == 0 ? p.x : p.y; }
double sampleCoord(const OdGeFlatPoint& p, int c) { return c == 0 ? p.x : p.y; }

// The box of the surface's envelope and which of its sides are poles.
struct PoleSides {
  double lo[2] = {0.0, 0.0}, hi[2] = {0.0, 0.0};
  bool poleLo[2] = {false, false}, poleHi[2] = {false, false};
  bool any = false;
  explicit PoleSides(const wrSurface& s) {
    OdGeParamInterval u(1e-12), v(1e-12);
    s.geSurface().getEnvelope(u, v);
    const OdGeParamInterval* r[2] = {&u, &v};
    for (int c = 0; c < 2; ++c) {
      // An open side becomes infinite, which makes the period in stepLoop infinite too, so that no
      // seam crossing is worked out in that direction.
      lo[c] = r[c]->isBoundedBelow() ? r[c]->lowerLimit() : -HUGE_VAL;
      hi[c] = r[c]->isBoundedAbove() ? r[c]->upperLimit() : HUGE_VAL;
    }
    // The bits are 4 for low u, 1 for high u, 8 for low v and 2 for high v; 15 asks for the four
    // together. Without a pole the flags stay false and onPole and snap change nothing.
    any = s.hasPole(15);
    if (!any) return;
    poleLo[0] = s.hasPole(4);
    poleHi[0] = s.hasPole(1);
    poleLo[1] = s.hasPole(8);
    poleHi[1] = s.hasPole(2);
  }
  // On a pole side of coordinate c within tol.
  bool onPole(const OdGeFlatPoint& p, int c, double tol) const {
    const double x = sampleCoord(p, c);
    return (poleLo[c] && std::fabs(x - lo[c]) <= tol) || (poleHi[c] && std::fabs(x - hi[c]) <= tol);
  }
  // A point near a pole side is put on it, u first.
  void snap(OdGeFlatPoint& p) const {
    for (int c = 0; c < 2; ++c) {
      double& x = sampleCoord(p, c);
      if (poleLo[c] && std::fabs(x - lo[c]) <= 1e-6)
        x = lo[c];
      else if (poleHi[c] && std::fabs(x - hi[c]) <= 1e-6)
        x = hi[c];
    }
  }
};

wrSurface* useSurface(const wrFaceUse& use) { return use.faceEntry ? use.faceEntry->surface.get() : nullptr; }

// The face's parameter point for edge parameter t. The offset moves t into the range of the
// coedge's own curve: with an offset of 6, t = 7 is read at 1. Without a surface both coordinates
// are -HUGE_VAL, and callers test x for it.
OdGeFlatPoint useParameter(const wrFaceUse& use, double t, const OdGePoint3d& point) {
  wrSurface* s = useSurface(use);
  if (!s) return OdGeFlatPoint(-HUGE_VAL, -HUGE_VAL);
  return s->edgeParameterAt(use.paramCurve.get(), t - use.paramOffset, point);
}

// The crossing of coordinate c's seam on the curve between parameters a and b (a < b), found by
// stepping from a and halving the step where the point passes to the other half of the box.
bool seamCrossingOnCurve(int c, double a, double b, const OdGeCurve3d& curve, const wrFaceUse& use, double lo,
                         double hi, bool upperHalf, OdGeFlatPoint& uv, double& param, OdGePoint3d& point) {
  const double period = hi - lo, mid = 0.5 * (lo + hi);
  double step = std::fabs(a - b) / 2;
  // a moves on while the point stays in the half it started in; otherwise the step halves. In a
  // box of 0 to 1, with the coordinate running as 0.9 + 0.3t, t = 0.5 gives 0.05 beyond the seam,
  // so the step drops to 0.25; t = 0.25 gives 0.975 and a moves there. The search closes on t =
  // 1/3.
  for (int guard = 0; guard < 100000 && std::fabs(step) > 1e-11 && std::fabs(a - b) > 1e-10; ++guard) {
    const double t = std::min(b, a + step);
    point = curve.evalPoint(t);
    uv = useParameter(use, t, point);
    if (uv.x == -HUGE_VAL) return false;
    double w = sampleCoord(uv, c);
    // The upper half is moved down a period, so that both sides of the seam lie around lo: in a
    // box of 0 to 1, 0.9999995 reads as -5e-7 and is accepted.
    if (w >= mid) w -= period;
    if (std::fabs(w - lo) <= 1e-6) {
      param = t;
      return true;
    }
    const double x = sampleCoord(uv, c);
    if ((x >= mid && !upperHalf) || (x < mid && upperHalf))
      step /= 2;
    else
      a = t;
  }
  return false;
}

}  // namespace

// Returns an index, not an address, since the array may move as it grows. A sampler built without
// a shared array throws here.
OdInt32 wrEdgeSampler::appendPoint(const OdGePoint3d& point) {
  if (!m_points) throw OdError(eInvalidIndex);
  m_points->push_back(point);
  return static_cast<OdInt32>(m_points->size() - 1);
}

bool wrEdgeSampler::findEdge(const OdBrEdge& edge, size_t& index) const {
  auto found = m_edgeIndex.find(edge.record());
  if (found == m_edgeIndex.end()) return false;
  index = found->second;
  return true;
}

void wrEdgeSampler::appendEdge(wrEdgeSamples&& samples) {
  // Read before the move, since the moved-from samples need not keep their edge. An edge without a
  // record is stored but cannot be found by findEdge.
  const void* key = samples.edge.record();
  edges.push_back(std::move(samples));
  if (key) m_edgeIndex.emplace(key, edges.size() - 1);
}

void wrEdgeSampler::appendVertexLoop(wrVertexLoopSamples&& samples) { vertexLoops.push_back(std::move(samples)); }

const wrVertexLoopSamples* wrEdgeSampler::findVertexLoop(const OdBrLoop& loop) const {
  for (const wrVertexLoopSamples& v : vertexLoops)
    if (v.loop.record() == loop.record()) return &v;
  return nullptr;
}

bool wrEdgeSampler::sampleBrep(const OdBrBrep& brep, const wrFaceTable& table, const wrRenderSettings& settings,
                               const wrIsolineRequest* extra) {
  // The uses keep pointers to the table's entries, so the table must outlive the samples.
  faceTable = &table;
  OdBrBrepFaceTraverser faceWalk;
  if (faceWalk.attachToBrep(brep) != 0) return true;
  for (; !faceWalk.atEnd(); faceWalk.advance()) {
    OdBrFaceLoopTraverser loopWalk;
    if (loopWalk.attachToFace(faceWalk.currentFace()) != 0) continue;
    for (; !loopWalk.atEnd(); loopWalk.advance()) {
      const OdBrLoop loop = loopWalk.currentLoop();
      OdBrLoopEdgeTraverser edgeWalk;
      const int code = edgeWalk.attachToLoop(loop);
      if (code == kBrErrorDegenerate) {
        sampleVertexLoop(loop, extra);
        continue;
      }
      if (code != 0) continue;
      if (!sampleLoopEdges(edgeWalk, settings, extra)) return false;
    }
  }
  return true;
}

void wrEdgeSampler::sampleVertexLoop(const OdBrLoop& loop, const wrIsolineRequest* extra) {
  if (!faceTable) return;
  OdBrFace face;
  loop.owningFace(face);
  OdInt32 index = -1;
  if (!faceTable->findFace(face, index)) return;
  const wrFaceEntry& entry = faceTable->at(static_cast<size_t>(index));
  if (!entry.surface) return;
  OdBrLoopVertexTraverser vertexWalk;
  if (vertexWalk.attachToLoop(loop) != 0 || vertexWalk.atEnd()) return;
  const OdGePoint3d point = vertexWalk.currentVertex().position();
  wrVertexLoopSamples samples;
  samples.loop = loop;
  wrVertexFaceUse use;
  use.faceEntry = &entry;
  use.loop = loop;
  // Appended after the early returns, so that a skipped loop leaves no stray point in the shared
  // array.
  const OdInt32 at = appendPoint(point);
  entry.surface->vertexLoopPoints(point, &use.uvs, extra);
  samples.pointIndices.assign(use.uvs.size(), at);
  samples.uses.push_back(std::move(use));
  appendVertexLoop(std::move(samples));
}

bool wrEdgeSampler::facesHaveNoStep(const OdBrEdge& edge, const wrIsolineRequest* extra) const {
  if (!faceTable) return true;
  OdBrEdgeLoopTraverser loops;
  if (loops.attachToEdge(edge) != 0) return true;
  for (; !loops.atEnd(); loops.advance()) {
    OdBrFace face;
    loops.currentLoop().owningFace(face);
    OdInt32 index = -1;
    if (!faceTable->findFace(face, index)) continue;
    wrSurface* s = faceTable->surfaceAt(static_cast<size_t>(index));
    if (!s) continue;
    // One face with a grid step is enough for false: a curved edge then starts with six samples,
    // which stepLoop refines. Faces missing from the table or without a surface have no say.
    if (std::fabs(s->maxStepU(false, extra)) > 1e-10 || std::fabs(s->maxStepV(false, extra)) > 1e-10) return false;
  }
  return true;
}

void wrEdgeSampler::sampleEdgeCurve(const wrRenderSettings& settings, const OdBrEdge& edge, const OdGeCurve3d& curve,
                                    wrEdgeSamples& samples, double t0, double t1, const wrIsolineRequest* extra) {
  auto add = [&](double t) {
    samples.params.push_back(t);
    samples.pointIndices.push_back(appendPoint(curve.evalPoint(t)));
  };
  if (curve.isKindOf(OdGe::kLineSeg3d)) {
    add(t0);
    add(t1);
    return;
  }
  int n = 6;
  if (facesHaveNoStep(edge, extra)) {
    n = settings.edgeSampleCount;
    if (n == 0) {
      // The curve's own samples between the ends.
      OdGePoint3dArray points;
      OdGeDoubleArray params;
      const OdGeParamInterval range(t0, t1, 1e-12);
      curve.sampleOverInterval(&range, 0.0, points, &params);
      // The curve's own samples are taken when both lists agree in length and hold 2 to 100000
      // entries; otherwise the edge falls back to six even ones.
      if (points.size() == params.size() && points.size() >= 2 && params.size() <= kMaxSampleIndex) {
        for (size_t i = 0; i < points.size(); ++i) {
          samples.params.push_back(params[i]);
          samples.pointIndices.push_back(appendPoint(points[i]));
        }
        return;
      }
      n = 6;
    }
    n = std::clamp(n, 6, static_cast<int>(kMaxSampleIndex));
  }
  // Six samples over 0 to 10 give a spacing of 2: 0, then 2, 4, 6 and 8, then 10. The ends are
  // added as given, so that rounding cannot move them; an empty or reversed range gets the two
  // ends alone.
  const double h = (t1 - t0) / (n - 1);
  add(t0);
  if (h > 0.0)
    for (int k = 1; k < n - 1 && t0 + k * h < t1; ++k) add(t0 + k * h);
  add(t1);
}

// Computes the point of sample b on one face. True tells the caller to look again, because the
// sample was removed or another was put behind it; false leaves a computed point at b, which is
// the corner's new neighbour if one went in front. inserted counts the samples added.
bool wrEdgeSampler::parameterOfSample(size_t b, wrSurface& surface, wrEdgeSamples& samples, size_t useIndex,
                                      const OdGeCurve3d& curve, int& inserted) {
  std::vector<OdGePoint3d>& points = *m_points;
  wrFaceUse& use = samples.uses[useIndex];
  use.uvs[b] = useParameter(use, samples.params[b], points[static_cast<size_t>(samples.pointIndices[b])]);
  // A sample this face cannot place leaves the parameters, the indexes and the points of every use
  // together, since these lists share one index. Its 3d point stays in the shared array, where
  // removal would shift the indexes of other samples.
  if (use.uvs[b].x == -HUGE_VAL) {
    samples.params.erase(samples.params.begin() + static_cast<std::ptrdiff_t>(b));
    samples.pointIndices.erase(samples.pointIndices.begin() + static_cast<std::ptrdiff_t>(b));
    for (wrFaceUse& u : samples.uses) u.uvs.erase(u.uvs.begin() + static_cast<std::ptrdiff_t>(b));
    return true;
  }
  if (!wrOnBoxCorner(surface.geSurface(), use.uvs[b], 1e-9)) return false;
  // A corner of a doubly closed box is four places: samples just beside it tell which is meant.
  const OdGeSurface* geometry = &surface.geSurface();
  auto insertAt = [&](size_t at, double t, const OdGePoint3d& p, const OdGeFlatPoint& uv) {
    const OdInt32 index = appendPoint(p);
    samples.params.insert(samples.params.begin() + static_cast<std::ptrdiff_t>(at), t);
    samples.pointIndices.insert(samples.pointIndices.begin() + static_cast<std::ptrdiff_t>(at), index);
    for (size_t k = 0; k < samples.uses.size(); ++k) {
      wrFaceUse& u = samples.uses[k];
      wrSurface* s = useSurface(u);
      OdGeFlatPoint own = uv;
      if (k != useIndex && !(s && &s->geSurface() == geometry)) own = useParameter(u, t, p);
      if (k > useIndex) own = OdGeFlatPoint(HUGE_VAL, HUGE_VAL);
      u.uvs.insert(u.uvs.begin() + static_cast<std::ptrdiff_t>(at), own);
    }
  };
  auto search = [&](size_t from, size_t towards, OdGeFlatPoint& uv, double& t, OdGePoint3d& p) {
    // Tries the nine inner tenths, nearest first: from 2 towards 3 that is 2.1, 2.2 and on to 2.9.
    // The first one the face can place decides; if it still equals the corner's point, nothing is
    // inserted.
    const double a = samples.params[from], d = (samples.params[towards] - a) / 10;
    for (int k = 1; k < 10; ++k) {
      t = a + k * d;
      p = curve.evalPoint(t);
      uv = useParameter(use, t, p);
      if (uv.x == -HUGE_VAL) continue;
      if (uv.isEqualTo(use.uvs[from])) return false;
      return true;
    }
    return false;
  };
  OdGeFlatPoint uv;
  double t = 0.0;
  OdGePoint3d p;
  if (b > 0 && search(b, b - 1, uv, t, p)) {
    insertAt(b, t, p, uv);
    ++inserted;
    ++b;
  }
  if (b + 1 >= samples.params.size() || !search(b, b + 1, uv, t, p)) return false;
  insertAt(b + 1, t, p, uv);
  ++inserted;
  return true;
}

bool wrEdgeSampler::sampleLoopEdges(OdBrLoopEdgeTraverser& traverser, const wrRenderSettings& settings,
                                    const wrIsolineRequest* extra) {
  traverser.rewindWalk();
  for (; !traverser.atEnd(); traverser.advance()) {
    const OdBrEdge edge = traverser.currentEdge();
    size_t known = 0;
    // An edge met again through another loop already has its uses, because the first visit walks
    // the loops around it.
    if (!edge.record() || findEdge(edge, known)) continue;
    wrEdgeSamples samples;
    samples.edge = edge;
    std::unique_ptr<OdGeCurve3d> curve;
    ACIS::ranUndamaged([&] { curve.reset(edge.curveCopy()); });
    if (!curve) {
      // An empty record marks the edge as seen, so that other loops on it do not ask for the curve
      // again.
      appendEdge(std::move(samples));
      continue;
    }
    double t0 = 0.0, t1 = 0.0;
    wrEdgeParamRange(edge, *curve, t0, t1);
    samples.isNurbsCurve = curve->isKindOf(OdGe::kNurbCurve3d);
    double period = 0.0;
    if (!wrCurvePeriod(*curve, &period) || !(period > 0.0)) period = 0.0;
    samples.curvePeriod = period;
    sampleEdgeCurve(settings, edge, *curve, samples, t0, t1, extra);
    OdBrEdgeLoopTraverser loops;
    if (loops.attachToEdge(edge) == 0)
      for (; !loops.atEnd() && !samples.params.empty(); loops.advance()) {
        OdBrFace face;
        loops.currentLoop().owningFace(face);
        OdInt32 index = -1;
        if (!faceTable || !faceTable->findFace(face, index)) continue;
        const wrFaceEntry& entry = faceTable->at(static_cast<size_t>(index));
        wrSurface* s = entry.surface.get();
        if (!s) continue;
        const double uStep = s->maxStepU(true, extra), vStep = s->maxStepV(true, extra);
        wrFaceUse use;
        use.faceEntry = &entry;
        use.coedge = loops.currentCoedge();
        if (entry.hasParamCurves) {
          OdBrLoopEdgeTraverser along;
          std::unique_ptr<OdGeCurve2d> paramCurve;
          if (along.attachAtEdgeLoop(loops) == 0 &&
              wrCoedgeParamCurveOk(along, edge, curve.get(), s->geSurface(), paramCurve, nullptr) && paramCurve) {
            OdGeParamInterval range;
            paramCurve->getInterval(range);
            use.paramOffset = wrShiftAmount(range, period, samples.params.front(), samples.params.back());
            use.paramCurve = std::move(paramCurve);
          }
        }
        // As long as the present list, which earlier faces may have lengthened. Samples this face
        // adds go into the earlier uses as well, so the lists stay parallel.
        use.uvs.assign(samples.params.size(), OdGeFlatPoint(HUGE_VAL, HUGE_VAL));
        samples.uses.push_back(std::move(use));
        const size_t u = samples.uses.size() - 1;
        int inserted = 0;
        // stepLoop needs a computed first sample. One that the face cannot place is removed and
        // the next takes its position, until one succeeds or the list is empty.
        while (!samples.uses[u].uvs.empty() && unsampled(samples.uses[u].uvs.front()))
          parameterOfSample(0, *s, samples, u, *curve, inserted);
        const PoleSides sides(*s);
        if (sides.any && !samples.uses[u].uvs.empty()) sides.snap(samples.uses[u].uvs.front());
        if (!stepLoop(samples, u, *curve, t0, uStep, vStep)) return false;
        std::vector<OdGeFlatPoint>& uvs = samples.uses[u].uvs;
        if (uvs.size() == 1 && unsampled(uvs.front())) {
          uvs.clear();
          samples.params.clear();
          samples.pointIndices.clear();
        }
      }
    appendEdge(std::move(samples));
  }
  return true;
}

// Settles the samples from front to back. The step from i to i + 1 is either accepted, which moves
// i on, or gets a new sample and is looked at again with the same i, so that a piece still too
// long or still across a seam is caught on the next turn.
bool wrEdgeSampler::stepLoop(wrEdgeSamples& samples, size_t u, const OdGeCurve3d& curve, double t0, double uStep,
                             double vStep) {
  std::vector<OdGePoint3d>& points = *m_points;
  wrSurface& s = *useSurface(samples.uses[u]);
  const PoleSides sides(s);
  const double jump[2] = {s.seamJumpU(), s.seamJumpV()};
  const double step[2] = {uStep, vStep};
  const bool sphere = s.geSurface().isKindOf(OdGe::kSphere);
  const bool nurbs = s.geSurface().isKindOf(OdGe::kNurbSurface);
  const bool ellipse = curve.isKindOf(OdGe::kEllipArc3d);
  auto uvsOf = [&]() -> std::vector<OdGeFlatPoint>& { return samples.uses[u].uvs; };
  // A new sample at `at` of parameter t and 3d point index: this face's point given, the other
  // uses a copy of their point of a neighbour at the same 3d point, else their own.
  auto insertSample = [&](size_t at, double t, OdInt32 pointIndex, const OdGeFlatPoint& here) {
    samples.params.insert(samples.params.begin() + static_cast<std::ptrdiff_t>(at), t);
    samples.pointIndices.insert(samples.pointIndices.begin() + static_cast<std::ptrdiff_t>(at), pointIndex);
    const OdGePoint3d& p = points[static_cast<size_t>(pointIndex)];
    for (size_t k = 0; k < samples.uses.size(); ++k) {
      std::vector<OdGeFlatPoint>& uvs = samples.uses[k].uvs;
      OdGeFlatPoint own = here;
      if (k != u) {
        // The index list already holds the new sample and uvs does not: for at = 3 the sample
        // before is 2 in both, but the one after is 4 there and 3 here.
        const size_t before = at - 1, after = at;  // in uvs before the insertion
        // The copy gives the other face a step of no length here; a point computed afresh could
        // land on the far side of that face's own seam.
        if (at > 0 && points[static_cast<size_t>(samples.pointIndices[at - 1])].isEqualTo(p))
          own = uvs[before];
        else if (after < uvs.size() && at + 1 < samples.pointIndices.size() &&
                 points[static_cast<size_t>(samples.pointIndices[at + 1])].isEqualTo(p))
          own = uvs[after];
        else
          own = useParameter(samples.uses[k], t, p);
      }
      uvs.insert(uvs.begin() + static_cast<std::ptrdiff_t>(at), own);
    }
  };
  for (size_t i = 0; i + 1 < samples.params.size();) {
    if (i > kMaxSampleIndex) return false;
    if (unsampled(uvsOf()[i + 1])) {
      int inserted = 0;
      if (parameterOfSample(i + 1, s, samples, u, curve, inserted)) {
        // Zero when the sample was removed, so that its successor is tried from the same i; after
        // an insertion this brings i to the corner itself.
        i += static_cast<size_t>(inserted);
        continue;
      }
      if (sides.any) {
        std::vector<OdGeFlatPoint>& uvs = uvsOf();
        // On a pole side the other coordinate is free, so it is taken from the next sample: with a
        // pole at u = 0, (0, 0.3) before (0.5, 2) becomes (0, 2). Otherwise the step could look
        // long or across a seam.
        if (sides.onPole(uvs[i], 0, 1e-6))
          uvs[i].y = uvs[i + 1].y;
        else if (sides.onPole(uvs[i], 1, 1e-6))
          uvs[i].x = uvs[i + 1].x;
        sides.snap(uvs[i + 1]);
      }
    }
    const OdGeFlatPoint p = uvsOf()[i], q = uvsOf()[i + 1];
    int seam = -1;
    for (int c = 0; c < 2 && seam < 0; ++c)
      if (std::fabs(sampleCoord(q, c) - sampleCoord(p, c)) > jump[c]) seam = c;
    if (seam < 0) {
      const bool longU = step[0] != 0.0 && std::fabs(q.x - p.x) > step[0];
      const bool longV = step[1] != 0.0 && std::fabs(q.y - p.y) > step[1];
      if (!longU && !longV) {
        ++i;
        continue;
      }
      if (sides.any && ((!longU && (sides.onPole(p, 0, 1e-6) || sides.onPole(q, 0, 1e-6))) ||
                        (!longV && (sides.onPole(p, 1, 1e-6) || sides.onPole(q, 1, 1e-6))))) {
        ++i;
        continue;
      }
      const double a = samples.params[i], b = samples.params[i + 1];
      if (std::fabs(b - a) > 1e-10) {
        // Halving repeats until the pieces fit: a run of 1 under a grid step of 0.3 becomes 0.5,
        // then 0.25, where the coordinate runs evenly with the parameter.
        const double m = 0.5 * (a + b);
        const OdGePoint3d point = curve.evalPoint(m);
        size_t done = 0;
        bool failed = false;
        // The sample is kept only if each use so far can place it. The parameter and index lists
        // are changed afterwards, so a failure has just the first done uses to undo.
        for (; done < samples.uses.size(); ++done) {
          const OdGeFlatPoint uv = useParameter(samples.uses[done], m, point);
          if (uv.x == -HUGE_VAL) {
            failed = true;
            break;
          }
          std::vector<OdGeFlatPoint>& uvs = samples.uses[done].uvs;
          uvs.insert(uvs.begin() + static_cast<std::ptrdiff_t>(i + 1), uv);
        }
        if (failed) {
          for (size_t k = 0; k < done; ++k)
            samples.uses[k].uvs.erase(samples.uses[k].uvs.begin() + static_cast<std::ptrdiff_t>(i + 1));
          ++i;
          continue;
        }
        samples.params.insert(samples.params.begin() + static_cast<std::ptrdiff_t>(i + 1), m);
        samples.pointIndices.insert(samples.pointIndices.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                    appendPoint(point));
        continue;
      }
      if (!nurbs) return false;
      // The split points go into this face's list alone, and another use would have nothing to
      // pair with them, so the step then stays whole.
      if (samples.uses.size() != 1) {
        ++i;
        continue;
      }
      // The edge stays at one 3d point while its parameter points run across the face (a pole of
      // a NURBS surface): the straight run between them is split alike.
      double n = 0.0;
      // The run in grid steps, rounded to the nearest: a run of 1 with a step of 0.3 gives 3.83,
      // so three inner points and four parts of 0.25. The direction that needs more points
      // decides.
      if (longU) n = std::max(n, (std::fabs(q.x - p.x) + step[0] / 2) / step[0]);
      if (longV) n = std::max(n, (std::fabs(q.y - p.y) + step[1] / 2) / step[1]);
      const int inner = static_cast<int>(std::min(std::trunc(n), static_cast<double>(kMaxSampleIndex)));
      if (inner <= 0) {
        ++i;
        continue;
      }
      const OdGeLineSeg2d run(p, q);
      OdGeFlatPointArray along;
      run.appendSamplesByCount(inner + 2, along);
      const size_t count =
          std::min(static_cast<size_t>(inner), static_cast<size_t>(along.size() >= 2 ? along.size() - 2 : 0));
      std::vector<OdGeFlatPoint>& uvs = uvsOf();
      for (size_t k = 0; k < count; ++k) {
        uvs.insert(uvs.begin() + static_cast<std::ptrdiff_t>(i + 1 + k), OdGeFlatPoint(along[k + 1].x, along[k + 1].y));
        samples.params.insert(samples.params.begin() + static_cast<std::ptrdiff_t>(i + 1 + k), samples.params[i]);
        samples.pointIndices.insert(samples.pointIndices.begin() + static_cast<std::ptrdiff_t>(i + 1 + k),
                                    samples.pointIndices[i]);
      }
      i += count + 1;
      continue;
    }
    // The step crosses the seam of coordinate c.
    const int c = seam, o = 1 - seam;
    const double lo = sides.lo[c], hi = sides.hi[c], period = hi - lo;
    const bool jumpsO = std::fabs(sampleCoord(q, o) - sampleCoord(p, o)) > jump[o];
    // With an end on a pole of the other coordinate, the jump in c comes from its free value there
    // and is no crossing.
    if (!jumpsO && (sides.onPole(p, o, 1e-9) || sides.onPole(q, o, 1e-9))) {
      ++i;
      continue;
    }
    if (!std::isfinite(period) || !(period > 0.0)) {
      ++i;
      continue;
    }
    OdGeFlatPoint pw = p, qw = q;
    // The end on the high side is moved down a period, so that both lie around lo: in a box of 0
    // to 1, p at 0.05 and q at 0.95 become 0.05 and -0.05, a run down across the seam.
    const bool down = sampleCoord(q, c) > sampleCoord(p, c);
    if (down)
      sampleCoord(qw, c) -= period;
    else
      sampleCoord(pw, c) -= period;
    bool pOn = std::fabs(sampleCoord(pw, c) - lo) <= 1e-9;
    bool qOn = std::fabs(sampleCoord(qw, c) - lo) <= 1e-9;
    // The pairs of seam samples inserted below end up here, one on each side; accepting them is
    // what lets the loop move past a crossing.
    if (pOn && qOn) {
      ++i;
      continue;
    }
    // On a sphere an end on either bound of u also counts as on the seam, so it gets a twin there
    // instead of a search along the curve.
    if (sphere && !pOn && !qOn) {
      pOn = std::fabs(pw.x - sides.lo[0]) <= 1e-10 || std::fabs(pw.x - sides.hi[0]) <= 1e-10;
      qOn = std::fabs(qw.x - sides.lo[0]) <= 1e-10 || std::fabs(qw.x - sides.hi[0]) <= 1e-10;
    }
    if (pOn) {
      OdGeFlatPoint here = p;
      // The twin lies on the opposite side. With p at 0 and q at 0.9 in a box of 0 to 1, a sample
      // at 1 follows p: the next turn accepts 0 to 1, and 1 to 0.9 is then an ordinary step.
      sampleCoord(here, c) = down ? hi : lo;
      const double t = samples.params[i];
      insertSample(i + 1, t, appendPoint(curve.evalPoint(t)), here);
      continue;
    }
    if (qOn) {
      OdGeFlatPoint here = q;
      sampleCoord(here, c) = down ? lo : hi;
      const double t = samples.params[i + 1];
      insertSample(i + 1, t, appendPoint(curve.evalPoint(t)), here);
      continue;
    }
    OdGeFlatPoint uv;
    double t = 0.0;
    OdGePoint3d point;
    const bool upperHalf = sampleCoord(p, c) > 0.5 * (lo + hi);
    // When no crossing is found the step is kept as it stands; a new try would give the same
    // answer and the loop would not end.
    if (!seamCrossingOnCurve(c, samples.params[i], samples.params[i + 1], curve, samples.uses[u], lo, hi, upperHalf, uv,
                             t, point)) {
      ++i;
      continue;
    }
    if (ellipse) {
      if (t < t0) {
        const double raised = odgeRaiseByPeriods(t, t0, kTurn);
        if (std::isfinite(raised)) t = raised;
      }
      if (std::fabs(t - t0) <= 1e-10) t = t0;
    }
    OdGeFlatPoint first = uv, second = uv;
    // The side the edge arrives at comes first: 0.05 to 0.95 becomes 0.05, 0, 1, 0.95.
    sampleCoord(first, c) = down ? lo : hi;
    sampleCoord(second, c) = down ? hi : lo;
    // The crossing is found to within 1e-6 of the seam: its shared point is the surface's on the
    // seam, so that this face's two copies and the faces across the edge meet at one point.
    const OdGePoint3d onSeam = s.geSurface().evalPoint(first);
    if (std::isfinite(onSeam.x) && std::isfinite(onSeam.y) && std::isfinite(onSeam.z)) point = onSeam;
    const OdInt32 index = appendPoint(point);
    insertSample(i + 1, t, index, first);
    // Goes in behind the first with the same index, so that insertSample finds an equal neighbour
    // and gives the other faces a copy of the point just stored.
    insertSample(i + 2, t, index, second);
  }
  return true;
}
