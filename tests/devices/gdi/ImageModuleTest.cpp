// The module "WinGDIIMG" as a viewer uses it: its window device over a context or a window, its
// bitmap device drawing into a DIB section of its own at the depth asked, the palette and "DPI".

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/gdi/ExGsGDIBitmapVectorizeDeviceImage.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "devices/gdi/GsDIBSection.h"
#include "devices/gdi/WinGDIImageModule.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gs/OdGsModule.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiPalette.h"
#include "platform/gdi/GdiWindow.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxVariant.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/devices/gdi/GdiTestDrawables.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_gdi_image_module_test {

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

// A context whose two resolutions differ.
class TallPixelsDC : public GdiMemoryDC {
 public:
  int deviceCaps(int index) const override {
    if (index == gdi::LOGPIXELSX) return 96;
    if (index == gdi::LOGPIXELSY) return 120;
    return GdiMemoryDC::deviceCaps(index);
  }
};

OdSmartPtr<OdRxVariant> int32Variant(OdInt32 value) {
  OdSmartPtr<OdRxVariant> v = OdRxVariant::createObject();
  v->setInt32(value);
  return v;
}

OdInt32 int32Of(const OdRxObjectPtr& object) { return dynamic_cast<const OdRxVariant*>(object.get())->int32Value(); }

template <class Call>
int errorCode(Call&& call) {
  try {
    call();
  } catch (const OdError& e) {
    return int(e.code());
  }
  return 0;
}

class ImageModuleTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    module = createWinGdiImageModule(OdString(OD_T("WinGDIIMG")));
    module->addReference();
    module->initializeModule();
  }
  void TearDown() override {
    module->uninitializeModule();
    module->releaseReference();
    module->deleteModule();
    GsTest::TearDown();
  }
  OdGsModule& gs() { return *static_cast<OdGsModule*>(module); }
  // A white background, red as colour 1, and a view of the square over the output.
  void showSquare(ExGsGDIVectorizeDevice& device, const OdGsDCRect& output) {
    const OdUInt32 palette[] = {0xFFFFFF, 0x0000FF};
    device.assignPalette(palette, 2);
    device.assignBackdropColor(0xFFFFFF);
    OdGsViewPtr view = device.makeView(nullptr, nullptr);
    device.adoptView(view.get());
    device.setOutputRect(output);
    static_cast<OdGsViewImpl*>(view.get())
        ->placeCamera(OdGePoint3d(0, 0, 5), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 4, 4, 0);
    view->attachDrawable(square.get(), nullptr);
  }
  OdRxModule* module = nullptr;
  OdSmartPtr<Square> square = OdRxObjectImpl<Square>::createObject();
};

TEST_F(ImageModuleTest, TheTwoDevicesAndTheirProperties) {
  OdGsDevicePtr window = gs().createDevice();
  OdGsDevicePtr bitmap = gs().createBitmapDevice();
  ASSERT_FALSE(window.isNull());
  ASSERT_FALSE(bitmap.isNull());
  OdRxDictionary* windowProps = window->deviceProperties();
  OdRxDictionary* bitmapProps = bitmap->deviceProperties();
  // The common seven and "WindowHDC", "WindowHWND", "DPI"; the window device draws into the
  // converter's picture besides, the bitmap device into its own.
  EXPECT_EQ(windowProps->entryCount(), 11u);
  EXPECT_EQ(bitmapProps->entryCount(), 12u);
  for (const OdChar* name :
       {OD_T("DrawSelection"), OD_T("MaxRegenThreads"), OD_T("WindowHDC"), OD_T("WindowHWND"), OD_T("DPI")}) {
    EXPECT_TRUE(windowProps->hasKey(name));
    EXPECT_TRUE(bitmapProps->hasKey(name));
  }
  for (const OdChar* name : {OD_T("ClearScreen"), OD_T("EnableSoftwareHLR"), OD_T("UseTextOut")}) {
    EXPECT_FALSE(windowProps->hasKey(name));
    EXPECT_FALSE(bitmapProps->hasKey(name));
  }
  EXPECT_TRUE(windowProps->hasKey(OD_T("OutputTarget")));
  EXPECT_FALSE(bitmapProps->hasKey(OD_T("OutputTarget")));
  EXPECT_TRUE(bitmapProps->hasKey(OD_T("RasterImage")));
  EXPECT_TRUE(bitmapProps->hasKey(OD_T("BitPerPixel")));
  auto* asBitmap = static_cast<ExGsGDIVectorizeDevice*>(bitmap.get());
  EXPECT_FALSE(asBitmap->isScreenOutput());
  EXPECT_TRUE(static_cast<ExGsGDIVectorizeDevice*>(window.get())->isScreenOutput());

  // Before the first update: no pixels, and a depth of 0 although 24 will be made.
  OdSmartPtr<OdGiRasterImage> image =
      OdSmartPtr<OdGiRasterImage>::cast(bitmapProps->itemByKey(OD_T("RasterImage")).get());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image->widthInPixels(), 0u);
  EXPECT_EQ(image->heightInPixels(), 0u);
  EXPECT_EQ(image->bitsPerPixel(), 0u);
  EXPECT_EQ(image->rowByteSize(), 0u);
  EXPECT_EQ(image->rowsPointer(), nullptr);
  EXPECT_EQ(int32Of(bitmapProps->itemByKey(OD_T("BitPerPixel"))), 0);
  EXPECT_EQ(asBitmap->colorDepth, 24);
  double xRes = -1, yRes = -1;
  EXPECT_EQ(image->resolutionPerUnit(xRes, yRes), 0u);
  EXPECT_EQ(xRes, 0.0);
  EXPECT_EQ(image->optionalColorValue(), -1);
  EXPECT_EQ(image->rowAlignment(), 4u);
  // "RasterImage" takes only a raster image, and keeps its own.
  EXPECT_NE(errorCode([&] { bitmapProps->storeByKey(OD_T("RasterImage"), int32Variant(1).get()); }), 0);
  EXPECT_EQ(errorCode([&] { bitmapProps->storeByKey(OD_T("RasterImage"), image.get()); }), 0);
}

// The bitmap device draws into its section at the depth asked; the picture's rows are the
// section's, bottom up.
TEST_F(ImageModuleTest, TheBitmapDeviceDrawsIntoItsSection) {
  struct Case {
    OdInt32 depth;
    OdUInt32 rowBytes;  // of 40 pixels
    bool palette;
  };
  const Case cases[] = {{32, 160, false}, {24, 120, false}, {8, 40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    OdGsDevicePtr made = gs().createBitmapDevice();
    auto* device = static_cast<ExGsGDIBitmapVectorizeDeviceImage*>(made.get());
    device->deviceProperties()->storeByKey(OD_T("BitPerPixel"), int32Variant(c.depth).get());
    EXPECT_EQ(device->paletteMode, c.depth < 16);
    showSquare(*device, {0, 40, 40, 0});
    device->updateDevice(nullptr);

    OdSmartPtr<OdGiRasterImage> image =
        OdSmartPtr<OdGiRasterImage>::cast(device->deviceProperties()->itemByKey(OD_T("RasterImage")).get());
    ASSERT_EQ(image->widthInPixels(), 40u);
    ASSERT_EQ(image->heightInPixels(), 40u);
    EXPECT_EQ(image->bitsPerPixel(), OdUInt32(c.depth));
    EXPECT_EQ(int32Of(device->deviceProperties()->itemByKey(OD_T("BitPerPixel"))), c.depth);
    ASSERT_EQ(image->rowByteSize(), c.rowBytes);
    ASSERT_EQ(image->rowsPointer(), device->dibSection.pixelBits());
    // Whatever the depth the layout answers 24-bit blue, green, red.
    OdGiPixelLayout layout;
    image->pixelLayout(layout);
    EXPECT_EQ(layout.bitsPerEntry, 24);
    EXPECT_EQ(layout.redShift, 16);

    // The square spans device 10..30: device row 10 is section row 29. Its edge is red, its inside
    // the background.
    auto colorAt = [&](OdUInt32 x, OdUInt32 deviceRow) -> OdUInt32 {
      const OdUInt8* row = image->rowsPointer() + std::size_t(39 - deviceRow) * image->rowByteSize();
      if (c.depth == 8) return image->paletteColor(row[x]) & 0xFFFFFF;
      const OdUInt32 step = OdUInt32(c.depth) / 8;
      return OdUInt32(row[x * step + 2]) | (OdUInt32(row[x * step + 1]) << 8) | (OdUInt32(row[x * step]) << 16);
    };
    EXPECT_EQ(colorAt(20, 10), 0x0000FFu);
    EXPECT_EQ(colorAt(10, 20), 0x0000FFu);
    EXPECT_EQ(colorAt(20, 20), 0xFFFFFFu);
    EXPECT_EQ(colorAt(2, 2), 0xFFFFFFu);

    if (c.palette) {
      // The colour table is the device palette's 256 entries, red in the low byte.
      EXPECT_EQ(image->paletteColorCount(), 256u);
      EXPECT_EQ(image->paletteByteSize(), 1024u);
      EXPECT_EQ(image->paletteColor(0), 0xFFFFFFu);
      EXPECT_EQ(image->paletteColor(1), 0x0000FFu);
      EXPECT_EQ(image->paletteColor(2), 0u);
      std::vector<OdUInt8> bytes(1024);
      image->copyPalette(bytes.data());
      EXPECT_EQ(bytes[4], 0x00);  // entry 1: blue, green, red
      EXPECT_EQ(bytes[6], 0xFF);
      EXPECT_EQ(errorCode([&] { image->paletteColor(256); }), int(eInvalidIndex));
      EXPECT_EQ(device->dibSection.dibBitmap()->colorTable()[1].red, 0xFF);
    } else {
      EXPECT_EQ(image->paletteColorCount(), 0u);
      EXPECT_EQ(errorCode([&] { image->paletteColor(0); }), int(eInvalidIndex));
    }
    std::vector<OdUInt8> rows(std::size_t(c.rowBytes) * 2);
    image->copyRows(rows.data(), 29, 1);
    EXPECT_EQ(std::vector<OdUInt8>(rows.begin(), rows.begin() + c.rowBytes),
              std::vector<OdUInt8>(image->rowsPointer() + 29 * c.rowBytes, image->rowsPointer() + 30 * c.rowBytes));
    EXPECT_EQ(errorCode([&] { image->copyRows(rows.data(), 39, 2); }), int(eInvalidIndex));

    // The same size and depth keep the section; another size makes a new one, drawn whole again.
    const OdUInt8* before = image->rowsPointer();
    device->updateDevice(nullptr);
    EXPECT_EQ(image->rowsPointer(), before);
    device->setOutputRect({0, 60, 60, 0});
    device->updateDevice(nullptr);
    EXPECT_EQ(image->widthInPixels(), 60u);
    if (c.palette) {
      EXPECT_EQ(image->paletteColor(1), 0x0000FFu);
    }
    const OdUInt8* row = image->rowsPointer() + std::size_t(59 - 30) * image->rowByteSize();
    if (c.depth == 8) {
      EXPECT_EQ(image->paletteColor(row[15]) & 0xFFFFFF, 0x0000FFu);
    } else {
      EXPECT_EQ(row[15 * (c.depth / 8) + 2], 0xFF);
    }
  }
}

TEST_F(ImageModuleTest, TheOutputRectangleIsStoredBottomUp) {
  OdGsDevicePtr made = gs().createBitmapDevice();
  made->setOutputRect({0, 0, 30, 20});
  const OdGsDCRect r =
      static_cast<OdGsBaseVectorizeDevice*>(static_cast<ExGsGDIVectorizeDevice*>(made.get()))->outputRect();
  EXPECT_EQ(r.minY, 20);
  EXPECT_EQ(r.maxY, 0);
  EXPECT_EQ(r.maxX, 30);
}

TEST_F(ImageModuleTest, DpiOfTheGivenValueTheContextOrTheWindow) {
  auto tall = std::make_shared<TallPixelsDC>();
  const OdUInt32 dcId = ExGsHandleTable::registerDc(tall);
  auto window = std::make_shared<GdiWindow>(8, 8);
  const OdUInt32 windowId = ExGsHandleTable::registerWindow(window);
  struct Case {
    const char* label;
    OdInt32 dpi;
    OdUInt32 dc, window;
    OdInt32 expected;
  };
  const Case cases[] = {{"given", 300, dcId, 0, 300},
                        {"the smaller of the context's", 0, dcId, 0, 96},
                        {"the window's context", 0, 0, windowId, 96},
                        {"neither", 0, 0, 0, 1},
                        {"none given below 1", -5, 0, 0, 1}};
  for (const Case& c : cases) {
    OdGsDevicePtr device = gs().createDevice();
    OdRxDictionary* props = device->deviceProperties();
    props->storeByKey(OD_T("DPI"), int32Variant(c.dpi).get());
    props->storeByKey(OD_T("WindowHDC"), int32Variant(OdInt32(c.dc)).get());
    props->storeByKey(OD_T("WindowHWND"), int32Variant(OdInt32(c.window)).get());
    EXPECT_EQ(int32Of(props->itemByKey(OD_T("DPI"))), c.expected) << c.label;
  }
  // The window's context was given back.
  EXPECT_EQ(window->openContextCount(), 0u);
  ExGsHandleTable::releaseId(dcId);
  ExGsHandleTable::releaseId(windowId);
}

// A window device given only a window draws into the window's context, which it gives back when
// it goes; given neither it is not initialized.
TEST_F(ImageModuleTest, TheWindowDeviceTakesTheWindowsContext) {
  auto window = std::make_shared<GdiWindow>(40, 40);
  const OdUInt32 windowId = ExGsHandleTable::registerWindow(window);
  {
    OdGsDevicePtr made = gs().createDevice();
    auto* device = static_cast<ExGsGDIVectorizeDevice*>(made.get());
    device->deviceProperties()->storeByKey(OD_T("WindowHWND"), int32Variant(OdInt32(windowId)).get());
    showSquare(*device, {0, 40, 40, 0});
    device->updateDevice(nullptr);
    EXPECT_EQ(window->openContextCount(), 1u);
    EXPECT_NE(device->windowHdc(), 0u);
    EXPECT_EQ(device->colorDepth, 32);
    EXPECT_FALSE(device->paletteMode);
    EXPECT_EQ(window->surface()->pixel(20, 10), gditest::kRed);
    EXPECT_EQ(window->surface()->pixel(20, 20), gditest::kWhite);
    device->detachDeviceContext();
    EXPECT_EQ(window->openContextCount(), 0u);
    EXPECT_EQ(device->windowHdc(), 0u);
    // The next update takes it again.
    device->updateDevice(nullptr);
    EXPECT_EQ(window->openContextCount(), 1u);
  }
  EXPECT_EQ(window->openContextCount(), 0u);
  ExGsHandleTable::releaseId(windowId);

  OdGsDevicePtr alone = gs().createDevice();
  showSquare(*static_cast<ExGsGDIVectorizeDevice*>(alone.get()), {0, 10, 10, 0});
  EXPECT_EQ(errorCode([&] { alone->updateDevice(nullptr); }), int(eNotInitializedYet));
}

// The logical palette: 2 ^ depth entries from the first colours, in palette mode only.
TEST_F(ImageModuleTest, BuildPaletteTakesAsManyColoursAsTheDepthHolds) {
  OdGsDevicePtr made = gs().createDevice();
  auto* device = static_cast<ExGsGDIVectorizeDevice*>(made.get());
  std::vector<OdUInt32> colors(300);
  for (OdUInt32 i = 0; i < colors.size(); ++i) colors[i] = 0x01000000u | i;
  device->colorDepth = 8;
  device->paletteMode = false;
  device->buildPalette(colors);
  EXPECT_EQ(device->ownPalette(), nullptr);
  device->paletteMode = true;
  device->buildPalette(colors);
  ASSERT_NE(device->ownPalette(), nullptr);
  ASSERT_EQ(device->ownPalette()->size(), 256u);
  const LogicalPaletteEntry& e = device->ownPalette()->allEntries()[255];
  EXPECT_EQ(e.red, 255);
  EXPECT_EQ(e.green, 0);
  EXPECT_EQ(e.flags, 1);
  device->colorDepth = 4;
  device->buildPalette(std::vector<OdUInt32>(3, 0x00FF00u));
  ASSERT_EQ(device->ownPalette()->size(), 16u);
  EXPECT_EQ(device->ownPalette()->allEntries()[2].green, 255);
  EXPECT_EQ(device->ownPalette()->allEntries()[3].green, 0);
  device->detachDeviceContext();
  EXPECT_EQ(device->ownPalette(), nullptr);
}

TEST(GsDIBSectionTest, SizesAndDepthsTheSectionTakes) {
  GsDIBSection section;
  struct Case {
    OdInt32 width, height, depth;
    int code;
  };
  const Case refused[] = {{0, 4, 24, 5}, {4, -1, 24, 5}, {4, 4, 3, 5}, {4, 4, 0, 5}, {4, 4, 64, 5}};
  for (const Case& c : refused)
    EXPECT_EQ(errorCode([&] { section.create(c.width, c.height, c.depth); }), c.code) << c.depth;
  EXPECT_EQ(section.memoryDc(), nullptr);
  for (OdInt32 depth : {1, 2, 4, 8, 16, 24, 32}) {
    EXPECT_TRUE(section.create(7, 3, depth));
    EXPECT_EQ(section.bitsPerPixel(), OdUInt32(depth));
    EXPECT_EQ(section.rowByteSize() % 4, 0u);
    EXPECT_EQ(section.rowByteSize(), (OdUInt32(7 * depth + 7) / 8 + 3) / 4 * 4);
  }
  EXPECT_FALSE(section.create(7, 3, 32));
  // A refused request leaves the section as it was.
  EXPECT_NE(errorCode([&] { section.create(7, 3, 12); }), 0);
  EXPECT_EQ(section.width(), 7u);
  // A palette becomes the colour table, blue, green, red and flags an entry.
  EXPECT_TRUE(section.create(2, 2, 4));
  section.applyPalette(GdiPalette::create(0x300, {{10, 20, 30, 0}, {40, 50, 60, 2}}));
  ASSERT_EQ(section.colorTable().size(), 8u);
  EXPECT_EQ(section.colorTable()[4], 60);
  EXPECT_EQ(section.colorTable()[7], 2);
  EXPECT_EQ(section.dibBitmap()->colorTable()[1].red, 40);
}

}  // namespace

}  // namespace devices_gdi_image_module_test
