// The GDI device drawing a drawable through its view into a memory bitmap: the painted pixels lie
// where the view projects the geometry, with and without the back buffer.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "devices/gdi/ExGsHandleTable.h"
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

TEST_F(GdiDeviceTest, ATargetThatIsGoneOrUnknownDrawsNothing) {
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
  device->setWindowHdc(id);
  EXPECT_NO_THROW(device->updateDevice(nullptr));
  device->setWindowHdc(0xFFFFFFF0u);
  EXPECT_NO_THROW(device->updateDevice(nullptr));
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

}  // namespace

}  // namespace devices_gdi_gdi_device_test
