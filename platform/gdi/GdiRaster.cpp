/*
 * Turns polygons with fractional corners into runs of whole pixels and does set arithmetic on such
 * runs. scanPolygons() is the core: it limits the rows to the polygons' bounds, keeps a list of
 * the edges that cross the current row's centre line and hands the runs between them to a
 * callback. coverageOf() collects these into a Coverage, a box with a sorted run list per row,
 * combine() merges two Coverages of the same box, and coverageRects() turns one back into
 * polygons. Runs are half open and a pixel belongs by its centre, so shapes that share a side
 * neither overlap nor leave a gap.
 */
#include "platform/gdi/GdiRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gdiraster {

namespace {

// A polygon side turned to run downwards, so y0 < y1 holds; direction remembers whether it ran
// down (1) or up (-1) before.
struct Edge {
  double x0, y0, x1, y1;
  int direction;
};

std::int32_t clampInt(double v) {
  // The negated comparisons also catch NaN, which ends up as the minimum. Converting a double
  // outside the integer range would be undefined.
  if (!(v > -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  if (!(v < 2147483647.0)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

}  // namespace

bool polygonBounds(const std::vector<std::vector<Pt>>& polygons, std::int32_t& left, std::int32_t& top,
                   std::int32_t& right, std::int32_t& bottom) {
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const auto& poly : polygons) {
    for (const Pt& p : poly) {
      // One coordinate that is not finite rejects the whole set, so scanPolygons() draws nothing
      // for it.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
  }
  if (minX > maxX) return false;
  left = clampInt(std::floor(minX));
  top = clampInt(std::floor(minY));
  right = clampInt(std::ceil(maxX) + 1);
  bottom = clampInt(std::ceil(maxY) + 1);
  return true;
}

void scanPolygons(const std::vector<std::vector<Pt>>& polygons, bool winding, std::int32_t left, std::int32_t top,
                  std::int32_t right, std::int32_t bottom,
                  const std::function<void(std::int32_t, std::int32_t, std::int32_t)>& span) {
  std::int32_t bl, bt, br, bb;
  if (!polygonBounds(polygons, bl, bt, br, bb)) return;
  top = std::max(top, bt);
  bottom = std::min(bottom, bb);
  if (top >= bottom || left >= right) return;

  std::vector<Edge> edges;
  for (const auto& poly : polygons) {
    if (poly.size() < 3) continue;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Pt& a = poly[i];
      const Pt& b = poly[(i + 1) % poly.size()];
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
      else
        edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

  struct Crossing {
    double x;
    int direction;
  };
  std::vector<Crossing> crossings;
  std::vector<const Edge*> active;
  std::size_t next = 0;
  for (std::int32_t y = top; y < bottom; ++y) {
    const double cy = y + 0.5;
    while (next < edges.size() && edges[next].y0 <= cy) active.push_back(&edges[next++]);
    crossings.clear();
    for (std::size_t i = 0; i < active.size();) {
      const Edge* e = active[i];
      // An edge counts from y0 up to but not including y1, so a corner lying exactly on a centre
      // line and joining two sides is not counted twice when the outline passes through.
      if (e->y1 <= cy) {
        // The last edge fills the gap and i stays put to test it; order doesn't matter, as the
        // crossings are sorted.
        active[i] = active.back();
        active.pop_back();
        continue;
      }
      if (e->y0 <= cy) {
        const double t = (cy - e->y0) / (e->y1 - e->y0);
        crossings.push_back(Crossing{e->x0 + (e->x1 - e->x0) * t, e->direction});
      }
      ++i;
    }
    if (crossings.size() < 2) continue;
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int count = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      count += winding ? crossings[i].direction : 1;
      // For two nested squares drawn the same way round, the winding count runs 1, 2, 1, 0 and the
      // inner one is filled; by parity it is a hole.
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      // Pixels whose centre x + 0.5 lies in [xa, xb).
      const double x0 = std::ceil(crossings[i].x - 0.5);
      const double x1 = std::ceil(crossings[i + 1].x - 0.5);
      const std::int32_t a = std::max(left, clampInt(x0));
      const std::int32_t b = std::min(right, clampInt(x1));
      if (a < b) span(y, a, b);
    }
  }
}

}  // namespace gdiraster

namespace gdiraster {

Coverage emptyCoverage(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  Coverage c;
  c.left = left;
  c.top = top;
  c.right = std::max(left, right);
  // Far more rows than any surface has would only exhaust memory.
  c.bottom = static_cast<std::int32_t>(std::min<std::int64_t>(std::max(top, bottom), std::int64_t(top) + (1 << 16)));
  c.rows.resize(static_cast<std::size_t>(std::int64_t(c.bottom) - c.top));
  return c;
}

Coverage fullCoverage(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  Coverage c = emptyCoverage(left, top, right, bottom);
  if (c.left < c.right)
    for (auto& row : c.rows) row.push_back({c.left, c.right});
  return c;
}

Coverage coverageOf(const std::vector<std::vector<Pt>>& polygons, bool winding, const Coverage& like) {
  Coverage c = emptyCoverage(like.left, like.top, like.right, like.bottom);
  scanPolygons(polygons, winding, c.left, c.top, c.right, c.bottom,
               [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
                 auto& row = c.rows[static_cast<std::size_t>(std::int64_t(y) - c.top)];
                 // Touching runs are joined, so rows with the same pixels hold the same runs,
                 // which coverageRects() compares.
                 if (!row.empty() && row.back().second >= x0)
                   row.back().second = std::max(row.back().second, x1);
                 else
                   row.push_back({x0, x1});
               });
  return c;
}

Coverage combine(const Coverage& a, const Coverage& b, Combine rule) {
  Coverage out = emptyCoverage(a.left, a.top, a.right, a.bottom);
  // The rows are paired by index, so differing boxes give an empty result.
  if (b.left != a.left || b.top != a.top || b.right != a.right || b.bottom != a.bottom) return out;
  auto keep = [rule](bool inA, bool inB) {
    switch (rule) {
      case Combine::kAnd: return inA && inB;
      case Combine::kOr: return inA || inB;
      case Combine::kXor: return inA != inB;
      case Combine::kDiff: return inA && !inB;
    }
    return false;
  };
  for (std::size_t y = 0; y < out.rows.size(); ++y) {
    const auto &ra = a.rows[y], &rb = b.rows[y];
    auto& row = out.rows[y];
    // Walk the run ends of both rows in x order; between two ends the inside of each is fixed.
    std::size_t i = 0, j = 0;
    bool inA = false, inB = false;
    std::int32_t from = 0;
    bool open = false;
    // i and j count run ends, not runs: even is a start, odd an end. Past the last end of both
    // rows nothing is inside, so no run is left open.
    while (i < 2 * ra.size() || j < 2 * rb.size()) {
      const std::int32_t xa =
          i < 2 * ra.size() ? ((i & 1) ? ra[i / 2].second : ra[i / 2].first) : std::numeric_limits<std::int32_t>::max();
      const std::int32_t xb =
          j < 2 * rb.size() ? ((j & 1) ? rb[j / 2].second : rb[j / 2].first) : std::numeric_limits<std::int32_t>::max();
      const std::int32_t x = std::min(xa, xb);
      if (xa == x) inA = !(i++ & 1);
      if (xb == x) inB = !(j++ & 1);
      // Runs that meet end to end leave their rows inside at the same x.
      while (i < 2 * ra.size() && ((i & 1) ? ra[i / 2].second : ra[i / 2].first) == x) inA = !(i++ & 1);
      while (j < 2 * rb.size() && ((j & 1) ? rb[j / 2].second : rb[j / 2].first) == x) inB = !(j++ & 1);
      // For a = [2,8) and b = [5,10) under kDiff, a run opens at 2 and closes at 5, leaving [2,5).
      const bool now = keep(inA, inB);
      if (now && !open) {
        from = x;
        open = true;
      } else if (!now && open) {
        if (!row.empty() && row.back().second == from)
          row.back().second = x;
        else if (from < x)
          row.push_back({from, x});
        open = false;
      }
    }
  }
  return out;
}

std::vector<std::vector<Pt>> coverageRects(const Coverage& c) {
  std::vector<std::vector<Pt>> out;
  std::size_t y = 0;
  while (y < c.rows.size()) {
    std::size_t end = y + 1;
    while (end < c.rows.size() && c.rows[end] == c.rows[y]) ++end;
    const double top = double(c.top) + double(y), bottom = double(c.top) + double(end);
    for (const auto& run : c.rows[y])
      out.push_back({{double(run.first), top},
                     {double(run.second), top},
                     {double(run.second), bottom},
                     {double(run.first), bottom}});
    y = end;
  }
  return out;
}

}  // namespace gdiraster
