// Snapshots of device output: format, clipping to the output, and the copy of 1-bit regions.

#include <gtest/gtest.h>

#include <memory>

#include "devices/gdi/ExGsGDIBitmapVectorizeDevice.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "devices/gdi/OdGiSnapshotImageImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/devices/gdi/GdiTestDrawables.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_gdi_gdi_snapshot_test {

namespace {

class Bar : public gditest::RedDrawable {
 public:
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const OdGePoint3d points[] = {{-1, 0, 0}, {1, 0, 0}};
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    return true;
  }
};

class GdiSnapshotTest : public gstest::GsTest {
 protected:
  // A device over a 20 x 20 white canvas with a red bar across row 10.
  void drawBar(ExGsGDIVectorizeDevice& device) {
    const OdUInt32 palette[] = {0xFFFFFF, 0x0000FF};
    device.assignPalette(palette, 2);
    device.assignBackdropColor(0xFFFFFF);
    OdGsViewPtr view = device.makeView(nullptr, nullptr);
    device.adoptView(view.get());
    device.setOutputRect({0, 20, 20, 0});
    static_cast<OdGsViewImpl*>(view.get())
        ->placeCamera(OdGePoint3d(0, 0, 5), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 4, 4, 0);
    view->attachDrawable(bar.get(), nullptr);
    device.updateDevice(nullptr);
  }
  OdSmartPtr<Bar> bar = OdRxObjectImpl<Bar>::createObject();
};

TEST_F(GdiSnapshotTest, OutputCopiedClippedAndRefused) {
  auto canvas = std::make_shared<gditest::Canvas>(20, 20);
  const OdUInt32 id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(canvas, &canvas->dc));
  OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
  device->setWindowHdc(id);
  drawBar(*device);
  ASSERT_EQ(canvas->at(10, 10), gditest::kRed);

  OdSmartPtr<OdGiRasterImage> shot;
  device->getSnapShot(shot, {0, 0, 20, 20});
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot->bitsPerPixel(), 24u);
  EXPECT_EQ(shot->rowAlignment(), 4u);
  EXPECT_EQ(shot->paletteColorCount(), 0u);
  EXPECT_EQ(shot->rowByteSize(), 60u);
  // Rows bottom up: device row 10 is row 9 of the picture; blue, green, red bytes.
  const OdUInt8* row = shot->rowsPointer() + 9 * 60;
  EXPECT_EQ(row[10 * 3 + 2], 0xFF);
  EXPECT_EQ(row[10 * 3 + 0], 0x00);
  EXPECT_EQ(shot->rowsPointer()[0], 0xFF);  // white elsewhere

  // Wholly outside the output: a zero-filled picture of the rectangle's size.
  device->getSnapShot(shot, {100, 100, 108, 104});
  EXPECT_EQ(shot->widthInPixels(), 8u);
  EXPECT_EQ(shot->heightInPixels(), 4u);
  for (OdUInt32 i = 0; i < shot->rowByteSize() * 4; ++i) ASSERT_EQ(shot->rowsPointer()[i], 0) << i;

  try {
    device->getSnapShot(shot, {5, 5, 5, 9});
    ADD_FAILURE() << "an empty rectangle is refused";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  device.releaseHeld();
  ExGsHandleTable::releaseId(id);
}

TEST_F(GdiSnapshotTest, BitmapDevicesGiveTheirDepthAndPalette) {
  struct Case {
    OdInt32 depth;
    OdUInt32 paletteSize;
  };
  for (const Case c : {Case{24, 0}, Case{8, 256}}) {
    OdSmartPtr<ExGsGDIBitmapVectorizeDevice> device = OdRxObjectImpl<ExGsGDIBitmapVectorizeDevice>::createObject();
    device->setBitsPerPixelValue(c.depth);
    drawBar(*device);
    OdSmartPtr<OdGiRasterImage> shot;
    device->getSnapShot(shot, {0, 0, 20, 20});
    EXPECT_EQ(shot->bitsPerPixel(), OdUInt32(c.depth));
    EXPECT_EQ(shot->paletteColorCount(), c.paletteSize);
    // The copy matches the device's own picture.
    OdSmartPtr<OdGiRasterImage> own = OdSmartPtr<OdGiRasterImage>::cast(device->rasterImageObject().get());
    ASSERT_EQ(own->rowByteSize(), shot->rowByteSize());
    for (OdUInt32 i = 0; i < own->rowByteSize() * 20; ++i)
      ASSERT_EQ(own->rowsPointer()[i], shot->rowsPointer()[i]) << c.depth << " byte " << i;
  }
}

// A device whose pictures are a 1-bit strip, to pin the copy of sub-byte pixels.
class OneBitCallback : public OdGiSnapshotImageCallback {
 public:
  OdSmartPtr<OdGiSnapshotImageImpl> strip = OdRxObjectImpl<OdGiSnapshotImageImpl>::createObject();
  OneBitCallback() {
    strip->imageWidth = 2, strip->imageHeight = 1, strip->imageBitsPerPixel = 1;
    strip->imagePalette = {0, 0xFFFFFF};
    strip->pixelData = {0xC0, 0, 0, 0};  // both pixels set
  }
  OdSmartPtr<OdGiRasterImage> wholeImage(OdGsBaseVectorizeDevice&) override {
    return OdSmartPtr<OdGiRasterImage>(strip.get());
  }
  OdSmartPtr<OdGiRasterImage> regionImage(OdGsBaseVectorizeDevice&, const OdGsDCRect&, bool partial) override {
    EXPECT_FALSE(partial);  // the clip is the whole output
    return OdSmartPtr<OdGiRasterImage>(strip.get());
  }
};

TEST_F(GdiSnapshotTest, OneBitRegionsLandAtTheirBitOffset) {
  OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
  device->setOutputRect({3, 0, 5, 1});
  OneBitCallback callback;
  OdSmartPtr<OdGiRasterImage> shot;
  composeSnapshot(*device, callback, shot, {0, 0, 16, 1}, nullptr);
  EXPECT_EQ(shot->bitsPerPixel(), 1u);
  EXPECT_EQ(shot->paletteColorCount(), 2u);
  EXPECT_EQ(shot->rowsPointer()[0], 0x18);  // pixels 3 and 4: bits 0x10 and 0x08
  EXPECT_EQ(shot->rowsPointer()[1], 0x00);
  EXPECT_THROW(shot->paletteColor(2), OdError);
}

// A view far off the device has its corners at the ends of the integers: the snapshot of it holds
// nothing of the output, and nothing is worked out beyond the integers.
TEST_F(GdiSnapshotTest, AViewFarOffTheDeviceSnapsNothing) {
  OdSmartPtr<ExGsGDIBitmapVectorizeDevice> device = OdRxObjectImpl<ExGsGDIBitmapVectorizeDevice>::createObject();
  drawBar(*device);
  OdGsViewImpl* view = device->viewByIndex(0);
  ASSERT_NE(view, nullptr);
  view->placeOutputRect(-1e300, -1e300, -1e299, -1e299);
  OdSmartPtr<OdGiRasterImage> shot;
  device->getSnapShot(shot, {0, 0, 20, 20}, view);
  ASSERT_FALSE(shot.isNull());
  for (OdUInt32 i = 0; i < shot->rowByteSize() * 20; ++i) ASSERT_EQ(shot->rowsPointer()[i], 0) << i;
}

}  // namespace

}  // namespace devices_gdi_gdi_snapshot_test
