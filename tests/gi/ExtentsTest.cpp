// The extents stages: the accumulator's box per primitive (the shell box counts only the vertices
// its faces use), the spatial filter's three outputs, and the fast extents calculator's transform
// levels, declared boxes and nested drawables.

#include <cmath>
#include <numbers>

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/stages/OdGiExtAccum.h"
#include "gi/stages/OdGiFastExtCalc.h"
#include "gi/stages/OdGiSpatialFilter.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/gi/GiTestSupport.h"
#include "tests/gi/LinetypeTestSupport.h"
#include "tests/support/StubFont.h"

namespace gi_extents_test {

namespace {

constexpr double kPi = std::numbers::pi;

// Expected boxes are written as text, minimum corner first, so one comparison covers all six
// coordinates and a failure prints both boxes. The comparison is as fine as the digits gitest::pt
// writes.
std::string box(const OdGeExtents3d& e) { return gitest::pt(e.minPoint()) + "-" + gitest::pt(e.maxPoint()); }

// Holds one accumulator per test, bound to a context that belongs to the fixture. The context is
// declared before the stage pointer, so it is destroyed after it. Tests either go through measure,
// which returns text, or empty, feed and read the accumulator themselves when they need the
// numbers.
class ExtentsTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    GiModuleTest::SetUp();
    accum = odGiCreateStage<OdGiExtAccum>();
    accum->bindConveyorContext(&context);
  }
  void TearDown() override {
    // Released here because the pointer is a fixture member and would otherwise hold the stage
    // until the fixture is destroyed, which comes after the base class has torn down.
    accum.releaseHeld();
    GiModuleTest::TearDown();
  }
  // The box of one primitive drawn into an emptied accumulator.
  template <class Draw>
  std::string measure(Draw&& draw) {
    // A default-constructed box is the empty one. Without this reset a primitive's box would be
    // merged with that of the primitive measured before it, since a test uses the same accumulator
    // throughout.
    accum->assignAccumulatedExtents(OdGeExtents3d());
    draw(accum->accumulatorGeometry());
    OdGeExtents3d extents;
    // The false return for an empty accumulator is turned into "none", which keeps a primitive
    // without extents apart from one whose box is a single point at the origin.
    return accum->accumulatedExtents(extents) ? box(extents) : "none";
  }
  gitest::TestConveyorContext context;
  OdGiExtAccumPtr accum;
};

// Supplies just the pixel size. The image test passes unit vectors for the two axes, so a box of
// 10 by 20 shows that the vectors are taken per pixel and multiplied by the width and the height.
class TenByTwentyImage : public OdStaticRxObject<OdGiRasterImage> {
 public:
  OdUInt32 widthInPixels() const override { return 10; }
  OdUInt32 heightInPixels() const override { return 20; }
};

TEST_F(ExtentsTest, AccumulatorBoxesPerPrimitive) {
  const OdGeVector3d z(0, 0, 1), up(0, 0, 5);
  EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) { g.receiveCircle(OdGePoint3d(), 2.0, z, nullptr); }),
            "(-2,-2,0)-(2,2,0)");
  EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) { g.receiveCircle(OdGePoint3d(), 2.0, z, &up); }),
            "(-2,-2,0)-(2,2,5)");
  // A quarter from (1,0) to (0,1) has the same box in both kinds: the centre (0,0) is already a
  // corner of the box its two ends span, so including it changes nothing.
  for (OdInt32 kind : {0, 1}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) {
                g.receiveArc(OdGePoint3d(), 1.0, z, OdGeVector3d(1, 0, 0), kPi / 2, kind, nullptr);
              }),
              "(0,0,0)-(1,1,0)");
  }
  // The start vector points along y, so the quarter runs anticlockwise from (5,6) to (4,5). Its
  // box lies to the upper left of the centre (5,5), which would come out wrong if the start
  // direction were taken as x.
  EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) {
              g.receiveArc(OdGePoint3d(5, 5, 0), 1.0, z, OdGeVector3d(0, 1, 0), kPi / 2, 1, nullptr);
            }),
            "(4,5,0)-(5,6,0)");
  // Construction lines and rays, in either form, have no extents: not even their base point counts.
  EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) { g.receiveInfiniteLine(OdGePoint3d(), OdGePoint3d(1, 1, 1)); }),
            "none");
  EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) { g.receiveRay(OdGePoint3d(3, 4, 5), OdGePoint3d(9, 9, 9)); }),
            "none");
  EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) {
              g.receiveInfiniteLineByDirection(OdGePoint3d(3, 4, 5), OdGeVector3d(0, 1, 0));
              g.receiveRayByDirection(OdGePoint3d(-3, 4, 5), OdGeVector3d(1, 0, 0));
            }),
            "none");
  // Beside a circle they leave its box as it is.
  EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) {
              g.receiveRay(OdGePoint3d(100, 100, 0), OdGePoint3d(101, 100, 0));
              g.receiveCircle(OdGePoint3d(), 2.0, z, nullptr);
            }),
            "(-2,-2,0)-(2,2,0)");
  const TenByTwentyImage image;
  EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) {
              g.receiveRasterImage(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), &image, nullptr, 0,
                                   false, 50, 50, 0);
            }),
            "(0,0,0)-(10,20,0)");
  // A mesh with face visibility in a shaded style counts only its visible quads.
  std::vector<OdGePoint3d> grid;
  // The points are laid out row by row, as the 2 by 3 mesh call expects: the row gives y from 0 to
  // 1 and the column gives x from 0 to 2.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) grid.emplace_back(j, i, 0);
  EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) { g.receiveMesh(2, 3, grid.data(), nullptr, nullptr, nullptr); }),
            "(0,0,0)-(2,1,0)");
}

// A circle in any plane is boxed as tightly as its densest sampling, whatever the length of the
// normal it comes with, and one all but flat still shows its slight depth.
TEST_F(ExtentsTest, TiltedCircleBoxIsTight) {
  struct Case {
    const char* name;
    OdGePoint3d center;
    double radius;
    // Mostly not of unit length, on purpose: the box may depend on the direction alone. The almost
    // flat case leans by 1e-9, which at a radius of 1e6 gives a depth of 1e6 * 1e-9 = 0.001 to
    // either side of z = 0.
    OdGeVector3d normal;
  } cases[] = {
      {"flat", {1, 2, 3}, 2.0, {0, 0, 1}},           {"long normal", {1, 2, 3}, 2.0, {0, 0, 7}},
      {"facing down", {-1, 4, -2}, 0.5, {0, 0, -3}}, {"tilted", {-4, 0.5, 2}, 3.0, {1, 2, 3}},
      {"upright", {0, 0, 0}, 1.5, {1, 0, 0}},        {"negative radius", {5, 5, 5}, -2.0, {0.3, -0.4, 0.5}},
      {"almost flat", {0, 0, 0}, 1e6, {1e-9, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    accum->assignAccumulatedExtents(OdGeExtents3d());
    accum->accumulatorGeometry().receiveCircle(c.center, c.radius, c.normal, nullptr);
    OdGeExtents3d got;
    ASSERT_TRUE(accum->accumulatedExtents(got));
    const OdGeVector3d n = c.normal.normal();
    // With n and u of unit length and at right angles, w is of unit length too, so the samples lie
    // on a true circle. Where u points within the plane does not matter, since a full turn is
    // sampled.
    const OdGeVector3d u = n.perpendicular().normal(), w = n.crossProduct(u);
    OdGeExtents3d sampled;
    // The densest error of the sampling sets this count. An extreme point is at most half a step,
    // pi / 20000 = 1.57e-4, from a sample, so the samples fall short of it by at most about 1.2e-8
    // of the radius, well within the slack of 1e-7.
    constexpr int kSamples = 20000;
    for (int i = 0; i < kSamples; ++i) {
      const double t = 2.0 * kPi * i / kSamples;
      sampled.includePoint(c.center + std::fabs(c.radius) * (std::cos(t) * u + std::sin(t) * w));
    }
    // The absolute value matters for the negative radius: a tolerance below zero would make the
    // nearness checks fail whatever the box.
    const double slack = 1e-7 * std::fabs(c.radius);
    const auto at = [](const OdGePoint3d& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; };
    for (int k = 0; k < 3; ++k) {
      // Two checks work together on each side. This one demands that the box contains the samples,
      // up to rounding; the nearness check below limits how much wider it may be. The almost flat
      // circle needs this one: its slack is 1e-7 * 1e6 = 0.1, which would let a box without its
      // depth of 0.001 pass, while the bound here is 1e-6.
      EXPECT_LE(at(got.minPoint(), k), at(sampled.minPoint(), k) + 1e-12 * std::fabs(c.radius)) << k;
      EXPECT_GE(at(got.maxPoint(), k), at(sampled.maxPoint(), k) - 1e-12 * std::fabs(c.radius)) << k;
      EXPECT_NEAR(at(got.minPoint(), k), at(sampled.minPoint(), k), slack) << k;
      EXPECT_NEAR(at(got.maxPoint(), k), at(sampled.maxPoint(), k), slack) << k;
    }
  }
}

// The arcs of a lightweight polyline are boxed as tightly as their densest sampling, in the plan
// and placed by a transform: whichever way they turn, whichever axes they cross, and however far
// round they go.
TEST_F(ExtentsTest, BulgedPolylineBoxIsTight) {
  using V = lttest::TestPolyline::Vertex;
  // A vertex's third number is the bulge of the segment that starts there: the tangent of a
  // quarter of the arc's sweep, negative for clockwise. A quarter turn gives tan(pi/8), about
  // 0.414, a half turn gives 1 and three quarters give tan(3pi/8), about 2.414.
  const double quarter = std::tan(kPi / 8), threeQuarters = std::tan(3 * kPi / 8);
  // Stretched unevenly: its arcs become ellipses.
  OdGeMatrix3d turned = OdGeMatrix3d::makeRotationMatrix(0.7, OdGeVector3d(1, 2, 0.5), OdGePoint3d(3, -1, 2));
  turned.multiplyFromRight(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2.5, 1.0, 0.5)));
  // The arcs differ in which axis directions they pass. The one from 0.2 to 1.4 radians sweeps
  // 1.2, hence the bulge tan(0.3), and passes none, so its ends alone make the box. The quarter
  // from (1,-1) to (1,1) has its centre at the origin and reaches x = 1.414, beyond both ends.
  struct Case {
    const char* name;
    std::vector<V> vertices;
    bool closed;
    // Null draws the polyline in its own plan. Otherwise it points at the local matrix above,
    // which stays alive for the whole loop.
    const OdGeMatrix3d* transform;
  } cases[] = {
      {"half turn below", {{0, 0, 1}, {2, 0}}, false, nullptr},
      {"half turn above", {{0, 0, -1}, {2, 0}}, false, nullptr},
      {"quarter inside a quadrant",
       {{std::cos(0.2), std::sin(0.2), std::tan(0.3)}, {std::cos(1.4), std::sin(1.4)}},
       false,
       nullptr},
      {"quarter across an axis", {{1, -1, quarter}, {1, 1}}, false, nullptr},
      {"three quarters", {{1, 0, threeQuarters}, {0, -1}}, false, nullptr},
      {"three quarters clockwise", {{1, 0, -threeQuarters}, {0, 1}}, false, nullptr},
      {"closed round two arcs", {{-3, 5, 1}, {1, 5, 1}}, true, nullptr},
      {"arc between lines", {{0, 0}, {4, 0, 0.4}, {4, 3}, {0, 3}}, true, nullptr},
      {"far from the origin", {{1e6, 2e6, 0.8}, {1e6 + 3, 2e6 + 1}}, false, nullptr},
      {"turned and scaled", {{0, 0, 1}, {2, 0, -threeQuarters}, {3, 2}}, false, &turned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lttest::TestPolyline polyline;
    polyline.vertices = c.vertices;
    polyline.closed = c.closed;
    accum->assignAccumulatedExtents(OdGeExtents3d());
    accum->accumulatorGeometry().receiveLwPolyline(polyline, c.transform, 0, 0);
    OdGeExtents3d got;
    ASSERT_TRUE(accum->accumulatedExtents(got));
    OdGeExtents3d sampled;
    const auto place = [&](const OdGePoint3d& p) {
      return c.transform ? OdGeMatrix3d::transformPoint(*c.transform, p) : p;
    };
    // A closed polyline has one more segment, from the last vertex back to the first, which the
    // remainder in the loop provides. The count is unsigned, so an open polyline without vertices
    // would wrap round; the cases here have at least two.
    const OdUInt32 n = polyline.vertexCount(), segments = c.closed ? n : n - 1;
    for (OdUInt32 i = 0; i < segments; ++i) {
      const V& a = c.vertices[i];
      const V& b = c.vertices[(i + 1) % n];
      // The ends go in for lines and arcs alike. For a line they are sufficient, even after the
      // transform, because a straight segment stays straight.
      sampled.includePoint(place(OdGePoint3d(a.x, a.y, 0))).includePoint(place(OdGePoint3d(b.x, b.y, 0)));
      if (polyline.segmentKind(i) != OdGiPolyline::kArc) continue;
      OdGeCircArc3d arc;
      polyline.arcSegment3d(i, arc);
      // The angles are measured from the reference vector about the arc's own normal, so building
      // w from that normal makes the samples follow the arc in its own direction, and clockwise
      // arcs need no case of their own.
      const OdGeVector3d u = arc.referenceVector().normal(), w = arc.normal().normal().crossProduct(u);
      constexpr int kSamples = 20000;
      const double t0 = arc.angleAtStart(), sweep = arc.angleAtEnd() - t0;
      // Both ends are sampled, hence one step more than the count. The circle test stops one
      // earlier, because there the last sample would repeat the first.
      for (int k = 0; k <= kSamples; ++k) {
        const double t = t0 + sweep * k / kSamples;
        sampled.includePoint(place(arc.center() + arc.radius() * (std::cos(t) * u + std::sin(t) * w)));
      }
    }
    const OdGeVector3d size = sampled.maxPoint() - sampled.minPoint();
    const double scale = std::max({size.x, size.y, size.z});
    // The slack follows the size of the box, but rounding follows the size of the coordinates. At
    // 2e6 neighbouring doubles lie about 2e-10 apart, more than 1e-12 times a box a few units
    // wide, so 1e6 is added to the scale for the containment check.
    const double slack = 1e-7 * scale, inside = 1e-12 * (scale + 1e6);
    const auto at = [](const OdGePoint3d& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; };
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(at(got.minPoint(), k), at(sampled.minPoint(), k) + inside) << k;
      EXPECT_GE(at(got.maxPoint(), k), at(sampled.maxPoint(), k) - inside) << k;
      EXPECT_NEAR(at(got.minPoint(), k), at(sampled.minPoint(), k), slack) << k;
      EXPECT_NEAR(at(got.maxPoint(), k), at(sampled.maxPoint(), k), slack) << k;
    }
  }
}

// A spline adds to the box what its samples add, whether the box already holds its control points
// (then none are made), holds part of them, or holds none.
TEST_F(ExtentsTest, SplineAddsWhatItsSamplesAdd) {
  struct Case {
    const char* name;
    std::vector<OdGePoint3d> controls;
    std::vector<double> weights;
    // The box the accumulator already holds when the curve arrives. In the "across" case it ends
    // at y = 1, the middle control point lies at y = 4 and the curve peaks at half of that, 2, so
    // a box widened by the control points would show 4.
    OdGeExtents3d before;
  } cases[] = {
      {"inside", {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {}, OdGeExtents3d({-1, -1, -1}, {3, 3, 1})},
      {"on the edge", {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {}, OdGeExtents3d({0, 0, 0}, {2, 2, 0})},
      {"across", {{0, 0, 0}, {1, 4, 0}, {2, 0, 0}}, {}, OdGeExtents3d({-1, -1, -1}, {3, 1, 1})},
      {"outside", {{10, 10, 0}, {11, 12, 1}, {12, 10, 0}}, {}, OdGeExtents3d({-1, -1, -1}, {3, 3, 1})},
      {"weighted inside", {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {1, 3, 1}, OdGeExtents3d({-1, -1, -1}, {3, 3, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeKnotSequence knots(1e-9);
    // Three equal knots at each end with degree 2 and three controls make a single span that
    // starts at the first control and ends at the last. The count has to be controls + degree + 1
    // = 6.
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
    OdGePoint3dArray controls;
    for (const OdGePoint3d& p : c.controls) controls.append(p);
    OdGeDoubleArray weights;
    for (double w : c.weights) weights.append(w);
    const OdGeNurbCurve3d curve(2, knots, controls, weights);
    // The curve measured alone is always sampled.
    const std::string alone = measure([&](OdGiConveyorGeometry& g) { g.receiveNurbsCurve(curve); });
    // Measured a second time because measure returns text, while the union below needs the box
    // itself. The text serves as the message if no box comes back.
    accum->assignAccumulatedExtents(OdGeExtents3d());
    accum->accumulatorGeometry().receiveNurbsCurve(curve);
    OdGeExtents3d expected;
    ASSERT_TRUE(accum->accumulatedExtents(expected)) << alone;
    // The expected result is the same for each case: the union of the earlier box and the curve's
    // own. Whether the accumulator sampled the curve or found sampling needless must not show in
    // the result.
    expected.includeExtents(c.before);
    accum->assignAccumulatedExtents(c.before);
    accum->accumulatorGeometry().receiveNurbsCurve(curve);
    OdGeExtents3d got;
    ASSERT_TRUE(accum->accumulatedExtents(got));
    EXPECT_EQ(box(got), box(expected));
  }
}

// The shell box starts from the vertices its faces use: an unused vertex 0 or a hole's vertices do
// not widen it.
// Text measures one unit a character, from 0.5 to its length along the line and from -0.1 to 0.7
// up; it ends at its length plus a quarter.
class MeasuringContext : public DummyContext {
 public:
  // The text itself is ignored and its length alone decides. "abc" gives a box from (0.5,-0.1) to
  // (3,0.7) and an end at 3.25. The end differs from the right side of the box, so an expected box
  // tells which of the two was used.
  void measureText(const OdGiTextStyle&, const OdChar*, OdInt32 length, OdUInt32, OdGePoint3d& minPoint,
                   OdGePoint3d& maxPoint, OdGePoint3d* end) const override {
    minPoint = OdGePoint3d(length > 0 ? 0.5 : 0, length > 0 ? -0.1 : 0, 0);
    maxPoint = OdGePoint3d(length, length > 0 ? 0.7 : 0, 0);
    // The end position is optional, and callers may pass null.
    if (end) *end = OdGePoint3d(length + 0.25, 0, 0);
  }
};

// A font whose underline lies a quarter of the height below the line and whose overline one and
// a half heights above it.
class LinedFont : public testsupport::StubFont {
 public:
  double underlineOffset(double height) const override { return -0.25 * height; }
  double overlineOffset(double height) const override { return 1.5 * height; }
};

TEST_F(ExtentsTest, TextBoxRunsFromUnderlineToOverlineButInShapeFonts) {
  OdStaticRxObject<MeasuringContext> drawing;
  // The context keeps a plain pointer to a local object, which is why it is cleared at the end of
  // the test: the object is gone before the fixture's tear-down runs.
  context.giContext = &drawing;
  const OdFontPtr font(OdRxObjectImpl<LinedFont>::createObject().get());
  OdGiTextStyle shape, lined, fontless;
  shape.markShapeFont(true);
  shape.assignFonts(font, OdFontPtr());
  for (OdGiTextStyle* s : {&lined, &fontless}) {
    s->markShapeFont(false);
    s->assignTextHeight(2.0);
  }
  lined.assignFonts(font, OdFontPtr());
  // The frame starts at (10,20) with an up vector of length 2. The measured heights -0.1 and 0.7
  // become 19.8 and 21.4. With a text height of 2, the underline at -0.5 and the overline at 3
  // become 20 - 1 = 19 and 20 + 6 = 26.
  struct Case {
    const char* name;
    const OdChar* text;
    const OdGiTextStyle* style;
    const char* box;
  } cases[] = {
      {"a shape font keeps the measured box", u"abc", &shape, "(10.5,19.8,0)-(13,21.4,0)"},
      {"another font: 0 to the end, underline to overline", u"abc", &lined, "(10,19,0)-(13.25,26,0)"},
      {"without its font the measured heights stand", u"abc", &fontless, "(10,19.8,0)-(13.25,21.4,0)"},
      {"an empty text adds nothing", u"", &lined, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdInt32 n = static_cast<OdInt32>(std::char_traits<char16_t>::length(c.text));
    // Up two units a text unit: the box is placed by the text's frame.
    EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) {
                g.receiveText(OdGePoint3d(10, 20, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 2, 0), c.text, n, false,
                              c.style, nullptr);
              }),
              c.box);
  }
  context.giContext = nullptr;
}

TEST_F(ExtentsTest, ShellBoxCountsOnlyUsedVertices) {
  const OdGePoint3d pts[8] = {{-100, -100, -100}, {0, 0, 0}, {4, 0, 0}, {4, 4, 0},
                              {0, 4, 0},          {1, 1, 9}, {2, 1, 9}, {2, 2, 9}};
  // A count followed by that many indices is a face, and a negative count is a hole in it. The
  // face uses vertices 1 to 4. The hole's vertices 5 to 7 lie at z = 9, and vertex 0 lies far out
  // at -100, so either would show in the box if counted.
  const OdInt32 faces[] = {4, 1, 2, 3, 4, -3, 5, 6, 7};
  EXPECT_EQ(measure([&](OdGiConveyorGeometry& g) {
              g.receiveShell(8, pts, static_cast<OdInt32>(std::size(faces)), faces, nullptr, nullptr, nullptr);
            }),
            "(0,0,0)-(4,4,0)");
  // Index 99 lies past the eight vertices. It has to be refused with an exception before it is
  // used to read a point.
  const OdInt32 bad[] = {4, 1, 2, 3, 99};
  EXPECT_THROW(measure([&](OdGiConveyorGeometry& g) { g.receiveShell(8, pts, 5, bad, nullptr, nullptr, nullptr); }),
               OdError);
}

// Puts a filter between an entry point and three recorders, one for each output. A test sends
// primitives through the entry and asks where() which recorder received them.
class SpatialFilterTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    GiModuleTest::SetUp();
    filter = odGiCreateStage<OdGiSpatialFilter>();
    // Routing an output only stores it: the outputs are routed before the source is attached.
    filter->outputSide().routeTo(inside);
    filter->crossingOutput().routeTo(crossing);
    filter->outsideOutput().routeTo(outside);
    filter->inputSide().attachSource(entry);
  }
  void TearDown() override {
    // The entry is a fixture member and outlives the filter, so it is detached while the filter
    // still exists.
    filter->inputSide().detachSource(entry);
    filter.releaseHeld();
    GiModuleTest::TearDown();
  }
  void line(double x0, double y0, double x1, double y1) {
    const OdGePoint3d pts[2] = {{x0, y0, 0}, {x1, y1, 0}};
    // The target is fetched anew on each call, because the filter changes where the entry leads:
    // straight to the outside recorder while the filter is empty, elsewhere once limits are set.
    entry.routedTo().receivePolyline(2, pts, nullptr, nullptr, -1);
  }
  std::string where() {
    // Reports the first recorder with an entry, in the order inside, crossing, outside, and then
    // empties the three of them so that the next primitive is judged alone.
    std::string s = inside.log.size()     ? "inside"
                    : crossing.log.size() ? "crossing"
                    : outside.log.size()  ? "outside"
                                          : "none";
    inside.log.clear(), crossing.log.clear(), outside.log.clear();
    return s;
  }
  OdGiSpatialFilterPtr filter;
  OdGiConveyorEntryPoint entry;
  gitest::RecordingGeometry inside, crossing, outside;
};

TEST_F(SpatialFilterTest, PrimitivesGoWhereTheirBoxLies) {
  // An empty filter hands everything to the outside output without looking.
  EXPECT_EQ(&entry.routedTo(), &outside);
  // After the two corners come two pairs of a flag and a value, for the lower and the upper z
  // limit. With both flags false, depth plays no part in the window cases.
  filter->assignFilter(OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 10), false, 0, false, 0);
  EXPECT_NE(&entry.routedTo(), &outside);
  struct Case {
    double x0, y0, x1, y1;
    const char* expected;
  };
  // The window's edge belongs to it: a line along x = 10 from y = 0 to 10 is inside. The last line
  // runs along the edge y = 10 but goes past both sides, from -5 to 20, so it is crossing.
  const Case cases[] = {{1, 1, 9, 9, "inside"},
                        {5, 5, 15, 5, "crossing"},
                        {11, 11, 12, 12, "outside"},
                        {10, 0, 10, 10, "inside"},
                        {-5, 10, 20, 10, "crossing"}};
  for (const Case& c : cases) {
    line(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(where(), c.expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  }
  // This line runs along y = 100 and never meets the window, yet it goes to the crossing output:
  // an endless line has no box to compare.
  entry.routedTo().receiveInfiniteLine(OdGePoint3d(100, 100, 0), OdGePoint3d(101, 100, 0));
  EXPECT_EQ(where(), "crossing");
  entry.routedTo().receiveMetafile(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), nullptr, false, false);
  EXPECT_EQ(where(), "outside");

  // Only a lower z limit at 0.
  filter->assignFilter(OdGeFlatPoint(1e20, 1e20), OdGeFlatPoint(-1e20, -1e20), true, 0.0, false, 0.0);
  const OdGeVector3d z(0, 0, 1), two(0, 0, 2);
  entry.routedTo().receiveCircle(OdGePoint3d(0, 0, -1), 1.0, z, nullptr);
  EXPECT_EQ(where(), "outside");
  entry.routedTo().receiveCircle(OdGePoint3d(0, 0, 0), 1.0, z, nullptr);
  EXPECT_EQ(where(), "inside");
  // The extrusion of 2 carries the circle from z = -1 to z = 1, across the limit at 0. The same
  // circle without it was outside.
  entry.routedTo().receiveCircle(OdGePoint3d(0, 0, -1), 1.0, z, &two);
  EXPECT_EQ(where(), "crossing");
}

// A drawable that declares a box or draws through the calculator.
class BoxDrawable : public OdStaticRxObject<OdGiDrawable> {
 public:
  bool declares = false;
  OdUInt32 attributes = kGiAttrEntity;
  const OdGiDrawable* nested = nullptr;
  double radius = 100.0;
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache*) override {}
  OdGsCache* attachedGsNode() const override { return nullptr; }
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return attributes; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    OdGiWorldGeometry* g = draw->worldGeometry();
    // Declared before the circle is drawn. The circle's radius of 100 would stand out in the
    // result if the measurement went on after the declaration.
    if (declares) g->declareDrawableBox(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
    g->drawCircleByCenter(OdGePoint3d(), radius, OdGeVector3d(0, 0, 1));
    if (nested) g->drawNestedDrawable(nested);
    return true;
  }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
};

TEST(FastExtCalcTest, LevelsBoxesAndNestedDrawables) {
  {
    OdStaticRxObject<OdGiFastExtCalc> calc;
    // The single point at the origin lands at (10,0,0) through this level, while the world line
    // stays at (-1,-1,0). The expected box spans the two.
    calc.stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0)));
    const OdGePoint3d origin;
    calc.drawPolylinePoints(1, &origin, nullptr, -1);
    // A world-coordinate line is not transformed.
    const OdGePoint3d world[2] = {{-1, -1, 0}, {-1, -1, 0}};
    calc.drawLineInWorldCoords(world);
    calc.unstackMatrix();
    OdGeExtents3d e;
    calc.extents(e);
    EXPECT_EQ(box(e), "(-1,-1,0)-(10,0,0)");
  }
  {
    // Thickness sweeps polylines with a normal, not polygons.
    OdStaticRxObject<OdGiFastExtCalc> calc;
    calc.assignThickness(2.0);
    const OdGePoint3d pts[2] = {{0, 0, 0}, {1, 0, 0}};
    const OdGeVector3d z(0, 0, 1);
    calc.drawPolylinePoints(2, pts, &z, -1);
    OdGeExtents3d e;
    calc.extents(e);
    EXPECT_EQ(box(e), "(0,0,0)-(1,0,2)");
    OdStaticRxObject<OdGiFastExtCalc> polygon;
    polygon.assignThickness(2.0);
    polygon.drawPolygonPoints(2, pts);
    polygon.extents(e);
    EXPECT_EQ(box(e), "(0,0,0)-(1,0,0)");
  }
  {
    // A declared box ends the drawable's measurement.
    BoxDrawable declaring;
    declaring.declares = true;
    OdStaticRxObject<OdGiFastExtCalc> calc;
    calc.measure(&declaring);
    OdGeExtents3d e;
    calc.extents(e);
    EXPECT_EQ(box(e), "(0,0,0)-(1,1,1)");
  }
  {
    // An invisible nested drawable is measured with the default options; once something nested was
    // drawn, clearing 0x4 skips it.
    BoxDrawable small;
    small.radius = 1.0;
    BoxDrawable invisible;
    invisible.attributes = kGiAttrEntity | kGiAttrInvisible;
    OdStaticRxObject<OdGiFastExtCalc> measuring;
    measuring.drawNestedDrawable(&invisible);
    OdGeExtents3d e;
    measuring.extents(e);
    EXPECT_EQ(box(e), "(-100,-100,0)-(100,100,0)");
    OdStaticRxObject<OdGiFastExtCalc> skipping;
    skipping.setOptions(skipping.options() & ~OdGiFastExtCalc::kInvisibleNested);
    // Drawn first because the skip applies once something nested has been drawn. The invisible
    // drawable has a radius of 100, so a box of radius 1 shows that it was left out.
    skipping.drawNestedDrawable(&small);
    skipping.drawNestedDrawable(&invisible);
    skipping.extents(e);
    EXPECT_EQ(box(e), "(-1,-1,0)-(1,1,0)");
  }
}

}  // namespace

}  // namespace gi_extents_test
