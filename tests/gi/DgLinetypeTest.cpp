// The DGN-style linetype stage, driven by a fake line-style provider: its entries and their cache,
// the pattern walk (counting, fitting, centring, phase), the wide stroke outlines with their tapers,
// caps and corners, and recorded symbols placed, coloured and cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "gi/linetype/OdGiDgLinetyperImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/gi/GiTestSupport.h"
#include "tests/gi/LinetypeTestSupport.h"

namespace gi_dg_linetype_test {
namespace {

using gitest::Primitive;
using lttest::expectPieces;
using lttest::Pieces;
using lttest::xPieces;

// A line-style provider: it writes its components through the DGN traits face.
class StyleProvider : public lttest::TestDrawable {
 public:
  OdArray<DgLinetypeComponent> components;
  double patternLength = 0.0;
  double scaleFactor = 1.0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiDgLinetypeTraits> face = OdSmartPtr<OdGiDgLinetypeTraits>::cast(traits);
    if (face) {
      face->setComponents(components);
      face->setPatternLength(patternLength);
      if (scaleFactor != 1.0) face->setLinetypeScale(face->linetypeScale() * scaleFactor);
    }
    return kGiLtDgnStyle;
  }
};

// A symbol: a unit line along x, optionally in a colour of its own.
class LineSymbol : public lttest::TestDrawable {
 public:
  bool colored = false;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (colored) draw->entityTraits()->assignColorIndex(1);
    const OdGePoint3d points[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    return true;
  }
};

// A symbol drawing one lightweight polyline.
class PolylineSymbol : public lttest::TestDrawable {
 public:
  lttest::TestPolyline polyline;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    draw->worldGeometry()->drawLwPolyline(polyline, 0, 0);
    return true;
  }
};

// A symbol drawing a line and two texts, each text in a style of its own that goes out of scope
// after drawing.
class TextSymbol : public lttest::TestDrawable {
 public:
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const OdGeVector3d z(0, 0, 1), x(1, 0, 0);
    const OdGePoint3d points[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    for (int i = 0; i < 2; ++i) {
      OdGiTextStyle style;
      style.assignTextHeight(2.0 + i);
      const OdChar* text = i == 0 ? OD_T("AB") : OD_T("CDE");
      draw->worldGeometry()->drawTextStyled(OdGePoint3d(i * 5.0, 0, 0), z, x, text, -1, true, &style);
    }
    return true;
  }
};

DgStroke dash(double length, OdUInt32 flags = 0) {
  DgStroke s;
  s.flags = DgStroke::kDash | flags;
  s.length = length;
  return s;
}
DgStroke gap(double length, OdUInt32 flags = 0) {
  DgStroke s;
  s.flags = flags;
  s.length = length;
  return s;
}
DgStroke wide(double startWidth, double endWidth, OdInt32 capMode = 0, OdUInt32 flags = 0, OdInt32 widthMode = 3) {
  DgStroke s = dash(1.0, flags);
  s.widthAtStart = startWidth;
  s.widthAtEnd = endWidth;
  s.capMode = capMode;
  s.widthMode = widthMode;
  return s;
}
DgLinetypeComponent component(std::initializer_list<DgStroke> strokes, OdUInt32 flags = 0) {
  DgLinetypeComponent c;
  c.flags = flags;
  for (const DgStroke& s : strokes) {
    c.strokes.append(s);
    c.length += s.length;
  }
  return c;
}

bool hasPoint(const std::vector<OdGePoint3d>& points, const OdGePoint3d& wanted) {
  return std::any_of(points.begin(), points.end(), [&](const OdGePoint3d& p) {
    return p.isEqualTo(wanted, OdGeTolerance{1e-9, 1e-9});
  });
}

const OdGeVector3d kZ(0, 0, 1);

class DgLinetypeTest : public lttest::StageFixture<OdGiDgLinetyper> {
 protected:
  void SetUp() override {
    lttest::StageFixture<OdGiDgLinetyper>::SetUp();
    drawables.drawables[kStyle] = &provider;
    drawables.drawables[kSymbol] = &symbol;
  }
  OdGiDgLinetyperImpl& impl() { return static_cast<OdGiDgLinetyperImpl&>(*stage); }
  // The provider's one component becomes current.
  void use(const DgLinetypeComponent& c, double scale = 1.0) {
    provider.components.clear();
    provider.components.append(c);
    stage->clearCache();
    stage->setLinetype(kStyle, scale, 0.0);
  }
  void line(double length) {
    const OdGePoint3d points[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(length, 0, 0)};
    input().receivePolyline(2, points, &kZ, nullptr, -1);
  }

  OdDbIdStub* const kStyle = lttest::fakeId(1);
  OdDbIdStub* const kSymbol = lttest::fakeId(2);
  OdDbIdStub* const kOther = lttest::fakeId(3);
  StyleProvider provider;
  LineSymbol symbol;
};

TEST_F(DgLinetypeTest, EntriesComeFromTheProviderAndAreCachedByTheirId) {
  // No components: continuous, and everything passes.
  EXPECT_EQ(stage->setLinetype(kStyle, 1.0, 0.0) & kGiLtContinuous, OdUInt32(kGiLtContinuous));
  line(10);
  EXPECT_EQ(out.log.size(), 1u);
  EXPECT_EQ(out.log[0].points.size(), 2u);

  provider.components.append(component({dash(1), gap(1)}));
  provider.patternLength = 2.0;
  provider.scaleFactor = 2.0;
  drawables.drawables[kOther] = &provider;
  stage->enableCache();
  const int before = drawables.opens;
  stage->setLinetype(kStyle, 1.0, 0.0);
  EXPECT_DOUBLE_EQ(impl().effectiveScale(), 2.0);
  stage->setLinetype(kOther, 1.0, 0.0);
  stage->setLinetype(kStyle, 1.0, 0.0);
  // Each id was opened once; the provider's doubling holds on the hit.
  EXPECT_EQ(drawables.opens, before + 2);
  EXPECT_DOUBLE_EQ(impl().effectiveScale(), 2.0);

  // After clearing, the entry is fresh and the id is opened again.
  stage->clearCache();
  EXPECT_TRUE(impl().currentEntry().definition.components.isEmpty());
  stage->setLinetype(kStyle, 1.0, 0.0);
  EXPECT_EQ(drawables.opens, before + 3);
}

TEST_F(DgLinetypeTest, DensityFollowsThePatternLengthAndTheViewportScalesTheLinetype) {
  provider.components.append(component({dash(1), gap(1)}));
  provider.patternLength = 2.0;
  EXPECT_EQ(stage->setLinetype(kStyle, 1.0, 3.0) & kGiLtTooDense, OdUInt32(kGiLtTooDense));
  EXPECT_EQ(stage->setLinetype(kStyle, 1.0, 1.0) & kGiLtTooDense, 0u);

  OdStaticRxObject<pipetest::MatrixViewport> viewport;
  viewport.modelToEye = OdGeMatrix3d::makeUniformScaling(2.0);
  context.viewport = &viewport;
  stage->setLinetype(kStyle, 1.5, 0.0);
  EXPECT_DOUBLE_EQ(impl().effectiveScale(), 3.0);
}

TEST_F(DgLinetypeTest, PatternWalks) {
  struct Case {
    const char* name;
    DgLinetypeComponent component;
    double length;
    Pieces expected;
  };
  DgLinetypeComponent phased = component({dash(1), gap(1)});
  phased.phase = 0.5;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      // ceil(2.25) repetitions, the last dash clamped at the end.
      {"counted", component({dash(1), gap(1)}), 4.5, {{0, 1}, {2, 3}, {4, 4.5}}},
      // Two repetitions of 2.5: the stretchable gap grows to 1.5.
      {"fitted",
       component({dash(1), gap(1, DgStroke::kStretchable)}, DgLinetypeComponent::kFit),
       5,
       {{0, 1}, {2.5, 3.5}}},
      {"fitted once", component({dash(1), gap(1, DgStroke::kStretchable)}, DgLinetypeComponent::kFit), 4, {{0, 1}}},
      {"centred", component({dash(1), gap(1)}, DgLinetypeComponent::kCentered), 4, {{0, 0.5}, {1.5, 2.5}, {3.5, 4}}},
      {"centred, fitting", component({dash(1), gap(1)}, DgLinetypeComponent::kCentered), 5, {{0, 1}, {2, 3}, {4, 5}}},
      // The first dash began half a unit before the start.
      {"phase", phased, 4, {{0, 0.5}, {1.5, 2.5}, {3.5, 4}}},
      // 200000 repetitions are too many: the walk fails and the ends get dots.
      {"too many", component({dash(0.5), gap(0.5)}), 200000, {{0, 0}, {200000, 200000}}},
      // Lengths that are no number (a drawing's NaN) count no repetitions either.
      {"a stroke of no length", component({dash(nan), gap(1)}), 4, {{0, 0}, {4, 4}}},
      {"an endless stroke", component({dash(1), gap(HUGE_VAL)}), 4, {{0, 0}, {4, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out.log.clear();
    use(c.component);
    line(c.length);
    expectPieces(xPieces(out.log), c.expected);
  }
}

// A phase on a curve that cannot be walked back past its start (a spline, an offset curve): the
// first dash still shows only its part after the start, and the pattern runs on from there.
TEST_F(DgLinetypeTest, APhaseOnASplineDrawsThePartOfTheFirstDashAfterTheStart) {
  OdGeKnotSequence knots;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  const auto splineThrough = [&](const OdGePoint3d& middle) {
    OdGePoint3dArray controls;
    for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), middle, OdGePoint3d(8, 0, 0)}) controls.append(p);
    return OdGeNurbCurve3d(2, knots, controls, OdGeDoubleArray());
  };
  const auto lengthOf = [](const Primitive& p) {
    double sum = 0.0;
    for (std::size_t i = 1; i < p.points.size(); ++i) sum += p.points[i - 1].distanceTo(p.points[i]);
    return sum;
  };
  const struct {
    OdGePoint3d middle;
    double offset;
  } cases[] = {{{4, 4, 0}, 0.0}, {{4, 4, 0}, 0.5}, {{4, 0, 0}, 0.0}, {{4, 0, 0}, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.middle.y) + " offset " + std::to_string(c.offset));
    const double offset = c.offset;
    const OdGeNurbCurve3d spline = splineThrough(c.middle);
    DgLinetypeComponent phased = component({dash(1), gap(1)});
    phased.phase = 0.5;
    phased.offset = offset;
    use(phased);
    out.log.clear();
    input().receiveNurbsCurve(spline);
    ASSERT_GE(out.log.size(), 3u);
    // The offset runs to the left of the direction of travel, along the start's normal.
    const OdGeVector3d side = OdGeVector3d(-c.middle.y, 4, 0).normal() * offset;
    EXPECT_LT(out.log[0].points.front().distanceTo(OdGePoint3d(0, 0, 0) + side), 1e-2);
    EXPECT_NEAR(lengthOf(out.log[0]), 0.5, 0.02);
    EXPECT_NEAR(lengthOf(out.log[1]), 1.0, 0.02);
    // The gap between them is the pattern's.
    EXPECT_NEAR(out.log[0].points.back().distanceTo(out.log[1].points.front()), 1.0, 0.05);
  }
}

TEST_F(DgLinetypeTest, ClosedShapesAreWalkedWholeEvenInSegmentMode) {
  const DgLinetypeComponent bySegments = component({dash(3), gap(1)}, DgLinetypeComponent::kSegmentMode);
  use(bySegments);
  const OdGePoint3d square[5] = {OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), OdGePoint3d(5, 5, 0), OdGePoint3d(0, 5, 0),
                                 OdGePoint3d(0, 0, 0)};
  // A polyline runs the pattern on each side: two dashes per side.
  input().receivePolyline(5, square, &kZ, nullptr, -1);
  EXPECT_EQ(out.log.size(), 8u);
  // A polygon is walked as one outline of 20: five dashes, one turning the corner.
  out.log.clear();
  input().receivePolygon(4, square, &kZ, nullptr);
  ASSERT_EQ(out.log.size(), 5u);
  EXPECT_EQ(out.log[1].points.size(), 3u);
  // So is a circle.
  out.log.clear();
  input().receiveCircle(OdGePoint3d(0, 0, 0), 20.0 / (2 * std::numbers::pi), kZ, nullptr);
  EXPECT_EQ(out.log.size(), 5u);
}

TEST_F(DgLinetypeTest, WideStrokeOutlines) {
  DgLinetypeComponent whole;
  const auto over = [&](const DgStroke& s) {
    whole = DgLinetypeComponent();
    whole.strokes.append(s);  // length 0: one stroke over the whole curve
    use(whole);
    out.log.clear();
    out.stamps.clear();
    line(10);
  };

  // Filled rectangle 10 by 2 with lineweight 0.
  over(wide(2, 2));
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polygon"}));
  const std::vector<OdGePoint3d> rectangle = {OdGePoint3d(0, -1, 0), OdGePoint3d(10, -1, 0), OdGePoint3d(10, 1, 0),
                                              OdGePoint3d(0, 1, 0)};
  for (const OdGePoint3d& p : rectangle) {
    EXPECT_TRUE(hasPoint(out.log[0].points, p)) << gitest::pt(p);
  }
  EXPECT_EQ(out.log[0].points.size(), 4u);
  EXPECT_EQ(out.stamps[0].lineweight, 0);
  EXPECT_EQ(out.stamps[0].fillType, kGiFillAlways);

  // Open caps: the two long edges, the right one forwards and the left one backwards.
  over(wide(2, 2, 1));
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polyline", "polyline"}));
  EXPECT_TRUE(out.log[0].points.front().isEqualTo(OdGePoint3d(0, -1, 0)));
  EXPECT_TRUE(out.log[0].points.back().isEqualTo(OdGePoint3d(10, -1, 0)));
  EXPECT_TRUE(out.log[1].points.front().isEqualTo(OdGePoint3d(10, 1, 0)));
  EXPECT_TRUE(out.log[1].points.back().isEqualTo(OdGePoint3d(0, 1, 0)));

  // Growing widths need their flag; shrinking ones theirs.
  over(wide(0, 2));
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"polyline"}));
  over(wide(0, 2, 0, DgStroke::kGrows));
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polygon"}));
  EXPECT_TRUE(hasPoint(out.log[0].points, OdGePoint3d(10, 1, 0)));
  EXPECT_TRUE(hasPoint(out.log[0].points, OdGePoint3d(0, 0, 0)));
  over(wide(2, 0));
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polygon"}));
  EXPECT_TRUE(hasPoint(out.log[0].points, OdGePoint3d(10, 1, 0)));

  // Extended caps reach one half width beyond each end.
  over(wide(2, 2, 2));
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polygon"}));
  double lo = 1e9, hi = -1e9;
  for (const OdGePoint3d& p : out.log[0].points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  EXPECT_NEAR(lo, -1.0, 1e-9);
  EXPECT_NEAR(hi, 11.0, 1e-9);

  // Round caps of 8 samples: six interior points at each end.
  over(wide(2, 2, 4));
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polygon"}));
  EXPECT_EQ(out.log[0].points.size(), 4u + 2 * 6u);
  for (const OdGePoint3d& p : out.log[0].points) {
    if (p.x > 10.0 + 1e-9) {
      EXPECT_NEAR(p.distanceTo(OdGePoint3d(10, 0, 0)), 1.0, 1e-9);
    }
  }
}

TEST_F(DgLinetypeTest, AWideCornerIsMitredAndACutDashKeepsItsProfile) {
  DgLinetypeComponent whole;
  whole.strokes.append(wide(2, 2));
  use(whole);
  const OdGePoint3d corner[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0)};
  input().receivePolyline(3, corner, &kZ, nullptr, -1);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polygon"}));
  // The half width over sin 45 degrees along the bisector, on both sides.
  EXPECT_TRUE(hasPoint(out.log[0].points, OdGePoint3d(11, -1, 0)));
  EXPECT_TRUE(hasPoint(out.log[0].points, OdGePoint3d(9, 1, 0)));

  // Dash 3 growing from 0 to 2, gap 1, on 5: the second dash runs 4..7 and is cut at 5, where
  // its half width is 1/3.
  DgStroke growing = wide(0, 2, 0, DgStroke::kGrows);
  growing.length = 3;
  use(component({growing, gap(1)}));
  out.log.clear();
  line(5);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polygon", "polygon"}));
  double hi = -1e9, widthAtEnd = 0.0;
  for (const OdGePoint3d& p : out.log[1].points) {
    hi = std::max(hi, p.x);
    if (std::fabs(p.x - 5.0) < 1e-9) widthAtEnd = std::max(widthAtEnd, std::fabs(p.y));
  }
  EXPECT_NEAR(hi, 5.0, 1e-9);
  EXPECT_NEAR(widthAtEnd, 1.0 / 3.0, 1e-9);
}

TEST_F(DgLinetypeTest, SymbolsArePlacedOnTheirStrokes) {
  DgStroke carrier = dash(1);
  carrier.symbolId = kSymbol;
  carrier.symbolPosition = 3;
  carrier.symbolOffsetY = 1.0;
  carrier.symbolScaleDivisor = 1.0;
  // At scale 2 the dash runs 0..2: the symbol's origin goes to (1, 2) and it is twice its size.
  use(component({carrier, gap(1)}), 2.0);
  line(4);
  ASSERT_EQ(out.log.size(), 2u);
  EXPECT_TRUE(out.log[1].points[0].isEqualTo(OdGePoint3d(1, 2, 0))) << gitest::pt(out.log[1].points[0]);
  EXPECT_TRUE(out.log[1].points[1].isEqualTo(OdGePoint3d(3, 2, 0))) << gitest::pt(out.log[1].points[1]);

  // With absolute rotation on a dash along y the symbol keeps the plane's x axis.
  carrier.symbolFlags = DgStroke::kAbsoluteRotation;
  use(component({carrier, gap(1)}), 2.0);
  out.log.clear();
  const OdGePoint3d up[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 4, 0)};
  input().receivePolyline(2, up, &kZ, nullptr, -1);
  ASSERT_EQ(out.log.size(), 2u);
  const OdGeVector3d along = out.log[1].points[1] - out.log[1].points[0];
  EXPECT_TRUE(along.isEqualTo(OdGeVector3d(2, 0, 0))) << gitest::vec(along);
}

TEST_F(DgLinetypeTest, AStrokeCarryingAnElementSymbolIsStillWalked) {
  // The third stroke is a dash that also carries the symbol of the element's end.
  DgStroke marker = dash(1);
  marker.symbolId = kSymbol;
  marker.symbolPosition = 1;
  marker.symbolFlags = DgStroke::kAtEnd;
  marker.symbolOffsetY = 1.0;
  marker.symbolScaleDivisor = 1.0;
  use(component({dash(1), gap(1), marker}));
  line(6);
  Pieces dashes, symbols;
  for (const Primitive& p : out.log) {
    if (p.kind != "polyline") continue;
    (std::fabs(p.points.front().y) < 1e-9 ? dashes : symbols).emplace_back(p.points.front().x, p.points.back().x);
  }
  // Both repetitions draw all three strokes, the marker dash included.
  expectPieces(dashes, {{0, 1}, {2, 3}, {3, 4}, {5, 6}});
  // Its symbol stands once, at the end, not on each marker dash.
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_NEAR(symbols[0].first, 6.0, 1e-9);
}

TEST_F(DgLinetypeTest, SymbolColoursAreTheirOwnOnlyWhenAsked) {
  symbol.colored = true;
  const OdCmRawColor element(0xC2FF0000u);
  context.traits.assignTrueColor(element);
  DgStroke carrier = dash(1);
  carrier.symbolId = kSymbol;
  carrier.symbolPosition = 1;
  for (bool own : {false, true}) {
    SCOPED_TRACE(own);
    carrier.symbolFlags = own ? OdUInt32(DgStroke::kOwnColors) : 0u;
    use(component({carrier, gap(1)}));
    out.log.clear();
    out.stamps.clear();
    line(4);
    // Dash, symbol, dash, symbol.
    ASSERT_EQ(out.log.size(), 4u);
    EXPECT_EQ(out.stamps[0].color, element.rawValue());
    EXPECT_EQ(out.stamps[1].color != element.rawValue(), own);
    EXPECT_EQ(out.stamps[2].color, element.rawValue());
    EXPECT_EQ(context.traits.currentTrueColor().rawValue(), element.rawValue());
  }
}

TEST_F(DgLinetypeTest, ASymbolOnADashCutAtTheStartIsDrawnOnlyInsideTheElement) {
  DgStroke carrier = dash(1);
  carrier.symbolId = kSymbol;
  carrier.symbolPosition = 1;
  carrier.symbolOffsetY = 1.0;
  DgLinetypeComponent phased = component({carrier, gap(1)});
  phased.phase = 0.5;
  use(phased);
  line(4);
  // The first symbol stood at -0.5: only its part from 0 on is drawn.
  const Primitive* first = nullptr;
  for (const Primitive& p : out.log)
    if (p.kind == "polyline" && std::fabs(p.points.front().y - 1.0) < 1e-9) {
      first = &p;
      break;
    }
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->points.front().x, 0.0, 1e-9);
  EXPECT_NEAR(first->points.back().x, 0.5, 1e-9);
}

// Captures the lightweight polylines a replay sends.
class PolylineCapture : public gitest::RecordingGeometry {
 public:
  struct Captured {
    OdUInt32 vertices = 0;
    bool closed = false;
    std::vector<double> bulges;
    std::vector<OdInt32> kinds;
  };
  std::vector<Captured> polylines;
  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d*, OdUInt32, OdUInt32) override {
    Captured c;
    c.vertices = polyline.vertexCount();
    c.closed = polyline.isClosedLoop();
    for (OdUInt32 i = 0; i + 1 < c.vertices; ++i) c.kinds.push_back(polyline.segmentKind(i));
    // The replay hands its own reading of the records.
    if (const auto* read = dynamic_cast<const OdGiDgPlineProc*>(&polyline))
      for (const OdGiDgPlineProc::Segment& segment : read->segments)
        if (segment.type == OdGiPolyline::kArc) c.bulges.push_back(segment.bulge);
    polylines.push_back(c);
  }
};

TEST_F(DgLinetypeTest, ARecordedPolylineReplaysWithItsArc) {
  PolylineSymbol source;
  source.polyline.vertices = {{0, 0, 0.5}, {2, 0}, {2, 3}};
  OdStaticRxObject<OdGiDgSymDrawable> recorded;
  ASSERT_TRUE(recordSymbol(recorded, source, &drawables));
  PolylineCapture capture;
  replaySymbol(recorded, capture, nullptr, true, true);
  ASSERT_EQ(capture.polylines.size(), 1u);
  EXPECT_EQ(capture.polylines[0].vertices, 3u);
  EXPECT_FALSE(capture.polylines[0].closed);
  EXPECT_EQ(capture.polylines[0].kinds, (std::vector<OdInt32>{OdGiPolyline::kArc, OdGiPolyline::kLine}));
  ASSERT_EQ(capture.polylines[0].bulges.size(), 1u);
  EXPECT_NEAR(capture.polylines[0].bulges[0], 0.5, 1e-9);
}

// The recording refers to the styles of its texts by address: each text comes back with its own.
TEST_F(DgLinetypeTest, RecordedTextsReplayWithTheirStyles) {
  class TextCapture : public gitest::RecordingGeometry {
   public:
    std::vector<std::pair<std::u16string, double>> texts;
    void receiveText(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdChar* text, OdInt32 count,
                     bool, const OdGiTextStyle* style, const OdGeVector3d*) override {
      texts.emplace_back(std::u16string(text, text + (count < 0 ? std::char_traits<OdChar>::length(text) : count)),
                         style ? style->textHeight() : -1.0);
    }
  };
  TextSymbol source;
  OdStaticRxObject<OdGiDgSymDrawable> recorded;
  ASSERT_TRUE(recordSymbol(recorded, source, &drawables));
  TextCapture capture;
  replaySymbol(recorded, capture, nullptr, true, true);
  EXPECT_EQ(capture.texts, (std::vector<std::pair<std::u16string, double>>{{u"AB", 2.0}, {u"CDE", 3.0}}));
}

}  // namespace
}  // namespace gi_dg_linetype_test
