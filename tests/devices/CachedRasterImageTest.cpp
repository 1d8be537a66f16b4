// Raster images through the node cache: an image with a brightness, contrast or fade of its own is
// recorded as the raster module's adjusted copy, faded towards the drawing's background, and played
// back with the neutral values; a plain image, and a 1-bit one whatever its values, are recorded
// as they are.

#include <vector>

#include "devices/raster/OdExGiRasterImage.h"
#include "devices/raster/OdRasterProcessor.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_cached_raster_image_test {

namespace {

// An image of one row of the given bytes, as the raster file services read one.
OdExGiRasterImagePtr picture(OdUInt32 width, OdUInt16 bits, std::vector<OdUInt8> row,
                             std::vector<OdUInt8> palette = {}) {
  OdExGiRasterImagePtr image = OdExGiRasterImage::createObject();
  image->setFormat(OdInt32(width), 1, bits);
  row.resize(image->rowByteSize(), 0);
  image->pixels() = row;
  image->palette() = palette;
  return image;
}

// Draws its image per viewport, as a raster image entity does.
class Picture : public gstest::TestDrawable {
 public:
  OdGiRasterImagePtr image;
  double brightness = 50.0, contrast = 50.0, fade = 0.0;
  mutable int drawn = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return false; }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    ++drawn;
    draw->viewportGeometry()->drawRasterInDeviceCoords(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0),
                                                       OdGeVector3d(0, 1, 0), image.get(), 0, nullptr, false,
                                                       brightness, contrast, fade);
  }
};

// Keeps the last image it was given, with its values.
class ImageLog : public gstest::PrimitiveLog {
 public:
  OdGiRasterImagePtr image;
  double brightness = -1, contrast = -1, fade = -1;
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* given, const OdGeFlatPoint* boundary, OdUInt32 count,
                          bool transparency, double b, double c, double f) override {
    PrimitiveLog::receiveRasterImage(origin, u, v, given, boundary, count, transparency, b, c, f);
    image = const_cast<OdGiRasterImage*>(given);
    brightness = b, contrast = c, fade = f;
  }
};

// A drawing whose background is pure red.
class RedBackground : public gstest::TestContext {
 public:
  OdUInt32 paletteBackgroundColor() const override { return 0x000000FF; }
};

class CachedRasterImageTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    previous = staticModuleTable();
    static const OdRxStaticModuleEntry kModules[] = {{OD_T("RasterProcessor"), createRasterProcessorModule},
                                                     {nullptr, nullptr}};
    registerStaticModuleTable(kModules);
  }
  void TearDown() override {
    registerStaticModuleTable(previous);
    GsTest::TearDown();
  }
  // Records the picture through the cache and plays it again from the recording; or draws it
  // directly.
  void show(Picture& picture, ImageLog& log, bool cached = true) {
    OdSmartPtr<gstest::VectorizeTestDevice> device = OdRxObjectImpl<gstest::VectorizeTestDevice>::createObject();
    OdSmartPtr<OdGsBaseModel> model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    device->setOutputRect({0, 0, 100, 100});
    auto* view = static_cast<OdGsBaseViewVectorizer*>(made.get());
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 10, 10, 0);
    view->assignDrawingContext(&context);
    view->vectorizer().vectorizerOutput().routeTo(log);
    view->attachDrawable(&picture, cached ? model.get() : nullptr);
    device->updateDevice(nullptr);
    if (cached) {
      log.lines.clear();
      log.image.releaseHeld();
      device->invalidateEverything();
      device->updateDevice(nullptr);
      EXPECT_EQ(picture.drawn, 1) << "not played from the recording";
    }
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
    view->assignDrawingContext(nullptr);
  }

  const OdRxStaticModuleEntry* previous = nullptr;
  OdStaticRxObject<RedBackground> context;
};

TEST_F(CachedRasterImageTest, AdjustedImagesAreRecordedAdjustedAndPlayedWithNeutralValues) {
  // Two pixels, blue-green-red: (10, 20, 30) and (200, 100, 50).
  const std::vector<OdUInt8> pixels = {10, 20, 30, 200, 100, 50};
  struct Case {
    const char* name;
    double brightness, contrast, fade;
    std::vector<OdUInt8> recorded;
  } cases[] = {
      // 30% of the way to red, rounded half up.
      {"faded", 50, 50, 30, {7, 14, 98, 140, 70, 112}},
      // Brightness 70: two fifths of 127 more.
      {"brighter", 70, 50, 0, {60, 70, 80, 250, 150, 100}},
      {"neutral", 50, 50, 0, pixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdStaticRxObject<Picture> drawable;
    drawable.image = picture(2, 24, pixels);
    drawable.brightness = c.brightness, drawable.contrast = c.contrast, drawable.fade = c.fade;
    ImageLog log, direct;
    show(drawable, log);
    // Where drawing it directly puts it.
    show(drawable, direct, false);
    EXPECT_EQ(log.lines, direct.lines);
    ASSERT_FALSE(log.image.isNull());
    EXPECT_EQ(log.brightness, 50.0);
    EXPECT_EQ(log.contrast, 50.0);
    EXPECT_EQ(log.fade, 0.0);
    EXPECT_EQ(log.image->bitsPerPixel(), 24u);
    ASSERT_NE(log.image->rowsPointer(), nullptr);
    EXPECT_EQ(std::vector<OdUInt8>(log.image->rowsPointer(), log.image->rowsPointer() + 6), c.recorded);
  }
}

TEST_F(CachedRasterImageTest, AOneBitImageKeepsItsPixelsWhateverItsValues) {
  // Palette entries blue-green-red-reserved: black and white; pixels 1, 0, 1.
  OdStaticRxObject<Picture> drawable;
  drawable.image = picture(3, 1, {0xA0}, {0, 0, 0, 0, 255, 255, 255, 0});
  drawable.fade = 30.0;
  ImageLog log;
  show(drawable, log);
  ASSERT_FALSE(log.image.isNull());
  EXPECT_EQ(log.image->bitsPerPixel(), 1u);
  ASSERT_NE(log.image->rowsPointer(), nullptr);
  EXPECT_EQ(log.image->rowsPointer()[0], 0xA0);
  EXPECT_EQ(log.image->paletteColor(1), 0x00FFFFFFu);
}

}  // namespace

}  // namespace devices_cached_raster_image_test
