/*
 * Merges a polygon's outer loop and holes into one closed ring, then cuts convex corners off it
 * until at most three vertices remain. The loop of largest absolute area runs counter-clockwise
 * and the holes clockwise, so the interior lies left of every edge. Each hole is spliced into the
 * ring that already holds the earlier ones. Vertices carry their input number along, so reversing
 * a loop or repeating a bridge end leaves the output indices right.
 */
#include "modeler/render/wrPolygonTriangulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

struct Vertex {
  OdGeFlatPoint p;
  int index;
};

// Twice the signed area of a, b, c, positive when c lies left of a to b: (0,0), (1,0), (0,1) gives
// 1.
double ringCross(const OdGeFlatPoint& a, const OdGeFlatPoint& b, const OdGeFlatPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double signedArea(const std::vector<OdGeFlatPoint>& loop) {
  double area = 0.0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const OdGeFlatPoint& a = loop[i];
    const OdGeFlatPoint& b = loop[(i + 1) % loop.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return 0.5 * area;
}

// Needs a, b, c counter-clockwise. Points on the border count as inside.
bool inTriangle(const OdGeFlatPoint& p, const OdGeFlatPoint& a, const OdGeFlatPoint& b, const OdGeFlatPoint& c) {
  return ringCross(a, b, p) >= 0 && ringCross(b, c, p) >= 0 && ringCross(c, a, p) >= 0;
}

// Joins the hole to the outer run at a vertex the hole's rightmost point sees.
bool bridge(std::vector<Vertex>& outer, const std::vector<Vertex>& hole) {
  size_t m = 0;
  for (size_t i = 1; i < hole.size(); ++i)
    if (hole[i].p.x > hole[m].p.x) m = i;
  const OdGeFlatPoint M = hole[m].p;
  // Nearest crossing of the ray to +x with an outer edge.
  double bestX = HUGE_VAL;
  size_t bestEdge = outer.size();
  for (size_t i = 0; i < outer.size(); ++i) {
    const OdGeFlatPoint& a = outer[i].p;
    const OdGeFlatPoint& b = outer[(i + 1) % outer.size()].p;
    // Exactly one end must be strictly above the ray, which skips horizontal edges and keeps the
    // division below from having a zero divisor.
    if ((a.y > M.y) == (b.y > M.y)) continue;
    const double x = a.x + (M.y - a.y) / (b.y - a.y) * (b.x - a.x);
    if (x >= M.x && x < bestX) {
      bestX = x;
      bestEdge = i;
    }
  }
  if (bestEdge == outer.size()) return false;
  size_t candidate =
      outer[bestEdge].p.x > outer[(bestEdge + 1) % outer.size()].p.x ? bestEdge : (bestEdge + 1) % outer.size();
  const OdGeFlatPoint I(bestX, M.y);
  const OdGeFlatPoint P = outer[candidate].p;
  // A vertex inside the triangle M, I, P would block the view; take the one nearest the ray.
  double bestAngle = HUGE_VAL;
  for (size_t i = 0; i < outer.size(); ++i) {
    const OdGeFlatPoint& q = outer[i].p;
    if (i == candidate || q.x < M.x) continue;
    // The corner order swaps when P lies below the ray, to stay counter-clockwise for the test.
    const bool inside = (P.y >= M.y) ? inTriangle(q, M, I, P) : inTriangle(q, M, P, I);
    if (!inside) continue;
    const double angle = std::atan2(std::fabs(q.y - M.y), q.x - M.x);
    if (angle < bestAngle) {
      bestAngle = angle;
      candidate = i;
    }
  }
  // Outer up to the candidate, once round the hole from m back to m, then the candidate again.
  // Both bridge ends appear twice: 4 outer and 3 hole points make 9.
  std::vector<Vertex> joined;
  joined.reserve(outer.size() + hole.size() + 2);
  for (size_t i = 0; i <= candidate; ++i) joined.push_back(outer[i]);
  for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
  for (size_t i = candidate; i < outer.size(); ++i) joined.push_back(outer[i]);
  outer.swap(joined);
  return true;
}

}  // namespace

bool wrTriangulatePolygon(const std::vector<std::vector<OdGeFlatPoint>>& loops, std::vector<int>& triangles) {
  size_t total = 0;
  for (const auto& loop : loops) total += loop.size();
  if (loops.empty() || total > kWrMaxEarClipPoints) return false;
  std::vector<size_t> order(loops.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> areas(loops.size());
  std::vector<int> firstIndex(loops.size());
  int running = 0;
  for (size_t i = 0; i < loops.size(); ++i) {
    areas[i] = signedArea(loops[i]);
    // Loops of 4 and 3 points start at 0 and 4. Loops too short to be holes still count, which
    // keeps the numbering in step with the input.
    firstIndex[i] = running;
    running += static_cast<int>(loops[i].size());
  }
  const size_t outerLoop = *std::max_element(
      order.begin(), order.end(), [&](size_t a, size_t b) { return std::fabs(areas[a]) < std::fabs(areas[b]); });
  auto run = [&](size_t l, bool counterClockwise) {
    std::vector<Vertex> out;
    const auto& loop = loops[l];
    for (size_t k = 0; k < loop.size(); ++k) out.push_back({loop[k], firstIndex[l] + static_cast<int>(k)});
    if ((areas[l] > 0) != counterClockwise) std::reverse(out.begin(), out.end());
    return out;
  };
  std::vector<Vertex> polygon = run(outerLoop, true);
  std::vector<std::vector<Vertex>> holes;
  for (size_t l = 0; l < loops.size(); ++l)
    if (l != outerLoop && loops[l].size() >= 3) holes.push_back(run(l, false));
  // Rightmost hole first: a hole's ray may hit another hole further right, whose edges must
  // already be in the ring.
  std::sort(holes.begin(), holes.end(), [](const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    auto maxX = [](const std::vector<Vertex>& h) {
      double x = -HUGE_VAL;
      for (const Vertex& v : h) x = std::max(x, v.p.x);
      return x;
    };
    return maxX(a) > maxX(b);
  });
  for (const auto& hole : holes)
    if (!bridge(polygon, hole)) return false;

  std::vector<int> out;
  std::vector<Vertex> ring = polygon;
  size_t guard = 0;
  // Bounds the tries since the last ear, as each ear resets the count.
  const size_t guardLimit = 4 * ring.size() * ring.size() + 16;
  size_t i = 0;
  while (ring.size() > 3) {
    if (++guard > guardLimit) return false;
    const size_t n = ring.size();
    const size_t prev = (i + n - 1) % n, next = (i + 1) % n;
    const OdGeFlatPoint& a = ring[prev].p;
    const OdGeFlatPoint& b = ring[i].p;
    const OdGeFlatPoint& c = ring[next].p;
    bool ear = ringCross(a, b, c) > 0;
    for (size_t k = 0; ear && k < n; ++k) {
      if (k == prev || k == i || k == next) continue;
      const OdGeFlatPoint& q = ring[k].p;
      // Bridge copies of the corners themselves do not block.
      if ((q.x == a.x && q.y == a.y) || (q.x == b.x && q.y == b.y) || (q.x == c.x && q.y == c.y)) continue;
      if (inTriangle(q, a, b, c)) ear = false;
    }
    if (ear) {
      out.push_back(ring[prev].index);
      out.push_back(ring[i].index);
      out.push_back(ring[next].index);
      ring.erase(ring.begin() + static_cast<long>(i));
      guard = 0;
      // After the erase, i already names the following vertex; only removal of the last one needs
      // the wrap.
      if (i >= ring.size()) i = 0;
      continue;
    }
    // A corner with no area adds nothing; drop it.
    if (std::fabs(ringCross(a, b, c)) < 1e-300 && guard > n) {
      // Reached only after more than n tries without an ear, so points on straight edges stay
      // available as triangle corners until then.
      ring.erase(ring.begin() + static_cast<long>(i));
      if (i >= ring.size()) i = 0;
      continue;
    }
    i = (i + 1) % n;
  }
  // A remainder with no positive area adds no triangle, yet the call still succeeds.
  if (ring.size() == 3 && ringCross(ring[0].p, ring[1].p, ring[2].p) > 0) {
    out.push_back(ring[0].index);
    out.push_back(ring[1].index);
    out.push_back(ring[2].index);
  }
  triangles.swap(out);
  return true;
}
