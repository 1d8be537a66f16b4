// The software bitmap module's two devices as a host takes them from the module: their property
// dictionaries, the screen device's copy into a window context, and snapshots of the picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "devices/bitmap/OdGsBitmapVectorizeView.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gs/OdGsModule.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionaryIterator.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/rx/OdRxVariant.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_bitmap_device_properties_test {

namespace {

// Takes bitmap and screen devices from the module and drives them through their property
// dictionaries. The fixture creates the module before each test and deletes it afterwards;
// variant() wraps values for a store, asVariant() opens what the dictionary answers, and code()
// turns a thrown error into a number to compare. Results are checked again through the device's
// own getters or in pixels. For the pixel tests drawEmpty() paints one plain backdrop, so the
// expected bytes of images, snapshots and the window context follow from this colour.
constexpr OdUInt32 kBackdrop = 0x00102030;  // blue 0x10, green 0x20, red 0x30

class BitmapDevicePropertiesTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    module = createWinBitmapModule(OdString(OD_T("WinBitmap.txv")));
    // The raw pointer gets a reference of its own, given back in TearDown, so the module stays
    // held apart from gsModule.
    module->addReference();
    gsModule = OdGsModulePtr::cast(module);
    // A fatal failure here skips the test body, while TearDown still runs.
    ASSERT_FALSE(gsModule.isNull());
  }
  void TearDown() override {
    // The smart pointer has to let go before deleteModule; as a fixture member it would otherwise
    // release its reference on a module already deleted.
    gsModule.releaseHeld();
    // A static module outlives its last reference until it is deleted.
    module->releaseReference();
    module->deleteModule();
    GsTest::TearDown();
  }
  // A device with one view over the whole output, updated once.
  static void drawEmpty(OdGsDevice* device, int width, int height) {
    // The view, backdrop and output size are set before the update, so they stay on the device
    // when updateDevice throws. The window context test relies on this and later repeats the
    // update alone.
    OdGsViewPtr view = device->makeView(nullptr, nullptr);
    device->adoptView(view.get());
    static_cast<OdGsViewImpl*>(view.get())->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    device->assignBackdropColor(kBackdrop);
    device->setOutputRect({0, height, width, 0});
    device->updateDevice(nullptr);
  }
  // Any nonzero value is true for kBool, and a type other than kBool or kInt16 gives a 32-bit
  // integer.
  static OdRxObjectPtr variant(int type, OdInt32 value) {
    OdSmartPtr<OdRxVariant> v = OdRxVariant::createObject();
    if (type == OdVariant::kBool)
      v->setBool(value != 0);
    else if (type == OdVariant::kInt16)
      v->setInt16(OdInt16(value));
    else
      v->setInt32(value);
    return OdRxObjectPtr(v.get());
  }
  // The object must be a variant. The reference is good only while something holds the object, so
  // a temporary from itemByKey may be used within the same expression but not kept.
  static const OdVariant& asVariant(const OdRxObjectPtr& object) {
    return *dynamic_cast<const OdRxVariant*>(object.get());
  }
  // Answers 0 when f returns normally, which is how the case tables spell a store that is taken.
  // Exceptions other than OdError pass through and fail the test.
  template <class F>
  static int code(F&& f) {
    try {
      f();
    } catch (const OdError& e) {
      return e.code();
    }
    return 0;
  }
  static std::vector<std::string> keys(OdRxDictionary& props) {
    std::vector<std::string> out;
    for (OdUInt32 i = 0; i < props.entryCount(); ++i) out.push_back(narrow(props.keyAtIndex(i)));
    return out;
  }
  // Keeps the low byte of each character, enough for the plain ASCII property names compared here.
  static std::string narrow(const OdString& s) {
    std::string out;
    for (const OdChar* c = s.c_str(); *c; ++c) out.push_back(char(*c));
    return out;
  }
  OdRxModule* module = nullptr;
  OdGsModulePtr gsModule;
};

// Listed in index order, since the test compares whole sequences. These seven and the bitmap
// device's own four make the 11 entries expected further down.
const std::vector<std::string> kCommon = {"DoubleBufferEnabled", "DrawSelection",      "DrawDragging",   "BlocksCache",
                                          "EnableMultithread",   "ForcePartialUpdate", "MaxRegenThreads"};

TEST_F(BitmapDevicePropertiesTest, EachDeviceListsTheCommonPropertiesThenItsOwn) {
  struct Case {
    bool bitmap;
    std::vector<std::string> own;
  };
  const Case cases[] = {
      {true, {"RasterImage", "BitPerPixel", "EnableSoftwareHLR", "PrecisionMode"}},
      {false, {"WindowHDC", "WindowHWND", "DPI", "EnableSoftwareHLR", "PrecisionMode"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitmap ? "bitmap device" : "screen device");
    OdGsDevicePtr device = c.bitmap ? gsModule->createBitmapDevice() : gsModule->createDevice();
    ASSERT_FALSE(device.isNull());
    OdRxDictionary* props = device->deviceProperties();
    ASSERT_NE(props, nullptr);
    std::vector<std::string> expected = kCommon;
    expected.insert(expected.end(), c.own.begin(), c.own.end());
    // Compares order as well as names: the common properties take the first indexes and the
    // device's own follow.
    EXPECT_EQ(keys(*props), expected);
    EXPECT_EQ(props->hasKey(OD_T("WindowHDC")), !c.bitmap);
    EXPECT_EQ(props->hasKey(OD_T("RasterImage")), c.bitmap);
    // The start values of the common ones, each as its kind of variant.
    EXPECT_TRUE(asVariant(props->itemByKey(OD_T("DoubleBufferEnabled"))).boolValue());
    EXPECT_FALSE(asVariant(props->itemByKey(OD_T("EnableMultithread"))).boolValue());
    const OdRxObjectPtr threads = props->itemByKey(OD_T("MaxRegenThreads"));
    EXPECT_EQ(asVariant(threads).typeCode(), OdVariant::kInt16);
    EXPECT_EQ(asVariant(threads).int16Value(), 4);

    // The iterator gives values under their names, in the order asked of the map.
    std::vector<std::string> walked;
    for (OdRxDictionaryIteratorPtr it = props->createIterator(kRxIterByIndex); !it->isDone(); it->advance()) {
      walked.push_back(narrow(it->currentKey()));
      // Ties the iterator to the index access: its current index must lead back to the same key.
      EXPECT_TRUE(it->currentKey() == props->keyAtIndex(it->currentIndex()));
      if (narrow(it->currentKey()) == "PrecisionMode") {
        EXPECT_FALSE(asVariant(it->currentObject()).boolValue());
      }
    }
    EXPECT_EQ(walked, expected);
  }
}

// The cases run in order on one device, so each store that is taken stays in force for the checks
// after the loop.
TEST_F(BitmapDevicePropertiesTest, WritesTakeTheirKindOfVariantAndFailuresChangeNothing) {
  OdGsDevicePtr device = gsModule->createBitmapDevice();
  OdRxDictionary& props = *device->deviceProperties();
  auto* bitmap = static_cast<ExBitmapDevice*>(device.get());
  struct Case {
    const char16_t* name;
    int type;
    OdInt32 value;
    int error;  // 0: taken
  };
  const Case cases[] = {
      {OD_T("MaxRegenThreads"), OdVariant::kInt32, 8, 68},   {OD_T("MaxRegenThreads"), OdVariant::kInt16, 8, 0},
      {OD_T("PrecisionMode"), OdVariant::kInt32, 1, 68},     {OD_T("PrecisionMode"), OdVariant::kBool, 1, 0},
      {OD_T("EnableSoftwareHLR"), OdVariant::kInt16, 1, 68}, {OD_T("BitPerPixel"), OdVariant::kInt16, 8, 0},
      {OD_T("BitPerPixel"), OdVariant::kBool, 1, 0},         {OD_T("NoSuchProperty"), OdVariant::kInt32, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(OdString(c.name)) + " " + std::to_string(c.type));
    // An unknown name has no earlier value to compare, so it is not looked up and the pointer
    // stays null.
    const OdRxObjectPtr before = props.hasKey(c.name) ? props.itemByKey(c.name) : OdRxObjectPtr();
    EXPECT_EQ(code([&] { props.storeByKey(c.name, variant(c.type, c.value).get()); }), c.error);
    if (c.error != 0 && !before.isNull()) {
      const OdRxObjectPtr after = props.itemByKey(c.name);
      EXPECT_EQ(asVariant(after).int32Value(), asVariant(before).int32Value());
    }
  }
  EXPECT_EQ(asVariant(props.itemByKey(OD_T("MaxRegenThreads"))).int16Value(), 8);
  EXPECT_TRUE(bitmap->precisionMode());
  EXPECT_FALSE(bitmap->enableSoftwareHlr());
  // BitPerPixel took the 16-bit 8 and then the Bool, so the last store leaves 1. The other names
  // in the table refuse a variant of another kind with 68.
  EXPECT_EQ(bitmap->bitsPerPixelOut(), 1);
  // A store answers the value it replaced.
  const OdRxObjectPtr previous = props.storeByKey(OD_T("BitPerPixel"), variant(OdVariant::kInt32, 24).get());
  EXPECT_EQ(asVariant(previous).int32Value(), 1);
  // No value, a value that is no variant, and the fixed set of names.
  EXPECT_EQ(code([&] { props.storeByKey(OD_T("DrawSelection"), nullptr); }), 63);
  // The device itself serves as an object that is no variant.
  EXPECT_EQ(code([&] { props.storeByKey(OD_T("DrawSelection"), device.get()); }), 63);
  EXPECT_EQ(code([&] { props.storeByKey(OD_T("RasterImage"), variant(OdVariant::kInt32, 0).get()); }), 63);
  EXPECT_EQ(code([&] { props.removeByKey(OD_T("DPI")); }), 4);
  // Valid indexes are 0 to 10, so 11 is the first one past the end.
  EXPECT_EQ(code([&] { props.storeAtIndex(11, variant(OdVariant::kBool, 1).get()); }), 5);
  EXPECT_EQ(props.entryCount(), 11u);

  // Two devices share the map, each with its own fields.
  OdGsDevicePtr other = gsModule->createBitmapDevice();
  // The first device was set to 8, yet a new one still starts at 4.
  EXPECT_EQ(asVariant(other->deviceProperties()->itemByKey(OD_T("MaxRegenThreads"))).int16Value(), 4);
}

TEST_F(BitmapDevicePropertiesTest, MultithreadingFollowsTheDeviceSwitch) {
  OdGsDevicePtr device = gsModule->createBitmapDevice();
  ExBitmapDeviceProperties& props = static_cast<ExBitmapDevice*>(device.get())->properties();
  EXPECT_FALSE(props.multithreadWanted(nullptr));
  // While the switch is off the count is 1, although MaxRegenThreads starts at 4; the stored 6
  // counts once the switch is on.
  EXPECT_EQ(props.regenThreadCount(nullptr), 1u);
  props.storeByKey(OD_T("EnableMultithread"), variant(OdVariant::kBool, 1).get());
  props.storeByKey(OD_T("MaxRegenThreads"), variant(OdVariant::kInt16, 6).get());
  EXPECT_TRUE(props.multithreadWanted(nullptr));
  EXPECT_EQ(props.regenThreadCount(nullptr), 6u);
}

TEST_F(BitmapDevicePropertiesTest, TheDictionaryKeepsItsDeviceAlive) {
  OdGsDevicePtr device = gsModule->createBitmapDevice();
  OdRxDictionaryPtr props(device->deviceProperties());
  const OdInt32 held = device->referenceCount();
  device.releaseHeld();
  // The count read through the dictionary is the device's count less the reference just released,
  // so holding the dictionary holds the device.
  EXPECT_EQ(props->referenceCount(), held - 1);
  EXPECT_EQ(props->entryCount(), 11u);
}

TEST_F(BitmapDevicePropertiesTest, RasterImageIsThePictureAtTheAskedDepth) {
  OdGsDevicePtr device = gsModule->createBitmapDevice();
  drawEmpty(device.get(), 5, 3);
  OdRxDictionary& props = *device->deviceProperties();
  OdGiRasterImagePtr picture = OdGiRasterImagePtr::cast(props.itemByKey(OD_T("RasterImage")));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture->widthInPixels(), 5u);
  EXPECT_EQ(picture->heightInPixels(), 3u);
  EXPECT_EQ(picture->bitsPerPixel(), 24u);
  // Five pixels of three bytes are 15, padded to 16 because rows end on a multiple of four bytes.
  EXPECT_EQ(picture->rowByteSize(), 16u);
  const OdUInt8* first = picture->rowsPointer();
  ASSERT_NE(first, nullptr);
  // Pixels are stored blue first, so the colour's bytes appear from its blue byte down to red:
  // 0x10, 0x20, 0x30.
  EXPECT_EQ(first[0], 0x10);
  EXPECT_EQ(first[1], 0x20);
  EXPECT_EQ(first[2], 0x30);
  // A picture written in is checked and dropped: the device keeps its own.
  props.storeByKey(OD_T("RasterImage"), picture.get());
  EXPECT_EQ(OdGiRasterImagePtr::cast(props.itemByKey(OD_T("RasterImage")))->widthInPixels(), 5u);
}

TEST_F(BitmapDevicePropertiesTest, TheScreenDeviceCopiesItsPictureIntoTheWindowContext) {
  OdGsDevicePtr device = gsModule->createDevice();
  OdRxDictionary& props = *device->deviceProperties();
  // Without a context or a window there is nothing to present into.
  EXPECT_EQ(code([&] { drawEmpty(device.get(), 6, 4); }), int(eNotInitializedYet));

  // Larger than the 6 by 4 picture, so that pixels beyond the copy can be checked.
  auto canvas = std::make_shared<gditest::Canvas>(8, 8);
  // The pointer handed over shares ownership of the whole canvas but points at its dc member, so
  // holding the context keeps the canvas alive.
  const OdUInt32 id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(canvas, &canvas->dc));
  const OdRxObjectPtr previous = props.storeByKey(OD_T("WindowHDC"), variant(OdVariant::kInt32, OdInt32(id)).get());
  EXPECT_EQ(asVariant(previous).int32Value(), 0);
  static_cast<ExBitmap2ScreenDevice*>(device.get())->invalidateEverything();
  device->updateDevice(nullptr);
  // The picture lands at the context's origin; the rest of the context is left alone.
  const GdiColorRef backdrop = kBackdrop;  // both words keep red lowest
  EXPECT_EQ(canvas->at(0, 0) & 0xFFFFFF, backdrop);
  // Column 5, row 3 is the last pixel of the 6 by 4 picture; the next two probes lie one column
  // and one row beyond it. The mask drops the high byte, which is no part of the colour.
  EXPECT_EQ(canvas->at(5, 3) & 0xFFFFFF, backdrop);
  EXPECT_EQ(canvas->at(6, 3) & 0xFFFFFF, gditest::kWhite);
  EXPECT_EQ(canvas->at(0, 4) & 0xFFFFFF, gditest::kWhite);
  // The context's resolution, unless one is set.
  EXPECT_GT(asVariant(props.itemByKey(OD_T("DPI"))).int32Value(), 0);
  props.storeByKey(OD_T("DPI"), variant(OdVariant::kInt32, 300).get());
  EXPECT_EQ(asVariant(props.itemByKey(OD_T("DPI"))).int32Value(), 300);
  ExGsHandleTable::releaseId(id);
}

TEST_F(BitmapDevicePropertiesTest, SnapshotsCopyARectangleOfThePicture) {
  OdGsDevicePtr device = gsModule->createBitmapDevice();
  drawEmpty(device.get(), 10, 6);
  auto* bitmap = static_cast<ExBitmapDevice*>(device.get());
  OdGiRasterImagePtr shot;
  // The rectangle spans 6 - 2 = 4 columns and 4 - 1 = 3 rows, so its right and bottom limits are
  // not included.
  bitmap->getSnapShot(shot, {2, 1, 6, 4});
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot->widthInPixels(), 4u);
  EXPECT_EQ(shot->heightInPixels(), 3u);
  std::vector<OdUInt8> row(shot->rowByteSize());
  shot->copyRows(row.data(), 0, 1);
  EXPECT_EQ(row[0], 0x10);
  EXPECT_EQ(row[2], 0x30);
  // With equal limits the rectangle has no pixels, and that is refused with an error instead of
  // giving an empty image.
  EXPECT_EQ(code([&] { bitmap->getSnapShot(shot, {3, 3, 3, 3}); }), int(eInvalidInput));
}

}  // namespace

}  // namespace devices_bitmap_device_properties_test
