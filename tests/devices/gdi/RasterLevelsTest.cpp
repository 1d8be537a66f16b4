// An image's brightness, contrast and fade: the GDI geometry and the converter's image device both
// draw the raster processor's converted copy in place of the image, and the plain levels or a
// bitonal image leave it as it is.

#include <gtest/gtest.h>

#include <vector>

#include "devices/gdi/ExGdiOutputBackEnd.h"
#include "devices/gdi/ExGiGDIGeometry.h"
#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"
#include "devices/raster/OdRasterProcessor.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/raster/OdGiRasterImageDesc.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_gdi_raster_levels_test {

namespace {

using gditest::Canvas;
using gditest::kBlack;

// A picture of one colour, blue-green-red bytes with rows bottom up, or two-colour.
class FlatImage : public OdGiRasterImage {
 public:
  // The default 4 by 2 pixels at 24 bits make rows of exactly 12 bytes, so no padding falls
  // between the pixels the tests compare. Setting bpp to 1 switches the palette, row and layout
  // answers below to the two-colour picture.
  OdUInt32 width = 4, height = 2, bpp = 24;
  OdUInt8 red = 40, green = 120, blue = 200;
  OdUInt32 widthInPixels() const override { return width; }
  OdUInt32 heightInPixels() const override { return height; }
  OdUInt32 bitsPerPixel() const override { return bpp; }
  OdUInt32 paletteColorCount() const override { return bpp == 1 ? 2 : 0; }
  OdUInt32 paletteColor(int index) const override { return index == 1 ? 0xFFFFFF : 0; }
  OdUInt32 paletteByteSize() const override { return bpp == 1 ? 8 : 0; }
  // Two entries of four bytes, black then white, the same colours in the same order as
  // paletteColor gives for index 0 and 1.
  void copyPalette(OdUInt8* buffer) const override {
    const OdUInt8 bytes[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    for (int i = 0; i < 8; ++i) buffer[i] = bytes[i];
  }
  // Rounds the bits of a row up to whole 32-bit words, which keeps the four-byte alignment that
  // rowAlignment reports: 4 pixels at 24 bits are 96 bits and give 12 bytes, at 1 bit they still
  // give 4.
  OdUInt32 rowByteSize() const override { return ((width * bpp + 31) / 32) * 4; }
  // Every row is the same, so firstRow has no influence on the result. The buffer must hold
  // rowCount times rowByteSize() bytes.
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override {
    for (OdUInt32 r = 0; r < rowCount; ++r) {
      OdUInt8* row = buffer + std::size_t(r) * rowByteSize();
      for (OdUInt32 i = 0; i < rowByteSize(); ++i) row[i] = 0;
      // The depth is part of the loop condition, so a two-colour picture skips the loop and keeps
      // the zeroed row for the next step.
      for (OdUInt32 x = 0; x < width && bpp == 24; ++x) row[3 * x] = blue, row[3 * x + 1] = green, row[3 * x + 2] = red;
      // The four high bits stand for the four pixels of the default width, so the whole row has
      // one palette index.
      if (bpp == 1) row[0] = 0xF0;
    }
    (void)firstRow;
  }
  // The shifts must agree with the byte order copyRows writes: blue in the lowest byte, then
  // green, then red. A two-colour picture has no colour fields and gets the default layout.
  void pixelLayout(OdGiPixelLayout& layout) const override {
    layout = OdGiPixelLayout();
    if (bpp != 24) return;
    layout.redShift = 16, layout.redBits = 8, layout.greenShift = 8, layout.greenBits = 8;
    layout.blueShift = 0, layout.blueBits = 8, layout.bitsPerEntry = 24;
  }
  OdUInt32 rowAlignment() const override { return 4; }
};

// The pixels of the last picture.
class PictureBackEnd : public ExGdiOutputBackEnd {
 public:
  std::vector<OdUInt32> argb;
  OdUInt32 colorOfIndex(OdUInt16) const override { return 0; }
  void drawPolyline(OdInt32, const OdGePoint3d*) override {}
  void drawClosedPolyline(OdInt32, const OdGePoint3d*) override {}
  void drawExtrudedPolyline(OdInt32, const OdGePoint3d*, const OdGeVector3d&) override {}
  void fillPolygon(OdInt32, const OdGePoint3d*) override {}
  void fillPointList(OdInt32, const GdiPoint*) override {}
  void fillWithBackground(OdInt32, const OdGePoint3d*) override {}
  void drawPolygons(const GdiPoint*, const int*, int, bool) override {}
  int resetClipToOutput() override { return 0; }
  void drawPicture(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, OdInt32 width, OdInt32 height,
                   const OdUInt32* pixels, OdInt32, const OdGePoint3d*) override {
    // Copies the pixels so that a test can read them after the device returns. Each call replaces
    // the previous picture, so index 0 belongs to the latest one.
    argb.assign(pixels, pixels + std::size_t(width) * height);
  }
};

// Puts a module table with the raster processor in force for each test, because the conversion
// depends on that module, and puts the earlier table back before the base class tears down.
class RasterLevelsTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    m_previous = staticModuleTable();
    registerStaticModuleTable(kModules);
  }
  void TearDown() override {
    registerStaticModuleTable(m_previous);
    GsTest::TearDown();
  }
  // The colour the raster processor makes of the image's pixels, red in the low byte.
  static OdUInt32 converted(const OdGiRasterImage& image, double brightness, double contrast, double fade) {
    // The target keeps the size and channel layout of the source, so the converted bytes can be
    // read back as blue, green, red. The source must therefore be a 24-bit image. One pixel of the
    // first row is enough, since the picture has a single colour.
    OdSmartPtr<OdGiRasterImageDesc> target = OdGiRasterImageDesc::createObject();
    target->m_width = image.widthInPixels(), target->m_height = image.heightInPixels();
    target->m_bitsPerPixel = 24, target->m_rowAlignment = 4;
    image.pixelLayout(target->m_layout);
    OdGiRasterImagePtr out = convertThroughRasterProcessor(&image, false, brightness, contrast, fade, kBlack, false,
                                                           false, false, target.get(), false);
    std::vector<OdUInt8> row(out->rowByteSize());
    out->copyRows(row.data(), 0, 1);
    return gdiRgb(row[2], row[1], row[0]);
  }
  static constexpr OdRxStaticModuleEntry kModules[] = {{OD_T("RasterProcessor"), createRasterProcessorModule},
                                                       {nullptr, nullptr}};
  const OdRxStaticModuleEntry* m_previous = nullptr;
};

struct Levels {
  double brightness, contrast, fade;
  bool changed;
};
// The first row holds the plain levels. The others move brightness alone, fade alone, and then all
// three together.
const Levels kCases[] = {{50, 50, 0, false}, {60, 50, 0, true}, {50, 50, 60, true}, {80, 10, 60, true}};

TEST_F(RasterLevelsTest, TheGdiGeometryDrawsTheImagesLevels) {
  OdSmartPtr<FlatImage> image = OdRxObjectImpl<FlatImage>::createObject();
  const GdiColorRef plain = gdiRgb(image->red, image->green, image->blue);
  for (const Levels& c : kCases) {
    // Brightness 50 occurs in two cases, with fade 0 and with fade 60, so a trace of 50 can mean
    // either.
    SCOPED_TRACE(c.brightness);
    Canvas canvas(16, 16);
    ExGiGDIGeometry geometry;
    const OdUInt32 palette[] = {kBlack};
    geometry.setPalette(palette, 1);
    geometry.setDeviceRect(GdiRect{0, 0, 16, 16});
    geometry.attachDc(&canvas.dc);
    // From (0, 8) the 4 by 2 pixels run in steps of 2 to the right and 2 down in y, covering x 0
    // to 8 and y 4 to 8. The probe at (3, 5) lies inside.
    geometry.receiveRasterImage(OdGePoint3d(0, 8, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, -2, 0), image.get(),
                                nullptr, 0, false, c.brightness, c.contrast, c.fade);
    geometry.detachDc();
    const GdiColorRef expected = c.changed ? converted(*image, c.brightness, c.contrast, c.fade) : plain;
    EXPECT_EQ(canvas.at(3, 5), expected);
    // Expected colours come from the same processor, so the check above would also pass if the
    // processor altered nothing. This one demands a visible change exactly where the case says so.
    EXPECT_EQ(canvas.at(3, 5) != plain, c.changed);
  }
}

TEST_F(RasterLevelsTest, TheImageDeviceDrawsTheImagesLevels) {
  OdSmartPtr<FlatImage> image = OdRxObjectImpl<FlatImage>::createObject();
  OdSmartPtr<FlatImage> bitonal = OdRxObjectImpl<FlatImage>::createObject();
  bitonal->bpp = 1;
  // GdiColorRef has red in the low byte while the picture has it in bits 16 to 23, so red and blue
  // trade places: 40, 120, 200 becomes 0xFF2878C8.
  const auto argbOf = [](GdiColorRef c) { return 0xFF000000u | (gdiRed(c) << 16) | (gdiGreen(c) << 8) | gdiBlue(c); };
  for (const Levels& c : kCases) {
    SCOPED_TRACE(c.brightness);
    OdSmartPtr<ExGsGDIVectorizeDevicePDF> device = OdRxObjectImpl<ExGsGDIVectorizeDevicePDF>::createObject();
    const OdUInt32 palette[] = {kBlack, 0xFFFFFF};
    device->assignPalette(palette, 2);
    PictureBackEnd backEnd;
    device->setOutputBackEnd(&backEnd);
    device->receiveRasterImage(OdGePoint3d(0, 8, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, -2, 0), image.get(),
                               nullptr, 0, false, c.brightness, c.contrast, c.fade);
    ASSERT_FALSE(backEnd.argb.empty());
    const GdiColorRef expected =
        c.changed ? converted(*image, c.brightness, c.contrast, c.fade) : gdiRgb(image->red, image->green, image->blue);
    EXPECT_EQ(backEnd.argb[0], argbOf(expected));
    // A two-colour picture keeps its colours whatever its levels.
    device->receiveRasterImage(OdGePoint3d(0, 8, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, -2, 0), bitonal.get(),
                               nullptr, 0, false, c.brightness, c.contrast, c.fade);
    // Had the second call drawn nothing, the first picture would still be stored, and at the plain
    // levels that is 0xFF2878C8 and not black.
    EXPECT_EQ(backEnd.argb[0], 0xFF000000u);
    // The back end is declared after the device and so is destroyed first; detaching it keeps the
    // device from holding a pointer to a dead object.
    device->setOutputBackEnd(nullptr);
  }
}

}  // namespace

}  // namespace devices_gdi_raster_levels_test
