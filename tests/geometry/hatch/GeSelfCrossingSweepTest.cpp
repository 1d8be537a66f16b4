// The hatch sweep over random loops that cross themselves, many times and at shared points: the
// sweep repairs the order of its active edges at such crossings, and must neither follow an edge it
// let go (the sanitizer build sees that) nor lose a stretch. Loops in general position are checked
// against a plain even-odd cut of the loop; loops on a small grid (vertices and crossings shared,
// edges overlapping and along the strokes) only for staying inside the loop's box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geometry/hatch/OdGeHatchStrokes.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_self_crossing_sweep_test {

namespace {

const SwLnTolerances kTol{1e-10, 1e-10};

struct Loop {
  std::vector<OdGeFlatPoint> points;
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;

  void add(double x, double y) {
    points.emplace_back(x, y);
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  void boundary(OdArray<OdGeLineSeg2d>& segments, OdGeIntArray& loops) const {
    for (size_t i = 0; i < points.size(); ++i) {
      segments.append(OdGeLineSeg2d(points[i], points[(i + 1) % points.size()]));
      loops.append(0);
    }
  }
  std::string text() const {
    std::string s;
    char text[64];
    for (const OdGeFlatPoint& p : points) {
      std::snprintf(text, sizeof text, "(%.17g, %.17g) ", p.x, p.y);
      s += text;
    }
    return s;
  }
};

// The random numbers from the engine's raw output, which is the same with every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_engine(seed) {}
  double unit() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
  int below(int n) { return static_cast<int>(m_engine() % static_cast<std::uint64_t>(n)); }

 private:
  std::mt19937_64 m_engine;
};

enum class Kind { kGeneral, kGrid, kNearGrid };

// Vertices anywhere in [0, 100)², or on a grid of 7 x 7 (the reproducer's kind), or on it but moved
// by about the distance tolerance, so that edges meet within the tolerance and not quite.
Loop randomLoop(Random& random, Kind kind) {
  Loop loop;
  const int count = 5 + random.below(kind == Kind::kGeneral ? 20 : 9);
  for (int i = 0; i < count; ++i) {
    if (kind == Kind::kGeneral) {
      // x first, whichever order a compiler gives the arguments.
      const double x = 100.0 * random.unit();
      loop.add(x, 100.0 * random.unit());
    } else {
      double x = random.below(7), y = random.below(7);
      if (kind == Kind::kNearGrid) {
        x += (random.unit() - 0.5) * 4e-10;
        y += (random.unit() - 0.5) * 4e-10;
      }
      loop.add(x, y);
    }
  }
  return loop;
}

// The stretches of the line x = c inside the loop by parity, bottom to top.
std::vector<std::pair<double, double>> evenOddCut(const Loop& loop, double c) {
  std::vector<double> ys;
  const size_t n = loop.points.size();
  for (size_t i = 0; i < n; ++i) {
    const OdGeFlatPoint& a = loop.points[i];
    const OdGeFlatPoint& b = loop.points[(i + 1) % n];
    if ((a.x <= c) == (b.x <= c)) continue;
    ys.push_back(a.y + (b.y - a.y) * (c - a.x) / (b.x - a.x));
  }
  std::sort(ys.begin(), ys.end());
  std::vector<std::pair<double, double>> stretches;
  for (size_t i = 0; i + 1 < ys.size(); i += 2) stretches.emplace_back(ys[i], ys[i + 1]);
  return stretches;
}

// The even-odd area: the length inside is linear in x between the x of the vertices and of the
// crossings, so each piece is its width times the length at its middle.
double evenOddArea(const Loop& loop) {
  std::vector<double> xs;
  const size_t n = loop.points.size();
  for (size_t i = 0; i < n; ++i) {
    xs.push_back(loop.points[i].x);
    const OdGeFlatPoint& a = loop.points[i];
    const OdGeFlatPoint& b = loop.points[(i + 1) % n];
    for (size_t j = i + 1; j < n; ++j) {
      const OdGeFlatPoint& c = loop.points[j];
      const OdGeFlatPoint& d = loop.points[(j + 1) % n];
      const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
      if (den == 0.0) continue;
      const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
      const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
      if (t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0) xs.push_back(a.x + t * (b.x - a.x));
    }
  }
  std::sort(xs.begin(), xs.end());
  double area = 0.0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    if (xs[i + 1] - xs[i] < 1e-12) continue;
    double inside = 0.0;
    for (const auto& [lo, hi] : evenOddCut(loop, (xs[i] + xs[i + 1]) / 2)) inside += hi - lo;
    area += (xs[i + 1] - xs[i]) * inside;
  }
  return area;
}

double fillArea(const SwLnFillShell& shell) {
  double area = 0.0;
  for (unsigned f = 0; f + 3 < shell.faces.length(); f += 4) {
    const OdGePoint3d& a = shell.vertices[static_cast<unsigned>(shell.faces[f + 1])];
    const OdGePoint3d& b = shell.vertices[static_cast<unsigned>(shell.faces[f + 2])];
    const OdGePoint3d& c = shell.vertices[static_cast<unsigned>(shell.faces[f + 3])];
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

struct Outcome {
  OdArray<OdGeLineSeg2d> strokes;
  SwLnFillShell shell;
};

Outcome sweepLoop(const Loop& loop, bool fill, bool alongY, double origin, double step) {
  OdArray<OdGeLineSeg2d> segments;
  OdGeIntArray loops, flags;
  flags.append(kHatchLoopExternal);
  loop.boundary(segments, loops);
  OdGeEqualStepHatchStrokes lines(origin, step);
  Outcome out;
  hatchSweep(segments, loops, flags, lines, 0, fill, out.strokes, kTol, nullptr, fill ? &out.shell : nullptr, alongY);
  return out;
}

// The strokes at the positions, as the pairs of the loop's even-odd cut at each, bottom to top;
// stretches shorter than the tolerance are not drawn.
void expectParityStrokes(const Loop& loop, const OdArray<OdGeLineSeg2d>& strokes, double origin, double step,
                         double upTo) {
  std::vector<std::pair<double, double>> found, expected;
  for (const OdGeLineSeg2d& s : strokes) found.emplace_back(s.startPoint().x, s.startPoint().y);
  for (double x = origin; x < upTo; x += step)
    for (const auto& [lo, hi] : evenOddCut(loop, x))
      if (hi - lo > 1e-9) expected.emplace_back(x, lo);
  std::sort(found.begin(), found.end());
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_NEAR(found[i].first, expected[i].first, 1e-9);
    EXPECT_NEAR(found[i].second, expected[i].second, 1e-7);
  }
}

void expectParityFill(const Loop& loop) {
  const double area = evenOddArea(loop);
  for (const bool alongY : {false, true}) {
    const Outcome filled = sweepLoop(loop, true, alongY, 0.0, 1.0);
    EXPECT_NEAR(fillArea(filled.shell), area, 1e-6 * (1.0 + area)) << (alongY ? "along y" : "along x");
  }
}

TEST(GeSelfCrossingSweepTest, LoopsInGeneralPositionAreCutAndFilledByParity) {
  Random random(20260117);
  for (int n = 0; n < 150; ++n) {
    const Loop loop = randomLoop(random, Kind::kGeneral);
    SCOPED_TRACE(loop.text());
    // Strokes at positions no vertex shares.
    const double origin = 0.123456789 + random.unit(), step = 7.0 + random.unit();
    expectParityStrokes(loop, sweepLoop(loop, false, false, origin, step).strokes, origin, step, 100.0);
    expectParityFill(loop);
  }
}

// On the grid, crossings fall on vertices and on each other, an edge passes through the vertex
// where two others end, and edges overlap: the even-odd cut still holds, between the vertices.
TEST(GeSelfCrossingSweepTest, LoopsOnAGridAreCutAndFilledByParity) {
  struct Row {
    const char* name;
    std::vector<std::pair<double, double>> points;
  };
  const Row rows[] = {
      // A reported drawing's loop: the sweep crossed one pair of its edges after repairing the
      // order had let go of the node of the other one it had found.
      {"nine vertices", {{5, 2}, {4, 5}, {3, 1}, {1, 5}, {3, 2}, {5, 5}, {2, 3}, {4, 3}, {2, 4}}},
      // Two edges crossing at the vertex where the edge between them ends and another begins.
      {"crossing at a vertex", {{4, 6}, {3, 2}, {6, 5}, {5, 4}, {3, 3}, {3, 6}, {6, 3}, {5, 1}}},
      // An edge ending in the middle of another, with a third crossing the latter there.
      {"a vertex on an edge", {{3, 6}, {3, 0}, {3, 3}, {6, 6}, {0, 0}, {6, 3}, {6, 3}, {2, 3}}},
      // Two edges beginning on a third, which they leave on either side.
      {"starts on an edge", {{4, 6}, {3, 3}, {5, 0}, {4, 2}, {0, 6}, {6, 5}}},
      // A stretch of an edge coincides with another's, which ends in the middle of it.
      {"an overlap", {{6, 0}, {0, 4}, {3, 2}, {0, 3}, {5, 2}, {4, 5}}},
      {"an overlap and a removal between", {{2, 5}, {1, 6}, {6, 1}, {6, 2}, {2, 0}, {1, 6}, {1, 5}, {6, 5}, {5, 2}}},
  };
  for (const Row& row : rows) {
    Loop loop;
    for (const auto& [x, y] : row.points) loop.add(x, y);
    SCOPED_TRACE(row.name);
    expectParityStrokes(loop, sweepLoop(loop, false, false, 0.25, 0.5).strokes, 0.25, 0.5, 7.0);
    expectParityFill(loop);
  }
  Random random(117);
  for (int n = 0; n < 300; ++n) {
    const Loop loop = randomLoop(random, Kind::kGrid);
    SCOPED_TRACE(loop.text());
    expectParityStrokes(loop, sweepLoop(loop, false, false, 0.0123, 0.1).strokes, 0.0123, 0.1, 7.0);
    expectParityFill(loop);
  }
}

// Moved off the grid by about the tolerance, edges meet within it and not quite: the sweep
// follows no edge it let go of, and draws nothing outside the loop's box.
TEST(GeSelfCrossingSweepTest, LoopsNearTheGridStayInsideTheirBox) {
  Random random(4711);
  for (int n = 0; n < 300; ++n) {
    const Loop loop = randomLoop(random, Kind::kNearGrid);
    SCOPED_TRACE(loop.text());
    auto inside = [&loop](double x, double y) {
      return x >= loop.x0 - 1e-6 && x <= loop.x1 + 1e-6 && y >= loop.y0 - 1e-6 && y <= loop.y1 + 1e-6;
    };
    for (const bool alongY : {false, true}) {
      // The fill is in sweep coordinates: along y, x and y are exchanged.
      const Outcome filled = sweepLoop(loop, true, alongY, 0.0, 1.0);
      for (const OdGePoint3d& v : filled.shell.vertices) {
        EXPECT_TRUE(alongY ? inside(v.y, v.x) : inside(v.x, v.y)) << v.x << " " << v.y;
      }
      const Outcome cut = sweepLoop(loop, false, alongY, 0.0, 0.5);
      for (const OdGeLineSeg2d& s : cut.strokes) {
        EXPECT_TRUE(inside(s.startPoint().x, s.startPoint().y) && inside(s.endPoint().x, s.endPoint().y));
      }
    }
  }
}

}  // namespace

}  // namespace geometry_ge_self_crossing_sweep_test
