// Both polygon tessellators: the pooled one and its reference-counted twin run the same cases, and
// the triangles they give must cover each polygon exactly: the same total area, nothing outside.
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/tess/OdGeTess.h"
#include "geometry/tess/OdGeTess2.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_tessellation_test {

namespace {
constexpr double kPi = std::numbers::pi;

using Ring = std::vector<OdGeFlatPoint>;
using Rings = std::vector<Ring>;

struct Triangle {
  OdGeFlatPoint a, b, c;
  OdInt32 edges[3];  // edge values of a->b, b->c, c->a; -1 for a fan's inner edge
};

double signedArea(const Ring& ring) { return signedAreaOf(ring); }

double triangleArea(const Triangle& t) { return signedArea(Ring{t.a, t.b, t.c}); }

// Even-odd containment over all rings.
bool insideRings(const Rings& rings, const OdGeFlatPoint& p) {
  bool inside = false;
  for (const Ring& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const OdGeFlatPoint& a = ring[i];
      const OdGeFlatPoint& b = ring[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
  return inside;
}

// The points of all rings in one array, ring after ring, and the index where each ring starts.
struct Input {
  std::vector<OdGeFlatPoint> points;
  std::vector<int> starts;
  explicit Input(const Rings& rings) {
    for (const Ring& r : rings) {
      starts.push_back(static_cast<int>(points.size()));
      points.insert(points.end(), r.begin(), r.end());
    }
    starts.push_back(static_cast<int>(points.size()));
  }
};

const OdGeTess2::Contour* nextOf(const OdGeTess2::Contour* c) { return c->nextContour; }
const OdGeTess::Contour* nextOf(const OdGeTess::Contour* c) { return c->nextContour.get(); }

// Fans every ring of a result chain, as the callers do.
template <class C>
std::vector<Triangle> fanRings(const C* first, const std::vector<OdGeFlatPoint>& points) {
  std::vector<Triangle> out;
  for (const C* c = first; c; c = nextOf(c)) {
    const auto* f = c->firstVertex;
    if (!f) continue;
    for (auto* v = f->next; v->next != f; v = v->next) {
      const bool firstFan = v == f->next, lastFan = v->next->next == f;
      out.push_back(Triangle{points[f->pointIndex],
                             points[v->pointIndex],
                             points[v->next->pointIndex],
                             {firstFan ? f->edgeValue : -1, v->edgeValue, lastFan ? v->next->edgeValue : -1}});
    }
  }
  return out;
}

// Edge values: ring r, edge i carries 100 r + i + 1.
std::vector<Triangle> tessellatePooled(const Input& in, OdUInt32 flags = 0) {
  OdGeTess2::OptimizedHolder holder(4096, 256);
  OdGeTess2::Contour* first = nullptr;
  OdGeTess2::Contour* last = nullptr;
  for (size_t r = 0; r + 1 < in.starts.size(); ++r) {
    OdGeTess2::Contour* c = OdGeTess2::Contour::create(in.points.data(), true, holder);
    for (int i = in.starts[r]; i < in.starts[r + 1]; ++i)
      c->addVertex(i, static_cast<OdInt32>(100 * r + (i - in.starts[r]) + 1));
    (last ? last->nextContour : first) = c;
    last = c;
  }
  return fanRings(first->tessellate(flags, -1.0), in.points);
}

std::vector<Triangle> tessellateCounted(const Input& in, OdUInt32 flags = 0) {
  OdGeTess::ContourPtr first;
  OdGeTess::Contour* last = nullptr;
  for (size_t r = 0; r + 1 < in.starts.size(); ++r) {
    OdGeTess::ContourPtr c = OdGeTess::Contour::create(in.points.data(), true);
    for (int i = in.starts[r]; i < in.starts[r + 1]; ++i)
      c->addVertex(i, static_cast<OdInt32>(100 * r + (i - in.starts[r]) + 1));
    OdGeTess::Contour* raw = c.get();
    (last ? last->nextContour : first) = c;
    last = raw;
  }
  const OdGeTess::ContourPtr result = first->tessellate(flags, -1.0);
  return fanRings(result.get(), in.points);
}

Ring rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
Ring reversed(Ring r) { return Ring(r.rbegin(), r.rend()); }
Ring circle(int n, double r, double cx = 0, double cy = 0) {
  Ring out;
  for (int i = 0; i < n; ++i) out.push_back({cx + r * std::cos(2 * kPi * i / n), cy + r * std::sin(2 * kPi * i / n)});
  return out;
}
Ring star(int spikes, double outer, double inner) {
  Ring out;
  for (int i = 0; i < 2 * spikes; ++i) {
    const double r = (i % 2) ? inner : outer, a = kPi * i / spikes;
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return out;
}
Ring comb(int teeth) {
  Ring out{{0, 0}, {2.0 * teeth, 0}};
  for (int i = teeth - 1; i >= 0; --i) {
    out.push_back({2.0 * i + 2, 5});
    out.push_back({2.0 * i + 1, 5});
    out.push_back({2.0 * i + 1, 1});
    out.push_back({2.0 * i, 1});
  }
  out.pop_back();
  out.push_back({0, 5});
  return out;
}

struct Case {
  const char* name;
  Rings rings;
};

std::vector<Case> polygonCases() {
  return {
      {"triangle", {{{0, 0}, {4, 0}, {0, 3}}}},
      {"square", {rect(0, 0, 2, 2)}},
      {"square given clockwise", {reversed(rect(0, 0, 2, 2))}},
      {"L shape", {{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}}},
      {"comb", {comb(6)}},
      {"star", {star(9, 5, 2)}},
      {"circle of 200", {circle(200, 10)}},
      {"square with a square hole", {rect(0, 0, 10, 10), rect(3, 3, 7, 7)}},
      {"hole given clockwise", {rect(0, 0, 10, 10), reversed(rect(3, 3, 7, 7))}},
      {"two holes", {rect(0, 0, 12, 6), rect(1, 1, 5, 5), circle(24, 2, 9, 3)}},
      {"hole touching the outer ring at a vertex", {rect(0, 0, 10, 10), {{0, 0}, {4, 2}, {2, 4}}}},
      {"two holes touching at a vertex", {rect(0, 0, 10, 10), rect(2, 2, 5, 5), rect(5, 5, 8, 8)}},
      {"outer ring touching itself", {{{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}}}},
      {"star with a star hole", {star(7, 10, 6), star(5, 4, 2)}},
      {"repeated points", {{{0, 0}, {0, 0}, {3, 0}, {3, 3}, {3, 3}, {0, 3}, {0, 0}}}},
      {"hole of two points is left out", {rect(0, 0, 10, 10), {{3, 3}, {6, 6}}}},
      {"hole with a point repeated down to two", {rect(0, 0, 10, 10), {{3, 3}, {3, 3}, {6, 6}}}},
  };
}

void expectExactCover(const Case& c, const std::vector<Triangle>& triangles) {
  SCOPED_TRACE(c.name);
  double expected = 0.0;
  for (const Ring& r : c.rings) {
    const double a = std::fabs(signedArea(r));
    expected += (&r == &c.rings.front()) ? a : -a;
  }
  double total = 0.0;
  for (const Triangle& t : triangles) {
    const double a = triangleArea(t);
    // Every ring comes out clockwise: no triangle is counted negatively.
    EXPECT_LE(a, 1e-9 * expected);
    total += std::fabs(a);
    if (std::fabs(a) > 1e-9 * expected) {
      const OdGeFlatPoint centroid((t.a.x + t.b.x + t.c.x) / 3, (t.a.y + t.b.y + t.c.y) / 3);
      EXPECT_TRUE(insideRings(c.rings, centroid)) << centroid.x << " " << centroid.y;
    }
  }
  EXPECT_NEAR(total, expected, 1e-9 * expected);
}

TEST(GeTessellationTest, TrianglesCoverEachPolygonExactly) {
  for (const Case& c : polygonCases()) {
    const Input in(c.rings);
    expectExactCover(c, tessellatePooled(in));
    expectExactCover(c, tessellateCounted(in));
  }
}

TEST(GeTessellationTest, ResultRingsAndEdgeValues) {
  // A triangle comes back unchanged; a clearly convex ring as one piece.
  const Input tri(Rings{{{0, 0}, {0, 3}, {4, 0}}});
  EXPECT_EQ(tessellatePooled(tri).size(), 1u);
  const Input hexagon(Rings{circle(6, 3)});
  EXPECT_EQ(tessellatePooled(hexagon).size(), 4u);

  // Input edges keep their values through reversal and splitting; made edges carry 0.
  const Case holed{"holed", {rect(0, 0, 10, 10), rect(3, 3, 7, 7)}};
  const Input in(holed.rings);
  for (const Triangle& t : tessellatePooled(in)) {
    const OdGeFlatPoint corners[3] = {t.a, t.b, t.c};
    for (int k = 0; k < 3; ++k) {
      if (t.edges[k] <= 0) continue;
      const int ring = t.edges[k] / 100, edge = t.edges[k] % 100 - 1;
      const Ring& r = holed.rings[static_cast<size_t>(ring)];
      const OdGeFlatPoint& p = r[static_cast<size_t>(edge)];
      const OdGeFlatPoint& q = r[static_cast<size_t>(edge + 1) % r.size()];
      const OdGeFlatPoint& s = corners[k];
      const OdGeFlatPoint& e = corners[(k + 1) % 3];
      // The same edge, walked either way (holes are walked the other way round).
      EXPECT_TRUE((s.isEqualTo(p) && e.isEqualTo(q)) || (s.isEqualTo(q) && e.isEqualTo(p))) << t.edges[k];
    }
  }
}

TEST(GeTessellationTest, FlagsCopyAndSkipHoles) {
  const Rings rings{rect(0, 0, 10, 10), rect(3, 3, 7, 7)};
  const Input in(rings);
  OdGeTess2::OptimizedHolder holder(64, 16);
  OdGeTess2::Contour* outer = OdGeTess2::Contour::create(in.points.data(), true, holder);
  for (int i = 0; i < 4; ++i) outer->addVertex(i);
  OdGeTess2::Contour* hole = OdGeTess2::Contour::create(in.points.data(), true, holder);
  for (int i = 4; i < 8; ++i) hole->addVertex(i);
  outer->nextContour = hole;
  // Working on a copy leaves both input rings as they were.
  OdGeTess2::Contour* result = outer->tessellate(OdGeTess2::kWorkOnCopy, -1.0);
  EXPECT_NE(result, outer);
  EXPECT_EQ(outer->nextContour, hole);
  EXPECT_EQ(outer->firstVertex->pointIndex, 0);
  EXPECT_EQ(outer->firstVertex->next->pointIndex, 1);
  EXPECT_FALSE(outer->hasFewerThanThree());
  EXPECT_EQ(hole->firstVertex->next->next->next->next, hole->firstVertex);
  // The working tolerance is relative to the outer ring's diagonal.
  EXPECT_NEAR(result->tolerance, 1e-9 * std::sqrt(200.0), 1e-20);
  // Skipping the holes splits each contour by itself: the hole becomes a filled piece of its own.
  const std::vector<Triangle> separate = tessellatePooled(in, OdGeTess2::kSkipHoles);
  double total = 0.0;
  for (const Triangle& t : separate) total += std::fabs(triangleArea(t));
  EXPECT_NEAR(total, 116.0, 1e-9);

  // The counted tessellator: a copy leaves the input chain untouched, a triangle comes back as itself.
  OdGeTess::ContourPtr counted = OdGeTess::Contour::create(in.points.data(), true);
  for (int i = 0; i < 3; ++i) counted->addVertex(i);
  EXPECT_EQ(counted->tessellate().get(), counted.get());
  const OdGeTess::ContourPtr copy = counted->tessellate(OdGeTess2::kWorkOnCopy);
  EXPECT_NE(copy.get(), counted.get());
  EXPECT_EQ(OdGeTess::Contour::ownerReference(counted->firstVertex).get(), counted.get());
}

TEST(GeTessellationTest, LongCountedChainIsReleasedWithoutRecursion) {
  const std::vector<OdGeFlatPoint> points{{0, 0}, {1, 0}, {0, 1}};
  OdGeTess::ContourPtr first = OdGeTess::Contour::create(points.data(), true);
  OdGeTess::Contour* last = first.get();
  for (int i = 0; i < 200000; ++i) {
    OdGeTess::ContourPtr c = OdGeTess::Contour::create(points.data(), true);
    for (int k = 0; k < 3; ++k) c->addVertex(k);
    OdGeTess::Contour* raw = c.get();
    last->nextContour = c;
    last = raw;
  }
  first = nullptr;  // would overflow the stack if each contour released the next recursively
  SUCCEED();
}

TEST(GeTessellationTest, PredicatesAtTheirEdges) {
  // The start of a segment is on it, the far end is not, each within the tolerance distance.
  EXPECT_TRUE(OdGeTess2::isParamOnSegment(4.0, -0.01, 0.01 * 0.01 * 4));
  EXPECT_FALSE(OdGeTess2::isParamOnSegment(4.0, -0.1, 0.01 * 0.01 * 4));
  EXPECT_TRUE(OdGeTess2::isParamOnSegment(4.0, 0.5, 1e-6));
  EXPECT_FALSE(OdGeTess2::isParamOnSegment(4.0, 1.0 - 1e-9, 1e-6));
  double t = 0.0;
  EXPECT_TRUE(OdGeTess2::segmentHitParameter({0, 0}, {4, 0}, 16, {2, -1}, {2, 1}, t, 1e-12));
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_FALSE(OdGeTess2::segmentHitParameter({0, 0}, {4, 0}, 16, {2, 1}, {3, 1}, t, 1e-12));  // parallel
}

// The ring operations of a pooled contour, on a ring and a hole of known shape.
TEST(GeTessellationTest, RingOperationsOfAContour) {
  // A counter-clockwise L: the vertex at index 3, (1, 1), is the concave one.
  const Ring points{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {5, 5}, {6, 5}, {5, 6}};
  OdGeTess2::OptimizedHolder holder(64, 8);
  OdGeTess2::Contour* ring = OdGeTess2::Contour::create(points.data(), true, holder);
  for (int i = 0; i < 6; ++i) ring->addVertex(i, i + 1);
  OdGeTess2::Contour* triangle = OdGeTess2::Contour::create(points.data(), true, holder);
  for (int i = 6; i < 9; ++i) triangle->addVertex(i, i + 1);
  ring->nextContour = triangle;

  EXPECT_FALSE(ring->isTriangle());
  EXPECT_TRUE(triangle->isTriangle());
  double diagonal = 0.0;
  EXPECT_DOUBLE_EQ(ring->sizeOfExtents(diagonal), std::sqrt(8.0));
  EXPECT_DOUBLE_EQ(diagonal, std::sqrt(8.0));
  EXPECT_DOUBLE_EQ(triangle->sizeOfExtents(diagonal), 6.0);  // the far corner outweighs the small box
  EXPECT_DOUBLE_EQ(diagonal, std::sqrt(2.0));

  // Counter-clockwise rings are not marked; reversing one makes it clockwise and keeps each edge's value.
  ring->computeOrientation(true);
  EXPECT_FALSE(ring->flags & OdGeTess2::kClockwise);
  EXPECT_FALSE(triangle->flags & OdGeTess2::kClockwise);
  triangle->reverse();
  EXPECT_TRUE(triangle->flags & OdGeTess2::kClockwise);  // the mark follows the reversal
  triangle->flags &= ~OdGeTess2::kClockwise;
  ring->computeOrientation(false);
  EXPECT_FALSE(triangle->flags & OdGeTess2::kClockwise);  // only the first contour was asked
  ring->computeOrientation(true);
  EXPECT_TRUE(triangle->flags & OdGeTess2::kClockwise);
  const OdGeTess2::Vertex* v = triangle->firstVertex;
  do {
    // The value of the edge from 6 to 7 now sits on the edge from 7 to 6, and so on.
    const OdInt32 from = v->pointIndex, to = v->next->pointIndex;
    EXPECT_EQ(v->edgeValue, (to == 6 && from == 7) ? 7 : (to == 7 && from == 8) ? 8 : 9) << from << "->" << to;
    v = v->next;
  } while (v != triangle->firstVertex);

  // Outer rings are cut clockwise. A probe leaves the concave corner into the interior, between its two
  // edges; convex corners give none.
  ring->reverse();
  const OdGeTess2::Vertex* corner = ring->firstVertex;
  while (corner->pointIndex != 3) corner = corner->next;
  OdGeFlatPoint end;
  ASSERT_TRUE(OdGeTess2::probeRay(corner, end, std::sqrt(2.0), geDefaultTolerance));
  EXPECT_NEAR(end.x, 0.0, 1e-12);
  EXPECT_NEAR(end.y, 0.0, 1e-12);
  EXPECT_FALSE(OdGeTess2::probeRay(ring->firstVertex, end, 1.0, geDefaultTolerance));
}

// Bad input is answered with an empty result, quickly.
TEST(GeTessellationTest, OversizedOrNonFiniteInputGivesNothing) {
  struct Bad {
    const char* name;
    Ring ring;
  };
  Ring nan = rect(0, 0, 1, 1);
  nan[2].x = std::nan("");
  Ring inf = rect(0, 0, 1, 1);
  inf[1].y = INFINITY;
  const Bad cases[] = {{"a million points", circle(1000000, 1)}, {"NaN", nan}, {"infinite", inf}};
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.name);
    const Input in(Rings{b.ring});
    EXPECT_TRUE(tessellatePooled(in).empty());
    EXPECT_TRUE(tessellateCounted(in).empty());
    if (b.ring.size() < 10) {
      EXPECT_TRUE(tessellatePooled(in, OdGeTess2::kWorkOnCopy).empty());
    }
  }
}
}  // namespace

}  // namespace geometry_ge_tessellation_test
