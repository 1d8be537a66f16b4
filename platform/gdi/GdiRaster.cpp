#include "platform/gdi/GdiRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gdiraster {

namespace {

struct Edge {
  double x0, y0, x1, y1;
  int direction;
};

std::int32_t clampInt(double v) {
  if (!(v > -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  if (!(v < 2147483647.0)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

}  // namespace

bool polygonBounds(const std::vector<std::vector<Pt>>& polygons, std::int32_t& left,
                   std::int32_t& top, std::int32_t& right, std::int32_t& bottom) {
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const auto& poly : polygons) {
    for (const Pt& p : poly) {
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

void scanPolygons(const std::vector<std::vector<Pt>>& polygons, bool winding, std::int32_t left,
                  std::int32_t top, std::int32_t right, std::int32_t bottom,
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
      if (a.y < b.y) edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
      else edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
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
      if (e->y1 <= cy) {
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
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int count = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      count += winding ? crossings[i].direction : 1;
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
