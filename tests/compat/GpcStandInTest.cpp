// The polygon-clipper calls over Clipper, and the triangle strips that fill polygons: holes,
// touching and self-crossing contours under both fill rules must be covered exactly. Without an
// engine installed (a program that does not draw) every call fails with an error.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "compat/OdGePolygonTristrips.h"
#include "compat/OdGpc.h"
#include "compat/OdGpcEngine.h"
#include "runtime/errors/OdError.h"

namespace compat_gpc_stand_in_test {

namespace {
constexpr double kPi = std::numbers::pi;

using Ring = std::vector<gpc_vertex>;
using Rings = std::vector<Ring>;

// A polygon over the rings' own storage.
class Polygon {
 public:
  // Copies the rings and then points the vertex lists at the copies, so the caller's rings may go
  // away. The polygon holds addresses inside this object's own vectors, and so get is valid only
  // while the object lives.
  explicit Polygon(const Rings& rings) : m_rings(rings) {
    for (Ring& r : m_rings) {
      m_lists.push_back(gpc_vertex_list{static_cast<int>(r.size()), r.data()});
      // No ring is marked as a hole. Where an inner ring leaves a gap, the fill rule or the clip
      // operation decides it.
      m_holes.push_back(0);
    }
    // Built after the loop, because push_back can move the vectors' storage and with it the
    // addresses taken here.
    m_polygon = gpc_polygon{static_cast<int>(m_lists.size()), m_holes.data(), m_lists.data()};
  }
  gpc_polygon* get() { return &m_polygon; }

 private:
  Rings m_rings;
  std::vector<gpc_vertex_list> m_lists;
  std::vector<int> m_holes;
  gpc_polygon m_polygon;
};

// The corners run counter-clockwise, as do those of circle. A ring inside another therefore winds
// its area twice: empty under even-odd, filled under non-zero.
Ring rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
Ring circle(int n, double r, double cx = 0, double cy = 0) {
  Ring out;
  for (int i = 0; i < n; ++i) out.push_back({cx + r * std::cos(2 * kPi * i / n), cy + r * std::sin(2 * kPi * i / n)});
  return out;
}
// The five-pointed star drawn in one stroke: its centre is wound twice.
Ring pentagram(double r) {
  // Each step turns by 4 pi / 5, or 144 degrees, and so skips a point of the star. Five steps make
  // 720 degrees, which is two full turns around the centre.
  Ring out;
  for (int i = 0; i < 5; ++i)
    out.push_back({r * std::cos(kPi / 2 + 4 * kPi * i / 5), r * std::sin(kPi / 2 + 4 * kPi * i / 5)});
  return out;
}

// The shoelace sum, positive for counter-clockwise order. The index wraps so that the last corner
// joins the first. For rect(0, 0, 2, 2) the terms are 0, 4, 4 and 0, which gives 8 / 2 = 4.
double signedArea(const gpc_vertex* v, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y;
  return sum / 2;
}
double ringArea(const Ring& r) { return std::fabs(signedArea(r.data(), static_cast<int>(r.size()))); }

// Counts the edges that cross the height of the point with the point on their inner side: rising
// edges with the point to the left add one, falling edges with it to the right take one away. An
// edge includes its lower end but not its upper one, so a vertex exactly at height y is not
// counted twice.
int windingNumber(const Rings& rings, double x, double y) {
  int w = 0;
  for (const Ring& r : rings)
    for (size_t i = 0; i < r.size(); ++i) {
      const gpc_vertex& a = r[i];
      const gpc_vertex& b = r[(i + 1) % r.size()];
      const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
      if (a.y <= y && b.y > y && side > 0) ++w;
      if (a.y > y && b.y <= y && side < 0) --w;
    }
  return w;
}

bool filled(const Rings& rings, GpcFillRule rule, double x, double y) {
  const int w = windingNumber(rings, x, y);
  // The remainder of a negative odd number is -1 in C++, so it is compared with zero and not with
  // one.
  return rule == GpcFillRule::kNonZero ? w != 0 : (w % 2) != 0;
}

// Triangles of the strips, each as three corners in the order the strip rule gives.
std::vector<std::vector<gpc_vertex>> trianglesOf(const gpc_tristrip& strips) {
  std::vector<std::vector<gpc_vertex>> out;
  for (int s = 0; s < strips.num_strips; ++s) {
    const gpc_vertex_list& l = strips.strip[s];
    // A strip of n vertices holds n - 2 triangles, and one with fewer than three holds none. Every
    // second triangle would turn the other way, so its first two corners are swapped: vertices 0
    // to 3 give (0, 1, 2) and (2, 1, 3).
    for (int f = 0; f + 2 < l.num_vertices; ++f) {
      const bool even = f % 2 == 0;
      out.push_back({l.vertex[even ? f : f + 1], l.vertex[even ? f + 1 : f], l.vertex[f + 2]});
    }
  }
  return out;
}

TEST(GpcStandInTest, TrianglesFillUnderBothRules) {
  struct Case {
    const char* name;
    Rings rings;
    double evenOddArea, nonZeroArea;
  };
  const double starOuter = 5.0;
  // The pentagram: the inner pentagon's circumradius is r cos(2 pi / 5) / cos(pi / 5).
  const double inner = starOuter * std::cos(2 * kPi / 5) / std::cos(kPi / 5);
  // Five triangles from the centre, each half of inner squared times the sine of 72 degrees.
  const double pentagon = 2.5 * inner * inner * std::sin(2 * kPi / 5);
  const double starArea = 5 * starOuter * inner * std::sin(kPi / 5);  // the whole star, as ten triangles
  // The expected areas follow from the winding. The square with a hole has 100 - 16 = 84 under
  // even-odd and the full 100 under non-zero. The overlapping squares cover 16 + 16 - 4 = 28, and
  // even-odd also drops the shared 4, leaving 24. The bow-tie's two halves of 4 wind in opposite
  // directions, yet both rules fill them.
  const Case cases[] = {
      {"square with a square hole", {rect(0, 0, 10, 10), rect(3, 3, 7, 7)}, 84, 84 + 16},
      {"square with a hole touching its corner", {rect(0, 0, 10, 10), {{0, 0}, {4, 2}, {2, 4}}}, 94, 100},
      {"two squares touching at a corner", {rect(0, 0, 2, 2), rect(2, 2, 4, 4)}, 8, 8},
      {"bow-tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, 8, 8},
      {"pentagram", {pentagram(starOuter)}, starArea - pentagon, starArea},
      {"overlapping squares", {rect(0, 0, 4, 4), rect(2, 2, 6, 6)}, 32 - 8, 28},
      {"circle with a circle island in a hole",
       {circle(64, 10), circle(48, 6), circle(32, 3)},
       ringArea(circle(64, 10)) - ringArea(circle(48, 6)) + ringArea(circle(32, 3)),
       ringArea(circle(64, 10))},
  };
  for (const Case& c : cases) {
    for (GpcFillRule rule : {GpcFillRule::kEvenOdd, GpcFillRule::kNonZero}) {
      SCOPED_TRACE(std::string(c.name) + (rule == GpcFillRule::kNonZero ? ", non-zero" : ", even-odd"));
      Polygon polygon(c.rings);
      gpc_tristrip strips{0, nullptr};
      gpcTristripsOf(polygon.get(), rule, &strips);
      const double expected = rule == GpcFillRule::kNonZero ? c.nonZeroArea : c.evenOddArea;
      double total = 0.0;
      for (const auto& t : trianglesOf(strips)) {
        const double a = signedArea(t.data(), 3);
        // The small allowance lets degenerate triangles of zero area through, which a strip may
        // contain.
        EXPECT_GE(a, -1e-12);  // one orientation, counter-clockwise
        total += a;
        // The centroid of a sliver lies practically on a contour, where the winding test is
        // decided by rounding, so only real triangles are tested.
        if (a > 1e-9) {
          const double cx = (t[0].x + t[1].x + t[2].x) / 3, cy = (t[0].y + t[1].y + t[2].y) / 3;
          EXPECT_TRUE(filled(c.rings, rule, cx, cy)) << cx << " " << cy;
        }
      }
      // The centroid test finds triangles in unfilled areas, but not gaps or overlaps. Since every
      // area counts with the same sign, those show up in this sum.
      EXPECT_NEAR(total, expected, 1e-9 * expected);
      gpc_free_tristrip(&strips);
      EXPECT_EQ(strips.strip, nullptr);
    }
  }
}

TEST(GpcStandInTest, PolygonClipOperations) {
  struct Case {
    const char* name;
    gpc_op op;
    Rings subject, clip;
    double area;  // outer contours positive, holes negative
    int contours, holes;
  } cases[] = {
      {"intersection", GPC_INT, {rect(0, 0, 2, 2)}, {rect(1, 1, 3, 3)}, 1, 1, 0},
      {"union", GPC_UNION, {rect(0, 0, 2, 2)}, {rect(1, 1, 3, 3)}, 7, 1, 0},
      {"difference leaves a hole", GPC_DIFF, {rect(0, 0, 10, 10)}, {rect(2, 2, 4, 4)}, 96, 2, 1},
      {"exclusive-or with nothing resolves a bow-tie", GPC_XOR, {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, {}, 8, 2, 0},
      {"disjoint intersection", GPC_INT, {rect(0, 0, 1, 1)}, {rect(5, 5, 6, 6)}, 0, 0, 0},
  };
  // The unit overlap explains the union, 4 + 4 - 1 = 7. The bow-tie is split at its crossing point
  // (2, 2) into two contours of area 4 each. The empty clip polygon is passed as one with no
  // contours.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polygon subject(c.subject), clip(c.clip);
    gpc_polygon result{};
    gpc_polygon_clip(c.op, subject.get(), clip.get(), &result);
    EXPECT_EQ(result.num_contours, c.contours);
    double area = 0.0;
    int holes = 0;
    for (int i = 0; i < result.num_contours; ++i) {
      // The size is taken without its sign and the hole flag decides whether it is subtracted, so
      // the test does not depend on the direction in which result contours run.
      const double a = std::fabs(signedArea(result.contour[i].vertex, result.contour[i].num_vertices));
      area += result.hole[i] ? -a : a;
      holes += result.hole[i];
    }
    EXPECT_NEAR(area, c.area, 1e-12);
    EXPECT_EQ(holes, c.holes);
    gpc_free_polygon(&result);
    EXPECT_EQ(result.num_contours, 0);
  }
}

TEST(GpcStandInTest, TriangulateByClipperKeepsOneOrientation) {
  // The two halves of this contour wind in opposite directions, yet every resulting triangle must
  // come out counter-clockwise.
  const std::vector<OdGeFlatPoint> bowtie{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
  OdGePoint3dArray vertices;
  vertices.append(OdGePoint3d(9, 9, 9));  // output is appended to
  OdGeIntArray faces;
  const OdGeMatrix3d shift = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 5));
  const int count = triangulateByClipper(bowtie.data(), 4, vertices, faces, shift);
  ASSERT_GT(count, 0);
  // Each face takes four integers, the corner count 3 followed by three vertex indices, so face t
  // starts at 4 * t.
  ASSERT_EQ(faces.length(), static_cast<unsigned>(4 * count));
  double total = 0.0;
  for (int t = 0; t < count; ++t) {
    ASSERT_EQ(faces[4 * t], 3);
    const OdGePoint3d& a = vertices[static_cast<unsigned>(faces[4 * t + 1])];
    const OdGePoint3d& b = vertices[static_cast<unsigned>(faces[4 * t + 2])];
    const OdGePoint3d& c = vertices[static_cast<unsigned>(faces[4 * t + 3])];
    EXPECT_EQ(a.z, 5.0);
    // Index 0 is the vertex that was there before the call. The new faces must count from 1,
    // behind it.
    EXPECT_GE(faces[4 * t + 1], 1);
    const double area = ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    EXPECT_GT(area, 0.0);
    total += area;
  }
  // The shift does not alter the area: the two halves of 4 still add up to 8.
  EXPECT_NEAR(total, 8.0, 1e-12);
  EXPECT_GE(vertices[1].x, 10.0);

  gpc_tristrip strips = polygonToTristrips(bowtie.data(), 4);
  EXPECT_EQ(strips.num_strips, count);
  gpc_free_tristrip(&strips);
}

// Bad input: an empty result, quickly and without running out of memory.
TEST(GpcStandInTest, OversizedOrNonFiniteInputGivesNothing) {
  // A million vertices on a unit circle: each value is valid by itself, and only the size makes
  // the call give up with a count of 0.
  const Ring huge = circle(1000000, 1.0);
  std::vector<OdGeFlatPoint> hugeFlat;
  for (const gpc_vertex& v : huge) hugeFlat.emplace_back(v.x, v.y);
  OdGePoint3dArray vertices;
  OdGeIntArray faces;
  EXPECT_EQ(triangulateByClipper(hugeFlat.data(), static_cast<int>(hugeFlat.size()), vertices, faces, OdGeMatrix3d()),
            0);
  EXPECT_TRUE(faces.isEmpty());

  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    Ring ring = rect(0, 0, 1, 1);
    // A single bad coordinate in one corner is enough to have the whole polygon refused.
    ring[2].y = bad;
    Polygon polygon({ring});
    gpc_tristrip strips{0, nullptr};
    gpcTristripsOf(polygon.get(), GpcFillRule::kEvenOdd, &strips);
    EXPECT_EQ(strips.num_strips, 0);
    gpc_polygon result{};
    Polygon other({rect(0, 0, 1, 1)});
    gpc_polygon_clip(GPC_UNION, polygon.get(), other.get(), &result);
    // The other operand is a valid square, yet the union does not fall back to it: one bad operand
    // empties the result.
    EXPECT_EQ(result.num_contours, 0);
  }
}
// The engine taken away for a test's length.
class WithoutEngine {
 public:
  // The engine is remembered before it is taken away. The destructor puts it back however the test
  // ends, so later tests find it again.
  WithoutEngine() : m_saved(odGpcEngine()) { odGpcSetEngine(nullptr); }
  ~WithoutEngine() { odGpcSetEngine(m_saved); }

 private:
  const OdGpcEngine* m_saved;
};

template <class Call>
void expectNotInitialized(Call call) {
  // A call that returns normally is reported as a failure. Only OdError is caught here, so any
  // other exception goes on to the test framework.
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
}

TEST(GpcStandInTest, WithoutAnEngineEveryCallFails) {
  // Makes sure that an engine was there to begin with; otherwise the failures below would prove
  // nothing about its removal.
  ASSERT_NE(odGpcEngine(), nullptr);
  // Lives to the end of the test, so the calls that free memory at the bottom also run without an
  // engine.
  WithoutEngine absent;
  Polygon subject({rect(0, 0, 2, 2)}), clip({rect(1, 1, 3, 3)});
  gpc_polygon result{};
  expectNotInitialized([&] { gpc_polygon_clip(GPC_INT, subject.get(), clip.get(), &result); });
  // The failed call must leave the result empty, without a count or a pointer that a later free
  // would act upon.
  EXPECT_EQ(result.num_contours, 0);
  EXPECT_EQ(result.contour, nullptr);
  gpc_tristrip strips{};
  expectNotInitialized([&] { gpc_tristrip_clip(GPC_UNION, subject.get(), clip.get(), &strips); });
  EXPECT_EQ(strips.num_strips, 0);
  expectNotInitialized([&] { gpcTristripsOf(subject.get(), GpcFillRule::kNonZero, &strips); });
  EXPECT_EQ(strips.strip, nullptr);
  const std::vector<OdGeFlatPoint> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  OdGePoint3dArray vertices;
  OdGeIntArray faces;
  expectNotInitialized([&] { triangulateByClipper(square.data(), 4, vertices, faces, OdGeMatrix3d()); });
  // The error has to come before anything is appended to the caller's arrays.
  EXPECT_TRUE(vertices.isEmpty());
  // Freeing what a failed call left is harmless.
  gpc_free_polygon(&result);
  gpc_free_tristrip(&strips);
}
}  // namespace

}  // namespace compat_gpc_stand_in_test
