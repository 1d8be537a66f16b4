// Objects that paint themselves (embedded pictures) through the GDI view: painted into their
// device rectangle and no further, also when played from the cache, at every display; a frame
// that must stay aligned to the device paints nothing when turned, and nothing paints while the
// device draws selection.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gi/interfaces/OdGiSelfGdiDrawable.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gs/model/OdGsBaseModel.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiDC.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/devices/gdi/GdiTestDrawables.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_gdi_owner_drawn_test {

namespace {

using gditest::Canvas;
using gditest::kRed;
using gditest::kWhite;

// Fills more than the rectangle it is given: what shows beyond it was not clipped.
class Painter : public OdGiSelfGdiDrawable {
 public:
  mutable int painted = 0;
  void draw(const OdGiCommonDraw* drawObject, void* deviceContext, OdInt32 left, OdInt32 top, OdInt32 right,
            OdInt32 bottom) const override {
    ++painted;
    EXPECT_NE(drawObject, nullptr);
    auto* dc = static_cast<GdiDC*>(deviceContext);
    dc->fillRect(GdiRect{left - 10, top - 10, right + 10, bottom + 10}, GdiBrush::createSolid(kRed));
  }
};

// A frame that hands its painter to the viewport geometry.
class Frame : public gditest::RedDrawable {
 public:
  OdGiSelfGdiDrawable* painter = nullptr;
  OdGeVector3d u{2, 0, 0}, v{0, 1, 0};
  bool dcAligned = true;
  mutable int drawn = 0;
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return false; }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    ++drawn;
    draw->viewportGeometry()->drawOwnerDrawnInDeviceCoords(OdGePoint3d(-1, -0.5, 0), u, v, painter, dcAligned, false);
  }
};

class GdiOwnerDrawnTest : public gstest::GsTest {};

TEST_F(GdiOwnerDrawnTest, AnObjectPaintsItselfIntoItsRectangleOnly) {
  struct Case {
    const char* what;
    bool cached, turned, dcAligned, drawSelection;
    bool paints;
  };
  const Case cases[] = {
      {"straight", false, false, true, false, true},
      {"from the cache", true, false, true, false, true},
      {"turned, kept aligned", false, true, true, false, false},
      {"turned, kept aligned, from the cache", true, true, true, false, false},
      {"turned, free", false, true, false, false, true},
      {"while drawing selection", false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto canvas = std::make_shared<Canvas>(80, 60);
    const OdUInt32 id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(canvas, &canvas->dc));
    OdStaticRxObject<gstest::TestContext> context;
    OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
    device->assignDrawingContext(&context);
    device->drawSelection = c.drawSelection;
    const OdUInt32 palette[] = {kWhite, kRed};
    device->assignPalette(palette, 2);
    device->assignBackdropColor(kWhite);
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    device->setOutputRect({0, 0, 80, 60});
    auto* view = static_cast<ExGDIVectorizeView*>(made.get());
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 4, 4, 0);
    OdStaticRxObject<Painter> painter;
    OdSmartPtr<Frame> frame = OdRxObjectImpl<Frame>::createObject();
    frame->painter = &painter;
    frame->dcAligned = c.dcAligned;
    if (c.turned) {
      const double s = std::sqrt(0.5);
      frame->u = OdGeVector3d(2 * s, 2 * s, 0);
      frame->v = OdGeVector3d(-s, s, 0);
    }
    OdGsModelPtr model;
    if (c.cached) model = OdGsModelPtr(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
    view->attachDrawable(frame.get(), model.get());
    device->setWindowHdc(id);
    device->updateDevice(nullptr);

    // The device rectangle of the frame: the box of its corners.
    const OdGeMatrix3d toDevice = view->combinedTransform();
    const OdGePoint3d o(-1, -0.5, 0);
    const OdGePoint3d corners[4] = {o, o + frame->u, o + frame->v, o + frame->u + frame->v};
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const OdGePoint3d& p : corners) {
      const OdGePoint3d d = OdGeMatrix3d::transformPoint(toDevice, p);
      x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x), y1 = std::max(y1, d.y);
    }
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        if (canvas->at(x, y) != kRed) continue;
        (x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1 ? inside : outside) += 1;
      }
    EXPECT_EQ(outside, 0);
    if (c.paints) {
      EXPECT_GE(painter.painted, 1);
      EXPECT_GT(inside, int(0.8 * (x1 - x0) * (y1 - y0)));
    } else {
      EXPECT_EQ(painter.painted, 0);
      EXPECT_EQ(inside, 0);
    }
    if (c.cached && c.paints) {
      // Played again from the cache: the frame is not asked, its picture is painted again.
      const int before = painter.painted;
      device->invalidateEverything();
      device->updateDevice(nullptr);
      EXPECT_EQ(frame->drawn, 1);
      EXPECT_EQ(painter.painted, before + 1);
    }
    view->detachAllDrawables();
    device->assignDrawingContext(nullptr);
    device.releaseHeld();
    ExGsHandleTable::releaseId(id);
  }
}

}  // namespace

}  // namespace devices_gdi_owner_drawn_test
