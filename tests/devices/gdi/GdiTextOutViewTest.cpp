// The GDI view with "UseTextOut": a TrueType text cached in the node cache is displayed as its
// filled box while it is smaller than 5 pixels on the screen and as GDI text from there on, and
// the cache plays the same way again and again.

#include <gtest/gtest.h>

#include <memory>

#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gs/model/OdGsBaseModel.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/devices/gdi/GdiTestText.h"
#include "tests/devices/gdi/GdiTestDrawables.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_gdi_gdi_text_out_view_test {

namespace {

using gditest::Canvas;
using gditest::kRed;
using gditest::kWhite;

struct Shown {
  int red = 0;  // painted pixels
  int boxHoles = 0;  // unpainted pixels inside the painted bounds
  int right = -1;  // the painted column farthest right
};

class GdiTextOutViewTest : public gstest::GsTest {
 protected:
  // The label drawn with the given height, `updates` times, on a view of 8 x 6 units over
  // 160 x 120 pixels (20 pixels a unit).
  Shown show(double height, bool shapeFont, int updates, const OdGeFlatPointArray& clip = OdGeFlatPointArray()) {
    auto canvas = std::make_shared<Canvas>(160, 120);
    const OdUInt32 id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(canvas, &canvas->dc));
    OdStaticRxObject<gditest::MeasuringContext> context;
    OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
    device->assignDrawingContext(&context);
    device->useTextOut = true;
    const OdUInt32 palette[] = {kWhite, kRed};
    device->assignPalette(palette, 2);
    device->assignBackdropColor(kWhite);
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    device->setOutputRect({0, 0, 160, 120});
    auto* view = static_cast<ExGDIVectorizeView*>(made.get());
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 8, 6, 0);
    OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
    OdSmartPtr<gditest::TrueTypeLabel> label = OdRxObjectImpl<gditest::TrueTypeLabel>::createObject();
    label->height = height;
    label->shapeFont = shapeFont;
    label->clip = clip;
    view->attachDrawable(label.get(), model.get());
    device->setWindowHdc(id);
    Shown shown;
    for (int i = 0; i < updates; ++i) {
      canvas->dc.fillRect(GdiRect{0, 0, 160, 120}, GdiBrush::createSolid(kWhite));
      device->invalidateEverything();
      device->updateDevice(nullptr);
      Shown now;
      int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
          if (canvas->at(x, y) == kRed) {
            ++now.red;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
      for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) now.boxHoles += canvas->at(x, y) != kRed;
      now.right = right;
      if (i > 0) {
        EXPECT_EQ(now.red, shown.red) << "update " << i;
        EXPECT_EQ(now.boxHoles, shown.boxHoles) << "update " << i;
      }
      shown = now;
    }
    ExGsHandleTable::releaseId(id);
    return shown;
  }
};

TEST_F(GdiTextOutViewTest, SmallTextIsItsBoxAndLargerTextIsWritten) {
  // 0.2 units high: 0.8 x 0.2 x 20 = 3.2 pixels on the screen, below 5: the box, 6 x 0.6 x 0.2 x 20
  // = 14.4 by 3.2 pixels, solid; the same on every display of the cache.
  const Shown small = show(0.2, false, 3);
  EXPECT_GT(small.red, 14 * 3);
  EXPECT_LE(small.red, 16 * 5);
  EXPECT_EQ(small.boxHoles, 0);
  // 1 unit high: 16 pixels: the text's glyphs, with white between the letters.
  const Shown large = show(1.0, false, 3);
  EXPECT_GT(large.red, 60);
  EXPECT_GT(large.boxHoles, 30);
}

TEST_F(GdiTextOutViewTest, ShapeFontTextGetsNeitherBoxNorDeviceText) {
  // The context draws no vectors here, so nothing at all appears for a shape-font text.
  EXPECT_EQ(show(0.2, true, 1).red, 0);
  EXPECT_EQ(show(1.0, true, 1).red, 0);
}

TEST_F(GdiTextOutViewTest, ClipsOfTheDrawingDecideOverDeviceText) {
  // The text runs from x -3.5 to 0.1, 16 pixels high. The context draws no vectors, so what is
  // drawn as vectors paints nothing.
  auto rectangle = [](double x0, double y0, double x1, double y1) {
    OdGeFlatPointArray corners;
    corners.push_back(OdGeFlatPoint(x0, y0));
    corners.push_back(OdGeFlatPoint(x1, y1));
    return corners;
  };
  // Wholly inside: GDI text.
  EXPECT_GT(show(1.0, false, 2, rectangle(-3.9, -1, 0.5, 1)).red, 60);
  // Cut at x -2: the GDI text would run past the cut, the vectors are cut by the chain.
  const Shown cut = show(1.0, false, 2, rectangle(-3.9, -1, -2, 1));
  EXPECT_EQ(cut.red, 0);
  // Wholly outside: nothing; small, the box is cut by the chain like any polygon.
  EXPECT_EQ(show(1.0, false, 2, rectangle(1, -1, 3, 1)).red, 0);
  const Shown smallCut = show(0.2, false, 2, rectangle(-3.9, -1, -2, 1));
  EXPECT_GT(smallCut.red, 0);
  EXPECT_LE(smallCut.right, 80 - 40 + 1);  // x -2 is pixel 40
}

}  // namespace

}  // namespace devices_gdi_gdi_text_out_view_test
