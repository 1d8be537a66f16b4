// The plot generator: widths from lineweights, the caps and joins of wide lines with their outline
// points, plot-style linetypes (fitted whole or per segment), fill patterns through the hatch
// sweep, the values a plot style table hands over, and a stage that keeps its style on a bad code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/stages/OdGiPlotGeneratorImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/PipelineTestSupport.h"

namespace gi_plot_generator_test {

namespace {

using gitest::Primitive;
using Points = std::vector<OdGePoint3d>;

// The defaults switch off what a test does not ask for: linetype 31 draws solid, end style 0 adds
// no caps and fill style 73 is no pattern. Join style 5 matters only for wide lines that turn.
OdPsPlotStyleValues style(double lineweight, OdInt16 linetype = 31, OdInt16 endStyle = 0, OdInt16 joinStyle = 5,
                          OdInt16 fillStyle = 73, bool adaptive = false) {
  OdPsPlotStyleValues v;
  v.m_lineweight = lineweight;
  v.m_linetype = linetype;
  v.m_endStyle = endStyle;
  v.m_joinStyle = joinStyle;
  v.m_fillStyle = fillStyle;
  v.m_adaptiveLinetype = adaptive;
  return v;
}

// 100 dots per inch: 0.508 mm is 2 device units wide.
constexpr double kTwoUnits = 0.508;
// At 100 dots per inch this is about 0.39 units, thin enough for lines to stay polylines and not
// become outlines.
constexpr double kThin = 0.1;

// Checks each axis separately, so two points may be a little further apart than tol along a
// diagonal.
bool near(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

void expectPoints(const Points& got, const Points& expected) {
  // A failed ASSERT leaves this helper only and the calling test goes on. The size check protects
  // the indexing below, and the message allows for an empty result.
  ASSERT_EQ(got.size(), expected.size()) << gitest::pt(got.empty() ? OdGePoint3d() : got[0]);
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(near(got[i], expected[i])) << i << ": " << gitest::pt(got[i]) << " vs " << gitest::pt(expected[i]);
}

// Runs an entry point through the plot generator into a recorder. Most tests assign a style, send
// one polyline or polygon and compare the records that come out, including their order.
class PlotGeneratorTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    gitest::GiModuleTest::SetUp();
    stage = odGiCreateStage<OdGiPlotGenerator>();
    // The same object as stage, borrowed to read the width, the style and the linetype applier. It
    // must not be used after stage is cleared.
    impl = static_cast<OdGiPlotGeneratorImpl*>(stage.get());
    stage->outputSide().routeTo(out);
    stage->inputSide().attachSource(entry);
    stage->bindConveyorContext(&context);
    OdArray<double> deviations;
    for (int i = 0; i < 5; ++i) deviations.append(0.01);
    stage->assignDeviationValues(deviations);
    // At 100 dots per inch a hundredth of an inch is one unit. The expected widths and line
    // spacings in the tests rest on this unless a test sets another value.
    stage->assignDotsPerInch(100.0);
  }
  void TearDown() override {
    stage->inputSide().detachSource(entry);
    stage = nullptr;
    gitest::GiModuleTest::TearDown();
  }
  void polyline(const Points& p) {
    entry.geometry().receivePolyline(static_cast<OdInt32>(p.size()), p.data(), nullptr, nullptr, -1);
  }
  // The pointers refer to elements of out.log, so they are good only until the log is cleared or
  // receives another record.
  std::vector<const Primitive*> of(const char* kind) const {
    std::vector<const Primitive*> found;
    for (const Primitive& p : out.log)
      if (p.kind == kind) found.push_back(&p);
    return found;
  }
  // The x ranges of the polylines received, in order.
  std::vector<std::pair<double, double>> dashRanges() const {
    std::vector<std::pair<double, double>> ranges;
    // Takes only the x of the first and last points, which describes a dash fully only when the
    // line runs along x.
    for (const Primitive* p : of("polyline")) ranges.emplace_back(p->points.front().x, p->points.back().x);
    return ranges;
  }

  pipetest::TraitsContext context;
  gitest::RecordingGeometry out;
  OdGiConveyorEntryPoint entry;
  OdGiPlotGeneratorPtr stage;
  OdGiPlotGeneratorImpl* impl = nullptr;
};

TEST_F(PlotGeneratorTest, LineweightsBecomeWidthsAndThinLinesStayPolylines) {
  // Width is lineweight / 25.4 * dpi, so 0.35 mm gives about 1.38 units at 100 dpi and 0.66 at 48.
  // At 25.4 dpi a unit is a millimetre, which lets the last two rows fix the limit: 1.25 still
  // passes as a polyline and 1.26 is outlined.
  struct Case {
    double dpi, lineweight;
    double width;
    bool outlined;
  } cases[] = {
      {100, 0.35, 0.35 / 25.4 * 100, true},
      {48, 0.35, 0.35 / 25.4 * 48, false},
      {25.4, 1.25, 1.25, false},
      {25.4, 1.26, 1.26, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    stage->assignDotsPerInch(c.dpi);
    stage->assignPlotStyle(style(c.lineweight));
    EXPECT_NEAR(impl->width(), c.width, 1e-12);
    // The recorder adds to its log, so it is emptied before each case; otherwise kinds() would
    // include the case before.
    out.log.clear();
    polyline({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
    EXPECT_EQ(out.kinds(),
              c.outlined ? std::vector<std::string>(1, "polygon") : std::vector<std::string>(1, "polyline"));
  }
}

TEST_F(PlotGeneratorTest, CapsOfAWideLine) {
  const double r = std::sqrt(0.5);
  (void)r;
  // The polygons are listed in output order: start cap, body, end cap. With a half width of 1,
  // code 1 lengthens the line by a square end to x -1 and 11, and code 3 ends in a point at the
  // same places. Code 0 gives the body alone.
  struct Case {
    OdInt16 cap;
    std::vector<Points> polygons;
  } cases[] = {
      {0, {{{0, -1, 0}, {10, -1, 0}, {10, 1, 0}, {0, 1, 0}}}},
      {1,
       {{{0, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {0, 1, 0}},
        {{0, -1, 0}, {10, -1, 0}, {10, 1, 0}, {0, 1, 0}},
        {{10, 1, 0}, {11, 1, 0}, {11, -1, 0}, {10, -1, 0}}}},
      {3,
       {{{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{0, -1, 0}, {10, -1, 0}, {10, 1, 0}, {0, 1, 0}},
        {{10, 1, 0}, {11, 0, 0}, {10, -1, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    stage->assignPlotStyle(style(kTwoUnits, 31, c.cap));
    out.log.clear();
    polyline({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
    ASSERT_EQ(out.log.size(), c.polygons.size());
    for (std::size_t i = 0; i < c.polygons.size(); ++i) {
      EXPECT_EQ(out.log[i].kind, "polygon");
      // Compares the points in order, so the corner a polygon starts from and its direction are
      // part of what is checked.
      expectPoints(out.log[i].points, c.polygons[i]);
    }
  }
  // Round caps: half circles from E - p over the outward side to E + p; code 4 whole circles.
  for (OdInt16 cap : {2, 4}) {
    SCOPED_TRACE(cap);
    stage->assignPlotStyle(style(kTwoUnits, 31, cap));
    out.log.clear();
    polyline({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
    // Start cap, body and end cap. Only the start cap is looked at more closely.
    ASSERT_EQ(out.log.size(), 3u);
    const Points& start = out.log[0].points;
    double minX = 1e9, maxX = -1e9;
    for (const OdGePoint3d& p : start) {
      EXPECT_NEAR(p.distanceTo(OdGePoint3d(0, 0, 0)), 1.0, 1e-9);
      minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
    }
    // The circle is drawn as a polygon with its corners on the circle, so the leftmost corner may
    // fall a little short of -1.
    EXPECT_NEAR(minX, -1.0, 0.02);
    // Code 2 must stay on the outward side, from (0, 1) round to (0, -1) with no x above 0. Code 4
    // goes all the way round and so also reaches x 1 inside the line.
    if (cap == 2) {
      EXPECT_TRUE(near(start.front(), OdGePoint3d(0, 1, 0)));
      EXPECT_TRUE(near(start.back(), OdGePoint3d(0, -1, 0)));
      EXPECT_NEAR(maxX, 0.0, 1e-9);
    } else {
      EXPECT_NEAR(maxX, 1.0, 1e-9);
    }
  }
}

TEST_F(PlotGeneratorTest, JoinsOfARightAngleLeftTurn) {
  // Sine and cosine of 45 degrees: (10 + r, -r) is the point of the unit circle round the corner
  // that lies halfway through the turn.
  const double r = std::sqrt(0.5);
  // After a left turn the gap is on the right, between (10, -1) at the end of the first quad and
  // (11, 0) at the start of the second. Code 0 fills it up to the tip (11, -1), code 1 cuts
  // straight across, and code 3 puts its tip on the circle.
  struct Case {
    OdInt16 join;
    Points polygon;  // empty: checked below
  } cases[] = {
      {0, {{10, 0, 0}, {10, -1, 0}, {11, -1, 0}, {11, 0, 0}}},
      {1, {{10, 0, 0}, {10, -1, 0}, {11, 0, 0}}},
      {3, {{10, 0, 0}, {10, -1, 0}, {10 + r, -r, 0}, {11, 0, 0}}},
      {2, {}},
      {5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.join);
    stage->assignPlotStyle(style(kTwoUnits, 31, 0, c.join));
    out.log.clear();
    polyline({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0)});
    // First quad, second quad, then the join at the second segment's start.
    ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polygon", "polygon", "polygon"}));
    // The second segment goes up along x 10, so with a half width of 1 its quad lies between x 9
    // and 11. It begins on the right of the direction of travel.
    expectPoints(out.log[1].points, {{11, 0, 0}, {11, 10, 0}, {9, 10, 0}, {9, 0, 0}});
    const Points& join = out.log[2].points;
    if (!c.polygon.empty()) {
      expectPoints(join, c.polygon);
    } else if (c.join == 2) {
      ASSERT_GE(join.size(), 3u);
      // The arc runs from the outer edge of the first quad to that of the second, and the corner
      // itself closes the polygon.
      EXPECT_TRUE(near(join.front(), OdGePoint3d(10, -1, 0)));
      EXPECT_TRUE(near(join[join.size() - 2], OdGePoint3d(11, 0, 0)));
      EXPECT_TRUE(near(join.back(), OdGePoint3d(10, 0, 0)));
    } else {
      // Code 5 gives a whole circle round the corner, so each of its points is at the half width,
      // 1.
      for (const OdGePoint3d& p : join) {
        EXPECT_NEAR(p.distanceTo(OdGePoint3d(10, 0, 0)), 1.0, 1e-9);
      }
    }
  }
}

TEST_F(PlotGeneratorTest, MitresOfNearReversalsBecomeBevels) {
  stage->assignPlotStyle(style(kTwoUnits, 31, 0, 0));
  // Four points mean a mitre with its tip, three a bevel without one. The tip lies at the half
  // width divided by the cosine of half the turn: about 1.03 for the shallow turn, about 13 for
  // the turn to (0, 1.5), and in the thousands for the near reversal.
  struct Case {
    const char* name;
    OdGePoint3d turn;
    std::size_t joinPoints;
  } cases[] = {
      {"shallow turn keeps its mitre", OdGePoint3d(20, 5, 0), 4},
      {"near reversal", OdGePoint3d(0, 1e-3, 0), 3},
      {"sharp turn past the limit", OdGePoint3d(0, 1.5, 0), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out.log.clear();
    polyline({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), c.turn});
    ASSERT_EQ(out.log.size(), 3u);
    // The first two records are the quads; the join comes last, as in the test above.
    EXPECT_EQ(out.log[2].points.size(), c.joinPoints);
    for (const OdGePoint3d& p : out.log[2].points)
      EXPECT_LE(p.distanceTo(OdGePoint3d(10, 0, 0)), OdGiPlotGeneratorImpl::kMitreLimit * 1.0 + 1e-9);
  }
}

TEST_F(PlotGeneratorTest, PlotLinetypesCutThinLinesIntoWholeRepetitions) {
  stage->assignPlotStyle(style(kThin, 1));
  polyline({OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0)});
  // The pattern is a dash of 16 and a gap of 9, 25 units together, so it fits into 100 units
  // exactly four times. The line ends with the last gap, from 91 to 100.
  const std::vector<std::pair<double, double>> expected = {{0, 16}, {25, 41}, {50, 66}, {75, 91}};
  const auto ranges = dashRanges();
  ASSERT_EQ(ranges.size(), expected.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_NEAR(ranges[i].first, expected[i].first, 1e-9);
    EXPECT_NEAR(ranges[i].second, expected[i].second, 1e-9);
  }
  // The polyline was sent without a normal, yet the dashes cut from it must carry one.
  EXPECT_TRUE(of("polyline")[0]->hasNormal);
}

TEST_F(PlotGeneratorTest, EveryDashOfAWideLineIsDrawnOnceWithTheCapsAtTheEnds) {
  // The polygon count is the dashes plus two when the style has caps: 4 + 2 = 6 for the long line
  // and 1 + 2 = 3 for the short one. The caps belong to the line and not to each dash. At 10 units
  // the line is shorter than one repetition of 25 and is covered by a single dash.
  struct Case {
    const char* name;
    double length;
    OdInt16 cap;
    std::size_t polygons;
    std::vector<double> dashStarts;
  } cases[] = {
      {"four dashes without caps", 100, 0, 4, {0, 25, 50, 75}},
      {"four dashes, square caps at both ends", 100, 1, 6, {0, 25, 50, 75}},
      {"one dash over a short line, square caps", 10, 1, 3, {0}},
      {"one dash over a short line without caps", 10, 0, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage->assignPlotStyle(style(kTwoUnits, 1, c.cap));
    out.log.clear();
    polyline({OdGePoint3d(0, 0, 0), OdGePoint3d(c.length, 0, 0)});
    EXPECT_EQ(out.log.size(), c.polygons);
    // The quads: one per dash, never twice the same.
    std::vector<double> starts;
    // Keeps the body quads and leaves out the square caps, which also have four points: the first
    // side of a cap is 1 unit long, while that of a dash is well over 1.5.
    for (const Primitive& p : out.log)
      if (p.points.size() == 4 && std::fabs(p.points[1].x - p.points[0].x) > 1.5) starts.push_back(p.points[0].x);
    // Sorted because the order in which dashes and caps are drawn is not part of this check.
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, c.dashStarts);
  }
}

TEST_F(PlotGeneratorTest, AdaptiveLinetypesFitOnePatternToAShortSegment) {
  stage->assignPlotStyle(style(kThin, 1, 0, 5, 73, true));
  ASSERT_TRUE(impl->adaptive());
  // Three segments of 100, 10 and 100 units on one straight line. Each is fitted by itself, so the
  // pattern starts again at x 100 and at x 110.
  polyline({OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0), OdGePoint3d(110, 0, 0), OdGePoint3d(210, 0, 0)});
  // Each segment begins and ends with half a dash. At scale 1 that is 8 units, then a gap of 9, so
  // the next dash starts at 17. The short segment uses the scale 10 / 25 = 0.4: half a dash is 3.2
  // and the gap 3.6, which gives 103.2 and 106.8.
  const std::vector<std::pair<double, double>> expected = {
      {0, 8},       {17, 33},     {42, 58},   {67, 83},   {92, 100},  // scale 1: 8 units of dash at each end
      {100, 103.2}, {106.8, 110},  // one pattern shrunk to 10 units
      {110, 118},   {127, 143},   {152, 168}, {177, 193}, {202, 210},  // scale 1 again
  };
  const auto ranges = dashRanges();
  ASSERT_EQ(ranges.size(), expected.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_NEAR(ranges[i].first, expected[i].first, 1e-6) << i;
    EXPECT_NEAR(ranges[i].second, expected[i].second, 1e-6) << i;
  }
  // The scale of 0.4 used for the short segment must not stay behind in the applier.
  EXPECT_DOUBLE_EQ(impl->applier().patternScale(), 1.0);

  // No plot-style linetype: never adaptive.
  for (OdInt16 code : {0, 31}) {
    // The adaptive flag is true in this style, but these codes bring no pattern that could be
    // fitted.
    stage->assignPlotStyle(style(kThin, code, 0, 5, 73, true));
    EXPECT_FALSE(impl->adaptive()) << code;
  }
}

TEST_F(PlotGeneratorTest, AnUnknownLinetypeCodeLeavesTheStyleInForce) {
  // The style that must survive. It differs from the rejected one below in lineweight, linetype,
  // end style and join style, so a style taken over in part would show.
  stage->assignPlotStyle(style(kTwoUnits, 1, 1, 2));
  const double width = impl->width();
  // 32 is the first code past 31, the code for a solid line; 40 lies further out and -1 below the
  // range.
  for (OdInt16 code : {32, 40, -1}) {
    SCOPED_TRACE(code);
    try {
      stage->assignPlotStyle(style(5.0, code, 3, 3));
      FAIL() << "accepted";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidIndex);
    }
    // Compared exactly, because a width that was computed again from the refused 5.0 or even
    // touched would count as a failure.
    EXPECT_EQ(impl->width(), width);
    EXPECT_EQ(impl->plotStyle().m_linetype, 1);
    EXPECT_EQ(impl->plotStyle().m_endStyle, 1);
    EXPECT_DOUBLE_EQ(impl->applier().patternScale(), 1.0);
  }
}

TEST_F(PlotGeneratorTest, FillPatternsReplaceFilledAreas) {
  // Stays in force for the whole test. The patterns replace filled areas, so the polygon has to
  // count as filled.
  context.traits.assignFillMode(1);
  const Points square = {{0, 0, 0}, {50, 0, 0}, {50, 50, 0}, {0, 50, 0}};
  struct Case {
    OdInt16 fillStyle;
    bool horizontal, vertical;
    double dash;  // 0: continuous lines
    double shift;  // a second family of lines this far from the first
  } cases[] = {
      {66, true, true, 0, 0},
      {68, true, false, 0, 0},
      {72, false, true, 0, 0},
      {65, true, true, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fillStyle);
    stage->assignPlotStyle(style(kThin, 31, 0, 5, c.fillStyle));
    out.log.clear();
    entry.geometry().receivePolygon(4, square.data(), nullptr, nullptr);
    ASSERT_FALSE(out.log.empty());
    bool sawHorizontal = false, sawVertical = false;
    for (const Primitive& p : out.log) {
      ASSERT_EQ(p.kind, "polyline");
      ASSERT_EQ(p.points.size(), 2u);
      const OdGeVector3d d = p.points[1] - p.points[0];
      // A pattern line must run along one axis. Its position is then the coordinate that stays the
      // same along it.
      const bool horizontal = std::fabs(d.y) < 1e-9, vertical = std::fabs(d.x) < 1e-9;
      ASSERT_TRUE(horizontal || vertical);
      // Lines 10 hundredths of an inch apart, i.e. 10 units at 100 dots per inch.
      const double across = horizontal ? p.points[0].y : p.points[0].x;
      // std::remainder gives the distance to the nearest multiple of 10, from -5 to 5. A line at
      // 20 gives 0 and one at 24 gives 4, the second family of code 65; a line at 26 would give -4
      // and fail.
      const double phase = std::remainder(across, 10.0);
      EXPECT_TRUE(std::fabs(phase) < 1e-6 || std::fabs(phase - c.shift) < 1e-6) << across;
      // Dashes may be shorter than the full length where the edge of the square cuts them, so only
      // an upper limit is checked. A continuous line has to cross all 50 units.
      if (c.dash > 0)
        EXPECT_LE(d.length(), c.dash + 1e-9);
      else
        EXPECT_NEAR(d.length(), 50.0, 1e-6);
      // Collected over all the lines, so a pattern that misses one of its directions is noticed
      // after the loop.
      sawHorizontal |= horizontal, sawVertical |= vertical;
    }
    EXPECT_EQ(sawHorizontal, c.horizontal);
    EXPECT_EQ(sawVertical, c.vertical);
  }
  // Fill style 73 is no pattern: the filled area passes.
  stage->assignPlotStyle(style(kThin, 31, 0, 5, 73));
  out.log.clear();
  entry.geometry().receivePolygon(4, square.data(), nullptr, nullptr);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"polygon"}));
}

// The values of a small plot style table reach the geometry: lineweight, linetype and fill.
TEST_F(PlotGeneratorTest, StylesOfAPlotStyleTableReachTheGeometry) {
  // Each row is sent a line and then a square. An empty squareKinds means that the exact number of
  // pieces is left open and only a minimum is checked.
  struct Row {
    const char* name;
    OdPsPlotStyleValues values;
    bool filledSquare;
    std::vector<std::string> lineKinds;
    std::vector<std::string> squareKinds;
  } table[] = {
      {"thick",
       style(kTwoUnits, 31, 0, 1),
       false,
       {"polygon"},
       {"polygon", "polygon", "polygon", "polygon", "polygon", "polygon", "polygon", "polygon"}},
      {"dashed", style(kThin, 18), false, {"polyline", "polyline", "polyline"}, {}},
      {"hatched", style(kThin, 31, 0, 5, 68), true, {"polyline"}, {"polyline", "polyline"}},
  };
  const Points square = {{0, 0, 0}, {15, 0, 0}, {15, 15, 0}, {0, 15, 0}};
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    // Set for every row, since the mode lives in the shared context and would carry over from the
    // row before.
    context.traits.assignFillMode(row.filledSquare ? 1 : 0);
    stage->assignPlotStyle(row.values);
    out.log.clear();
    polyline({OdGePoint3d(0, 0, 0), OdGePoint3d(45, 0, 0)});
    EXPECT_EQ(out.kinds(), row.lineKinds);
    out.log.clear();
    entry.geometry().receivePolygon(4, square.data(), nullptr, nullptr);
    if (!row.squareKinds.empty())
      EXPECT_EQ(out.kinds(), row.squareKinds);
    else
      EXPECT_GT(out.log.size(), 3u);
  }
}

TEST_F(PlotGeneratorTest, TextKeepsItsLookAndADisabledStageIsBypassed) {
  stage->assignPlotStyle(style(kTwoUnits, 1));
  OdGiTextStyle trueType;
  // Makes this a font that is not a shape font. Its text must come out as one text record although
  // the style in force is both wide and dashed.
  trueType.markShapeFont(false);
  entry.geometry().receiveText(OdGePoint3d(), geAxisX, geAxisY, u"ab", 2, false, &trueType, nullptr);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"text"}));
  // Passing text through must leave the assigned style as it was.
  EXPECT_EQ(impl->plotStyle().m_linetype, 1);

  EXPECT_NE(&entry.geometry(), &out);
  // Disabling takes the stage out of the path, so the entry leads straight to the recorder;
  // enabling puts it back without new wiring.
  stage->setEnabled(false);
  EXPECT_EQ(&entry.geometry(), &out);
  stage->setEnabled(true);
  EXPECT_NE(&entry.geometry(), &out);
  // Infinite lines are dropped; extents pass.
  out.log.clear();
  // The line has no ends that an outline or a pattern could start from, and no record may reach
  // the output.
  entry.geometry().receiveInfiniteLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  EXPECT_TRUE(out.log.empty());
}

TEST_F(PlotGeneratorTest, ThePlotStyleLinetypeTable) {
  const OdArray<OdGiLinetypeDashes>& table = plotStyleLinetypes();
  // The table covers codes 0 to 30. Code 31 has no entry of its own, and code 0 has one without
  // dashes.
  ASSERT_EQ(table.size(), 31u);
  EXPECT_TRUE(table[0].dashes.isEmpty());
  OdGiLinetypeDashes three = table[3];
  EXPECT_DOUBLE_EQ(three.patternLength(), 26.0);
  // Each pair is two codes for the same dash lengths. The sizes are compared first, so the loop
  // never reads past the end of the second list.
  for (auto [a, b] : {std::pair{2, 22}, {12, 23}, {28, 29}}) {
    ASSERT_EQ(table[a].dashes.size(), table[b].dashes.size());
    for (OdUInt32 i = 0; i < table[a].dashes.size(); ++i)
      EXPECT_EQ(table[a].dashes[i].length, table[b].dashes[i].length);
  }
}

}  // namespace

}  // namespace gi_plot_generator_test
