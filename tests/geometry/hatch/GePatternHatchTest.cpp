// Pattern hatching: line families cut against a boundary, dashes laid along the strokes.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/flat/OdGeFlatMatrix.h"
#include "geometry/hatch/OdGePatternHatch.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_pattern_hatch_test {

namespace {
constexpr double kPi = std::numbers::pi;
const SwLnTolerances kTol{1e-10, 1e-10};

struct Boundary {
  OdArray<OdGeLineSeg2d> segments;
  OdGeIntArray loops;
  OdGeIntArray flags;
  Boundary& square(double x0, double y0, double x1, double y1, int loopFlags = 1) {
    const OdGeFlatPoint p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const int index = static_cast<int>(flags.length());
    flags.append(loopFlags);
    for (int i = 0; i < 4; ++i) {
      segments.append(OdGeLineSeg2d(p[i], p[(i + 1) % 4]));
      loops.append(index);
    }
    return *this;
  }
};

struct Dash {
  OdGeFlatPoint a, b;
};

class Collect : public OdGeHatchDashTaker {
 public:
  explicit Collect(size_t cap = 1u << 30) : m_cap(cap) {}
  bool acceptDash(const OdGeFlatPoint& a, const OdGeFlatPoint& b) override {
    if (dashes.size() >= m_cap) return false;
    dashes.push_back({a, b});
    return true;
  }
  std::vector<Dash> dashes;

 private:
  size_t m_cap;
};

OdHatchPatternLine family(double angleDeg, double bx, double by, double ox, double oy, std::vector<double> dashes) {
  OdHatchPatternLine line;
  line.angle = angleDeg * kPi / 180.0;
  line.basePoint = {bx, by};
  line.offset = {ox, oy};
  for (double d : dashes) line.dashes.append(d);
  return line;
}

OdResult run(const Boundary& b, const OdHatchPattern& lines, Collect& taker, OdInt32 limit = -1, int mode = 0) {
  return generatePatternHatch(lines, b.segments, b.loops, b.flags, kTol, mode, limit, taker);
}

double totalLength(const std::vector<Dash>& dashes) {
  double sum = 0.0;
  for (const Dash& d : dashes) sum += d.a.distanceTo(d.b);
  return sum;
}
}  // namespace

// Horizontal continuous lines one unit apart over a 10 x 10 square: lines at y = 1 ... 9, each
// running across the whole square; the lines on the square's own edges are left out.
TEST(GePatternHatchTest, ContinuousFamilyAcrossASquare) {
  Boundary b;
  b.square(0, 0, 10, 10);
  OdHatchPattern lines;
  lines.append(family(0, 0, 0, 0, 1, {}));
  Collect taker;
  ASSERT_EQ(run(b, lines, taker), eOk);
  ASSERT_EQ(taker.dashes.size(), 9u);
  std::vector<double> ys;
  for (const Dash& d : taker.dashes) {
    EXPECT_NEAR(d.a.y, d.b.y, 1e-9);
    EXPECT_NEAR(std::fabs(d.b.x - d.a.x), 10.0, 1e-9);
    ys.push_back(d.a.y);
  }
  std::sort(ys.begin(), ys.end());
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(ys[static_cast<size_t>(i)], i + 1.0, 1e-9);
}

// Dashes, gaps and dots, a hole, a rotated family and a dash shift from line to line.
TEST(GePatternHatchTest, DashesHolesAndRotation) {
  struct Case {
    const char* name;
    OdHatchPatternLine line;
    bool hole;
    double expectedLength;  // of all dashes together
    size_t expectedCount;
  };
  const Case cases[] = {
      // Dash 1, gap 1 along 9 lines of length 10: half of every line drawn.
      {"dashed", family(0, 0, 0, 0, 1, {1, -1}), false, 45.0, 45},
      // A 3 x 3 hole in the middle takes 3 units from lines y = 4, 5, 6, each cut in two.
      {"hole", family(0, 0, 0, 0, 1, {}), true, 90.0 - 3 * 3.0, 9 + 3},
      // Vertical lines: the family turned by 90 degrees.
      {"vertical", family(90, 0, 0, -1, 0, {}), false, 90.0, 9},
      // Dots only count; a dot has no length. Dot every 2 units: 5 per line.
      {"dots", family(0, 0, 0, 0, 1, {0, -2}), false, 0.0, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boundary b;
    b.square(0, 0, 10, 10);
    if (c.hole) b.square(3.5, 3.5, 6.5, 6.5, 0);
    OdHatchPattern lines;
    lines.append(c.line);
    Collect taker;
    ASSERT_EQ(run(b, lines, taker), eOk);
    EXPECT_NEAR(totalLength(taker.dashes), c.expectedLength, 1e-6);
    EXPECT_EQ(taker.dashes.size(), c.expectedCount);
    for (const Dash& d : taker.dashes)
      for (const OdGeFlatPoint& p : {d.a, d.b}) {
        EXPECT_GE(p.x, -1e-9);
        EXPECT_LE(p.x, 10 + 1e-9);
        EXPECT_GE(p.y, -1e-9);
        EXPECT_LE(p.y, 10 + 1e-9);
        if (c.hole) {
          EXPECT_FALSE(p.x > 3.5 + 1e-9 && p.x < 6.5 - 1e-9 && p.y > 3.5 + 1e-9 && p.y < 6.5 - 1e-9);
        }
      }
  }
}

// Lines of a family that pass through two corners of the boundary at once (a square's diagonal
// under a 45-degree family) are drawn like their neighbours, once each: the stroke positions of
// neighbouring slabs must agree to the last bit.
TEST(GePatternHatchTest, LinesThroughTwoCornersAreKeptOnce) {
  struct Case {
    const char* name;
    double x0, y0, x1, y1;
    OdHatchPatternLine line;
    size_t expectedCount;
    double expectedLength;
  };
  const double d = std::sqrt(2.0);
  const Case cases[] = {
      // x - y = -28, -26, ..., 28 inside, based far off as a hatch centred on its boundary
      // hands them over; the lines through (-15, 15) and (15, -15) only touch.
      {"far base 45 degrees", -15, -15, 15, 15, family(45, -55, 15, -1, 1, {}), 29, 450 * d},
      // x - y = -9 ... 9, the diagonal through (0, 0) and (10, 10) among them.
      {"unit 45 degrees", 0, 0, 10, 10, family(45, 0, 0, -0.5, 0.5, {}), 19, 100 * d},
      // x + y = 1 ... 19 under the other diagonal.
      {"135 degrees", 0, 0, 10, 10, family(135, 0, 0, -0.5, -0.5, {}), 19, 100 * d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boundary b;
    b.square(c.x0, c.y0, c.x1, c.y1);
    OdHatchPattern lines;
    lines.append(c.line);
    Collect taker;
    ASSERT_EQ(run(b, lines, taker), eOk);
    EXPECT_EQ(taker.dashes.size(), c.expectedCount);
    EXPECT_NEAR(totalLength(taker.dashes), c.expectedLength, 1e-6);
  }
}

// The dash pattern of line k starts k times the offset's shift along the line.
TEST(GePatternHatchTest, DashPatternShiftsFromLineToLine) {
  Boundary b;
  b.square(0, 0, 10, 3);
  OdHatchPattern lines;
  lines.append(family(0, 0, 0, 0.5, 1, {1, -3}));
  Collect taker;
  ASSERT_EQ(run(b, lines, taker), eOk);
  // Lines y = 1 and y = 2; the first dash of line k begins at 0.5 k (mod 4).
  for (const Dash& d : taker.dashes) {
    const double k = std::round(d.a.y);
    const double start = std::min(d.a.x, d.b.x);
    EXPECT_NEAR(std::fmod(start - 0.5 * k + 8.0, 4.0), 0.0, 1e-9) << d.a.y;
  }
}

// Limits: too many lines for the limit, the taker refusing, a spacing of zero, gaps too fine to
// walk, a family far from its base point.
TEST(GePatternHatchTest, LimitsAndDegenerateFamilies) {
  Boundary b;
  b.square(0, 0, 10, 10);
  {
    OdHatchPattern lines;
    lines.append(family(0, 0, 0, 0, 1, {}));
    Collect taker;
    EXPECT_EQ(run(b, lines, taker, 5), eHatchIsTooDenseIgnoring);
    EXPECT_TRUE(taker.dashes.empty());
    Collect refusing(3);
    EXPECT_EQ(run(b, lines, refusing), eExtendedError);
    EXPECT_EQ(refusing.dashes.size(), 3u);
  }
  {
    // Zero spacing is skipped and counts against nothing.
    OdHatchPattern lines;
    lines.append(family(0, 0, 0, 1, 0, {}));
    Collect taker;
    EXPECT_EQ(run(b, lines, taker, 1), eOk);
    EXPECT_TRUE(taker.dashes.empty());
  }
  {
    // A billion gap steps per unit would never end: the walk is bounded.
    OdHatchPattern lines;
    lines.append(family(0, 0, 0, 0, 1, {-1e-9}));
    Collect taker;
    EXPECT_EQ(run(b, lines, taker, 1000), eHatchIsTooDenseIgnoring);
  }
  {
    // A base point 1e300 away: steps vanish in rounding; the walk still ends.
    OdHatchPattern lines;
    lines.append(family(0, 0, 1e300, 0, 1, {1, -1}));
    Collect taker;
    EXPECT_NE(run(b, lines, taker, 1000), eExtendedError);
  }
}

TEST(GePatternHatchTest, PatternLineTransform) {
  OdHatchPatternLine line = family(0, 1, 0, 0, 1, {2, -1});
  OdGeFlatMatrix m = OdGeFlatMatrix::rotationAbout(kPi / 2) * OdGeFlatMatrix::makeScaling(2.0);
  line.transformBy(m);
  EXPECT_NEAR(line.angle, kPi / 2, 1e-12);
  EXPECT_NEAR(line.basePoint.x, 0.0, 1e-12);
  EXPECT_NEAR(line.basePoint.y, 2.0, 1e-12);
  EXPECT_NEAR(line.offset.x, -2.0, 1e-12);
  EXPECT_NEAR(line.offset.y, 0.0, 1e-12);
  EXPECT_NEAR(line.dashes[0], 4.0, 1e-12);
  EXPECT_NEAR(line.dashes[1], -2.0, 1e-12);
}

}  // namespace geometry_ge_pattern_hatch_test
