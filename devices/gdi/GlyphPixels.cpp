#include "devices/gdi/GlyphPixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Coordinates far outside any picture are held where sums of them stay exact enough, and whole
// numbers of them fit an int.
constexpr double kGlyphCoordinateLimit = 1.0e7;

double held(double v) { return std::clamp(v, -kGlyphCoordinateLimit, kGlyphCoordinateLimit); }

// The least whole number at or above v (held), without a call into the maths library: glyphs
// come by the thousand, and each of their points asks twice.
int ceiling(double v) {
  const int whole = int(v);
  return double(whole) < v ? whole + 1 : whole;
}

}  // namespace

void GlyphPixels::findCrossings(const Point* points, const int* counts, int loopCount, int width, int height) {
  // The loops that count, held, each point with the first row and column of centres at or after
  // it: an edge crosses the lines from the lesser of its ends' to before the greater (a vertex on
  // a line counts once, below it).
  m_held.clear();
  m_loops.clear();
  for (int loop = 0; loop < loopCount; points += std::max(counts[loop], 0), ++loop) {
    const int n = counts[loop];
    if (n < 3 ||
        !std::all_of(points, points + n, [](const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }))
      continue;
    m_loops.push_back({m_held.size(), std::size_t(n)});
    for (int i = 0; i < n; ++i) {
      const double x = held(points[i].x), y = held(points[i].y);
      m_held.push_back({x, y, ceiling(x), ceiling(y)});
    }
  }
  m_crossings[0].clear();
  m_crossings[1].clear();
  auto cross = [](std::vector<Crossing>& into, double u0, double u1, double v0, double v1, int k0, int k1, int lines) {
    const int first = std::max(std::min(k0, k1), 0), last = std::min(std::max(k0, k1) - 1, lines - 1);
    for (int line = first; line <= last; ++line) into.push_back({line, v0 + (line - u0) / (u1 - u0) * (v1 - v0)});
  };
  for (const auto& [from, n] : m_loops) {
    const HeldPoint* loop = m_held.data() + from;
    for (std::size_t i = 0; i < n; ++i) {
      const HeldPoint& p = loop[i];
      const HeldPoint& q = loop[i + 1 < n ? i + 1 : 0];
      if (p.row != q.row) cross(m_crossings[0], p.y, q.y, p.x, q.x, p.row, q.row, height);
      if (p.column != q.column) cross(m_crossings[1], p.x, q.x, p.y, q.y, p.column, q.column, width);
    }
  }
  std::sort(m_crossings[0].begin(), m_crossings[0].end());
  std::sort(m_crossings[1].begin(), m_crossings[1].end());
}

void GlyphPixels::addPixels(bool rows, int across) {
  const std::vector<Crossing>& crossings = m_crossings[rows ? 0 : 1];
  const int lastPixel = across - 1;
  for (std::size_t start = 0; start < crossings.size();) {
    const int line = crossings[start].line;
    std::size_t end = start;
    while (end < crossings.size() && crossings[end].line == line) ++end;
    // The alternate rule: the inside runs from each odd crossing to the next.
    m_spans.clear();
    for (std::size_t k = start; k + 1 < end; k += 2) m_spans.push_back({crossings[k].at, crossings[k + 1].at});
    start = end;
    const std::size_t count = m_spans.size();
    auto inside = [&](std::size_t k, int centre) { return m_spans[k].from <= centre && centre < m_spans[k].to; };
    for (std::size_t i = 0; i < count; ++i) {
      const Span& span = m_spans[i];
      // The centres the span holds: from its first on, those before its end.
      const int first = ceiling(span.from), last = ceiling(span.to) - 1;
      if (first <= last) {
        if (rows && first <= lastPixel && last >= 0)
          m_runs.push_back({line, std::max(first, 0), std::min(last, lastPixel)});
        continue;
      }
      // A dropout: the span lies between the centres before and after it. The spans are in
      // order and apart, so those near it tell whether another holds either centre.
      const int before = first - 1, after = first;
      bool covered = false;
      for (std::size_t k = i; k-- > 0 && !covered && m_spans[k].to > before;) covered = inside(k, before);
      for (std::size_t k = i + 1; k < count && !covered && m_spans[k].from <= after; ++k) covered = inside(k, after);
      if (covered) continue;
      // The nearer of the two to the span's middle; the later one when both are as near.
      const int nearest = 0.5 * (span.from + span.to) < before + 0.5 ? before : after;
      if (nearest >= 0 && nearest <= lastPixel) addPixel(rows, line, nearest);
    }
  }
}

const std::vector<GlyphPixels::Run>& GlyphPixels::runsOf(const Point* points, const int* counts, int loopCount,
                                                         int width, int height) {
  m_runs.clear();
  if (!points || !counts || loopCount <= 0 || width <= 0 || height <= 0) return m_runs;
  findCrossings(points, counts, loopCount, width, height);
  addPixels(true, width);
  addPixels(false, height);
  std::sort(m_runs.begin(), m_runs.end(),
            [](const Run& a, const Run& b) { return a.y < b.y || (a.y == b.y && a.x0 < b.x0); });
  // Runs that overlap or touch become one.
  std::size_t kept = 0;
  for (const Run& run : m_runs) {
    if (kept > 0 && m_runs[kept - 1].y == run.y && run.x0 <= m_runs[kept - 1].x1 + 1) {
      m_runs[kept - 1].x1 = std::max(m_runs[kept - 1].x1, run.x1);
      continue;
    }
    m_runs[kept++] = run;
  }
  m_runs.resize(kept);
  return m_runs;
}
