// The GDI device drawing a drawable through its view into a memory bitmap: the painted pixels lie
// where the view projects the geometry, with and without the back buffer.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "platform/gdi/GdiPalette.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/devices/gdi/GdiTestDrawables.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_gdi_gdi_device_test {

namespace {

using gditest::Canvas;
using gditest::kRed;
using gditest::kWhite;

const OdGePoint3d kLineStart(-1.5, -1.0, 0.0), kLineEnd(1.0, 1.5, 0.0), kCentre(0.25, -0.25, 0.0);
constexpr double kRadius = 1.25;

// A red line and a red circle.
class LineAndCircle : public gditest::RedDrawable {
 public:
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const OdGePoint3d points[] = {kLineStart, kLineEnd};
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    draw->worldGeometry()->drawCircleByCenter(kCentre, kRadius, OdGeVector3d(0, 0, 1));
    return true;
  }
};

double distanceToSegment(double px, double py, const OdGePoint3d& a, const OdGePoint3d& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

class GdiDeviceTest : public gstest::GsTest {};

TEST_F(GdiDeviceTest, DrawnPixelsLieWhereTheGeometryProjects) {
  for (bool doubleBuffer : {true, false}) {
    auto canvas = std::make_shared<Canvas>(80, 60);
    const OdUInt32 id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(canvas, &canvas->dc));
    OdStaticRxObject<gstest::TestContext> context;
    OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
    device->assignDrawingContext(&context);
    device->doubleBufferEnabled = doubleBuffer;
    const OdUInt32 palette[] = {kWhite, kRed};
    device->assignPalette(palette, 2);
    device->assignBackdropColor(kWhite);
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    device->setOutputRect({0, 0, 80, 60});
    auto* view = static_cast<ExGDIVectorizeView*>(made.get());
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 4, 4, 0);
    OdSmartPtr<LineAndCircle> entity = OdRxObjectImpl<LineAndCircle>::createObject();
    view->attachDrawable(entity.get(), nullptr);
    device->setWindowHdc(id);
    device->updateDevice(nullptr);

    const OdGeMatrix3d toDevice = view->combinedTransform();
    auto project = [&](const OdGePoint3d& p) { return OdGeMatrix3d::transformPoint(toDevice, p); };
    const OdGePoint3d a = project(kLineStart), b = project(kLineEnd), c = project(kCentre);
    const double r = project(kCentre + OdGeVector3d(kRadius, 0, 0)).distanceTo(c);
    ASSERT_GT(r, 5.0);
    // Every painted pixel lies on the projected line or circle, within a pixel.
    int painted = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        if (canvas->at(x, y) != kRed) {
          EXPECT_EQ(canvas->at(x, y), kWhite) << x << "," << y;
          continue;
        }
        ++painted;
        const double toLine = distanceToSegment(x, y, a, b);
        const double toCircle = std::fabs(std::hypot(x - c.x, y - c.y) - r);
        EXPECT_LE(std::min(toLine, toCircle), 1.0) << x << "," << y << " double buffer " << doubleBuffer;
      }
    // And the projected geometry is painted: its ends and samples around the circle.
    auto paintedNear = [&](double px, double py) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (canvas->at(int(std::lround(px)) + dx, int(std::lround(py)) + dy) == kRed) return true;
      return false;
    };
    EXPECT_TRUE(paintedNear(a.x, a.y));
    EXPECT_TRUE(paintedNear(b.x, b.y));
    for (int k = 0; k < 16; ++k) {
      const double t = k * 2 * M_PI / 16;
      EXPECT_TRUE(paintedNear(c.x + r * std::cos(t), c.y + r * std::sin(t))) << k;
    }
    EXPECT_GT(painted, 40);
    ExGsHandleTable::releaseId(id);
  }
}

// Without a context to draw into the update fails: not initialized yet.
TEST_F(GdiDeviceTest, ATargetThatIsGoneOrUnknownIsRefused) {
  OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
  device->setOutputRect({0, 0, 10, 10});
  OdGsViewPtr made = device->makeView(nullptr, nullptr);
  device->adoptView(made.get());
  OdSmartPtr<LineAndCircle> entity = OdRxObjectImpl<LineAndCircle>::createObject();
  made->attachDrawable(entity.get(), nullptr);
  OdUInt32 id = 0;
  {
    auto canvas = std::make_shared<Canvas>(10, 10);
    id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(canvas, &canvas->dc));
  }
  EXPECT_EQ(ExGsHandleTable::dcOf(id), nullptr);
  EXPECT_EQ(ExGsHandleTable::dcOf(0), nullptr);
  const auto updateCode = [&] {
    try {
      device->updateDevice(nullptr);
    } catch (const OdError& e) {
      return e.code();
    }
    return eOk;
  };
  device->setWindowHdc(id);
  EXPECT_EQ(updateCode(), eNotInitializedYet);
  device->setWindowHdc(0xFFFFFFF0u);
  EXPECT_EQ(updateCode(), eNotInitializedYet);
  device->setWindowHdc(0);
  EXPECT_EQ(updateCode(), eNotInitializedYet);
  ExGsHandleTable::releaseId(id);
}

// A red horizontal line that notes whether it was drawn during a drag.
class DragProbe : public gditest::RedDrawable {
 public:
  mutable bool sawDrag = false;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    sawDrag = draw->isInteractiveDrag();
    const OdGePoint3d points[] = {{-1, 0, 0}, {1, 0, 0}};
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    return true;
  }
};

TEST_F(GdiDeviceTest, DraggedGeometryIsXoredWithTheBackground) {
  for (bool dragging : {false, true}) {
    auto canvas = std::make_shared<Canvas>(20, 20);
    const OdUInt32 id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(canvas, &canvas->dc));
    OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
    device->drawDragging = dragging;
    const OdUInt32 palette[] = {kWhite, kRed};
    device->assignPalette(palette, 2);
    device->assignBackdropColor(kWhite);
    OdGsViewPtr view = device->makeView(nullptr, nullptr);
    device->adoptView(view.get());
    device->setOutputRect({0, 20, 20, 0});
    static_cast<OdGsViewImpl*>(view.get())
        ->placeCamera(OdGePoint3d(0, 0, 5), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 4, 4, 0);
    OdSmartPtr<DragProbe> probe = OdRxObjectImpl<DragProbe>::createObject();
    view->attachDrawable(probe.get(), nullptr);
    device->setWindowHdc(id);
    device->updateDevice(nullptr);
    EXPECT_EQ(probe->sawDrag, dragging);
    // Red on white; dragged, red XOR white.
    EXPECT_EQ(canvas->at(10, 10), dragging ? (kRed ^ kWhite) : kRed) << dragging;
    view.releaseHeld();
    device.releaseHeld();
    ExGsHandleTable::releaseId(id);
  }
}

TEST_F(GdiDeviceTest, AViewMayOutliveItsDevice) {
  OdSmartPtr<LineAndCircle> entity = OdRxObjectImpl<LineAndCircle>::createObject();
  OdGsViewPtr view;
  {
    OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
    view = device->makeView(nullptr, nullptr);
    device->adoptView(view.get());
    view->attachDrawable(entity.get(), nullptr);
  }
  EXPECT_EQ(static_cast<ExGDIVectorizeView*>(view.get())->gdiDevice(), nullptr);
  view.releaseHeld();  // detaches its drawables without reaching the device
}

// GDI draws no shaded faces: a view keeps styles above 2 as the wireframe 1, and the hidden-line
// style 2 only with the device's software hidden-line removal, so drawables are never handed the
// shaded kind. Set as the drawing's views set it, through the view's base.
TEST_F(GdiDeviceTest, AViewKeepsOnlyTheRenderingStylesTheDeviceDraws) {
  const struct {
    OdInt32 style;
    bool softwareHlr;
    OdInt32 kept, kind;
  } cases[] = {{0, false, 0, 2}, {1, false, 1, 2}, {2, false, 1, 2}, {2, true, 2, 3},
               {3, true, 1, 2},  {4, false, 1, 2}, {6, true, 1, 2}};
  for (const auto& c : cases) {
    OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
    device->enableSoftwareHLR = c.softwareHlr;
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    OdGsViewImpl* view = static_cast<ExGDIVectorizeView*>(made.get());
    view->setRenderingStyle(c.style);
    EXPECT_EQ(view->renderingStyle(), c.kept) << c.style << " " << c.softwareHlr;
    EXPECT_EQ(view->regenerationKind(), c.kind) << c.style << " " << c.softwareHlr;
  }
}

// A device of its own over a canvas of that size and depth, with a white background.
struct CanvasDevice {
  std::shared_ptr<GdiMemoryDC> dc = std::make_shared<GdiMemoryDC>();
  std::shared_ptr<GdiBitmap> bitmap;
  OdUInt32 id = 0;
  OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
  CanvasDevice(int width, int height, int depth) {
    GdiBitmapInfo32 info;
    info.header.width = width;
    info.header.height = height;
    info.header.bitCount = std::uint16_t(depth);
    info.colors = {GdiRgbQuad{255, 255, 255, 0}, GdiRgbQuad{0, 0, 255, 0}};
    bitmap = GdiBitmap::createDIBSection(dc.get(), info, gdi::DIB_RGB_COLORS);
    dc->selectObject(bitmap);
    bitmap->fillAll(kWhite);
    id = ExGsHandleTable::registerDc(dc);
    const OdUInt32 palette[] = {kWhite, kRed};
    device->assignPalette(palette, 2);
    device->assignBackdropColor(kWhite);
    device->setWindowHdc(id);
  }
  ~CanvasDevice() {
    device.releaseHeld();
    ExGsHandleTable::releaseId(id);
  }
};

// At 8 bits or fewer the back buffer is of the target's depth and of the size of the bitmap the
// target holds; above, of the output's size. The palette is built at those depths only.
TEST_F(GdiDeviceTest, ThePaletteTargetsBackBufferAndPalette) {
  struct Case {
    int depth;
    int bufferWidth, bufferHeight, bufferDepth;
    bool palette;
  };
  const Case cases[] = {{8, 30, 20, 8, true}, {4, 30, 20, 4, true}, {32, 10, 10, 32, false}, {24, 10, 10, 24, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    CanvasDevice target(30, 20, c.depth);
    target.device->setOutputRect({0, 10, 10, 0});
    target.device->updateDevice(nullptr);
    EXPECT_EQ(target.device->colorDepth, c.depth);
    EXPECT_EQ(target.device->paletteMode, c.palette);
    EXPECT_EQ(target.device->ownPalette() != nullptr, c.palette);
    if (c.palette) {
      EXPECT_EQ(target.device->ownPalette()->size(), 1u << c.depth);
    }
    const GdiBitmap* buffer = target.device->backBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->width(), c.bufferWidth);
    EXPECT_EQ(buffer->height(), c.bufferHeight);
    EXPECT_EQ(int(buffer->bitsPerPixel()), c.bufferDepth);
  }
}

// The snapshot's rectangle has its y measured upward from the bottom of the output.
TEST_F(GdiDeviceTest, ASnapshotRectangleIsCountedFromTheBottom) {
  CanvasDevice target(20, 100, 32);
  target.device->setOutputRect({0, 100, 20, 0});
  target.device->updateDevice(nullptr);
  target.bitmap->fillAll(kWhite);
  for (int x = 0; x < 20; ++x) target.bitmap->setPixel(x, 95, kRed);
  OdSmartPtr<OdGiRasterImage> region = target.device->snapshotRegionImage({0, 0, 10, 10}, true);
  ASSERT_FALSE(region.isNull());
  ASSERT_EQ(region->heightInPixels(), 10u);
  // Device row 95 is the fifth of the source rows 90 to 99, row 4 of the bottom-up picture.
  for (OdUInt32 row = 0; row < 10; ++row) {
    const OdUInt8* pixel = region->rowsPointer() + std::size_t(row) * region->rowByteSize();
    EXPECT_EQ(pixel[2], 0xFF) << row;
    EXPECT_EQ(pixel[0], row == 4 ? 0x00 : 0xFF) << row;
  }
}

// Without a back buffer every present redraws the whole output, unless a composite device draws
// the device; "BlocksCache" sets the device's block-cache capability at each update.
TEST_F(GdiDeviceTest, PresentsWithoutABackBufferAndTheBlockCache) {
  for (bool composite : {false, true}) {
    CanvasDevice target(10, 10, 32);
    target.device->doubleBufferEnabled = false;
    OdGsViewPtr view = target.device->makeView(nullptr, nullptr);
    target.device->adoptView(view.get());
    target.device->setOutputRect({0, 10, 10, 0});
    target.device->updateDevice(nullptr);
    target.bitmap->setPixel(3, 3, kRed);
    target.device->setStateFlags(OdGsBaseVectorizeDevice::kAttachedToComposite, composite);
    target.device->updateDevice(nullptr);
    EXPECT_EQ(target.bitmap->pixel(3, 3), composite ? kRed : kWhite) << composite;
  }
  CanvasDevice target(10, 10, 32);
  EXPECT_TRUE(target.device->stateFlags() & OdGsBaseVectorizeDevice::kBlocksCached);
  target.device->updateDevice(nullptr);
  EXPECT_FALSE(target.device->stateFlags() & OdGsBaseVectorizeDevice::kBlocksCached);
  target.device->blocksCache = true;
  target.device->updateDevice(nullptr);
  EXPECT_TRUE(target.device->stateFlags() & OdGsBaseVectorizeDevice::kBlocksCached);
}

// A horizontal line of colour 1 (red in the device palette) across the middle.
class Bar : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) t->assignColorIndex(1);
    return 0x1;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const OdGePoint3d points[] = {{-1.5, 0, 0}, {1.5, 0, 0}};
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    return true;
  }
};

// A bar that counts its drawings.
class CountedBar : public Bar {
 public:
  mutable int drawn = 0;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    ++drawn;
    return Bar::produceWorldGeometryImpl(draw);
  }
};

// A device drawn as a client of a composite device: attached, the composite first has it
// regenerate only (vectorize-only), then has it present what was regenerated; unattached it
// does both in one update.
TEST_F(GdiDeviceTest, ACompositeClientRegeneratesOrPresentsAsTheCompositeAsks) {
  struct Step {
    bool attached, vectorizeOnly;
    int drawn;  // drawings of the bar so far
    bool red;  // the bar shows on the target
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"unattached", {{false, false, 1, true}}},
      {"attached, vectorize only, then present", {{true, true, 1, false}, {true, false, 1, true}}},
      {"attached, present only", {{true, false, 0, false}}},
      {"vectorize only is no matter unattached", {{false, true, 1, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CanvasDevice target(40, 40, 32);
    EXPECT_TRUE(target.device->stateFlags() & OdGsBaseVectorizeDevice::kCompositeClientCapable);
    EXPECT_EQ(target.device->clientFlags(), 0u);
    OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
    OdGsViewPtr view = target.device->makeView(nullptr, nullptr);
    target.device->adoptView(view.get());
    target.device->setOutputRect({0, 40, 40, 0});
    static_cast<OdGsViewImpl*>(view.get())
        ->placeCamera(OdGePoint3d(0, 0, 5), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 4, 4, 0);
    OdSmartPtr<CountedBar> bar = OdRxObjectImpl<CountedBar>::createObject();
    view->attachDrawable(bar.get(), model.get());
    for (const Step& step : c.steps) {
      target.device->setStateFlags(OdGsBaseVectorizeDevice::kAttachedToComposite, step.attached);
      target.device->setClientVectorizeOnly(step.vectorizeOnly);
      target.device->updateDevice(nullptr);
      EXPECT_EQ(bar->drawn, step.drawn);
      int red = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) red += target.bitmap->pixel(x, y) == kRed;
      EXPECT_EQ(red > 20, step.red) << red;
    }
    static_cast<OdGsViewImpl*>(view.get())->detachAllDrawables();
  }
}

// With plot output the views end in the device's plot generator, which draws a plot style's
// lineweight as a filled outline; without, the device has none.
TEST_F(GdiDeviceTest, PlotOutputGoesThroughThePlotGenerator) {
  struct Case {
    bool plotting;
    OdUInt32 plotStyleKind;
    bool generator;
    bool wide;
  } cases[] = {{false, 1, false, false}, {true, 0, true, false}, {true, 1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plotting);
    CanvasDevice target(40, 40, 32);
    OdStaticRxObject<gstest::TestContext> context;
    context.plotting = c.plotting;
    context.plotStyleKind = c.plotStyleKind;
    // Half a centimetre wide, in the object's colour.
    context.byColor.m_lineweight = 5.0;
    target.device->assignDrawingContext(&context);
    OdGsViewPtr view = target.device->makeView(nullptr, nullptr);
    target.device->adoptView(view.get());
    target.device->setOutputRect({0, 40, 40, 0});
    static_cast<OdGsViewImpl*>(view.get())
        ->placeCamera(OdGePoint3d(0, 0, 5), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 4, 4, 0);
    OdSmartPtr<Bar> bar = OdRxObjectImpl<Bar>::createObject();
    view->attachDrawable(bar.get(), nullptr);
    target.device->updateDevice(nullptr);
    EXPECT_EQ(target.device->hasPlotGenerator(), c.generator);
    int red = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) red += target.bitmap->pixel(x, y) == kRed;
    EXPECT_GT(red, 20);
    // A thin line is a row of pixels; 5 mm at 96 dpi is about 19 rows.
    if (c.wide) {
      EXPECT_GT(red, 30 * 10);
    } else {
      EXPECT_LT(red, 30 * 3);
    }
    static_cast<OdGsViewImpl*>(view.get())->detachAllDrawables();
    target.device->assignDrawingContext(nullptr);
  }
}

}  // namespace

}  // namespace devices_gdi_gdi_device_test
