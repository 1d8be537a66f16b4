// The module "WinGDI.txv": its two devices, their property lists, and the bitmap device's picture.

#include <gtest/gtest.h>

#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIBitmapVectorizeDevice.h"
#include "devices/gdi/WinGDIModule.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gs/OdGsModule.h"
#include "platform/gdi/GdiBitmap.h"
#include "runtime/rx/OdRxVariant.h"
#include "tests/devices/gdi/GdiTestDrawables.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_gdi_gdi_module_test {

namespace {

// A red square outline of world size 2 about the origin.
class Square : public gditest::RedDrawable {
 public:
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const OdGePoint3d points[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
    draw->worldGeometry()->drawPolylinePoints(5, points, nullptr, -1);
    return true;
  }
};

class GdiModuleTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    module = createWinGdiModule(OdString(OD_T("WinGDI.txv")));
    module->addReference();
  }
  void TearDown() override {
    module->releaseReference();
    module->deleteModule();
    GsTest::TearDown();
  }
  OdGsModule& gs() { return *static_cast<OdGsModule*>(module); }
  OdRxModule* module = nullptr;
};

TEST_F(GdiModuleTest, DevicesAndTheirPropertyLists) {
  OdSmartPtr<OdGsDevice> window = gs().createDevice();
  OdSmartPtr<OdGsDevice> bitmap = gs().createBitmapDevice();
  ASSERT_FALSE(window.isNull());
  ASSERT_FALSE(bitmap.isNull());
  OdRxDictionary* windowProps = static_cast<ExGsGDIVectorizeDevice*>(window.get())->deviceProperties();
  OdRxDictionary* bitmapProps = static_cast<ExGsGDIVectorizeDevice*>(bitmap.get())->deviceProperties();
  EXPECT_EQ(windowProps->entryCount(), 13u);
  EXPECT_EQ(bitmapProps->entryCount(), 14u);
  for (const OdChar* name : {OD_T("EnableSoftwareHLR"), OD_T("UseTextOut"), OD_T("WindowHDC")}) {
    EXPECT_TRUE(windowProps->hasKey(name));
    EXPECT_TRUE(bitmapProps->hasKey(name));
  }
  EXPECT_TRUE(windowProps->hasKey(OD_T("ClearScreen")));
  EXPECT_FALSE(bitmapProps->hasKey(OD_T("ClearScreen")));
  EXPECT_FALSE(windowProps->hasKey(OD_T("RasterImage")));
  // Before the first update the picture has no pixels and no depth.
  OdSmartPtr<OdGiRasterImage> picture =
      OdSmartPtr<OdGiRasterImage>::cast(bitmapProps->itemByKey(OD_T("RasterImage")).get());
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture->widthInPixels(), 0u);
  EXPECT_EQ(picture->rowsPointer(), nullptr);
  const OdRxObjectPtr depth = bitmapProps->itemByKey(OD_T("BitPerPixel"));
  EXPECT_EQ(dynamic_cast<const OdRxVariant*>(depth.get())->int32Value(), 0);
  // Writing the picture checks only the kind of object.
  OdSmartPtr<OdRxVariant> notAnImage = OdRxVariant::createObject();
  EXPECT_THROW(bitmapProps->storeByKey(OD_T("RasterImage"), notAnImage.get()), OdError);
  // Views of the module's devices are GDI views bound to them.
  OdGsViewPtr view = bitmap->makeView(nullptr, nullptr);
  auto* gdiView = static_cast<ExGDIVectorizeView*>(view.get());
  EXPECT_EQ(static_cast<OdGsBaseVectorizeDevice*>(gdiView->gdiDevice()),
            static_cast<OdGsBaseVectorizeDevice*>(static_cast<ExGsGDIVectorizeDevice*>(bitmap.get())));
}

TEST_F(GdiModuleTest, TheBitmapDeviceDrawsIntoItsOwnPicture) {
  OdSmartPtr<OdGsDevice> made = gs().createBitmapDevice();
  auto* device = static_cast<ExGsGDIBitmapVectorizeDevice*>(made.get());
  const OdUInt32 palette[] = {0xFFFFFF, 0x0000FF};
  device->assignPalette(palette, 2);
  device->assignBackdropColor(0xFFFFFF);
  OdGsViewPtr view = device->makeView(nullptr, nullptr);
  device->adoptView(view.get());
  device->setOutputRect({0, 40, 40, 0});
  static_cast<OdGsViewImpl*>(view.get())
      ->placeCamera(OdGePoint3d(0, 0, 5), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 4, 4, 0);
  OdSmartPtr<Square> square = OdRxObjectImpl<Square>::createObject();
  view->attachDrawable(square.get(), nullptr);
  device->updateDevice(nullptr);

  OdSmartPtr<OdGiRasterImage> image =
      OdSmartPtr<OdGiRasterImage>::cast(device->deviceProperties()->itemByKey(OD_T("RasterImage")).get());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image->widthInPixels(), 40u);
  EXPECT_EQ(image->heightInPixels(), 40u);
  EXPECT_EQ(image->bitsPerPixel(), 24u);
  EXPECT_EQ(image->rowByteSize(), 120u);
  // The square spans device 10..30: its edges are red, its inside and outside the background.
  const GdiBitmap* bitmap = device->bitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->pixel(10, 20), 0x0000FFu);
  EXPECT_EQ(bitmap->pixel(20, 10), 0x0000FFu);
  EXPECT_EQ(bitmap->pixel(20, 20), 0xFFFFFFu);
  EXPECT_EQ(bitmap->pixel(2, 2), 0xFFFFFFu);
  // Rows run bottom up: the device's row 10 is image row 29.
  const OdUInt8* row = image->rowsPointer() + 29 * image->rowByteSize();
  EXPECT_EQ(row[20 * 3 + 2], 0xFF);  // red
  EXPECT_EQ(row[20 * 3 + 0], 0x00);

  // Another depth takes effect with the next update.
  OdSmartPtr<OdRxVariant> eight = OdRxVariant::createObject();
  eight->setInt32(8);
  device->deviceProperties()->storeByKey(OD_T("BitPerPixel"), eight.get());
  device->updateDevice(nullptr);
  EXPECT_EQ(device->bitsPerPixelValue(), 8);
  EXPECT_EQ(device->bitmap()->pixel(10, 20), 0x0000FFu);
  // A depth no section has is refused by the next update.
  eight->setInt32(7);
  device->deviceProperties()->storeByKey(OD_T("BitPerPixel"), eight.get());
  EXPECT_THROW(device->updateDevice(nullptr), OdError);
}

}  // namespace

}  // namespace devices_gdi_gdi_module_test
