// The GDI geometry output drawing into a memory bitmap: its pens, brushes, colours and clips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "devices/gdi/ExGiGDIGeometry.h"
#include "platform/gdi/GdiBrush.h"
#include "runtime/errors/OdError.h"
#include "tests/devices/gdi/GdiCanvas.h"

namespace devices_gdi_gdi_geometry_test {

namespace {

using gditest::Canvas;
using gditest::kRed;
using gditest::kWhite;

// Colour values here hold red in the low byte and blue in the third, so green reads the same in
// either byte order.
constexpr GdiColorRef kGreen = 0x00FF00;

// Nothing wipes the canvas between drawings within a test, so pixel counts add up and later shapes
// lie over earlier ones.
class GdiGeometryTest : public ::testing::Test {
 protected:
  GdiGeometryTest() : canvas(32, 32) {
    // Index 0 is white, 1 red and 2 green, which makes 3 the first index past the end.
    const OdUInt32 palette[] = {kWhite, kRed, kGreen};
    geometry.setPalette(palette, 3);
    geometry.attachDc(&canvas.dc);
    geometry.setColor(kRed);
    // Setting a colour or style changes the geometry's own state; this call carries it to the
    // context. Tests that change the fill style or linetype call it again before they draw.
    geometry.realizePenAndBrush(false);
  }
  ~GdiGeometryTest() override { geometry.detachDc(); }
  void polyline(std::vector<OdGePoint3d> points, const OdGeVector3d* extrusion = nullptr) {
    geometry.receivePolyline(OdInt32(points.size()), points.data(), nullptr, extrusion, -1);
  }
  // Declared before the geometry, which holds a pointer to its dc: members are destroyed in
  // reverse order, so the canvas outlives its user.
  Canvas canvas;
  ExGiGDIGeometry geometry;
};

TEST_F(GdiGeometryTest, ThinPolylinesKeepTheirLastPixelAndPointsAreOnePixel) {
  polyline({{5, 5, 0}});
  EXPECT_EQ(canvas.count(kRed), 1);
  EXPECT_EQ(canvas.at(5, 5), kRed);

  polyline({{2, 10, 0}, {9, 10, 0}});
  for (int x = 2; x <= 9; ++x) EXPECT_EQ(canvas.at(x, 10), kRed) << x;
  // The 1 is the single point drawn above, still on the canvas; the 8 are x 2 to 9 with both ends
  // counted.
  EXPECT_EQ(canvas.count(kRed), 1 + 8);  // GDI leaves out the last pixel; the geometry puts it in
  EXPECT_EQ(canvas.at(10, 10), kWhite);
  // Device points round half away from zero.
  EXPECT_EQ(ExGiGDIGeometry::roundCoordinate(2.5), 3);
  EXPECT_EQ(ExGiGDIGeometry::roundCoordinate(-2.5), -3);
  // A value beyond 32 bits is held at the largest integer instead of wrapping.
  EXPECT_EQ(ExGiGDIGeometry::roundCoordinate(1e12), 2147483647);
}

TEST_F(GdiGeometryTest, ExtrusionBelowHalfAPixelDrawsThePlainPolyline) {
  // The small vector is about 0.42 long (the root of 0.09 + 0.09), under the half pixel; the band
  // is 3 long.
  const OdGeVector3d small(0.3, 0.3, 0), band(0, 3, 0);
  polyline({{4, 4, 0}, {20, 4, 0}}, &small);
  // x 4 to 20 with both ends is 17 pixels, so no second, shifted line was drawn.
  EXPECT_EQ(canvas.count(kRed), 17);
  // A longer extrusion draws the outline of the band: both edges and both ends.
  polyline({{4, 10, 0}, {20, 10, 0}}, &band);
  EXPECT_EQ(canvas.at(12, 10), kRed);
  EXPECT_EQ(canvas.at(12, 13), kRed);
  EXPECT_EQ(canvas.at(4, 12), kRed);
  EXPECT_EQ(canvas.at(20, 12), kRed);
  EXPECT_EQ(canvas.at(12, 12), kWhite);
}

TEST_F(GdiGeometryTest, FillStylesAndTextFill) {
  struct Case {
    OdInt32 code;
    bool textFill;
    OdUInt32 style;
  };
  const Case cases[] = {
      {64, false, gdi::BS_SOLID}, {67, false, gdi::BS_HATCHED}, {65, false, gdi::BS_PATTERN}, {73, false, gdi::BS_NULL},
      {67, true, gdi::BS_SOLID},  {73, true, gdi::BS_NULL},     {74, true, gdi::BS_PATTERN},
  };
  for (const Case& c : cases) {
    geometry.setTextFill(c.textFill);
    // Back to solid first, so that a hatched, pattern or null result must come from this row's
    // code and not from the row before. The text flag is already set, as the outcome depends on
    // it: 67 gives hatched without it and solid with it.
    geometry.setFillStyle(64);
    geometry.setFillStyle(c.code);
    EXPECT_EQ(geometry.fillBrush().style, c.style) << c.code << " " << c.textFill;
  }
  // The last row leaves text fill on, which would change how the codes below are read.
  geometry.setTextFill(false);
  // A hollow brush leaves the inside of a polygon unpainted; a solid one fills it.
  geometry.setFillStyle(73);
  geometry.realizePenAndBrush(false);
  const OdGePoint3d square[] = {{4, 4, 0}, {14, 4, 0}, {14, 14, 0}, {4, 14, 0}};
  geometry.emitPolygonPoints(4, square, nullptr);
  EXPECT_EQ(canvas.at(9, 9), kWhite);
  EXPECT_EQ(canvas.at(4, 9), kRed);
  geometry.setFillStyle(64);
  geometry.realizePenAndBrush(false);
  geometry.emitPolygonPoints(4, square, nullptr);
  EXPECT_EQ(canvas.at(9, 9), kRed);
}

TEST_F(GdiGeometryTest, ColoursByIndexAndFading) {
  geometry.setColorIndex(2);
  EXPECT_EQ(geometry.currentColor(), kGreen);
  geometry.setColorIndex(3);  // the palette's size: nothing changes
  EXPECT_EQ(geometry.currentColor(), kGreen);
  // With 0xC3 in the top byte the low byte is a palette index, here 1.
  geometry.setEntityColor(0xC3000001u);
  EXPECT_EQ(geometry.currentColor(), kRed);
  geometry.setEntityColor(0xC2102030u);  // true colour: red 0x10, green 0x20, blue 0x30
  EXPECT_EQ(geometry.currentColor(), gdiRgb(0x10, 0x20, 0x30));

  geometry.setFading(true, 128, kWhite);
  geometry.setColor(0);
  EXPECT_EQ(geometry.currentColor(), gdiRgb(128, 128, 128));
  // The number is the share the colour itself keeps: at 0 nothing of the green is left.
  EXPECT_EQ(ExGiGDIGeometry::blendTowardFadeColor(0x00FF00, 0, kWhite), kWhite);
}

TEST_F(GdiGeometryTest, ClipsNestAndPopRestoresTheContext) {
  geometry.popClip();  // nothing pushed: nothing happens
  EXPECT_EQ(geometry.clipDepth(), 0u);
  const GdiRect rects[] = {{0, 0, 10, 32}, {20, 0, 32, 32}};
  // Rectangles pushed together clip to their union, so x 10 to 19 stays blank between them.
  geometry.pushClipRects(2, rects);
  polyline({{0, 16, 0}, {31, 16, 0}});
  EXPECT_EQ(canvas.at(5, 16), kRed);
  EXPECT_EQ(canvas.at(15, 16), kWhite);
  EXPECT_EQ(canvas.at(25, 16), kRed);
  // The corners come with y reversed, 32 before 0, and still make a usable rectangle. It narrows
  // the clip already in force: x 7 and x 25 lay inside the outer clip but drop out here.
  geometry.pushClipRect(GdiPoint{0, 32}, GdiPoint{5, 0});
  polyline({{0, 20, 0}, {31, 20, 0}});
  EXPECT_EQ(canvas.at(2, 20), kRed);
  EXPECT_EQ(canvas.at(7, 20), kWhite);
  EXPECT_EQ(canvas.at(25, 20), kWhite);
  geometry.popClip();
  geometry.popClip();
  EXPECT_EQ(geometry.clipDepth(), 0u);
  // The pops restore the context's saved state, so the pen and brush are put in again before
  // drawing.
  geometry.realizePenAndBrush(false);
  polyline({{0, 24, 0}, {31, 24, 0}});
  EXPECT_EQ(canvas.at(15, 24), kRed);
}

TEST_F(GdiGeometryTest, PlotLinetypesMakeUserStyledPens) {
  geometry.setPlotLinetype(3);
  EXPECT_EQ(geometry.penStyle() & gdi::PS_STYLE_MASK, gdi::PS_USERSTYLE);
  geometry.realizePenAndBrush(false);
  polyline({{0, 8, 0}, {31, 8, 0}});
  const int dashed = canvas.count(kRed);
  EXPECT_GT(dashed, 0);
  // A solid line from x 0 to 31 would give 32 red pixels.
  EXPECT_LT(dashed, 31);
  geometry.setPlotLinetype(32);
  // The geometric bit is in the mask, so equality also proves that the dotted pen is a cosmetic
  // one.
  EXPECT_EQ(geometry.penStyle() & (gdi::PS_STYLE_MASK | gdi::PS_GEOMETRIC), gdi::PS_DOT);
  geometry.setPlotLinetype(0);
  // PS_SOLID is zero, so a solid geometric pen leaves just the geometric bit.
  EXPECT_EQ(geometry.penStyle() & (gdi::PS_STYLE_MASK | gdi::PS_GEOMETRIC), gdi::PS_GEOMETRIC);
}

TEST_F(GdiGeometryTest, FacesWithHolesAndBadIndices) {
  const OdGePoint3d vertices[] = {{2, 2, 0},   {30, 2, 0},  {30, 30, 0}, {2, 30, 0},
                                  {10, 10, 0}, {20, 10, 0}, {20, 20, 0}, {10, 20, 0}};
  // A count comes before its indices, and a negative count marks a hole: 4 opens the outer loop 0
  // to 3, -4 the hole 4 to 7, ten integers in all.
  const OdInt32 faces[] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
  geometry.setFillStyle(64);
  geometry.realizePenAndBrush(false);
  geometry.loadVertexArrays(8, vertices, nullptr);
  geometry.emitFaceWithHoles(10, faces, nullptr);
  EXPECT_EQ(canvas.at(5, 5), kRed);
  EXPECT_EQ(canvas.at(15, 15), kWhite);

  // Eight vertices are loaded, so 7 is the highest valid index.
  const OdInt32 bad[] = {4, 0, 1, 2, 9};
  EXPECT_THROW(geometry.emitFaceWithHoles(5, bad, nullptr), OdError);
  // Counts that run past the list, by one or by far, and a count that cannot be negated.
  const OdInt32 overlong[] = {6, 0, 1, 2};
  EXPECT_THROW(geometry.emitFaceWithHoles(4, overlong, nullptr), OdError);
  // The first loop is whole; the hole asks for three indices and two remain.
  const OdInt32 oneShort[] = {3, 0, 1, 2, -3, 4, 5};
  EXPECT_THROW(geometry.emitFaceWithHoles(7, oneShort, nullptr), OdError);
  const OdInt32 lowest[] = {INT32_MIN, 0, 1};
  EXPECT_THROW(geometry.emitFaceWithHoles(3, lowest, nullptr), OdError);
}

// Keeps the polylines the simplifier makes of curves.
class PolylineRecorder : public ExGiGDIGeometry {
 public:
  // Overriding this step catches the points before they are drawn, so no context has to be
  // attached.
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override {
    polylines.emplace_back(points, points + count);
  }
  std::vector<std::vector<OdGePoint3d>> polylines;
};

// The largest distance of a closed polyline's chords from the circle they stand for.
double largestChordDeviation(const std::vector<OdGePoint3d>& points, const OdGePoint3d& centre, double radius) {
  double worst = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    worst = std::max(worst, std::fabs(points[i].distanceTo(centre) - radius));
    // A chord strays furthest from its arc at the middle, so ends and midpoints are enough to find
    // the worst case. The zero z fits circles lying in that plane.
    const OdGePoint3d middle((points[i].x + points[i + 1].x) / 2, (points[i].y + points[i + 1].y) / 2, 0);
    worst = std::max(worst, std::fabs(middle.distanceTo(centre) - radius));
  }
  return worst;
}

TEST(GdiGeometryTessellation, CirclesKeepWithinTheOutputDeviation) {
  struct Case {
    OdUInt32 circleZoomPercent;
    double deviation;
  };
  // Half a pixel at 100 percent, finer with the viewport's circle zoom percent; out-of-range
  // percentages count as 100.
  const Case cases[] = {{100, 0.5}, {1000, 0.05}, {2000, 0.025}, {0, 0.5}, {30000, 0.5}};
  const OdGePoint3d centre(200, 150, 0);
  for (const Case& c : cases) {
    for (double radius : {3.0, 40.0, 130.0, 900.0}) {
      SCOPED_TRACE(testing::Message() << c.circleZoomPercent << " percent, radius " << radius);
      // A fresh recorder for each radius, so that exactly one polyline is expected below.
      PolylineRecorder geometry;
      geometry.setOutputDeviation(c.circleZoomPercent);
      EXPECT_DOUBLE_EQ(geometry.circleDeviation(), c.deviation);
      geometry.receiveCircle(centre, radius, OdGeVector3d(0, 0, 1), nullptr);
      ASSERT_EQ(geometry.polylines.size(), 1u);
      const std::vector<OdGePoint3d>& points = geometry.polylines[0];
      // For radius 3 and deviation 0.5 six chords would do, as 3 * (1 - cos 30°) is about 0.40;
      // this asks for a finer circle than the deviation alone requires.
      ASSERT_GT(points.size(), 8u);
      EXPECT_LE(largestChordDeviation(points, centre, radius), c.deviation * 1.0001);
      // The last point repeats the first, so the helper's walk over neighbouring pairs covers the
      // closing chord too.
      EXPECT_LE(points.front().distanceTo(points.back()), 1e-9);
    }
  }
}

}  // namespace

}  // namespace devices_gdi_gdi_geometry_test
