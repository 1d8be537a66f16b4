// The sweep-line engine, its hatch event catcher and the hatch sweep over boundaries of segments.
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/hatch/OdGeHatchStrokes.h"
#include "geometry/hatch/OdGeSwLnEventCatcher.h"
#include "geometry/hatch/OdGeSweepLine.h"
#include "geometry/hatch/SwLnSweepSets.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_hatch_sweep_test {

namespace {
constexpr double kPi = std::numbers::pi;
const SwLnTolerances kTol{1e-10, 1e-10};

struct Boundary {
  OdArray<OdGeLineSeg2d> segments;
  OdGeIntArray loops;
  OdGeIntArray flags;
  // A closed loop through the points, with its flags.
  Boundary& loop(std::vector<OdGeFlatPoint> pts, int loopFlags) {
    const int index = static_cast<int>(flags.length());
    flags.append(loopFlags);
    for (size_t i = 0; i < pts.size(); ++i) {
      segments.append(OdGeLineSeg2d(pts[i], pts[(i + 1) % pts.size()]));
      loops.append(index);
    }
    return *this;
  }
};

std::vector<OdGeFlatPoint> square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

struct Stroke {
  double x, y0, y1;
};

void expectStrokes(const OdArray<OdGeLineSeg2d>& out, const std::vector<Stroke>& expected) {
  ASSERT_EQ(out.length(), expected.size());
  for (unsigned i = 0; i < out.length(); ++i) {
    SCOPED_TRACE(i);
    const OdGeFlatPoint s = out[i].startPoint(), e = out[i].endPoint();
    EXPECT_NEAR(s.x, expected[i].x, 1e-12);
    EXPECT_NEAR(e.x, expected[i].x, 1e-12);
    EXPECT_NEAR(s.y, expected[i].y0, 1e-12);
    EXPECT_NEAR(e.y, expected[i].y1, 1e-12);
  }
}

TEST(GeHatchStrokesTest, StrokePositionGenerators) {
  OdGeEqualStepHatchStrokes grid(0.25, 1.0);
  for (double from : {-3.0, -0.75, 0.25, 0.3, 7.9}) {
    const double first = grid.firstStrokeFrom(from);
    EXPECT_GE(first, from);
    EXPECT_LT(first, from + 1.0);
    EXPECT_NEAR(std::remainder(first - 0.25, 1.0), 0.0, 1e-12);
  }
  EXPECT_EQ(grid.nextStroke(2.25), 3.25);

  OdGeNonEqualStepHatchStrokes none{OdGeDoubleArray()};
  EXPECT_EQ(none.firstStrokeFrom(0.0), HUGE_VAL);
  OdGeDoubleArray positions;
  for (double v : {1.0, 2.5, 4.0}) positions.append(v);
  OdGeNonEqualStepHatchStrokes listed(positions);
  EXPECT_EQ(listed.firstStrokeFrom(2.0), 2.5);
  EXPECT_EQ(listed.nextStroke(0.0), 4.0);  // the position passed is not used
  EXPECT_EQ(listed.nextStroke(4.0), HUGE_VAL);
  EXPECT_EQ(listed.firstStrokeFrom(5.0), HUGE_VAL);
}

// A square with a square hole cut by vertical lines half-way between the grid: slab by slab, pair
// by pair, bottom to top.
TEST(GeHatchStrokesTest, SquareWithAHoleCutByParallelLines) {
  Boundary b;
  b.loop(square(0, 0, 4, 4), kHatchLoopExternal).loop(square(1, 1, 3, 3), 0);
  OdGeEqualStepHatchStrokes lines(0.5, 1.0);
  OdArray<OdGeLineSeg2d> strokes;
  OdArray<EdgePair> sources;
  hatchSweepAlongX(b.segments, b.loops, b.flags, lines, 0, false, strokes, kTol, &sources);
  expectStrokes(strokes, {{0.5, 0, 4}, {1.5, 0, 1}, {2.5, 0, 1}, {1.5, 3, 4}, {2.5, 3, 4}, {3.5, 0, 4}});
  // The sources: bottom edge 0 and top edge 2 of the outer square, bottom 4 and top 6 of the hole.
  ASSERT_EQ(sources.length(), 6u);
  EXPECT_EQ(sources[0].lower, 0);
  EXPECT_EQ(sources[0].upper, 2);
  EXPECT_EQ(sources[1].lower, 0);
  EXPECT_EQ(sources[1].upper, 4);
  EXPECT_EQ(sources[3].lower, 6);
  EXPECT_EQ(sources[3].upper, 2);

  // Along y the roles of x and y change: horizontal strokes.
  OdArray<OdGeLineSeg2d> rows;
  hatchSweepAlongY(b.segments, b.loops, b.flags, lines, 0, false, rows, kTol);
  ASSERT_EQ(rows.length(), 6u);
  for (const OdGeLineSeg2d& r : rows) {
    EXPECT_EQ(r.startPoint().y, r.endPoint().y);
  }
  EXPECT_EQ(rows[0].startPoint().y, 0.5);

  // Listed positions serve every pair of a slab.
  OdGeDoubleArray positions;
  for (double v : {0.5, 1.5, 2.5, 3.5}) positions.append(v);
  OdGeNonEqualStepHatchStrokes listed(positions);
  OdArray<OdGeLineSeg2d> listedStrokes;
  hatchSweepAlongX(b.segments, b.loops, b.flags, listed, 0, false, listedStrokes, kTol);
  expectStrokes(listedStrokes, {{0.5, 0, 4}, {1.5, 0, 1}, {2.5, 0, 1}, {1.5, 3, 4}, {2.5, 3, 4}, {3.5, 0, 4}});
}

// Three nested squares (external, outermost, plain) and a text box island, under each fill mode.
TEST(GeHatchStrokesTest, FillModes) {
  Boundary nested;
  nested.loop(square(0, 0, 6, 6), kHatchLoopExternal)
      .loop(square(1, 1, 5, 5), kHatchLoopOutermost)
      .loop(square(2, 2, 4, 4), 0);
  Boundary island;
  island.loop(square(0, 0, 6, 6), kHatchLoopExternal).loop(square(2, 2, 4, 4), kHatchLoopTextBox);
  struct Row {
    const char* name;
    const Boundary* boundary;
    int mode;
    std::vector<Stroke> atThree;  // the strokes at x = 3, bottom to top
  } rows[] = {
      {"parity: every level alternates", &nested, 0, {{3, 0, 1}, {3, 2, 4}, {3, 5, 6}}},
      {"outer: the inner loop is ignored", &nested, 1, {{3, 0, 1}, {3, 5, 6}}},
      {"external: only the external loop", &nested, 2, {{3, 0, 6}}},
      {"parity with an island", &island, 0, {{3, 0, 2}, {3, 4, 6}}},
      {"external with an island", &island, 2, {{3, 0, 6}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OdGeEqualStepHatchStrokes one(3.0, 100.0);
    OdArray<OdGeLineSeg2d> strokes;
    hatchSweepAlongX(r.boundary->segments, r.boundary->loops, r.boundary->flags, one, r.mode, false, strokes, kTol);
    expectStrokes(strokes, r.atThree);
  }
  // With an odd number of parity edges the middle one is left out: one stroke spans the three.
  Boundary open;
  open.loop(square(0, 0, 6, 6), kHatchLoopExternal);
  open.segments.append(OdGeLineSeg2d(OdGeFlatPoint(1, 3), OdGeFlatPoint(5, 3)));
  open.loops.append(0);
  OdGeEqualStepHatchStrokes one(3.0, 100.0);
  OdArray<OdGeLineSeg2d> strokes;
  hatchSweepAlongX(open.segments, open.loops, open.flags, one, 0, false, strokes, kTol);
  expectStrokes(strokes, {{3, 0, 6}});
}

double triangleArea(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

// Solid fill: triangles covering the hatch, their edges on the boundary drawn, the inner ones not.
TEST(GeHatchStrokesTest, SolidFillIsTrianglesWithVisibleEdges) {
  struct Row {
    const char* name;
    Boundary boundary;
    double area;
    double visibleLength;
  };
  Boundary holed;
  holed.loop(square(0, 0, 4, 4), kHatchLoopExternal).loop(square(1, 1, 3, 3), 0);
  Boundary diamondHole;
  diamondHole.loop(square(0, 0, 4, 4), kHatchLoopExternal).loop({{2, 1}, {3, 2}, {2, 3}, {1, 2}}, 0);
  Boundary notFilled;
  notFilled.loop(square(0, 0, 4, 4), kHatchLoopExternal).loop(square(1, 1, 3, 3), kHatchLoopNotFilled);
  // Many islands, whose sides are found among the boundary's without meeting all of them.
  Boundary islands;
  islands.loop(square(0, 0, 40, 40), kHatchLoopExternal);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) islands.loop(square(4 * i + 1, 4 * j + 1, 4 * i + 3, 4 * j + 3), 0);
  Boundary farAway;
  farAway.loop(square(1e9, -1e9, 1e9 + 4, -1e9 + 4), kHatchLoopExternal)
      .loop(square(1e9 + 1, -1e9 + 1, 1e9 + 3, -1e9 + 3), 0);
  const Row rows[] = {
      {"a grid of islands", islands, 1600 - 100 * 4, 160 + 100 * 4},
      {"a square with a hole a billion away", farAway, 12, 16 + 4},
      // The hole's sides along the strokes lie inside slab sides that span the whole square: not drawn.
      {"square with a square hole", holed, 12, 16 + 4},
      {"square with a diamond hole", diamondHole, 14, 16 + 4 * std::sqrt(2.0)},
      {"a loop that is not filled is left out", notFilled, 16, 16},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OdGeEqualStepHatchStrokes unused(0, 1);
    OdArray<OdGeLineSeg2d> strokes;
    SwLnFillShell shell;
    hatchSweepAlongX(r.boundary.segments, r.boundary.loops, r.boundary.flags, unused, 0, true, strokes, kTol, nullptr,
                     &shell);
    EXPECT_TRUE(strokes.isEmpty());
    ASSERT_EQ(shell.faces.length() % 4, 0u);
    ASSERT_EQ(shell.edgeVisibility.length(), shell.faces.length() / 4 * 3);
    double area = 0.0, visible = 0.0;
    for (unsigned f = 0; f < shell.faces.length(); f += 4) {
      ASSERT_EQ(shell.faces[f], 3);
      const OdGePoint3d* v[3];
      for (int k = 0; k < 3; ++k) v[k] = &shell.vertices[static_cast<unsigned>(shell.faces[f + 1 + k])];
      area += triangleArea(*v[0], *v[1], *v[2]);
      for (int k = 0; k < 3; ++k)
        if (shell.edgeVisibility[f / 4 * 3 + static_cast<unsigned>(k)]) visible += v[k]->distanceTo(*v[(k + 1) % 3]);
    }
    EXPECT_NEAR(area, r.area, 1e-9);
    EXPECT_NEAR(visible, r.visibleLength, 1e-9);
  }
}

// A fill covers each stretch between two boundary edges with one trapezoid from where the stretch
// begins to where it ends, so its triangles grow with the boundary, not with the boundary times
// the edges the sweep line cuts: a comb of thousands of teeth (each slab cuts most of its edges),
// with its tips split by rounding into two events, a grid of islands and a many-sided circle.
TEST(GeHatchStrokesTest, SolidFillGrowsWithTheBoundary) {
  auto comb = [](int teeth, double split) {
    std::vector<OdGeFlatPoint> pts;
    for (int i = 0; i < teeth; ++i) {
      pts.push_back({(i % 97) * 1e-3, double(i)});
      pts.push_back({100.0 + (i % 89) * 1e-3, i + 0.5});
      // The next edge starts a rounding away from where this one ends.
      if (split > 0.0) pts.push_back({100.0 + (i % 89) * 1e-3 + split, i + 0.5});
    }
    pts.push_back({-10.0, double(teeth)});
    pts.push_back({-10.0, -1.0});
    return pts;
  };
  auto areaOf = [](const std::vector<OdGeFlatPoint>& pts) {
    double twice = 0.0;
    for (size_t i = 0; i < pts.size(); ++i) {
      const OdGeFlatPoint& a = pts[i];
      const OdGeFlatPoint& b = pts[(i + 1) % pts.size()];
      twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
  };
  struct Row {
    const char* name;
    Boundary boundary;
    double area;
  };
  std::vector<Row> rows;
  for (const double split : {0.0, 3e-10}) {
    Row row{split > 0.0 ? "comb with split tips" : "comb", Boundary(), 0.0};
    const std::vector<OdGeFlatPoint> pts = comb(3000, split);
    row.boundary.loop(pts, kHatchLoopExternal);
    row.area = areaOf(pts);
    rows.push_back(row);
  }
  Row grid{"grid of islands", Boundary(), 0.0};
  grid.boundary.loop(square(-1, -1, 180, 180), kHatchLoopExternal);
  grid.area = 181.0 * 181.0;
  for (int i = 0; i < 60; ++i)
    for (int j = 0; j < 60; ++j) {
      grid.boundary.loop(square(3 * i, 3 * j, 3 * i + 1, 3 * j + 1), 0);
      grid.area -= 1.0;
    }
  rows.push_back(grid);
  Row circle{"circle", Boundary(), 0.0};
  std::vector<OdGeFlatPoint> round;
  for (int i = 0; i < 20000; ++i)
    round.push_back({100 * std::cos(2 * kPi * i / 20000), 100 * std::sin(2 * kPi * i / 20000)});
  circle.boundary.loop(round, kHatchLoopExternal);
  circle.area = areaOf(round);
  rows.push_back(circle);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OdGeEqualStepHatchStrokes unused(0, 1);
    OdArray<OdGeLineSeg2d> strokes;
    SwLnFillShell shell;
    hatchSweepAlongX(r.boundary.segments, r.boundary.loops, r.boundary.flags, unused, 0, true, strokes, kTol, nullptr,
                     &shell);
    const unsigned triangles = shell.faces.length() / 4;
    EXPECT_LE(triangles, 4 * r.boundary.segments.length());
    double area = 0.0;
    for (unsigned f = 0; f < shell.faces.length(); f += 4) {
      const OdGePoint3d* v[3];
      for (int k = 0; k < 3; ++k) v[k] = &shell.vertices[static_cast<unsigned>(shell.faces[f + 1 + k])];
      area += triangleArea(*v[0], *v[1], *v[2]);
    }
    EXPECT_NEAR(area, r.area, r.area * 1e-9);
  }
}

// Records what the engine reports: the events and the active order handed over at each.
class RecordingCatcher : public OdGeSwLnEventCatcher {
 public:
  struct Event {
    OdGeFlatPoint point;
    std::vector<int> active;
    std::vector<int> kinds;
  };
  std::vector<Event> events;
  void catchEvent(const OdGeFlatPoint& point, const SwLnActiveEdges& active, const SwLnEventEdges& entries) override {
    Event e{point, {}, {}};
    for (int edge : active) e.active.push_back(edge);
    if (entries.isSetForm()) {
      for (const auto& p : entries.pairs()) e.kinds.push_back(p.kind);
    } else {
      e.kinds.push_back(entries.inlineEntry().kind);
    }
    events.push_back(e);
  }
};

SwLnSegment seg(double x0, double y0, double x1, double y1) {
  return SwLnSegment{x0, y0, x1, y1, x1 == x0 ? DBL_MAX : (y1 - y0) / (x1 - x0)};
}

std::vector<RecordingCatcher::Event> sweep(std::initializer_list<SwLnSegment> list) {
  SwLnSegmentArray segments;
  for (const SwLnSegment& s : list) segments.append(s);
  OdSmartPtr<RecordingCatcher> catcher = OdRxObjectImpl<RecordingCatcher>::createObject();
  runSweepLine(*catcher, segments, kTol);
  return catcher->events;
}

int crossings(const std::vector<RecordingCatcher::Event>& events) {
  int n = 0;
  for (const auto& e : events)
    for (int k : e.kinds) n += k == kSwLnCross;
  return n;
}

TEST(GeSweepLineTest, EventsCrossingsAndOrder) {
  EXPECT_TRUE(sweep({}).empty());
  EXPECT_TRUE(sweep({seg(1, 0, 1, 5)}).empty());  // along the sweep line: no events

  // Two segments crossing at (1, 1): begin, begin, cross, end, end; the order flips at the crossing.
  const auto x = sweep({seg(0, 0, 2, 2), seg(0, 2, 2, 0)});
  ASSERT_EQ(x.size(), 5u);
  EXPECT_NEAR(x[2].point.x, 1.0, 1e-12);
  EXPECT_EQ(x[2].kinds, std::vector<int>{kSwLnCross});
  EXPECT_EQ(x[2].active, (std::vector<int>{0, 1}));  // before the crossing, edge 0 is below
  EXPECT_EQ(x[3].active, (std::vector<int>{1, 0}));

  // Segments that only touch at an end do not cross.
  EXPECT_EQ(crossings(sweep({seg(0, 0, 2, 2), seg(2, 2, 4, 0)})), 0);
  EXPECT_EQ(crossings(sweep({seg(0, 0, 2, 0), seg(1, 0, 1.5, 3)})), 0);
  // Overlapping segments of one direction are never crossed.
  EXPECT_EQ(crossings(sweep({seg(0, 0, 4, 4), seg(1, 1, 3, 3)})), 0);
  // A segment that begins after another one passes: found from the later start.
  EXPECT_EQ(crossings(sweep({seg(0, 0, 10, 0), seg(2, -1, 3, 1), seg(5, -1, 6, 1)})), 2);

  // Edges meeting at an event point: removal orders them by descending, insertion by ascending slope.
  const auto fan = sweep({seg(0, 0, 2, 2), seg(0, 0, 2, -2), seg(2, 2, 4, 0), seg(2, -2, 4, 0)});
  ASSERT_EQ(fan.size(), 4u);
  EXPECT_TRUE(fan[0].active.empty());
  EXPECT_EQ(fan[1].active, (std::vector<int>{1, 0}));  // inserted at their common start, smaller slope lower
  EXPECT_EQ(fan.back().active, (std::vector<int>{3, 2}));
}

TEST(GeSweepLineTest, CoincidentStartsAreThinned) {
  // Twelve segments from one point: five to (4, 1) and seven to (4, -1): one of the odd group survives,
  // and two of an even group would.
  SwLnSegmentArray segments;
  for (int i = 0; i < 5; ++i) segments.append(seg(0, 0, 4, 1));
  for (int i = 0; i < 7; ++i) segments.append(seg(0, 0, 4, -1));
  OdSmartPtr<RecordingCatcher> catcher = OdRxObjectImpl<RecordingCatcher>::createObject();
  runSweepLine(*catcher, segments, kTol);
  ASSERT_GE(catcher->events.size(), 2u);
  EXPECT_EQ(catcher->events[1].active.size(), 2u);

  SwLnSegmentArray fewer;
  for (int i = 0; i < 4; ++i) fewer.append(seg(0, 0, 4, 1));
  OdSmartPtr<RecordingCatcher> small = OdRxObjectImpl<RecordingCatcher>::createObject();
  runSweepLine(*small, fewer, kTol);
  EXPECT_EQ(small->events[1].active.size(), 4u);  // ten entries or fewer are left alone
}

// Counts the events it is given.
class CountingCatcher : public OdGeSwLnEventCatcher {
 public:
  long long events = 0;
  void catchEvent(const OdGeFlatPoint&, const SwLnActiveEdges&, const SwLnEventEdges&) override { ++events; }
};

// A star of n points on a circle, each joined to the one k further on: every edge crosses about
// 2k others, n * k crossings in all.
Boundary star(int n, int k) {
  std::vector<OdGeFlatPoint> pts;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * ((i * k) % n) / n + 1e-3;
    pts.emplace_back(100 * std::cos(a), 100 * std::sin(a));
  }
  Boundary b;
  b.loop(pts, kHatchLoopExternal);
  return b;
}

// Boundaries whose sweep would go quadratic end within the sweep's bounds with OdError 5, the
// work counted: a star whose 1000 edges cross 500000 times, more events than the bound allows.
TEST(GeHatchStrokesTest, SweepsBeyondReasonEndWithinTheirBound) {
  const Boundary crossing = star(1001, 500);
  SwLnSegmentArray segments;
  for (const OdGeLineSeg2d& s : crossing.segments) {
    OdGeFlatPoint a = s.startPoint(), b = s.endPoint();
    if (b.x < a.x) std::swap(a, b);
    segments.append(SwLnSegment{a.x, a.y, b.x, b.y, (b.y - a.y) / (b.x - a.x)});
  }
  OdSmartPtr<CountingCatcher> counter = OdRxObjectImpl<CountingCatcher>::createObject();
  EXPECT_EQ(geErrorCodeOf([&] { runSweepLine(*counter, segments, kTol); }), eInvalidInput);
  EXPECT_LE(counter->events, sweepEventBudget(segments.length()));
  EXPECT_GT(counter->events, 8 * static_cast<long long>(segments.length()));

  // Within the bound a star is filled: 61 edges crossing 61 * 29 times.
  OdGeEqualStepHatchStrokes unused(0, 1);
  OdArray<OdGeLineSeg2d> strokes;
  const Boundary small = star(61, 30);
  SwLnFillShell shell;
  hatchSweepAlongX(small.segments, small.loops, small.flags, unused, 0, true, strokes, kTol, nullptr, &shell);
  EXPECT_GT(shell.faces.length(), 0u);
}

// A fill of a stack of thin islands pairs every edge the sweep line cuts at each event: the steps
// are counted, and it gives up within their bound.
TEST(GeHatchStrokesTest, IslandFillsBeyondReasonEndWithinTheirBound) {
  Boundary islands;
  islands.loop(square(-1, -1, 2000, 40000), kHatchLoopExternal);
  for (int i = 0; i < 8000; ++i) {
    const double x = i * 1e-3, y = 5.0 * i;
    islands.loop(square(x, y, x + 1000, y + 1), kHatchLoopTextBox);
  }
  OdGeEqualStepHatchStrokes unused(0, 1);
  OdArray<OdGeLineSeg2d> strokes;
  SwLnFillShell shell;
  EXPECT_EQ(geErrorCodeOf([&] {
              hatchSweepAlongX(islands.segments, islands.loops, islands.flags, unused, 0, true, strokes, kTol, nullptr,
                               &shell);
            }),
            eInvalidInput);
  EXPECT_LE(shell.faces.length() / 4, kMaxFillTriangles);
}

// Bad input: bounded, and the boundary's finite part still hatched.
TEST(GeHatchStrokesTest, LargeAndNonFiniteBoundaries) {
  Boundary circle;
  std::vector<OdGeFlatPoint> pts;
  for (int i = 0; i < 100000; ++i) pts.emplace_back(std::cos(2 * kPi * i / 1e5), std::sin(2 * kPi * i / 1e5));
  circle.loop(pts, kHatchLoopExternal);
  OdGeEqualStepHatchStrokes lines(0.0, 0.5);
  OdArray<OdGeLineSeg2d> strokes;
  hatchSweepAlongX(circle.segments, circle.loops, circle.flags, lines, 0, false, strokes, kTol);
  ASSERT_EQ(strokes.length(), 3u);
  EXPECT_NEAR(strokes[1].endPoint().y - strokes[1].startPoint().y, 2.0, 1e-9);

  Boundary bad;
  bad.loop(square(0, 0, 4, 4), kHatchLoopExternal);
  bad.segments.append(OdGeLineSeg2d(OdGeFlatPoint(std::nan(""), 1), OdGeFlatPoint(2, 2)));
  bad.segments.append(OdGeLineSeg2d(OdGeFlatPoint(1, 1), OdGeFlatPoint(HUGE_VAL, 2)));
  bad.loops.append(0);
  bad.loops.append(0);
  OdGeEqualStepHatchStrokes two(2.0, 100.0);
  hatchSweepAlongX(bad.segments, bad.loops, bad.flags, two, 0, false, strokes, kTol);
  expectStrokes(strokes, {{2, 0, 4}});

  // A loop of each segment missing, a loop without flags: index errors.
  Boundary shortLoops = bad;
  shortLoops.loops.removeAt(0);
  EXPECT_EQ(geErrorCodeOf([&] {
              hatchSweepAlongX(shortLoops.segments, shortLoops.loops, shortLoops.flags, two, 0, false, strokes, kTol);
            }),
            eInvalidIndex);
  Boundary noFlags = bad;
  noFlags.flags.eraseAll();
  EXPECT_EQ(geErrorCodeOf([&] {
              hatchSweepAlongX(noFlags.segments, noFlags.loops, noFlags.flags, two, 0, false, strokes, kTol);
            }),
            eInvalidIndex);
}
}  // namespace

}  // namespace geometry_ge_hatch_sweep_test
