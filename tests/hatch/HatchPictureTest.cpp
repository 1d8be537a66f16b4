// Hatches drawn as the converter draws them: the pixels inside and outside their loops, for solid
// fills with each island style, bulged and curved boundaries, patterns and gradients. With
// RASTOVA_PICTURE_DIR set, each picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeParamInterval.h"
#include "hatch/OdDbHatchCurves.h"
#include "hatch/OdDbHatchImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/hatch/HatchTestSupport.h"
#include "tests/support/ConverterPicture.h"

namespace entities_hatch_picture_test {

namespace {

constexpr int kSize = 400;
constexpr double kPi = 3.14159265358979323846;

struct Probe {
  double x, y;
  bool drawn;
};

using testpicture::Picture;

// The drawn pixels and all pixels of the world rectangle.
void count(const Picture& picture, double x0, double y0, double x1, double y1, int& drawn, int& all) {
  long c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  picture.pixelOf(x0, y0, c0, r0);
  picture.pixelOf(x1, y1, c1, r1);
  drawn = all = 0;
  for (long x = std::max(std::min(c0, c1), 0L); x <= std::min(std::max(c0, c1), long(kSize) - 1); ++x)
    for (long row = std::max(std::min(r0, r1), 0L); row <= std::min(std::max(r0, r1), long(kSize) - 1); ++row) {
      ++all;
      drawn += picture.rgb(x, row) != 0;
    }
}

// Drawn pixels in the square of world side 2 around the point.
bool drawnNear(const Picture& picture, double x, double y) {
  for (double dx : {-1.0, 0.0, 1.0})
    for (double dy : {-1.0, 0.0, 1.0})
      if (picture.colorAt(x + dx, y + dy)) return true;
  return false;
}

class HatchPictureTest : public HatchFixture {
 protected:
  void SetUp() override {
    HatchFixture::SetUp();
    if (HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
    HatchFixture::TearDown();
  }

  // The drawing as the converter renders it.
  Picture draw(const std::string& name) { return testpicture::drawActiveLayout(*m_db, "hatch_" + name, kSize, kSize); }

 public:
  // Square outer loop 0..100 with a hole 30..70 (the outermost inner loop) and an island 45..55.
  void nestedSquares(OdDbHatch* hatch) {
    addSquare(hatch, 0, 0, 100, OdDbHatch::kExternal);
    addSquare(hatch, 30, 30, 40, OdDbHatch::kOutermost);
    addSquare(hatch, 45, 45, 10);
  }

  OdRxModulePtr m_gi;
};

TEST_F(HatchPictureTest, FilledPixelsFollowLoopsAndIslandStyles) {
  struct Case {
    const char* name;
    std::function<void(HatchPictureTest&)> build;
    std::vector<Probe> probes;
  } cases[] = {
      {"normal",
       [](HatchPictureTest& t) {
         OdDbHatchPtr h = t.newHatch();
         t.nestedSquares(h.get());
       },
       {{15, 15, true}, {37, 50, false}, {50, 50, true}, {85, 85, true}}},
      {"outer",
       [](HatchPictureTest& t) {
         OdDbHatchPtr h = t.newHatch();
         h->assignHatchStyle(OdDbHatch::kOuter);
         t.nestedSquares(h.get());
       },
       {{15, 15, true}, {37, 50, false}, {50, 50, false}}},
      {"ignore",
       [](HatchPictureTest& t) {
         OdDbHatchPtr h = t.newHatch();
         h->assignHatchStyle(OdDbHatch::kIgnore);
         t.nestedSquares(h.get());
       },
       {{15, 15, true}, {37, 50, true}, {50, 50, true}}},
      {"bulge",
       [](HatchPictureTest& t) {
         OdDbHatchPtr h = t.newHatch();
         OdGeDoubleArray bulges;
         // The bottom edge bent into a half circle below the square.
         for (double b : {1.0, 0.0, 0.0, 0.0}) bulges.append(b);
         h->addPolylineLoop(OdDbHatch::kPolyline | OdDbHatch::kExternal, square(0, 0, 100), bulges);
       },
       {{50, -30, true}, {50, 50, true}, {5, -30, false}}},
      {"arc_and_ellipse",
       [](HatchPictureTest& t) {
         OdDbHatchPtr h = t.newHatch();
         OdDbHatchEdgeArray edges;
         edges.append(new OdGeLineSeg2d(OdGeFlatPoint(0, 0), OdGeFlatPoint(100, 0)));
         HatchEllipseData ellipse;
         ellipse.center = OdGeFlatPoint(50, 0);
         ellipse.setFromMajorAndRatio(OdGeFlatVector(50, 0), 0.6);
         ellipse.startParam = 0.0;
         ellipse.endParam = kPi;
         edges.append(makeHatchEllipseEdge(ellipse));
         h->addEdgeLoop(OdDbHatch::kExternal, edges);
         // A round hole: a full circle edge.
         OdDbHatchEdgeArray hole;
         hole.append(new OdGeCircArc2d(OdGeFlatPoint(50, 12), 6.0, 0.0, 2 * kPi, OdGeFlatVector(1, 0), false));
         h->addEdgeLoop(0, hole);
       },
       {{50, 25, true}, {50, 40, false}, {50, 12, false}, {20, 5, true}, {95, 25, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.build(*this);
    const Picture picture = draw(c.name);
    for (const Probe& p : c.probes) EXPECT_EQ(picture.colorAt(p.x, p.y) != 0, p.drawn) << "at " << p.x << ", " << p.y;
  }
}

TEST_F(HatchPictureTest, PatternLinesAreDrawnInsideOnly) {
  struct Case {
    const char* name;
    const OdChar* pattern;
    OdInt32 type;
    bool doubled;
    // Points on pattern lines, points off them, points in the hole.
    std::vector<Probe> probes;
  } cases[] = {
      {"ansi31", OD_T("ANSI31"), OdDbHatch::kPreDefined, false, {{10, 10, true}, {20, 20, true}}},
      {"user", OD_T("_USER"), OdDbHatch::kUserDefined, false, {{15, 20, true}, {20, 55, false}, {15, 25, false}}},
      {"user_double", OD_T("_USER"), OdDbHatch::kUserDefined, true, {{15, 20, true}, {20, 15, true}, {15, 25, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    OdDbHatchPtr h = newHatch(c.pattern, c.type);
    if (c.type == OdDbHatch::kUserDefined) {
      h->assignPatternSpacing(10.0);
      h->assignPatternDouble(c.doubled);
      h->assignPattern(c.type, c.pattern);
    }
    addSquare(h.get(), 0, 0, 100, OdDbHatch::kExternal);
    addSquare(h.get(), 40, 40, 20);
    const Picture picture = draw(c.name);
    for (const Probe& p : c.probes) EXPECT_EQ(drawnNear(picture, p.x, p.y), p.drawn) << "at " << p.x << ", " << p.y;
    // Nothing inside the hole; lines inside the loop but far from filling it.
    int inHole = 0, holeAll = 0, inside = 0, total = 0;
    count(picture, 41.5, 41.5, 58.5, 58.5, inHole, holeAll);
    count(picture, 2.5, 2.5, 97.5, 37.5, inside, total);
    EXPECT_EQ(inHole, 0);
    EXPECT_GT(inside, total / 50);
    EXPECT_LT(inside, total / 2);
    EXPECT_EQ(picture.colorAt(-3, 50), 0u);
  }
}

// A drawing's solid hatch of one loop of nine vertices that crosses itself, some crossings on
// vertices: filled by parity wherever a pixel lies clear of the loop's edges.
TEST_F(HatchPictureTest, ASelfCrossingLoopIsFilledByParity) {
  OdDbDatabasePtr db = dbtest::loadDrawingFile(std::string(RASTOVA_FIXTURE_DIR) + "/ent/self_crossing_hatch.dxf");
  const Picture picture = testpicture::drawActiveLayout(*db, "hatch_self_crossing", kSize, kSize);
  const double loop[][2] = {{5, 2}, {4, 5}, {3, 1}, {1, 5}, {3, 2}, {5, 5}, {2, 3}, {4, 3}, {2, 4}};
  const int n = 9;
  int inside = 0, outside = 0;
  for (double x = 1.05; x < 5.0; x += 0.1) {
    for (double y = 1.05; y < 5.0; y += 0.1) {
      bool odd = false;
      double clearance = HUGE_VAL;
      for (int i = 0; i < n; ++i) {
        const double *a = loop[i], *b = loop[(i + 1) % n];
        if ((a[1] > y) != (b[1] > y) && x < a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) odd = !odd;
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double t = std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        clearance = std::min(clearance, std::hypot(x - a[0] - t * dx, y - a[1] - t * dy));
      }
      // Three pixels from every edge.
      if (clearance < 0.04) continue;
      EXPECT_EQ(picture.drawnAt(x, y), odd) << "at " << x << ", " << y;
      ++(odd ? inside : outside);
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 100);
}

// Solid round fills of a few pixels whose loops are drawn finely, their vertices closer together
// than the picture's deviation (a DWF's filled circles, published as polygons), are filled, as is
// one of eight vertices: steps shorter than the deviation stay in the boundary.
TEST_F(HatchPictureTest, SmallRoundFillsOfCloseVerticesAreFilled) {
  // Two corner squares fit the picture to about one unit a pixel.
  addSquare(newHatch().get(), 0, 0, 1);
  addSquare(newHatch().get(), 400, 400, 1);
  const struct {
    double x, radius;
    int vertices;
  } dots[] = {{100, 1.5, 40}, {200, 3, 60}, {300, 1.5, 8}};
  for (const auto& dot : dots) {
    OdGeFlatPointArray loop;
    for (int i = 0; i < dot.vertices; ++i) {
      const double a = 2 * kPi * i / dot.vertices;
      loop.append(OdGeFlatPoint(dot.x + dot.radius * std::cos(a), 200 + dot.radius * std::sin(a)));
    }
    newHatch()->addPolylineLoop(OdDbHatch::kPolyline | OdDbHatch::kExternal, loop, OdGeDoubleArray());
  }
  const Picture picture = draw("small_round_fills");
  for (const auto& dot : dots) {
    SCOPED_TRACE(dot.x);
    EXPECT_TRUE(picture.drawnAt(dot.x, 200));
    int drawn = 0, all = 0;
    count(picture, dot.x - dot.radius, 200 - dot.radius, dot.x + dot.radius, 200 + dot.radius, drawn, all);
    // A third of the square about it at least: a dot of a few pixels is mostly edge.
    EXPECT_GE(drawn * 3, all) << drawn << " of " << all;
  }
}

// The edges of the first hatch in a drawing's model space when it has one loop; none otherwise.
OdDbHatchEdgeArray loneLoopEdges(OdDbDatabase* db) {
  OdDbHatchPtr hatch;
  dbtest::forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& object) {
    if (block == "*MODEL_SPACE" && hatch.isNull()) hatch = OdDbHatchPtr::cast(object);
  });
  OdDbHatchEdgeArray edges;
  if (!hatch.isNull() && hatch->loopCount() == 1) hatch->fetchLoopEdges(0, edges);
  return edges;
}

// Drawings' solid hatches of one edge whose stored end angle lies far from its start: an arc edge
// about (5, 5) of radius 5 from 0 to 1e5 degrees, an ellipse edge from 0 to -1e300 (DXF and DWG).
// Read in a moment (the ellipse's never ended), each edge keeps at most one turn, and the arc is
// filled as its remainder, 0 to 280 degrees, closed by its chord.
TEST_F(HatchPictureTest, EdgesOfFarAnglesKeepOneTurn) {
  for (const char* file :
       {"hatch_arc_edge_end_1e5.dxf", "hatch_ellipse_end_angle_huge.dxf", "hatch_ellipse_end_angle_huge.dwg"}) {
    SCOPED_TRACE(file);
    OdDbDatabasePtr db = dbtest::openDrawingFile(std::string(RASTOVA_FIXTURE_DIR) + "/hatch/" + file);
    const OdDbHatchEdgeArray edges = loneLoopEdges(db.get());
    ASSERT_EQ(edges.length(), 1u);
    OdGeParamInterval range;
    edges[0]->getInterval(range);
    EXPECT_GT(range.length(), 0.0);
    EXPECT_LE(range.length(), 2 * kPi + 1e-6);
    // Model space: the DWG makes a sheet of paper space current.
    const Picture picture = testpicture::drawModelSpace(*db, std::string("hatch_far_angles_") + file);
    if (edges[0]->entityKind() != OdGe::kCircArc2d) continue;
    const auto at = [](double degrees, double r) {
      return Probe{5.0 + r * std::cos(degrees * kPi / 180.0), 5.0 + r * std::sin(degrees * kPi / 180.0), true};
    };
    for (const Probe& p : {Probe{5.0, 5.0, true}, at(60, 4), at(140, 4), at(250, 4), at(320, 4.5), at(330, 4.8)}) {
      // Inside the circle, left of the chord from 280 degrees back to 0.
      const bool inside = (p.y - 0.076) * 4.132 > (p.x - 5.868) * 4.924;
      EXPECT_EQ(picture.drawnAt(p.x, p.y), inside) << p.x << ", " << p.y;
    }
  }
}

// A spline edge whose first knot comes five times at degree 3, from a damaged drawing: the point
// before the last of them reaches no part of the curve (the NURBS library copied overlapping memory
// for it). The edge keeps the other points, a loop round the middle of the square they span.
TEST_F(HatchPictureTest, SplineEdgeOfARepeatedStartKnotDrawsTheCurveItDefines) {
  OdDbDatabasePtr db =
      dbtest::openDrawingFile(std::string(RASTOVA_FIXTURE_DIR) + "/hatch/hatch_spline_edge_crowded_start_knots.dxf");
  const OdDbHatchEdgeArray edges = loneLoopEdges(db.get());
  ASSERT_EQ(edges.length(), 1u);
  ASSERT_EQ(edges[0]->entityKind(), OdGe::kNurbCurve2d);
  const Picture picture = testpicture::drawModelSpace(*db, "hatch_spline_edge_crowded_start_knots");
  for (const Probe& p : {Probe{5, 5, true}, Probe{3, 3, true}, Probe{8, 4, true}, Probe{9.7, 9.7, false},
                         Probe{9.7, 0.5, false}, Probe{0.5, 9.7, false}}) {
    EXPECT_EQ(picture.drawnAt(p.x, p.y), p.drawn) << p.x << ", " << p.y;
  }
}

TEST_F(HatchPictureTest, GradientShadesAcrossTheFill) {
  OdDbHatchPtr h = newHatch();
  h->assignFillKind(OdDbHatch::kGradientFill);
  h->assignGradientName(OD_T("LINEAR"));
  OdCmColor colors[2];
  colors[0].setTrueColorRgb(255, 0, 0);
  colors[1].setTrueColorRgb(0, 0, 255);
  const double values[2] = {0.0, 1.0};
  h->assignGradientColors(2, colors, values);
  addSquare(h.get(), 0, 0, 100, OdDbHatch::kExternal);
  const Picture picture = draw("gradient");
  // The device fills the shell; its shading comes from the colours of the mesh vertices.
  EXPECT_NE(picture.colorAt(5, 50), 0u);
  EXPECT_NE(picture.colorAt(95, 50), 0u);
  const HatchFillCache* cache = OdDbHatchImpl::getImpl(h.get())->m_fillCache;
  ASSERT_NE(cache, nullptr);
  ASSERT_EQ(cache->vertexColors.length(), cache->vertices.length());
  ASSERT_GT(cache->vertices.length(), 3u);
  for (OdUInt32 i = 0; i < cache->vertices.length(); ++i) {
    const double t = cache->vertices[i].x / 100.0;
    const OdUInt32 raw = cache->vertexColors[i].rawValue();
    const double red = (raw >> 16 & 0xFF) / 255.0, blue = (raw & 0xFF) / 255.0;
    // Red at x 0 turning to blue at x 100.
    EXPECT_NEAR(blue - red, 2 * t - 1, 0.15) << "at x " << cache->vertices[i].x;
  }
}

// A round gradient has the same colour at the four corners of its square: the shading inside comes
// from the mesh that splits the fill where the colour turns, so the device shows the gradient's own
// colour at every place, the middle as the edges, in triangles whose new inner edges are unseen.
TEST_F(HatchPictureTest, RoundGradientIsShadedThroughItsSplitMesh) {
  for (const char* name : {"SPHERICAL", "INVSPHERICAL", "CYLINDER"}) {
    SCOPED_TRACE(name);
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
    OdDbHatchPtr h = newHatch();
    h->assignFillKind(OdDbHatch::kGradientFill);
    h->assignGradientName(OdString(name));
    OdCmColor colors[2];
    colors[0].setTrueColorRgb(255, 0, 0);
    colors[1].setTrueColorRgb(0, 0, 255);
    const double values[2] = {0.0, 1.0};
    h->assignGradientColors(2, colors, values);
    addSquare(h.get(), 0, 0, 100, OdDbHatch::kExternal);
    const Picture picture = draw(std::string("gradient_") + name);
    OdDbHatchImpl* impl = OdDbHatchImpl::getImpl(h.get());
    const HatchFillCache* cache = impl->m_fillCache;
    ASSERT_NE(cache, nullptr);
    ASSERT_GT(cache->vertices.length(), 4u);
    ASSERT_EQ(cache->vertexColors.length(), cache->vertices.length());
    ASSERT_EQ(cache->faces.length() % 4, 0u);
    ASSERT_EQ(cache->edgeVisibility.length(), cache->faces.length() / 4 * 3);
    int seen = 0;
    for (OdUInt32 e = 0; e < cache->edgeVisibility.length(); ++e) seen += cache->edgeVisibility[e] != 0;
    EXPECT_LT(seen, int(cache->edgeVisibility.length()));
    OdInt32 kind = 0;
    bool inverted = false;
    impl->gradientKindOfName(kind, inverted);
    for (double x : {12.0, 30.0, 50.0, 71.0, 88.0})
      for (double y : {12.0, 50.0, 88.0}) {
        const double t =
            impl->gradientValueAt(OdGeFlatPoint(0, 0), OdGeFlatPoint(100, 100), OdGeFlatPoint(x, y), kind, inverted);
        const OdUInt32 want = blendGradientColor(t, 255, 0, 0, 0, 0, 255).rawValue();
        const OdUInt32 got = picture.colorAt(x, y);
        EXPECT_NEAR(double(got >> 16 & 0xFF), double(want >> 16 & 0xFF), 24.0) << x << ", " << y;
        EXPECT_NEAR(double(got & 0xFF), double(want & 0xFF), 24.0) << x << ", " << y;
      }
  }
}

}  // namespace

}  // namespace entities_hatch_picture_test
