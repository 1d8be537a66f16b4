// The software bitmap device with its view: drawables land where their geometry projects, the
// picture is cleared to the backdrop and kept while nothing is invalid, several views keep to
// their own rectangles.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "devices/bitmap/OdGsBitmapVectorizeView.h"
#include "devices/raster/OdRasterProcessor.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiBrush.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiSelfGdiDrawable.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_bitmap_device_test {

namespace {

// Draws its points as one polyline, or as a filled polygon, in a true colour.
class ShapeEntity : public gstest::TestDrawable {
 public:
  std::vector<OdGePoint3d> points;
  bool filled = false;
  // Whether it asks for its fill; without, the view's start decides.
  bool asksFill = true;
  OdUInt32 rgb = 0xC2FF0000u;  // true colour red
  int lineweight = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) {
      t->assignTrueColor(OdCmRawColor(rgb));
      t->assignLineWeight(lineweight);
    }
    return 0x1;
  }
  // The fill is asked for as entities ask for theirs: while drawing, after the view's own start.
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (asksFill) draw->entityTraits()->assignFillMode(filled ? 1 : 2);
    if (filled)
      draw->worldGeometry()->drawPolygonPoints(OdInt32(points.size()), points.data());
    else
      draw->worldGeometry()->drawPolylinePoints(OdInt32(points.size()), points.data(), nullptr, -1);
    return true;
  }
};

class BitmapDeviceTest : public gstest::GsTest {
 protected:
  static constexpr int kWidth = 200, kHeight = 100;
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<ExBitmapDevice>::createObject();
    device->assignBackdropColor(0x00102030);
  }
  void TearDown() override {
    device.releaseHeld();
    GsTest::TearDown();
  }
  OdGsBitmapVectorizeView* addView(const OdGeFlatPoint& ll, const OdGeFlatPoint& ur) {
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    auto* view = static_cast<OdGsBitmapVectorizeView*>(made.get());
    view->placeNormalizedViewport(ll, ur);
    return view;
  }
  OdSmartPtr<ShapeEntity> shape(std::vector<OdGePoint3d> points, bool filled = false) {
    OdSmartPtr<ShapeEntity> e = OdRxObjectImpl<ShapeEntity>::createObject();
    e->points = std::move(points);
    e->filled = filled;
    return e;
  }
  // Whether the pixel at the buffer position holds the red of the shapes.
  bool red(int x, int row) const {
    if (x < 0 || row < 0 || x >= device->canvas().width() || row >= device->canvas().height()) return false;
    const OdUInt8* p = device->canvas().pixelAt(x, row);
    return p[0] == 0 && p[1] == 0 && p[2] == 255;
  }
  // A red pixel within one pixel of where the world point projects.
  bool drawnNear(OdGsBitmapVectorizeView* view, const OdGePoint3d& world) const {
    OdGePoint3d d = world;
    d.transformBy(view->combinedTransform());
    const int x = int(std::lround(d.x)), row = kHeight - int(std::lround(d.y));
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (red(x + dx, row + dy)) return true;
    return false;
  }
  int redCount() const {
    int n = 0;
    for (int row = 0; row < device->canvas().height(); ++row)
      for (int x = 0; x < device->canvas().width(); ++x) n += red(x, row);
    return n;
  }
  OdSmartPtr<ExBitmapDevice> device;
};

TEST_F(BitmapDeviceTest, DrawablesLandWhereTheirGeometryProjects) {
  OdGsBitmapVectorizeView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  // y downwards on the device, as a picture is read.
  device->setOutputRect({0, kHeight, kWidth, 0});
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 10, 0);
  const std::vector<OdGePoint3d> line = {{-8, -4, 0}, {7, 3, 0}};
  OdSmartPtr<ShapeEntity> polyline = shape(line);
  OdSmartPtr<ShapeEntity> triangle = shape({{2, 2, 0}, {6, 2, 0}, {6, 4.5, 0}}, true);
  view->attachDrawable(polyline.get(), nullptr);
  view->attachDrawable(triangle.get(), nullptr);
  device->updateDevice(nullptr);

  ASSERT_EQ(device->canvas().width(), kWidth);
  for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    const OdGePoint3d p(line[0].x + t * (line[1].x - line[0].x), line[0].y + t * (line[1].y - line[0].y), 0);
    EXPECT_TRUE(drawnNear(view, p)) << t;
  }
  // The filled triangle covers its inside; world y upwards is up in the picture.
  EXPECT_TRUE(drawnNear(view, OdGePoint3d(5, 3, 0)));
  EXPECT_FALSE(drawnNear(view, OdGePoint3d(3, 4, 0)));
  EXPECT_FALSE(drawnNear(view, OdGePoint3d(-5, 3, 0)));
  // Only the line and the triangle: the line is about 165 pixels long, the triangle covers 500.
  EXPECT_GT(redCount(), 600);
  EXPECT_LT(redCount(), 750);
  // The rest is the backdrop (red in the low byte of the colour), blue first.
  const OdUInt8* corner = device->canvas().pixelAt(0, kHeight - 1);
  EXPECT_EQ(corner[0], 0x10);
  EXPECT_EQ(corner[2], 0x30);

  // The picture as an image: 24 bits, bottom row first, the same bytes.
  OdGiRasterImagePtr image = device->rasterImageForOutput();
  EXPECT_EQ(image->bitsPerPixel(), 24u);
  EXPECT_EQ(image->heightInPixels(), OdUInt32(kHeight));
  EXPECT_EQ(image->rowsPointer(), device->canvas().pixels().data());
}

// A block reference of an empty block: compound, and nothing inside.
class EmptyReference : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return kGiAttrEntity | kGiAttrCompound; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return true; }
};

// A polygon that leaves its fill to the view is filled in the hidden and shaded styles, also when
// it follows an empty block reference, and only outlined in the wireframe ones.
TEST_F(BitmapDeviceTest, APolygonTakesTheFillOfTheRenderingStyleAfterAnEmptyReference) {
  const struct {
    OdInt32 style;
    bool afterReference;
    bool filled;
  } cases[] = {{0, false, false},
               {0, true, false},
               {2, false, true},
               {2, true, true},
               {4, true, false}};  // 4 is drawn as the wireframe 1: the device shades nothing
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << (c.afterReference ? ", after a reference" : ""));
    device = OdRxObjectImpl<ExBitmapDevice>::createObject();
    OdGsBitmapVectorizeView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    device->setOutputRect({0, kHeight, kWidth, 0});
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 10, 0);
    device->setEnableSoftwareHlr(true);  // the device keeps the hidden-line style 2 only with it
    view->setRenderingStyle(c.style);
    OdSmartPtr<EmptyReference> reference = OdRxObjectImpl<EmptyReference>::createObject();
    OdSmartPtr<ShapeEntity> square = shape({{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}}, true);
    square->asksFill = false;
    if (c.afterReference) view->attachDrawable(reference.get(), nullptr);
    view->attachDrawable(square.get(), nullptr);
    device->updateDevice(nullptr);
    EXPECT_TRUE(drawnNear(view, OdGePoint3d(-4, 0, 0)));
    EXPECT_EQ(drawnNear(view, OdGePoint3d(0, 0, 0)), c.filled);
  }
}

TEST_F(BitmapDeviceTest, NothingInvalidKeepsThePictureAndABackdropChangeRepaints) {
  OdGsBitmapVectorizeView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, kHeight, kWidth, 0});
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 10, 0);
  OdSmartPtr<ShapeEntity> polyline = shape({{-8, -4, 0}, {7, 3, 0}});
  view->attachDrawable(polyline.get(), nullptr);
  device->updateDevice(nullptr);
  const std::vector<OdUInt8> first = device->canvas().pixels();
  device->updateDevice(nullptr);
  EXPECT_EQ(device->canvas().pixels(), first);
  device->assignBackdropColor(0x00FFFFFF);
  device->updateDevice(nullptr);
  EXPECT_EQ(device->canvas().pixelAt(0, 0)[1], 0xFF);
  EXPECT_TRUE(drawnNear(view, OdGePoint3d(0, 0, 0)) || drawnNear(view, OdGePoint3d(-8, -4, 0)));

  // An empty output rectangle gives an empty picture.
  device->setOutputRect({0, 0, 0, 0});
  device->updateDevice(nullptr);
  EXPECT_EQ(device->canvas().width(), 0);
  EXPECT_TRUE(device->pictureImage()->rowsPointer() == nullptr);
}

TEST_F(BitmapDeviceTest, EachOfSeveralViewsKeepsToItsRectangle) {
  OdGsBitmapVectorizeView* left = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 1));
  OdGsBitmapVectorizeView* right = addView(OdGeFlatPoint(0.5, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, kHeight, kWidth, 0});
  for (OdGsBitmapVectorizeView* v : {left, right})
    v->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 10, 10, 0);
  // Far wider than either view: the left view draws into its half only (its clip, inclusive,
  // ends on the column where the right view starts).
  OdSmartPtr<ShapeEntity> band = shape({{-50, -1, 0}, {50, -1, 0}, {50, 1, 0}, {-50, 1, 0}}, true);
  left->attachDrawable(band.get(), nullptr);
  device->updateDevice(nullptr);
  int leftHalf = 0, rightHalf = 0;
  for (int row = 0; row < kHeight; ++row)
    for (int x = 0; x < kWidth; ++x) (x <= kWidth / 2 ? leftHalf : rightHalf) += red(x, row);
  EXPECT_GT(leftHalf, 500);
  EXPECT_EQ(rightHalf, 0);
  // After the pass the clip is the whole picture again.
  EXPECT_EQ(device->canvas().clipRect().x1, kWidth - 1);
}

TEST_F(BitmapDeviceTest, LineweightsWidenLinesAndPoints) {
  OdGsBitmapVectorizeView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, kHeight, kWidth, 0});
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 10, 0);
  view->setLineweightPixelScale(0.1);  // lineweight 40 (0.40 mm) is 4 pixels
  struct Case {
    std::vector<OdGePoint3d> points;
    int lineweight;
    int least, most;  // red pixels
  } cases[] = {
      {{{0, 0, 0}}, 0, 1, 1},  // a point: one pixel
      {{{0, 0, 0}}, 40, 12, 16},  // a dot of radius 2
      {{{-5, 0, 0}, {5, 0, 0}}, 0, 101, 101},  // a thin line: both ends
      // A band of two triangles: rows 48 to 52, and row 53 of the second triangle's horizontal
      // bottom edge; the discs at its ends stand out a little.
      {{{-5, 0, 0}, {5, 0, 0}}, 50, 606, 630},
  };
  for (const Case& c : cases) {
    OdSmartPtr<ShapeEntity> e = shape(c.points);
    e->lineweight = c.lineweight;
    view->detachAllDrawables();
    view->attachDrawable(e.get(), nullptr);
    device->invalidateEverything();
    device->updateDevice(nullptr);
    EXPECT_GE(redCount(), c.least) << int(&c - cases);
    EXPECT_LE(redCount(), c.most) << int(&c - cases);
  }
  // Rendering styles above 2 are drawn as 1; 2 only with software hidden lines.
  view->setRenderingStyle(4);
  EXPECT_EQ(view->renderingStyle(), 1);
  view->setRenderingStyle(2);
  EXPECT_EQ(view->renderingStyle(), 1);
  device->setEnableSoftwareHlr(true);
  view->setRenderingStyle(2);
  EXPECT_EQ(view->renderingStyle(), 2);
}

TEST_F(BitmapDeviceTest, ClipContoursLeaveTheirOverlapUndrawable) {
  OdGsBitmapVectorizeView* left = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 1));
  addView(OdGeFlatPoint(0.5, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, kHeight, kWidth, 0});
  left->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 10, 10, 0);
  // Two squares in device pixels, overlapping on x 40..60.
  const OdInt32 counts[] = {4, 4};
  const OdGeFlatPoint points[] = {{10, 20}, {60, 20}, {60, 80}, {10, 80}, {40, 20}, {90, 20}, {90, 80}, {40, 80}};
  left->assignClipContours(2, counts, 8, points);
  OdSmartPtr<ShapeEntity> everything = shape({{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}}, true);
  left->attachDrawable(everything.get(), nullptr);
  device->updateDevice(nullptr);
  struct Probe {
    int x, y;  // device pixel
    bool drawn;
  } probes[] = {{20, 50, true}, {80, 50, true}, {50, 50, false}, {5, 50, false}, {20, 10, false}, {95, 50, false}};
  for (const Probe& p : probes) EXPECT_EQ(red(p.x, kHeight - p.y), p.drawn) << p.x << "," << p.y;
  // The mask is not kept on the device after the view's pass.
  EXPECT_EQ(device->canvas().clipRect().x1, kWidth - 1);
}

TEST_F(BitmapDeviceTest, LowerDepthsAreConvertedOverTheDevicePalette) {
  static const OdRxStaticModuleEntry kModules[] = {{OD_T("RasterProcessor"), createRasterProcessorModule},
                                                   {nullptr, nullptr}};
  const OdRxStaticModuleEntry* previous = staticModuleTable();
  registerStaticModuleTable(kModules);
  // Entry 0 the backdrop, 1 pure red.
  const OdUInt32 palette[] = {0x00102030, 0x000000FF, 0x0000FF00};
  device->assignPalette(palette, 3);
  OdGsBitmapVectorizeView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, kHeight, kWidth, 0});
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 10, 0);
  OdSmartPtr<ShapeEntity> triangle = shape({{2, 2, 0}, {6, 2, 0}, {6, 4.5, 0}}, true);
  view->attachDrawable(triangle.get(), nullptr);
  device->updateDevice(nullptr);

  device->setBitsPerPixelOut(32);
  EXPECT_EQ(device->rasterImageForOutput()->bitsPerPixel(), 24u);
  device->setBitsPerPixelOut(8);
  OdGiRasterImagePtr indexed = device->rasterImageForOutput();
  ASSERT_FALSE(indexed.isNull());
  EXPECT_EQ(indexed->bitsPerPixel(), 8u);
  EXPECT_EQ(indexed->paletteColorCount(), 3u);
  const OdUInt8* rows = indexed->rowsPointer();
  const OdUInt32 rowBytes = indexed->rowByteSize();
  EXPECT_EQ(rows[0], 0);  // a corner: the backdrop
  OdGePoint3d inside(5, 3, 0);
  inside.transformBy(view->combinedTransform());
  EXPECT_EQ(rows[std::size_t(kHeight - std::lround(inside.y)) * rowBytes + std::size_t(std::lround(inside.x))], 1);
  registerStaticModuleTable(previous);
}

// Paints the upper half of its rectangle red and the lower half blue, a little beyond it too.
class TwoToned : public OdGiSelfGdiDrawable {
 public:
  mutable int painted = 0;
  void draw(const OdGiCommonDraw*, void* deviceContext, OdInt32 left, OdInt32 top, OdInt32 right,
            OdInt32 bottom) const override {
    ++painted;
    auto* dc = static_cast<GdiDC*>(deviceContext);
    const OdInt32 middle = (top + bottom) / 2;
    dc->fillRect(GdiRect{left - 5, top - 5, right + 5, middle}, GdiBrush::createSolid(0x0000FF));
    dc->fillRect(GdiRect{left - 5, middle, right + 5, bottom + 5}, GdiBrush::createSolid(0xFF0000));
  }
};

class PaintedFrame : public gstest::TestDrawable {
 public:
  const OdGiSelfGdiDrawable* painter = nullptr;
  OdGePoint3d origin;
  OdGeVector3d u, v;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return false; }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    draw->viewportGeometry()->drawOwnerDrawnInDeviceCoords(origin, u, v, painter, true, false);
  }
};

// A self-painting object lands in its place the right way up, cut to the view's field; the
// hidden-line and shaded styles paint none.
TEST_F(BitmapDeviceTest, ASelfPaintingObjectIsPaintedInItsPlace) {
  struct Case {
    const char* what;
    OdGePoint3d origin;
    double width;
    OdInt32 style;
    bool paints;
    bool turned = false;
  };
  const Case cases[] = {
      {"inside", {-6, -2, 0}, 8, 0, true},
      {"half beyond the field", {4, -2, 0}, 12, 0, true},
      {"hidden lines", {-6, -2, 0}, 8, 2, false},
      {"shaded, kept as wires", {-6, -2, 0}, 8, 3, true},
      {"turned, half beyond the field", {4, -2, 0}, 12, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    OdGsBitmapVectorizeView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    device->setOutputRect({0, kHeight, kWidth, 0});
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 10, 0);
    device->setEnableSoftwareHlr(true);
    view->setRenderingStyle(c.style);
    OdStaticRxObject<TwoToned> painter;
    OdSmartPtr<PaintedFrame> frame = OdRxObjectImpl<PaintedFrame>::createObject();
    frame->painter = &painter;
    frame->origin = c.origin;
    frame->u = OdGeVector3d(c.width, 0, 0);
    frame->v = OdGeVector3d(0, 4, 0);
    if (c.turned) {
      const double s = std::sqrt(0.5);
      frame->u = OdGeVector3d(c.width * s, c.width * s, 0);
      frame->v = OdGeVector3d(-4 * s, 4 * s, 0);
    }
    view->attachDrawable(frame.get(), nullptr);
    device->updateDevice(nullptr);
    // Rows of the buffer count from the bottom of the picture.
    int reds = 0, blues = 0, lowestRed = kHeight, highestBlue = -1, outside = 0;
    // The device box of the frame's corners.
    OdGePoint3d lo(1e9, 1e9, 0), hi(-1e9, -1e9, 0);
    for (const OdGePoint3d& corner :
         {c.origin, c.origin + frame->u, c.origin + frame->v, c.origin + frame->u + frame->v}) {
      OdGePoint3d d = corner;
      d.transformBy(view->combinedTransform());
      lo.x = std::min(lo.x, d.x), lo.y = std::min(lo.y, d.y), hi.x = std::max(hi.x, d.x), hi.y = std::max(hi.y, d.y);
    }
    for (int row = 0; row < kHeight; ++row)
      for (int x = 0; x < kWidth; ++x) {
        const OdUInt8* p = device->canvas().pixelAt(x, row);
        const bool isRed = p[0] == 0 && p[1] == 0 && p[2] == 255, isBlue = p[0] == 255 && p[1] == 0 && p[2] == 0;
        if (!isRed && !isBlue) continue;
        const double dy = kHeight - row;
        if (x < std::min(lo.x, hi.x) - 1 || x > std::max(lo.x, hi.x) + 1 || dy < std::min(lo.y, hi.y) - 1 ||
            dy > std::max(lo.y, hi.y) + 1)
          ++outside;
        if (isRed) ++reds, lowestRed = std::min(lowestRed, row);
        if (isBlue) ++blues, highestBlue = std::max(highestBlue, row);
      }
    EXPECT_EQ(outside, 0);
    if (!c.paints) {
      EXPECT_EQ(painter.painted, 0);
      EXPECT_EQ(reds + blues, 0);
      continue;
    }
    EXPECT_GE(painter.painted, 1);
    if (c.turned) {
      EXPECT_GT(reds + blues, 500);
      continue;
    }
    // The visible part of 8 x 4 units at 10 pixels a unit, half red above, half blue below.
    const double visibleWidth = std::min(c.origin.x + c.width, 10.0) - c.origin.x;
    EXPECT_NEAR(reds, visibleWidth * 10 * 20, visibleWidth * 10 * 2);
    EXPECT_NEAR(blues, visibleWidth * 10 * 20, visibleWidth * 10 * 2);
    EXPECT_GT(lowestRed, highestBlue);
  }
}

}  // namespace

}  // namespace devices_bitmap_device_test
