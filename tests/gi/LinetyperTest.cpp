// The linetype stage: when it works and when its sources bypass it, the linetype cache, short and
// degenerate curves, analytic arcs and circles, polygons, lightweight polylines with widths and
// markers, and the placing of shape and text symbols.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/linetype/OdGiLinetyperImpl.h"
#include "tests/gi/PipelineTestSupport.h"
#include "tests/gi/GiTestSupport.h"
#include "tests/gi/LinetypeTestSupport.h"

namespace gi_linetyper_test {
namespace {

using gitest::Primitive;
using lttest::dash;
using lttest::expectPieces;
using lttest::Pieces;
using lttest::xPieces;

OdGiLinetypeDashArray dashesOf(std::initializer_list<double> lengths) {
  OdGiLinetypeDashArray a;
  for (double l : lengths) a.append(dash(l));
  return a;
}

void expectPoint(const OdGePoint3d& actual, const OdGePoint3d& expected) {
  EXPECT_TRUE(actual.isEqualTo(expected, OdGeTolerance{1e-9, 1e-9}))
      << gitest::pt(actual) << " not " << gitest::pt(expected);
}
void expectVector(const OdGeVector3d& actual, const OdGeVector3d& expected) {
  EXPECT_TRUE(actual.isEqualTo(expected, OdGeTolerance{1e-9, 1e-9}))
      << gitest::vec(actual) << " not " << gitest::vec(expected);
}

const OdGeVector3d kZ(0, 0, 1);

class LinetyperTest : public lttest::StageFixture<OdGiLinetyper> {
 protected:
  void SetUp() override {
    lttest::StageFixture<OdGiLinetyper>::SetUp();
    drawables.drawables[kDashed] = &linetype;
    drawables.drawables[kStyle] = &style;
    style.style.assignTextHeight(1.0);
  }
  OdGiLinetyperImpl& impl() { return static_cast<OdGiLinetyperImpl&>(*stage); }
  // The record's pattern becomes current at the scale.
  OdUInt32 use(OdGiLinetypeDashArray dashes, double scale = 1.0) {
    linetype.dashes = std::move(dashes);
    stage->linetypeTraits().setDashes(linetype.dashes);  // forces a fresh read of the same id
    return stage->setLinetype(kDashed, scale, 0.0);
  }
  void line(double x0, double y0, double x1, double y1, const OdGeVector3d* normal = nullptr) {
    const OdGePoint3d points[2] = {OdGePoint3d(x0, y0, 0), OdGePoint3d(x1, y1, 0)};
    input().receivePolyline(2, points, normal, nullptr, -1);
  }

  OdDbIdStub* const kDashed = lttest::fakeId(1);
  OdDbIdStub* const kStyle = lttest::fakeId(2);
  OdDbIdStub* const kMissing = lttest::fakeId(3);
  lttest::LinetypeDrawable linetype;
  lttest::StyleDrawable style;
};

TEST_F(LinetyperTest, AFreshStagePassesEverythingAndIsBypassed) {
  EXPECT_EQ(stage->activeGeometry(), nullptr);
  EXPECT_EQ(&input(), static_cast<OdGiConveyorGeometry*>(&out));
  line(0, 0, 100, 0);
  input().receiveCircle(OdGePoint3d(0, 0, 0), 5.0, kZ, nullptr);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"polyline", "circle"}));
}

TEST_F(LinetyperTest, SetLinetypeAnswersAndPointsTheSources) {
  // A linetype that does not open is continuous and too dense.
  EXPECT_EQ(stage->setLinetype(kMissing, 1.0, 0.0), OdUInt32(kGiLtContinuous | kGiLtTooDense));
  EXPECT_EQ(&input(), static_cast<OdGiConveyorGeometry*>(&out));

  // Pattern length 2 at scale 1: too dense below a threshold of 3, dashed above 1.
  linetype.dashes = dashesOf({1, -1});
  EXPECT_EQ(stage->setLinetype(kDashed, 1.0, 3.0), OdUInt32(kGiLtTooDense));
  EXPECT_EQ(stage->activeGeometry(), nullptr);
  EXPECT_EQ(stage->setLinetype(kDashed, 1.0, 1.0), 0u);
  EXPECT_EQ(stage->activeGeometry(), static_cast<OdGiConveyorGeometry*>(&impl()));
  EXPECT_EQ(&input(), static_cast<OdGiConveyorGeometry*>(&impl()));

  // A record answering ByLayer sends the stage into pass-through.
  linetype.answer = kGiLtByLayer;
  stage->linetypeTraits().setDashes(linetype.dashes);
  EXPECT_NE(stage->setLinetype(kDashed, 1.0, 0.0) & kGiLtByLayer, 0u);
  EXPECT_EQ(&input(), static_cast<OdGiConveyorGeometry*>(&out));
}

TEST_F(LinetyperTest, TheCacheKeepsTheRecordsScaleRatioWithoutReopening) {
  linetype.dashes = dashesOf({1, -1});
  linetype.scaleFactor = 0.5;
  stage->enableCache();
  stage->setLinetype(kDashed, 4.0, 0.0);
  EXPECT_DOUBLE_EQ(impl().effectiveScale(), 2.0);
  const int opened = drawables.opens;
  stage->setLinetype(kDashed, 6.0, 0.0);
  EXPECT_DOUBLE_EQ(impl().effectiveScale(), 3.0);
  EXPECT_EQ(drawables.opens, opened);
  EXPECT_DOUBLE_EQ(impl().applier().patternScale(), 3.0);

  // Without the cache the same id and scale are not read again, unless new dashes arrived.
  stage->disableCache();
  stage->setLinetype(kDashed, 1.0, 0.0);
  const int read = drawables.opens;
  stage->setLinetype(kDashed, 1.0, 0.0);
  EXPECT_EQ(drawables.opens, read);
  stage->linetypeTraits().setDashes(linetype.dashes);
  stage->setLinetype(kDashed, 1.0, 0.0);
  EXPECT_EQ(drawables.opens, read + 1);
}

TEST_F(LinetyperTest, DisablingRoutesTheSourcesPastTheStage) {
  use(dashesOf({16, -9}));
  line(0, 0, 100, 0);
  EXPECT_EQ(out.log.size(), 5u);
  stage->disable();
  EXPECT_FALSE(stage->isEnabled());
  EXPECT_EQ(&input(), static_cast<OdGiConveyorGeometry*>(&out));
  stage->enable();
  EXPECT_EQ(&input(), static_cast<OdGiConveyorGeometry*>(&impl()));

  // Enabling a stage in pass-through keeps it bypassed.
  stage->disable();
  stage->setLinetype(kMissing, 1.0, 0.0);
  stage->enable();
  EXPECT_EQ(&input(), static_cast<OdGiConveyorGeometry*>(&out));
}

TEST_F(LinetyperTest, ShortAndDegenerateCurves) {
  struct Case {
    const char* name;
    OdGiLinetypeDashArray dashes;
    double x1;
    Pieces expected;
  };
  const Case cases[] = {
      {"shorter than the pattern, with a dash: solid", dashesOf({16, -9}), 10, {{0, 10}}},
      {"shorter than the pattern, without a dash: two dots", dashesOf({0, -30}), 10, {{0, 0}, {10, 10}}},
      {"coincident points: one dot", dashesOf({0, -30}), 0, {{0, 0}}},
      {"dashed", dashesOf({16, -9}), 100, {{0, 8}, {17, 33}, {42, 58}, {67, 83}, {92, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out.log.clear();
    use(c.dashes);
    line(0, 0, c.x1, 0);
    expectPieces(xPieces(out.log), c.expected);
  }
}

TEST_F(LinetyperTest, ThreePointArcsAndCirclesThroughCollinearPoints) {
  use(dashesOf({16, -9}));
  stage->setAnalyticArcs(true);
  const OdGePoint3d a(0, 0, 0), b(50, 0, 0), c(100, 0, 0);
  input().receiveArcBy3Points(a, b, c, 0, nullptr);
  ASSERT_EQ(out.log.size(), 1u);
  EXPECT_EQ(out.log[0].points.size(), 1u);
  expectPoint(out.log[0].points[0], a);

  // The circle becomes the polyline a, b, c, a: 200 long, dashed open.
  out.log.clear();
  input().receiveCircleBy3Points(a, b, c, nullptr);
  ASSERT_EQ(out.log.size(), 9u);
  expectPoint(out.log.front().points.front(), a);
  expectPoint(out.log.front().points.back(), OdGePoint3d(8, 0, 0));
  expectPoint(out.log.back().points.back(), a);
}

TEST_F(LinetyperTest, AnalyticCirclesComeOutAsArcsOrAsOneCircle) {
  use(dashesOf({3, -2}));
  stage->setAnalyticArcs(true);
  const double r = 20.0 / (2 * std::numbers::pi);
  input().receiveCircle(OdGePoint3d(1, 2, 0), r, kZ, nullptr);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"arc", "arc", "arc", "arc"}));
  const auto angleOf = [&](std::size_t i) {
    const OdGeVector3d start = out.log[i].points[1] - out.log[i].points[0];
    return std::atan2(start.y, start.x);
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(out.log[i].sweep * r, 3.0, 1e-9);
    const double turn = std::fmod(angleOf(i) - angleOf(0) + 4 * std::numbers::pi, 2 * std::numbers::pi);
    EXPECT_NEAR(turn * r, 5.0 * i, 1e-9);
  }

  // A pattern longer than the circle: its one dash is the whole circle.
  out.log.clear();
  use(dashesOf({100, -10}));
  input().receiveCircle(OdGePoint3d(1, 2, 0), r, kZ, nullptr);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"circle"}));
  EXPECT_NEAR(out.log[0].radius, r, 1e-12);
}

TEST_F(LinetyperTest, PolygonsAreClosedOnce) {
  use(dashesOf({16, -9}));
  const OdGePoint3d open[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(25, 0, 0), OdGePoint3d(25, 25, 0),
                               OdGePoint3d(0, 25, 0)};
  const OdGePoint3d closed[5] = {open[0], open[1], open[2], open[3], open[0]};
  for (int count : {4, 5}) {
    SCOPED_TRACE(count);
    out.log.clear();
    input().receivePolygon(count, count == 4 ? open : closed, &kZ, nullptr);
    ASSERT_EQ(out.log.size(), 5u);
    // The last dash runs 92..100 along the outline, back to the first point, with no repeated point.
    const Primitive& last = out.log.back();
    ASSERT_EQ(last.points.size(), 2u);
    expectPoint(last.points[0], OdGePoint3d(0, 8, 0));
    expectPoint(last.points[1], open[0]);
  }

  // Filled, without a fill in the secondary colour: the polygon goes on as it is.
  out.log.clear();
  context.traits.assignFillMode(kGiFillAlways);
  input().receivePolygon(4, open, &kZ, nullptr);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"polygon"}));
}

TEST_F(LinetyperTest, LightweightPolylineDashes) {
  use(dashesOf({16, -9}));
  lttest::TestPolyline polyline;
  polyline.vertices = {{0, 0}, {100, 0}, {100, 50}};

  // Thin: one two-point polyline per dash, segment by segment.
  input().receiveLwPolyline(polyline, nullptr, 0, 1);
  expectPieces(xPieces(out.log), {{0, 8}, {17, 33}, {42, 58}, {67, 83}, {92, 100}});
  // A segment count of 0 is every segment.
  out.log.clear();
  input().receiveLwPolyline(polyline, nullptr, 0, 0);
  EXPECT_EQ(out.log.size(), 5u + 3u);

  // Wide: every dash is the four-point outline of its stretch of the band.
  out.log.clear();
  polyline.vertices[0].startWidth = polyline.vertices[0].endWidth = 2.0;
  input().receiveLwPolyline(polyline, nullptr, 0, 1);
  ASSERT_EQ(out.log.size(), 5u);
  for (const Primitive& p : out.log) {
    EXPECT_EQ(p.kind, "polygon");
    ASSERT_EQ(p.points.size(), 4u);
    EXPECT_NEAR(std::fabs(p.points[0].y - p.points[3].y), 2.0, 1e-9);
  }
  EXPECT_NEAR(out.log[1].points[0].x, 17.0, 1e-9);
  EXPECT_NEAR(out.log[1].points[1].x, 33.0, 1e-9);
}

TEST_F(LinetyperTest, AClosedContinuousPolylineStartsItsPatternAtVertexOne) {
  use(dashesOf({3, -2}));
  lttest::TestPolyline polyline;
  polyline.vertices = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  polyline.closed = polyline.continuous = true;
  input().receiveLwPolyline(polyline, nullptr, 0, 0);
  ASSERT_FALSE(out.log.empty());
  // 14 long, closed: 3 repetitions stretched by 14/15 from (4, 0) on.
  expectPoint(out.log.front().points.front(), OdGePoint3d(4, 0, 0));
  expectPoint(out.log.front().points.back(), OdGePoint3d(4, 2.8, 0));
}

TEST_F(LinetyperTest, AContinuousPolylineRunsItsPatternOverAnArcSegment) {
  use(dashesOf({12, -6}));
  lttest::TestPolyline polyline;
  // 15 along x, a clockwise quarter circle of radius 5 about (185, -55), 15 down, back to the start.
  polyline.vertices = {{170, -50}, {185, -50, -0.4142135623730951}, {190, -55}, {190, -70}, {170, -50}};
  polyline.continuous = true;
  input().receiveLwPolyline(polyline, nullptr, 0, 0);
  ASSERT_FALSE(out.log.empty());
  expectPoint(out.log.front().points.front(), OdGePoint3d(170, -50, 0));
  // Dashes lie on the arc, away from its ends.
  const OdGePoint3d centre(185, -55, 0);
  bool onTheArc = false;
  for (const Primitive& p : out.log)
    for (const OdGePoint3d& q : p.points)
      onTheArc = onTheArc || (std::fabs(q.distanceTo(centre) - 5.0) < 1e-6 && q.x > 185.5 && q.y > -54.5);
  EXPECT_TRUE(onTheArc);
}

TEST_F(LinetyperTest, DashPiecesOfAContinuousPolylineCarryTheMarkersOfTheirSegments) {
  gitest::TestConveyorContext markers;
  markers.giContext = &drawables;
  markers.optionBits = 0x40;
  stage->bindConveyorContext(&markers);
  use(dashesOf({3, -2}));
  lttest::TestPolyline polyline;
  polyline.vertices = {{0, 0}, {10, 0}, {10, 10}};
  polyline.continuous = true;
  input().receiveLwPolyline(polyline, nullptr, 0, 0);
  // Dashes 0..1.5, 3.5..6.5, 8.5..11.5 (over the vertex), 13.5..16.5, 18.5..20.
  ASSERT_EQ(out.log.size(), 6u);
  EXPECT_EQ(markers.traits.markers, (std::vector<OdInt32>{1, 1, 1, 2, 2, 2}));
  expectPoint(out.log[2].points.back(), OdGePoint3d(10, 0, 0));
  expectPoint(out.log[3].points.front(), OdGePoint3d(10, 0, 0));
  expectPoint(out.log[3].points.back(), OdGePoint3d(10, 1.5, 0));
}

// Symbols: a dash of 10 and a gap of 5 carrying the symbol, on a line of 100: the symbols stand
// at 15, 30, 45, 60, 75 and 90 along the line.
class LinetypeSymbolTest : public LinetyperTest {
 protected:
  void symbolPattern(OdUInt16 flags, double rotation = 0.0, double scale = 1.0, OdDbIdStub* styleId = nullptr) {
    OdGiLinetypeDash s = dash(-5, flags);
    s.shapeNumber = 7;
    s.text = OdString(OD_T("AB"));
    s.shapeScale = scale;
    s.shapeRotation = rotation;
    s.shapeOffset = OdGeFlatVector(0.5, 0.25);
    s.styleId = styleId ? styleId : kStyle;
    OdGiLinetypeDashArray a = dashesOf({10});
    a.append(s);
    use(a);
  }
};

TEST_F(LinetypeSymbolTest, ShapesStandAtTheirPlaceWithTheirOffsetAndSize) {
  style.style.assignTextHeight(2.0);
  symbolPattern(OdGiLinetypeDash::kCarriesShape);
  line(0, 0, 100, 0, &kZ);
  ASSERT_EQ(out.symbols.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(out.symbols[i].kind, "shape");
    EXPECT_EQ(out.symbols[i].shapeNumber, 7);
    expectPoint(out.symbols[i].position, OdGePoint3d(15.0 * (i + 1) + 0.5, 0.25, 0));
    // The text height sizes the symbol.
    expectVector(out.symbols[i].u, OdGeVector3d(2, 0, 0));
    expectVector(out.symbols[i].v, OdGeVector3d(0, 2, 0));
  }
  EXPECT_EQ(xPieces(out.log).size(), 7u);
}

TEST_F(LinetypeSymbolTest, SizesOfShapeFileStylesAndOfZeroScales) {
  struct Case {
    const char* name;
    bool shapeFile;
    double height;
    double scale;
    double size;
  };
  const Case cases[] = {
      {"a shape file ignores its height", true, 2.0, 3.0, 3.0},
      {"a text style multiplies", false, 2.0, 3.0, 6.0},
      {"height 0 and scale 0 give 1", false, 0.0, 0.0, 1.0},
  };
  lttest::StyleDrawable styles[3];
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    out.symbols.clear();
    // Each style under an id of its own: an opened style is kept by its id.
    styles[i].style.switchShapeFile(c.shapeFile);
    styles[i].style.assignTextHeight(c.height);
    drawables.drawables[lttest::fakeId(10 + i)] = &styles[i];
    symbolPattern(OdGiLinetypeDash::kCarriesShape, 0.0, c.scale, lttest::fakeId(10 + i));
    line(0, 0, 100, 0, &kZ);
    ASSERT_FALSE(out.symbols.empty());
    EXPECT_NEAR(out.symbols[0].u.length(), c.size, 1e-12);
    EXPECT_NEAR(out.symbols[0].v.length(), c.size, 1e-12);
  }
}

// A symbol however small keeps its axes, and one whose size is beyond a double is left out: either
// way every dash of the line is laid, on a plane of its own and on the plane the normal gives.
TEST_F(LinetypeSymbolTest, SymbolsOfTinyAndOfOverflowingSizesLeaveTheDashesWhole) {
  struct Case {
    const char* name;
    double height;
    double scale;
    std::size_t symbols;
  };
  const Case cases[] = {
      {"tiny", 1e-300, 1.0, 6},
      {"tinier than a double can scale", 1e-300, 1e-300, 6},
      {"beyond a double", 1e300, 1e300, 0},
  };
  lttest::StyleDrawable styles[3];
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    styles[i].style.assignTextHeight(c.height);
    drawables.drawables[lttest::fakeId(30 + i)] = &styles[i];
    for (const OdGeVector3d* normal : {static_cast<const OdGeVector3d*>(nullptr), &kZ}) {
      SCOPED_TRACE(std::string(c.name) + (normal ? ", in the plane" : ", no normal"));
      out.symbols.clear();
      out.log.clear();
      symbolPattern(OdGiLinetypeDash::kCarriesText, 0.0, c.scale, lttest::fakeId(30 + i));
      line(0, 0, 100, 0, normal);
      EXPECT_EQ(out.symbols.size(), c.symbols);
      EXPECT_EQ(xPieces(out.log).size(), 7u);
    }
  }
}

TEST_F(LinetypeSymbolTest, UprightTextReadsLeftToRightOnACurveRunningRightToLeft) {
  symbolPattern(OdGiLinetypeDash::kCarriesText | 0x08);
  line(100, 0, 0, 0, &kZ);
  ASSERT_EQ(out.symbols.size(), 6u);
  // The first symbol stands 15 along the line, at x = 85; the text is 2 wide (the measured end).
  const lttest::SymbolCall& first = out.symbols[0];
  EXPECT_EQ(first.kind, "text");
  EXPECT_EQ(first.text, u"AB");
  expectPoint(first.position, OdGePoint3d(85 - 2 - 0.5, 0.25, 0));
  expectVector(first.u, OdGeVector3d(1, 0, 0));
  expectVector(first.v, OdGeVector3d(0, 1, 0));

  // Left to right and not turned, an upright symbol is an ordinary one.
  out.symbols.clear();
  line(0, 0, 100, 0, &kZ);
  const std::vector<lttest::SymbolCall> upright = out.symbols;
  out.symbols.clear();
  symbolPattern(OdGiLinetypeDash::kCarriesText);
  line(0, 0, 100, 0, &kZ);
  ASSERT_EQ(upright.size(), out.symbols.size());
  for (std::size_t i = 0; i < upright.size(); ++i) {
    expectPoint(upright[i].position, out.symbols[i].position);
    expectVector(upright[i].u, out.symbols[i].u);
  }
}

TEST_F(LinetypeSymbolTest, AbsoluteRotationKeepsTheXAxisAndMirroredStylesReverseTheAxes) {
  symbolPattern(OdGiLinetypeDash::kCarriesShape | OdGiLinetypeDash::kRotationAbsolute);
  const OdGePoint3d up[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 100, 0)};
  input().receivePolyline(2, up, &kZ, nullptr, -1);
  ASSERT_FALSE(out.symbols.empty());
  // The offset still runs along (0.5 up) and across (0.25 to the left) the line.
  expectPoint(out.symbols[0].position, OdGePoint3d(-0.25, 15.5, 0));
  expectVector(out.symbols[0].u, OdGeVector3d(1, 0, 0));

  out.symbols.clear();
  lttest::StyleDrawable mirrored;
  mirrored.style.assignTextHeight(1.0);
  mirrored.style.switchFlag80(true);
  mirrored.style.switchFlag02(true);
  drawables.drawables[lttest::fakeId(20)] = &mirrored;
  symbolPattern(OdGiLinetypeDash::kCarriesShape, 0.0, 1.0, lttest::fakeId(20));
  line(0, 0, 100, 0, &kZ);
  ASSERT_FALSE(out.symbols.empty());
  expectVector(out.symbols[0].u, OdGeVector3d(-1, 0, 0));
  expectVector(out.symbols[0].v, OdGeVector3d(0, -1, 0));
  EXPECT_EQ(out.symbols[0].styleFlags & (OdGiTextStyle::kBackwards | OdGiTextStyle::kUpsideDown), 0u);
}

// Fixture patterns (dots, a gap then a dash, a dash carrying a shape) laid along a line of 100, an
// arc of 100 and a closed rectangle of 110 whose pattern starts at vertex 1. Dashes and dots are
// noted as distances along the curve; shapes stand at the end of their dash, offset along and
// across the curve there.
TEST_F(LinetypeSymbolTest, FixturePatternsAlongALineAnArcAndAClosedPolyline) {
  enum Curve { kLine, kArc, kClosed };
  const double kRadius = 40.0;  // the arc sweeps 2.5 radians
  const lttest::RectangleWalk rectangle{30, 25};
  const auto spaced = [](int count, double first, double step) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.push_back(first + step * i);
    return values;
  };
  const auto pieces = [](int count, double first, double length, double step) {
    Pieces values;
    for (int i = 0; i < count; ++i) values.emplace_back(first + step * i, first + step * i + length);
    return values;
  };
  const auto joinedTo = [](Pieces head, const Pieces& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  OdGiLinetypeDash shaped = dash(10, OdGiLinetypeDash::kCarriesShape);
  shaped.shapeNumber = 7;
  shaped.shapeScale = 1.0;
  shaped.shapeOffset = OdGeFlatVector(0.5, 0.25);
  shaped.styleId = kStyle;
  OdGiLinetypeDashArray shapePattern;
  shapePattern.append(shaped);
  shapePattern.append(dash(-5));
  // Closed, the repetitions are stretched to fill 110 exactly.
  const double dotStretch = 110.0 / 108.0, shapeStretch = 110.0 / 105.0;

  struct Case {
    const char* name;
    OdGiLinetypeDashArray dashes;
    Curve curve;
    Pieces expectedDashes;
    std::vector<double> expectedDots;
    std::vector<double> expectedShapes;
  };
  std::vector<double> openDots = spaced(10, 9.5, 9);
  openDots.insert(openDots.begin(), 0.0);
  openDots.push_back(100.0);
  const Pieces openGapDash = joinedTo(pieces(9, 6, 6, 10), {{96, 100}});
  const Pieces openShapes = joinedTo(joinedTo({{0, 10}}, pieces(5, 15, 10, 15)), {{90, 100}});
  const Case cases[] = {
      // Open, the gaps next to the ends take the leftover.
      {"dots, line", dashesOf({0, -9}), kLine, {}, openDots, {}},
      {"dots, arc", dashesOf({0, -9}), kArc, {}, openDots, {}},
      {"dots, closed", dashesOf({0, -9}), kClosed, {}, spaced(12, 0, 9 * dotStretch), {}},
      // The pattern keeps its leading gap: no dot is added.
      {"gap then dash, line", dashesOf({-4, 6}), kLine, openGapDash, {}, {}},
      {"gap then dash, arc", dashesOf({-4, 6}), kArc, openGapDash, {}, {}},
      {"gap then dash, closed", dashesOf({-4, 6}), kClosed, pieces(11, 4, 6, 10), {}, {}},
      {"shape on a dash, line", shapePattern, kLine, openShapes, {}, spaced(6, 10, 15)},
      {"shape on a dash, arc", shapePattern, kArc, openShapes, {}, spaced(6, 10, 15)},
      {"shape on a dash, closed",
       shapePattern,
       kClosed,
       pieces(7, 0, 10 * shapeStretch, 15 * shapeStretch),
       {},
       spaced(7, 10 * shapeStretch, 15 * shapeStretch)},
  };
  stage->setAnalyticArcs(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out.log.clear(), out.symbols.clear();
    use(c.dashes);
    if (c.curve == kLine) {
      line(0, 0, 100, 0, &kZ);
    } else if (c.curve == kArc) {
      input().receiveArc(OdGePoint3d(0, 0, 0), kRadius, kZ, OdGeVector3d(kRadius, 0, 0), 2.5, 0, nullptr);
    } else {
      lttest::TestPolyline polyline;
      polyline.vertices = {{0, 0}, {30, 0}, {30, 25}, {0, 25}};
      polyline.closed = polyline.continuous = true;
      input().receiveLwPolyline(polyline, nullptr, 0, 0);
    }
    // The distance along the curve of a point of it, and the point and direction at a distance.
    const auto along = [&](const OdGePoint3d& p, const OdGePoint3d* next) {
      if (c.curve == kLine) return p.x;
      if (c.curve == kArc) return std::atan2(p.y, p.x) * kRadius;
      return rectangle.along(p, next);
    };
    const auto at = [&](double s, OdGeVector3d& direction) {
      if (c.curve == kLine) return direction = OdGeVector3d(1, 0, 0), OdGePoint3d(s, 0, 0);
      if (c.curve == kArc) {
        const double a = s / kRadius;
        direction = OdGeVector3d(-std::sin(a), std::cos(a), 0);
        return OdGePoint3d(kRadius * std::cos(a), kRadius * std::sin(a), 0);
      }
      return rectangle.at(s, direction);
    };
    Pieces dashes;
    std::vector<double> dots;
    for (const Primitive& p : out.log) {
      if (p.kind == "arc") {
        ASSERT_EQ(c.curve, kArc);
        const double from = along(p.points[1], nullptr);
        dashes.emplace_back(from, from + p.sweep * kRadius);
      } else if (p.kind != "polyline") {
        continue;  // the shapes, checked below
      } else if (p.points.size() == 1) {
        dots.push_back(along(p.points[0], nullptr));
      } else {
        double length = 0.0;
        for (std::size_t i = 1; i < p.points.size(); ++i) length += p.points[i].distanceTo(p.points[i - 1]);
        const double from = along(p.points[0], &p.points[1]);
        dashes.emplace_back(from, from + length);
      }
    }
    expectPieces(lttest::joined(dashes), c.expectedDashes);
    ASSERT_EQ(dots.size(), c.expectedDots.size());
    for (std::size_t i = 0; i < dots.size(); ++i) {
      EXPECT_NEAR(dots[i], c.expectedDots[i], 1e-9) << "dot " << i;
    }
    ASSERT_EQ(out.symbols.size(), c.expectedShapes.size());
    for (std::size_t i = 0; i < out.symbols.size(); ++i) {
      SCOPED_TRACE(i);
      OdGeVector3d direction;
      const OdGePoint3d base = at(c.expectedShapes[i], direction);
      const OdGeVector3d across = kZ.crossProduct(direction);
      // The stretch of a closed curve scales the symbol and its offset too.
      const double k = c.curve == kClosed ? shapeStretch : 1.0;
      EXPECT_EQ(out.symbols[i].kind, "shape");
      expectPoint(out.symbols[i].position, base + direction * (0.5 * k) + across * (0.25 * k));
      expectVector(out.symbols[i].u, direction * k);
      expectVector(out.symbols[i].v, across * k);
    }
  }
}

TEST_F(LinetypeSymbolTest, AStyleThatDoesNotOpenSuppressesItsSymbols) {
  drawables.drawables.erase(kStyle);
  symbolPattern(OdGiLinetypeDash::kCarriesShape);
  line(0, 0, 100, 0, &kZ);
  EXPECT_TRUE(out.symbols.empty());
  EXPECT_EQ(xPieces(out.log).size(), 7u);
}

// A tessellated spline lies in no plane of its own: its symbols stand in the plane whose normal is
// the z axis of the graphics view's projection, or without one the viewport's world-to-eye z axis.
OdGeMatrix3d g_projection;
bool fixedProjection(const OdGsView&, OdGeMatrix3d& projection) {
  projection = g_projection;
  return true;
}

TEST_F(LinetypeSymbolTest, ATessellatedSplineTakesItsPlaneFromTheView) {
  symbolPattern(OdGiLinetypeDash::kCarriesShape);
  // A half circle of radius 40 as a spline.
  const OdGeNurbCurve3d spline(
      OdGeEllipArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 40, 40, 0, std::numbers::pi));
  OdStaticRxObject<pipetest::MatrixViewport> viewport;
  context.viewport = &viewport;
  const OdGiViewProjectionQuery saved = setLinetyperViewProjectionQuery(fixedProjection);
  g_projection = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 1, -1));
  int unusedView = 0;
  std::vector<OdGeVector3d> sides;
  for (bool withView : {false, true}) {
    context.view = withView ? reinterpret_cast<OdGsView*>(&unusedView) : nullptr;
    out.symbols.clear();
    input().receiveNurbsCurve(spline);
    ASSERT_FALSE(out.symbols.empty());
    sides.push_back(out.symbols[0].v);
  }
  // The view's projection turns the plane over: the symbols' side runs the other way.
  expectVector(sides[1], -sides[0]);
  context.view = nullptr;
  context.viewport = nullptr;
  setLinetyperViewProjectionQuery(saved);
}

}  // namespace
}  // namespace gi_linetyper_test
