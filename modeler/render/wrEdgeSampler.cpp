#include "modeler/render/wrEdgeSampler.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "acis/file/ModelFailure.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrFaceParamLoops.h"
#include "modeler/render/wrFaceTessellator.h"
#include "platform/Turn.h"

namespace {

// More values than this in one family and the face keeps its plain grid.
constexpr size_t kMaxLineValues = 1024;

double coord(const OdGeFlatPoint& p, int d) { return d == 0 ? p.x : p.y; }

struct FaceUse {
  const void* edge;
  int family;  // the lines of constant u (0) or v (1) that pass through the edge's samples
  double fixed;  // the other coordinate, constant along the edge
};

struct FaceRecord {
  const void* key = nullptr;
  std::unique_ptr<OdGeSurface> holder, baseHolder;
  const OdGeSurface* surface = nullptr;
  double period[2] = {0.0, 0.0};
  double lower[2] = {0.0, 0.0};
  bool plane = false;
  wrGridSteps steps;
  std::vector<FaceUse> uses;
  std::vector<const void*> edges;
};

bool prepareSurface(FaceRecord& f, OdGeSurface* surface) {
  f.holder.reset(surface);
  if (!surface) return false;
  f.surface = surface;
  if (surface->isKindOf(OdGe::kExternalBoundedSurface)) {
    OdGeSurface* base = nullptr;
    static_cast<OdGeExternalBoundedSurface*>(surface)->getBaseSurface(base);
    if (!base) return false;
    f.baseHolder.reset(base);
    f.surface = base;
  }
  if (f.surface->isKindOf(OdGe::kPlane)) {
    f.plane = true;
    return false;
  }
  OdGeParamInterval range[2] = {OdGeParamInterval(1e-12), OdGeParamInterval(1e-12)};
  f.surface->getEnvelope(range[0], range[1]);
  const bool closed[2] = {f.surface->isClosedInU(), f.surface->isClosedInV()};
  for (int d = 0; d < 2; ++d) {
    if (!closed[d]) continue;
    double lo = -kTurn / 2, hi = kTurn / 2;
    if (range[d].hasBothBounds()) {
      lo = range[d].lowerLimit();
      hi = range[d].upperLimit();
    }
    const double length = hi - lo;
    f.period[d] = (length > 1e-9 && std::isfinite(length)) ? length : kTurn;
    f.lower[d] = std::isfinite(lo) ? lo : 0.0;
  }
  return true;
}

// t raised by whole periods while below `below`, as long as it stays within `limit`: the loop that
// steps so, in a few steps whatever the values.
double carriedOn(double t, double below, double limit, double period) {
  if (!(t < below) || !(t + period <= limit)) return t;
  double raised = odgeRaiseByPeriods(t, below, period);
  if (raised > limit) raised = odgeLowerByPeriods(raised, limit, period);
  return std::isfinite(raised) && raised >= t ? raised : t;
}

// The value folded into the first period, so that equal lines compare equal.
double folded(const FaceRecord& f, int d, double x) {
  const double p = f.period[d];
  if (!(p > 0.0)) return x;
  double r = std::fmod(x - f.lower[d], p);
  if (r < 0.0) r += p;
  if (p - r <= 1e-9) r = 0.0;
  return f.lower[d] + r;
}

bool finite(const OdGeFlatPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The parameter points of the samples, each carried on from the one before across a seam.
bool paramsOf(const FaceRecord& f, const std::vector<OdGePoint3d>& points, std::vector<OdGeFlatPoint>& uvs) {
  uvs.clear();
  for (const OdGePoint3d& p : points) {
    OdGeFlatPoint uv = f.surface->paramOf(p);
    if (!finite(uv)) return false;
    if (!uvs.empty())
      for (int d = 0; d < 2; ++d) {
        if (!(f.period[d] > 0.0)) continue;
        double& c = d == 0 ? uv.x : uv.y;
        c -= f.period[d] * std::round((c - coord(uvs.back(), d)) / f.period[d]);
      }
    uvs.push_back(uv);
  }
  return true;
}

}  // namespace

void wrSampleEdgeCurve(const OdGeCurve3d& curve, double deviation, double maxAngle, OdGePoint3dArray& samples) {
  samples.clear();
  if (!ACIS::ranUndamaged([&] { curve.sampleOverInterval(nullptr, deviation, samples); })) samples.clear();
  // Arcs turn by no more than the angle between samples (their parameter is the angle).
  if (maxAngle > 0.0 && curve.isKindOf(OdGe::kEllipArc3d)) {
    OdGeParamInterval range;
    curve.getInterval(range);
    if (range.hasBothBounds()) {
      const double turns = std::ceil((range.upperLimit() - range.lowerLimit()) / maxAngle - 1e-9);
      // Checked before the cast: a range that is no number asks for the fewest.
      const int wanted = (turns >= 1.0 ? static_cast<int>(std::min(turns, double(kWrMaxSamplesPerEdge - 1))) : 1) + 1;
      if (samples.size() < static_cast<size_t>(wanted)) {
        samples.clear();
        curve.sampleByCount(wanted, samples);
      }
    }
  }
  if (samples.size() > static_cast<size_t>(kWrMaxSamplesPerEdge)) {
    samples.clear();
    curve.sampleByCount(kWrMaxSamplesPerEdge, samples);
  }
  // Both ends of the curve are samples, also the closing one of a closed curve, so that the
  // last step is sampled along the edge like the others.
  OdGeParamInterval range;
  curve.getInterval(range);
  if (!samples.isEmpty() && range.hasBothBounds()) {
    const OdGePoint3d end = curve.evalPoint(range.upperLimit());
    const double scale = 1e-9 * std::max(1.0, end.asVector().length());
    if (samples[samples.size() - 1].distanceTo(end) > scale) samples.push_back(end);
  }
}

void wrEdgeSampler::sampleBrep(const OdBrBrep& brep, const wrRenderSettings& settings, double deviation,
                               double maxAngle) {
  m_edges.clear();
  m_faces.clear();
  std::map<const void*, std::unique_ptr<OdGeCurve3d>> curves;
  std::vector<FaceRecord> faces;
  OdBrBrepFaceTraverser faceWalk;
  if (faceWalk.attachToBrep(brep) != 0) return;
  for (; !faceWalk.atEnd(); faceWalk.advance()) {
    const OdBrFace face = faceWalk.currentFace();
    FaceRecord record;
    record.key = face.record();
    bool curved = false;
    if (!ACIS::ranUndamaged([&] {
          curved = prepareSurface(record, face.surfaceCopy());
          if (record.surface) record.steps = wrMaxGridSteps(*record.surface, settings);
        }))
      curved = false;
    OdBrFaceLoopTraverser loopWalk;
    if (loopWalk.attachToFace(face) != 0) continue;
    for (; !loopWalk.atEnd(); loopWalk.advance()) {
      OdBrLoopEdgeTraverser edgeWalk;
      if (edgeWalk.attachToLoop(loopWalk.currentLoop()) != 0) continue;
      for (; !edgeWalk.atEnd(); edgeWalk.advance()) {
        const OdBrEdge edge = edgeWalk.currentEdge();
        const void* key = edge.record();
        if (!key) continue;
        auto found = m_edges.find(key);
        if (found == m_edges.end()) {
          std::unique_ptr<OdGeCurve3d> curve;
          ACIS::ranUndamaged([&] { curve.reset(edge.curveCopy()); });
          if (!curve) continue;
          OdGePoint3dArray samples;
          wrSampleEdgeCurve(*curve, deviation, maxAngle, samples);
          found = m_edges.emplace(key, std::vector<OdGePoint3d>(samples.begin(), samples.end())).first;
          curves.emplace(key, std::move(curve));
        }
        if (record.surface) record.edges.push_back(key);
        if (!curved || found->second.size() < 2) continue;
        // An edge along a parameter line of the face: one coordinate the same at every sample.
        std::vector<OdGeFlatPoint> uvs;
        if (!paramsOf(record, found->second, uvs)) continue;
        for (int d = 0; d < 2; ++d) {
          double lo = HUGE_VAL, hi = -HUGE_VAL, span = 0.0;
          for (const OdGeFlatPoint& uv : uvs) {
            lo = std::min(lo, coord(uv, d));
            hi = std::max(hi, coord(uv, d));
            span = std::max(span, std::fabs(coord(uv, 1 - d) - coord(uvs.front(), 1 - d)));
          }
          if (hi - lo <= 1e-9 * std::max(1.0, std::fabs(lo)) && span > 1e-9) {
            record.uses.push_back({key, 1 - d, coord(uvs.front(), d)});
            break;
          }
        }
      }
    }
    if (record.surface && record.key) faces.push_back(std::move(record));
  }
  // Steps longer than a face's grid step (in its parameters, or in space on a plane with an edge
  // length) are halved on the curve, for every face of the edge at once.
  for (const FaceRecord& f : faces) {
    const double limit3d = f.plane ? std::max(f.steps.u, f.steps.v) : 0.0;
    if (f.plane && !(limit3d > 1e-10)) continue;
    // A step of just the grid step is kept (the face splits only what is longer by more).
    const double su = f.steps.u > 1e-10 ? f.steps.u * (1.0 + 1e-10) : HUGE_VAL;
    const double sv = f.steps.v > 1e-10 ? f.steps.v * (1.0 + 1e-10) : HUGE_VAL;
    if (!f.plane && su == HUGE_VAL && sv == HUGE_VAL) continue;
    for (const void* key : f.edges) {
      std::vector<OdGePoint3d>& points = m_edges[key];
      const OdGeCurve3d* curve = curves[key].get();
      if (!curve || points.size() < 2) continue;
      std::vector<double> params;
      // The samples run along the curve: a closed curve's end reads as its start, a period on.
      OdGeParamInterval range;
      curve->getInterval(range);
      const double period = range.hasBothBounds() ? range.upperLimit() - range.lowerLimit() : 0.0;
      for (const OdGePoint3d& p : points) {
        double t = curve->paramOf(p);
        if (!params.empty() && period > 0.0) t = carriedOn(t, params.back() - 1e-9, range.upperLimit() + 1e-9, period);
        params.push_back(t);
      }
      std::vector<OdGePoint3d> out{points.front()};
      std::vector<double> outParams{params.front()};
      for (size_t i = 0; i + 1 < points.size(); ++i) {
        // A stack of pieces still to look at, the nearest last.
        std::vector<std::pair<double, OdGePoint3d>> pending{{params[i + 1], points[i + 1]}};
        while (!pending.empty()) {
          const double t0 = outParams.back();
          const OdGePoint3d p0 = out.back();
          const auto [t1, p1] = pending.back();
          bool longer = false;
          if (f.plane) {
            longer = p0.distanceTo(p1) > limit3d - 1e-9;
          } else {
            std::vector<OdGeFlatPoint> uvs;
            if (paramsOf(f, {p0, p1}, uvs))
              longer = std::fabs(uvs[1].x - uvs[0].x) > su || std::fabs(uvs[1].y - uvs[0].y) > sv;
          }
          if (longer && std::fabs(t1 - t0) > 1e-10 &&
              out.size() + pending.size() < static_cast<size_t>(kWrMaxSamplesPerEdge)) {
            const double m = 0.5 * (t0 + t1);
            pending.push_back({m, curve->evalPoint(m)});
            continue;
          }
          out.push_back(p1);
          outParams.push_back(t1);
          pending.pop_back();
        }
      }
      points.swap(out);
    }
  }
  // Each edge along a face's lines gets the values its fellows have; an edge between two curved
  // faces can pass new samples on, so a few rounds run until nothing changes.
  auto valuesOf = [&](const FaceRecord& f, int family, std::vector<double>& out) {
    out.clear();
    for (const FaceUse& use : f.uses) {
      if (use.family != family) continue;
      std::vector<OdGeFlatPoint> uvs;
      if (!paramsOf(f, m_edges[use.edge], uvs)) continue;
      for (const OdGeFlatPoint& uv : uvs) out.push_back(folded(f, family, coord(uv, family)));
    }
    std::sort(out.begin(), out.end());
    std::vector<double> kept;
    for (double x : out)
      if (kept.empty() || x - kept.back() > 1e-9 * std::max(1.0, std::fabs(x))) kept.push_back(x);
    // The first and the last of a period are one line.
    if (kept.size() > 1 && f.period[family] > 0.0 && kept.front() + f.period[family] - kept.back() <= 1e-9)
      kept.pop_back();
    out.swap(kept);
  };
  for (int round = 0; round < 3; ++round) {
    bool changed = false;
    for (const FaceRecord& f : faces) {
      if (f.uses.empty()) continue;
      for (int family = 0; family < 2; ++family) {
        std::vector<double> values;
        valuesOf(f, family, values);
        if (values.empty() || values.size() > kMaxLineValues) continue;
        const double p = f.period[family];
        for (const FaceUse& use : f.uses) {
          if (use.family != family) continue;
          std::vector<OdGePoint3d>& points = m_edges[use.edge];
          const OdGeCurve3d& curve = *curves[use.edge];
          std::vector<OdGeFlatPoint> uvs;
          if (!paramsOf(f, points, uvs)) continue;
          std::vector<OdGePoint3d> out;
          out.reserve(points.size());
          for (size_t i = 0; i + 1 < points.size(); ++i) {
            out.push_back(points[i]);
            const double a = coord(uvs[i], family), b = coord(uvs[i + 1], family);
            const double lo = std::min(a, b), hi = std::max(a, b);
            const double margin = 1e-9 * std::max(1.0, hi - lo);
            // Every value, and its copies a whole period away, strictly between a and b; the
            // values are sorted (into the first period when the direction closes).
            std::vector<double> inside;
            auto take = [&](double shift) {
              auto it = std::upper_bound(values.begin(), values.end(), lo + margin - shift);
              for (; it != values.end() && *it + shift < hi - margin; ++it) inside.push_back(*it + shift);
            };
            if (p > 0.0) {
              const double k0 = std::floor((lo - f.lower[family]) / p);
              const double k1 = std::min(std::floor((hi - f.lower[family]) / p), k0 + 4.0);
              // Counted, not stepped: far from zero adding one no longer changes k.
              for (int i = 0; i <= 4 && k0 + i <= k1; ++i) take((k0 + i) * p);
            } else {
              take(0.0);
            }
            // The closest point is found to about 1e-6; an edge off the line by a good part of a
            // sample step is not along it.
            const double near = 1e-3 * points[i].distanceTo(points[i + 1]) + 1e-9 * points[i].asVector().length();
            std::sort(inside.begin(), inside.end());
            if (b < a) std::reverse(inside.begin(), inside.end());
            for (double w : inside) {
              const OdGeFlatPoint uv = family == 0 ? OdGeFlatPoint(w, use.fixed) : OdGeFlatPoint(use.fixed, w);
              const OdGePoint3d on = f.surface->evalPoint(uv);
              // Only where the edge really passes: its curve through the surface point.
              if (curve.closestPointTo(on).distanceTo(on) > near) continue;
              if (out.size() >= static_cast<size_t>(kWrMaxSamplesPerEdge)) break;
              out.push_back(on);
              changed = true;
            }
          }
          out.push_back(points.back());
          points.swap(out);
        }
      }
    }
    if (!changed) break;
  }
  // Where a step of an edge crosses the seam of a closed face, the edge gets a sample on the seam
  // itself, for all its faces: the face's loop then reaches the seam at a point its neighbours
  // share. After the line values, which may have put one there already.
  for (const FaceRecord& f : faces) {
    if (!(f.period[0] > 0.0) && !(f.period[1] > 0.0)) continue;
    for (const void* key : f.edges) {
      std::vector<OdGePoint3d>& points = m_edges[key];
      const OdGeCurve3d* curve = curves[key].get();
      if (!curve || points.size() < 2) continue;
      OdGeParamInterval range;
      curve->getInterval(range);
      const double period = range.hasBothBounds() ? range.upperLimit() - range.lowerLimit() : 0.0;
      std::vector<double> params;
      for (const OdGePoint3d& p : points) {
        double t = curve->paramOf(p);
        if (!params.empty() && period > 0.0) t = carriedOn(t, params.back() - 1e-9, range.upperLimit() + 1e-9, period);
        params.push_back(t);
      }
      std::vector<OdGePoint3d> out{points.front()};
      for (size_t i = 0; i + 1 < points.size(); ++i) {
        for (int d = 0; d < 2; ++d) {
          const double p = f.period[d];
          if (!(p > 0.0)) continue;
          const double lo = f.lower[d];
          auto foldedAt = [&](const OdGePoint3d& q, bool& ok) {
            const OdGeFlatPoint uv = f.surface->paramOf(q);
            ok = finite(uv);
            return ok ? folded(f, d, coord(uv, d)) : 0.0;
          };
          bool okA = false, okB = false;
          const double a = foldedAt(out.back(), okA), b = foldedAt(points[i + 1], okB);
          const double tol = 1e-8 * std::max(1.0, p);
          // Either end on the seam already, or no jump across it.
          if (!okA || !okB || a - lo <= tol || lo + p - a <= tol || b - lo <= tol || lo + p - b <= tol) continue;
          if (!(std::fabs(a - b) > 0.75 * p)) continue;
          const bool aHigh = a > lo + 0.5 * p;
          double t0 = params[i], t1 = params[i + 1];
          if (!(std::fabs(t1 - t0) > 1e-12)) continue;
          for (int k = 0; k < 80; ++k) {
            const double m = 0.5 * (t0 + t1);
            bool ok = false;
            const double x = foldedAt(curve->evalPoint(m), ok);
            if (!ok) break;
            if ((x > lo + 0.5 * p) == aHigh)
              t0 = m;
            else
              t1 = m;
          }
          const OdGePoint3d q = curve->evalPoint(0.5 * (t0 + t1));
          // A sample a hair from the seam (the projection's own noise) is on it already.
          const double near = 1e-7 * std::max(1.0, q.asVector().length());
          if (q.distanceTo(out.back()) > near && q.distanceTo(points[i + 1]) > near &&
              out.size() + points.size() < static_cast<size_t>(kWrMaxSamplesPerEdge))
            out.push_back(q);
        }
        out.push_back(points[i + 1]);
      }
      points.swap(out);
    }
  }
  for (const FaceRecord& f : faces) {
    if (f.uses.empty()) continue;
    auto& lists = m_faces[f.key];
    for (int family = 0; family < 2; ++family) {
      valuesOf(f, family, lists[family]);
      if (lists[family].size() > kMaxLineValues) lists[family].clear();
    }
  }
}

const std::vector<OdGePoint3d>* wrEdgeSampler::samplesOf(const OdBrEdge& edge) const {
  auto found = m_edges.find(edge.record());
  return found == m_edges.end() ? nullptr : &found->second;
}

const std::vector<double>* wrEdgeSampler::lineValues(const OdBrFace& face, int family) const {
  auto found = m_faces.find(face.record());
  if (found == m_faces.end() || family < 0 || family > 1 || found->second[family].empty()) return nullptr;
  return &found->second[family];
}
