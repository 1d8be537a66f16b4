#include "geometry/hatch/OdGeHatchStrokes.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/hatch/OdGeSwLnEventCatcherImpl.h"
#include "geometry/hatch/OdGeSweepLine.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// ---- stroke positions

double OdGeEqualStepHatchStrokes::firstStrokeFrom(double x) {
  return m_origin - std::floor((m_origin - x) / m_step) * m_step;
}

double OdGeEqualStepHatchStrokes::nextStroke(double x) {
  // The grid position after x as firstStrokeFrom finds it: steps added one by one drift from the
  // grid, and a slab's border would then split a stroke off from both slabs.
  if (!(m_step > 0.0) || !std::isfinite(m_step)) return x + m_step;
  const double next = firstStrokeFrom(x + 0.5 * m_step);
  return next > x ? next : x + m_step;
}

double OdGeNonEqualStepHatchStrokes::firstStrokeFrom(double x) {
  for (unsigned i = 0; i < m_positions.length(); ++i) {
    if (m_positions[i] >= x) {
      m_index = static_cast<OdInt32>(i);
      return m_positions[i];
    }
  }
  m_index = -1;
  return HUGE_VAL;
}

double OdGeNonEqualStepHatchStrokes::nextStroke(double) {
  if (m_index < 0 || static_cast<unsigned>(m_index) + 1 >= m_positions.length()) return HUGE_VAL;
  ++m_index;
  return m_positions[static_cast<unsigned>(m_index)];
}

// ---- the sweep

void hatchSweep(const OdArray<OdGeLineSeg2d>& segments, const OdGeIntArray& loopOfSegment,
                const OdGeIntArray& loopFlags, OdGeHatchStrokes& strokes, int fillMode, bool fill,
                OdArray<OdGeLineSeg2d>& strokeOut, const SwLnTolerances& tol, OdArray<EdgePair>* strokeSources,
                SwLnFillShell* fillOut, bool alongY) {
  strokeOut.eraseAll();
  const unsigned n = segments.length();
  if (loopOfSegment.length() < n) throw OdError_InvalidIndex();
  SwLnSegmentArray sweep;
  OdGeIntArray sweepLoops, inputIndexes;
  sweep.reserve(n);
  sweepLoops.reserve(n);
  if (strokeSources) inputIndexes.reserve(n);
  if (fill && fillOut) {
    // Storage that doubles whenever it fills up.
    if (fillOut->vertices.isEmpty()) fillOut->vertices = OdGePoint3dArray(0, -100);
    if (fillOut->faces.isEmpty()) fillOut->faces = OdGeIntArray(0, -100);
    if (fillOut->edgeVisibility.isEmpty()) fillOut->edgeVisibility = OdArray<OdUInt8>(0, -100);
  }
  // Sweep coordinates: u along the axis, v across it; the end with the smaller u comes first.
  for (unsigned i = 0; i < n; ++i) {
    const OdGeFlatPoint s = segments[i].startPoint(), e = segments[i].endPoint();
    double x0 = alongY ? s.y : s.x, y0 = alongY ? s.x : s.y;
    double x1 = alongY ? e.y : e.x, y1 = alongY ? e.x : e.y;
    if (x1 < x0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    // Segments too short along the axis take no part; nor do those that are not finite.
    if (x1 - x0 < tol.tolD || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
      continue;
    const double slope = x1 == x0 ? DBL_MAX : (y1 - y0) / (x1 - x0);
    sweep.append(SwLnSegment{x0, y0, x1, y1, slope});
    sweepLoops.append(loopOfSegment[i]);
    if (strokeSources) inputIndexes.append(static_cast<int>(i));
  }
  OdSmartPtr<OdGeSwLnEventCatcherImpl> catcher = OdRxObjectImpl<OdGeSwLnEventCatcherImpl>::createObject(
      sweep, sweepLoops, loopFlags, strokeSources ? &inputIndexes : nullptr, &strokes, &strokeOut, strokeSources,
      fillOut, tol, fillMode, fill && fillOut, alongY);
  runSweepLine(*catcher, sweep, tol);
  catcher->finishFill();
  if (fill && fillOut) {
    fillOut->vertices.setPhysicalLength(fillOut->vertices.length());
    fillOut->faces.setPhysicalLength(fillOut->faces.length());
    fillOut->edgeVisibility.setPhysicalLength(fillOut->edgeVisibility.length());
    markFillBoundaryEdges(segments, *fillOut, tol);
  }
}

void hatchSweepAlongX(const OdArray<OdGeLineSeg2d>& segments, const OdGeIntArray& loopOfSegment,
                      const OdGeIntArray& loopFlags, OdGeHatchStrokes& strokes, int fillMode, bool fill,
                      OdArray<OdGeLineSeg2d>& strokeOut, const SwLnTolerances& tol, OdArray<EdgePair>* strokeSources,
                      SwLnFillShell* fillOut) {
  hatchSweep(segments, loopOfSegment, loopFlags, strokes, fillMode, fill, strokeOut, tol, strokeSources, fillOut,
             false);
}

void hatchSweepAlongY(const OdArray<OdGeLineSeg2d>& segments, const OdGeIntArray& loopOfSegment,
                      const OdGeIntArray& loopFlags, OdGeHatchStrokes& strokes, int fillMode, bool fill,
                      OdArray<OdGeLineSeg2d>& strokeOut, const SwLnTolerances& tol, OdArray<EdgePair>* strokeSources,
                      SwLnFillShell* fillOut) {
  hatchSweep(segments, loopOfSegment, loopFlags, strokes, fillMode, fill, strokeOut, tol, strokeSources, fillOut, true);
}

void markFillBoundaryEdges(const OdArray<OdGeLineSeg2d>& segments, SwLnFillShell& shell, const SwLnTolerances& tol) {
  struct Candidate {
    OdGeFlatPoint s, e;
    bool used;
  };
  std::vector<Candidate> candidates;
  for (const OdGeLineSeg2d& seg : segments) {
    const OdGeFlatPoint s = seg.startPoint(), e = seg.endPoint();
    if (!(std::fabs(e.x - s.x) < tol.tolD && std::fabs(e.y - s.y) > tol.tolA)) continue;
    candidates.push_back(Candidate{s, e, false});
  }
  constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  if (candidates.empty() || candidates.size() >= kEmpty / 8) return;
  // The candidates by the cell of each of their ends, in cells eight times as wide as the
  // tolerance, kept in one open-addressed table of candidate numbers: an edge looks only into the
  // one to four cells within the tolerance of its first end. A fixed number of bins along x made
  // each edge meet a share of all the candidates, which grew with the islands.
  const double cell = tol.tolD > 1e-300 ? 8.0 * tol.tolD : 1e-300;
  auto cellOf = [cell](double v) {
    double c = std::floor(v / cell);
    // Far away (or at a tolerance of nothing) the cells run together, and stay a key.
    if (!(c >= -4.0e18)) c = -4.0e18;
    if (c > 4.0e18) c = 4.0e18;
    return static_cast<std::int64_t>(c);
  };
  auto slotOf = [](std::int64_t x, std::int64_t y) {
    const std::uint64_t h = (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^
                            (static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full);
    return static_cast<std::size_t>(h ^ (h >> 29));
  };
  std::size_t slots = 16;
  while (slots < 4 * candidates.size()) slots *= 2;
  const std::size_t mask = slots - 1;
  std::vector<std::uint32_t> table(slots, kEmpty);
  for (std::uint32_t c = 0; c < candidates.size(); ++c) {
    const std::int64_t sx = cellOf(candidates[c].s.x), sy = cellOf(candidates[c].s.y);
    const std::int64_t ex = cellOf(candidates[c].e.x), ey = cellOf(candidates[c].e.y);
    for (int end = 0; end < 2; ++end) {
      if (end == 1 && ex == sx && ey == sy) break;
      std::size_t at = slotOf(end ? ex : sx, end ? ey : sy) & mask;
      while (table[at] != kEmpty) at = (at + 1) & mask;
      table[at] = c;
    }
  }
  auto endsIn = [&cellOf](const Candidate& c, std::int64_t x, std::int64_t y) {
    return (cellOf(c.s.x) == x && cellOf(c.s.y) == y) || (cellOf(c.e.x) == x && cellOf(c.e.y) == y);
  };
  auto near = [&tol](const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
    return std::fabs(a.x - b.x) <= tol.tolD && std::fabs(a.y - b.y) <= tol.tolD;
  };
  unsigned edge = 0;
  for (unsigned f = 0; f + 3 < shell.faces.length(); f += 4) {
    const int corners[3] = {shell.faces[f + 1], shell.faces[f + 2], shell.faces[f + 3]};
    for (int k = 0; k < 3; ++k, ++edge) {
      if (shell.edgeVisibility[edge] != 0) continue;
      const OdGePoint3d& p3 = shell.vertices[static_cast<unsigned>(corners[k])];
      const OdGePoint3d& q3 = shell.vertices[static_cast<unsigned>(corners[(k + 1) % 3])];
      const OdGeFlatPoint p(p3.x, p3.y), q(q3.x, q3.y);
      if (!(std::fabs(q.x - p.x) < tol.tolD && std::fabs(q.y - p.y) > tol.tolA)) continue;
      // The first unused candidate that meets the edge, in the candidates' order.
      std::uint32_t chosen = kEmpty;
      const std::int64_t x0 = cellOf(p.x - tol.tolD), x1 = cellOf(p.x + tol.tolD);
      const std::int64_t y0 = cellOf(p.y - tol.tolD), y1 = cellOf(p.y + tol.tolD);
      for (std::int64_t x = x0; x <= x1 && x <= x0 + 1; ++x) {
        for (std::int64_t y = y0; y <= y1 && y <= y0 + 1; ++y) {
          for (std::size_t at = slotOf(x, y) & mask; table[at] != kEmpty; at = (at + 1) & mask) {
            const std::uint32_t c = table[at];
            if (c >= chosen) continue;
            const Candidate& cand = candidates[c];
            if (cand.used || !endsIn(cand, x, y)) continue;
            if ((near(cand.s, p) && near(cand.e, q)) || (near(cand.s, q) && near(cand.e, p))) chosen = c;
          }
        }
      }
      if (chosen != kEmpty) {
        candidates[chosen].used = true;
        shell.edgeVisibility[edge] = 1;
      }
    }
  }
}
