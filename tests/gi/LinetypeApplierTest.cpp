// The linetype applier: how a pattern is fitted to a curve, the symmetric layout of open curves,
// the stretched repetitions of closed ones, dots, symbols, the walk's abort and unbounded curves.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "gi/conveyor/OdGiConveyorNode.h"
#include "gi/stages/OdGiLinetypeApplier.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/GiTestSupport.h"
#include "tests/gi/LinetypeTestSupport.h"

namespace gi_linetype_applier_test {
namespace {

using lttest::expectPieces;
using lttest::Pieces;

// Notes every piece as arc lengths from the curve's start.
class LengthTaker : public OdGiLinetypeApplier::SegTaker {
 public:
  explicit LengthTaker(const OdGeCurve3d& curve) : m_curve(curve) {
    OdGeParamInterval interval(1e-12);
    curve.getInterval(interval);
    m_lo = interval.lowerLimit();
  }
  void takeDotAt(double t) override { dots.push_back(at(t)); }
  void takeDashBetween(double from, double to) override { dashes.emplace_back(at(from), at(to)); }
  void takeSymbolHook(double t, const OdGiLinetypeDash& d) override {
    symbolsAt.push_back(at(t));
    symbols.push_back(d);
  }
  bool segmentQuery() override {
    ++queries;
    return stopAtQuery;
  }

  Pieces dashes;
  std::vector<double> dots;
  std::vector<double> symbolsAt;
  std::vector<OdGiLinetypeDash> symbols;
  int queries = 0;
  bool stopAtQuery = false;

 private:
  double at(double t) const { return t <= m_lo ? 0.0 : m_curve.length(m_lo, t); }
  const OdGeCurve3d& m_curve;
  double m_lo = 0.0;
};

OdGiLinetypeDashes patternOf(std::initializer_list<double> lengths) {
  OdGiLinetypeDashes p;
  p.flags = 0;
  for (double l : lengths) p.dashes.append(lttest::dash(l));
  return p;
}

void expectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-9) << "value " << i;
  }
}

class LinetypeApplierTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    gitest::GiModuleTest::SetUp();
    applier = OdGiLinetypeApplierPtr(odGiCreateThroughClass(OdGiLinetypeApplier::desc()));
    ASSERT_FALSE(applier.isNull());
  }
  void TearDown() override {
    applier = nullptr;
    gitest::GiModuleTest::TearDown();
  }
  OdGiLinetypeApplierPtr applier;
};

const OdGeLineSeg3d kLine100(OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0));

// A closed square of perimeter 110.
OdGePolyline3d square110() {
  const OdGePoint3d corners[5] = {OdGePoint3d(0, 0, 0), OdGePoint3d(27.5, 0, 0), OdGePoint3d(27.5, 27.5, 0),
                                  OdGePoint3d(0, 27.5, 0), OdGePoint3d(0, 0, 0)};
  return OdGePolyline3d(5, corners);
}

TEST_F(LinetypeApplierTest, PatternsAreFittedAndLaidAlongOpenAndClosedCurves) {
  const OdGePolyline3d square = square110();
  struct Case {
    const char* name;
    OdGiLinetypeDashes pattern;
    double scale;
    const OdGeCurve3d* curve;
    int mode;
    bool answer;
    Pieces dashes;
    std::vector<double> dots;
  };
  const Case cases[] = {
      // The leftover is shared: 8 units of dash at each end.
      {"dash first, open",
       patternOf({16, -9}),
       1.0,
       &kLine100,
       0,
       true,
       {{0, 8}, {17, 33}, {42, 58}, {67, 83}, {92, 100}},
       {}},
      // Four repetitions stretched by 1.1 fill the closed curve exactly.
      {"dash first, closed",
       patternOf({16, -9}),
       1.0,
       &square,
       0,
       true,
       {{0, 17.6}, {27.5, 45.1}, {55, 72.6}, {82.5, 100.1}},
       {}},
      {"the scale multiplies the pattern",
       patternOf({8, -4.5}),
       2.0,
       &kLine100,
       0,
       true,
       {{0, 8}, {17, 33}, {42, 58}, {67, 83}, {92, 100}},
       {}},
      {"an open line cut as closed",
       patternOf({16, -9}),
       1.0,
       &kLine100,
       1,
       true,
       {{0, 16}, {25, 41}, {50, 66}, {75, 91}},
       {}},
      // Dots at both ends, the gaps next to the ends taking the leftover.
      {"dots",
       patternOf({0, -9}),
       1.0,
       &kLine100,
       0,
       true,
       {},
       {0, 9.5, 18.5, 27.5, 36.5, 45.5, 54.5, 63.5, 72.5, 81.5, 90.5, 100}},
      // The dot at the start is the one at the seam: the walk does not take it again at the end.
      {"dots, closed", patternOf({0, -10}), 1.0, &square, 0, true, {}, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      // Its only dash is the last element: no dot is added and none is taken.
      {"gap then dash",
       patternOf({-4, 6}),
       1.0,
       &kLine100,
       0,
       true,
       {{6, 12}, {16, 22}, {26, 32}, {36, 42}, {46, 52}, {56, 62}, {66, 72}, {76, 82}, {86, 92}, {96, 100}},
       {}},
      {"a short gap before the last dash", patternOf({-0.25, 1}), 1.0, &kLine100, 0, true, {}, {}},
      // Only gaps: a dot leads every repetition.
      {"only gaps", patternOf({-5}), 1.0, &kLine100, 0, true, {}, {0,  5,  10, 15, 20, 25, 30, 35, 40, 45, 50,
                                                                   55, 60, 65, 70, 75, 80, 85, 90, 95, 100}},
      {"continuous", patternOf({5}), 1.0, &kLine100, 0, true, {{0, 100}}, {}},
      {"longer than the curve", patternOf({200, -10}), 1.0, &kLine100, 0, true, {{0, 100}}, {}},
      {"longer than the curve, without a dash", patternOf({0, -200}), 1.0, &kLine100, 0, false, {}, {}},
      // 20000 repetitions would be too many: drawn as one dash.
      {"too many repetitions", patternOf({0.003, -0.002}), 1.0, &kLine100, 0, true, {{0, 100}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    applier->assignPattern(c.pattern, c.scale);
    LengthTaker taker(*c.curve);
    EXPECT_EQ(applier->applyToCurve(*c.curve, taker, c.mode), c.answer);
    if (std::string(c.name) == "a short gap before the last dash") {
      // 80 dashes of 1 after gaps of 0.25, the first gap 0.375 and the last dash cut to 0.875.
      ASSERT_EQ(taker.dashes.size(), 80u);
      EXPECT_NEAR(taker.dashes.front().first, 0.375, 1e-9);
      EXPECT_NEAR(taker.dashes.back().first, 99.125, 1e-9);
      EXPECT_NEAR(taker.dashes.back().second, 100.0, 1e-9);
      EXPECT_TRUE(taker.dots.empty());
      continue;
    }
    expectPieces(taker.dashes, c.dashes);
    expectValues(taker.dots, c.dots);
  }
}

TEST_F(LinetypeApplierTest, AssignedPatternsAndWhatTheyAnswer) {
  applier->assignPattern(patternOf({-5, -2}), 2.0);
  OdGiLinetypeDashes stored;
  applier->pattern(stored);
  ASSERT_EQ(stored.dashes.size(), 3u);
  EXPECT_EQ(stored.dashes[0].length, 0.0);
  EXPECT_FALSE(applier->hasVisibleDash());
  EXPECT_DOUBLE_EQ(applier->scaledPatternLength(), 14.0);
  EXPECT_DOUBLE_EQ(applier->patternScale(), 2.0);

  // A pattern with a visible element anywhere is stored as given.
  applier->assignPattern(patternOf({-5, 3}), 1.0);
  applier->pattern(stored);
  EXPECT_EQ(stored.dashes.size(), 2u);
  EXPECT_TRUE(applier->hasVisibleDash());

  // A declared length longer than the elements is the length of a repetition.
  OdGiLinetypeDashes declared = patternOf({16, -9});
  declared.flags = OdGiLinetypeDashes::kLengthValid;
  declared.length = 30.0;
  applier->assignPatternAsIs(declared, 1.0);
  EXPECT_DOUBLE_EQ(applier->scaledPatternLength(), 30.0);

  // An empty pattern becomes the module's default: one dot.
  applier->assignPattern(OdGiLinetypeDashes(), 1.0);
  applier->pattern(stored);
  ASSERT_EQ(stored.dashes.size(), 1u);
  EXPECT_EQ(stored.dashes[0].length, 0.0);
}

TEST_F(LinetypeApplierTest, ModeThreeKeepsTheClosureOfThePreviousCut) {
  applier->assignPattern(patternOf({16, -9}), 1.0);
  LengthTaker closed(kLine100), kept(kLine100), open(kLine100), keptOpen(kLine100);
  applier->applyToCurve(kLine100, closed, 1);
  applier->applyToCurve(kLine100, kept, 3);
  expectPieces(kept.dashes, closed.dashes);
  applier->applyToCurve(kLine100, open, 2);
  applier->applyToCurve(kLine100, keptOpen, 3);
  expectPieces(keptOpen.dashes, open.dashes);
  EXPECT_EQ(open.dashes.size(), 5u);
}

TEST_F(LinetypeApplierTest, SymbolsArriveAfterTheirElementScaledByThePatternScale) {
  OdGiLinetypeDashes p = patternOf({10});
  OdGiLinetypeDash symbol = lttest::dash(-5, OdGiLinetypeDash::kCarriesShape);
  symbol.shapeScale = 2.0;
  symbol.shapeNumber = 7;
  symbol.shapeOffset = OdGeFlatVector(1.0, 0.5);
  p.dashes.append(symbol);
  applier->assignPattern(p, 3.0);
  LengthTaker taker(kLine100);
  ASSERT_TRUE(applier->applyToCurve(kLine100, taker, 0));
  expectPieces(taker.dashes, {{0, 20}, {35, 65}, {80, 100}});
  expectValues(taker.symbolsAt, {35, 80});
  for (const OdGiLinetypeDash& d : taker.symbols) {
    EXPECT_DOUBLE_EQ(d.shapeScale, 6.0);
    EXPECT_DOUBLE_EQ(d.shapeOffset.x, 3.0);
    EXPECT_DOUBLE_EQ(d.shapeOffset.y, 1.5);
    EXPECT_EQ(d.shapeNumber, 7);
  }
}

TEST_F(LinetypeApplierTest, TheAbortAnswerEndsTheWalkAtTheTenthElement) {
  applier->assignPattern(patternOf({1, -1}), 1.0);
  LengthTaker taker(kLine100);
  taker.stopAtQuery = true;
  ASSERT_TRUE(applier->applyToCurve(kLine100, taker, 0));
  EXPECT_EQ(taker.queries, 1);
  // Nine elements were laid; no tail follows.
  expectPieces(taker.dashes, {{0, 0.5}, {1.5, 2.5}, {3.5, 4.5}, {5.5, 6.5}, {7.5, 8.5}});
}

TEST_F(LinetypeApplierTest, AnUnboundedCurveIsDegenerate) {
  applier->assignPattern(patternOf({1, -1}), 1.0);
  const OdGeLine3d line(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  LengthTaker taker(kLine100);
  try {
    applier->applyToCurve(line, taker, 0);
    ADD_FAILURE() << "no error";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eDegenerateGeometry);
  }
  EXPECT_TRUE(taker.dashes.empty());
  EXPECT_TRUE(taker.dots.empty());
}

// Lengths that are no number (a drawing's NaN or infinity, or a product that overflows) count no
// repetitions: the curve is drawn as without the linetype, whatever the pattern's elements are.
TEST_F(LinetypeApplierTest, LengthsThatAreNoNumberDrawTheCurveWhole) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const OdGePolyline3d square = square110();
  const OdGeLineSeg3d noLength(OdGePoint3d(0, nan, 0), OdGePoint3d(100, 0, 0));
  const OdGeLineSeg3d endless(OdGePoint3d(-1e308, 0, 0), OdGePoint3d(1e308, 0, 0));
  struct Case {
    const char* name;
    OdGiLinetypeDashes pattern;
    double scale;
    const OdGeCurve3d* curve;
  } cases[] = {
      {"a dash", patternOf({nan, -9}), 1.0, &kLine100},
      {"a dot's gap", patternOf({0, nan}), 1.0, &kLine100},
      {"an endless dash", patternOf({inf, -9}), 1.0, &kLine100},
      {"on a closed curve", patternOf({16, nan}), 1.0, &square},
      {"the scale", patternOf({16, -9}), nan, &kLine100},
      {"an endless scale", patternOf({0, -9}), inf, &square},
      {"an overflowing repetition", patternOf({1e308, -1e308}), 10.0, &kLine100},
      {"the curve", patternOf({16, -9}), 1.0, &noLength},
      {"an endless curve", patternOf({0, -9}), 1.0, &endless},
  };
  // Notes the parameters, which every curve here has as numbers.
  struct ParamTaker : OdGiLinetypeApplier::SegTaker {
    void takeDotAt(double) override { ++dots; }
    void takeDashBetween(double from, double to) override { dashes.emplace_back(from, to); }
    void takeSymbolHook(double, const OdGiLinetypeDash&) override { ++dots; }
    bool segmentQuery() override { return false; }
    Pieces dashes;
    int dots = 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    applier->assignPattern(c.pattern, c.scale);
    ParamTaker taker;
    EXPECT_TRUE(applier->applyToCurve(*c.curve, taker, 0));
    OdGeParamInterval interval(1e-12);
    c.curve->getInterval(interval);
    expectPieces(taker.dashes, {{interval.lowerLimit(), interval.upperLimit()}});
    EXPECT_EQ(taker.dots, 0);
  }
}

}  // namespace
}  // namespace gi_linetype_applier_test
