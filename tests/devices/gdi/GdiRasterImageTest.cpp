// Raster images drawn by the GDI geometry: placement, boundary clip, bitonal colouring,
// transparency, and images whose sizes do not add up.

#include <gtest/gtest.h>

#include <vector>

#include "devices/gdi/ExGiGDIGeometry.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/devices/gdi/GdiCanvas.h"

namespace devices_gdi_gdi_raster_image_test {

namespace {

using gditest::Canvas;
using gditest::kBlack;
using gditest::kRed;
using gditest::kWhite;

constexpr GdiColorRef kBlue = 0xFF0000, kGreen = 0x00FF00;

// Rows bottom up, as a DIB keeps them.
class TestImage : public OdGiRasterImage {
 public:
  OdUInt32 width = 0, height = 0, bpp = 24, rowSize = 0;
  std::vector<OdUInt8> rows;
  std::vector<OdUInt32> palette;
  OdUInt32 widthInPixels() const override { return width; }
  OdUInt32 heightInPixels() const override { return height; }
  OdUInt32 bitsPerPixel() const override { return bpp; }
  OdUInt32 paletteColorCount() const override { return OdUInt32(palette.size()); }
  OdUInt32 paletteColor(int index) const override {
    return index >= 0 && std::size_t(index) < palette.size() ? palette[std::size_t(index)] : 0;
  }
  OdUInt32 rowByteSize() const override { return rowSize; }
  const OdUInt8* rowsPointer() const override { return rows.empty() ? nullptr : rows.data(); }
  // Pixel (x, y from the top) of a 24- or 32-bit image.
  void set(OdUInt32 x, OdUInt32 y, GdiColorRef c, OdUInt8 alpha = 255) {
    OdUInt8* p = &rows[std::size_t(height - 1 - y) * rowSize + x * (bpp / 8)];
    p[0] = OdUInt8(gdiBlue(c)), p[1] = OdUInt8(gdiGreen(c)), p[2] = OdUInt8(gdiRed(c));
    if (bpp == 32) p[3] = alpha;
  }
};

OdSmartPtr<TestImage> makeImage(OdUInt32 w, OdUInt32 h, OdUInt32 bpp, GdiColorRef fill) {
  OdSmartPtr<TestImage> image = OdRxObjectImpl<TestImage>::createObject();
  image->width = w, image->height = h, image->bpp = bpp;
  image->rowSize = ((w * bpp + 31) / 32) * 4;
  image->rows.assign(std::size_t(image->rowSize) * h, 0);
  if (bpp >= 24)
    for (OdUInt32 y = 0; y < h; ++y)
      for (OdUInt32 x = 0; x < w; ++x) image->set(x, y, fill);
  return image;
}

class GdiRasterImageTest : public ::testing::Test {
 protected:
  GdiRasterImageTest() : canvas(64, 64) {
    const OdUInt32 palette[] = {kWhite, kRed};
    geometry.setPalette(palette, 2);
    geometry.setDeviceRect(GdiRect{0, 0, 64, 64});
    geometry.attachDc(&canvas.dc);
    geometry.setColor(kRed);
  }
  ~GdiRasterImageTest() override { geometry.detachDc(); }
  void draw(const OdGiRasterImage* image, OdGePoint3d origin, OdGeVector3d u, OdGeVector3d v, bool transparent,
            std::vector<OdGeFlatPoint> boundary = {}) {
    geometry.receiveRasterImage(origin, u, v, image, boundary.empty() ? nullptr : boundary.data(),
                                OdUInt32(boundary.size()), transparent, 50, 50, 0);
  }
  Canvas canvas;
  ExGiGDIGeometry geometry;
};

TEST_F(GdiRasterImageTest, AnUprightImageCoversItsStretchedRectangle) {
  OdSmartPtr<TestImage> image = makeImage(10, 5, 24, kBlue);
  image->set(0, 0, kGreen);  // top-left pixel
  draw(image.get(), OdGePoint3d(10, 40, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, -2, 0), false);
  // 10 x 5 pixels, 2 device pixels each: left 10, top 30, width 20, height 10.
  EXPECT_EQ(canvas.count(kBlue) + canvas.count(kGreen), 200);
  EXPECT_EQ(canvas.at(10, 30), kGreen);
  EXPECT_EQ(canvas.at(11, 31), kGreen);
  EXPECT_EQ(canvas.at(12, 30), kBlue);
  EXPECT_EQ(canvas.at(29, 39), kBlue);
  EXPECT_EQ(canvas.at(30, 39), kWhite);
  EXPECT_EQ(canvas.at(10, 40), kWhite);

  // A two-point boundary keeps the rectangle of those image pixels.
  Canvas other(64, 64);
  geometry.detachDc();
  geometry.attachDc(&other.dc);
  draw(image.get(), OdGePoint3d(10, 40, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, -2, 0), false,
       {OdGeFlatPoint(1.5, 0.5), OdGeFlatPoint(3.5, 2.5)});
  EXPECT_EQ(other.count(kBlue), 4 * 4);
  EXPECT_EQ(other.at(14, 32), kBlue);
  EXPECT_EQ(other.at(12, 32), kWhite);
  geometry.detachDc();  // before the context goes
}

TEST_F(GdiRasterImageTest, RotatedImagesSampleThePixelUnderEachDevicePixel) {
  OdSmartPtr<TestImage> image = makeImage(4, 2, 24, kBlue);
  image->set(0, 1, kGreen);  // bottom-left pixel sits at the origin
  // A quarter turn: rows run down the device, columns to the left.
  draw(image.get(), OdGePoint3d(20, 20, 0), OdGeVector3d(0, 3, 0), OdGeVector3d(3, 0, 0), false);
  EXPECT_EQ(canvas.count(kBlue) + canvas.count(kGreen), 6 * 12);
  EXPECT_EQ(canvas.at(20, 20), kGreen);
  EXPECT_EQ(canvas.at(22, 22), kGreen);
  EXPECT_EQ(canvas.at(20, 23), kBlue);
  EXPECT_EQ(canvas.at(19, 20), kWhite);
}

TEST_F(GdiRasterImageTest, BitonalAndTransparentImages) {
  // A 1-bit image: entry 0 black (foreground), entry 1 white; pixels alternate by column.
  OdSmartPtr<TestImage> image = OdRxObjectImpl<TestImage>::createObject();
  image->width = 8, image->height = 1, image->bpp = 1, image->rowSize = 4;
  image->rows = {0x55, 0, 0, 0};  // 0 1 0 1 ...
  image->palette = {kBlack, kWhite};
  const OdUInt32 palette[] = {kGreen, kRed};
  geometry.setPalette(palette, 2);
  draw(image.get(), OdGePoint3d(0, 10, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0), false);
  EXPECT_EQ(canvas.at(0, 9), kRed);  // foreground in the current colour
  EXPECT_EQ(canvas.at(1, 9), kGreen);  // background in palette entry 0
  draw(image.get(), OdGePoint3d(0, 20, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0), true);
  EXPECT_EQ(canvas.at(0, 19), kRed);
  EXPECT_EQ(canvas.at(1, 19), kWhite);  // transparent: the device shows through

  // 32 bits with alpha 0 in the right half.
  OdSmartPtr<TestImage> rgba = makeImage(4, 1, 32, kBlue);
  rgba->set(2, 0, kBlue, 0);
  rgba->set(3, 0, kBlue, 0);
  draw(rgba.get(), OdGePoint3d(0, 30, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0), true);
  EXPECT_EQ(canvas.at(1, 29), kBlue);
  EXPECT_EQ(canvas.at(2, 29), kWhite);
  draw(rgba.get(), OdGePoint3d(0, 40, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0), false);
  EXPECT_EQ(canvas.at(2, 39), kBlue);
}

TEST_F(GdiRasterImageTest, NothingIsDrawnWhileDraggingOrForBadImages) {
  OdSmartPtr<TestImage> image = makeImage(4, 4, 24, kBlue);
  geometry.setNoRichOutput(true);
  draw(image.get(), OdGePoint3d(0, 10, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0), false);
  geometry.setNoRichOutput(false);
  // Degenerate placement, rows shorter than the width needs.
  draw(image.get(), OdGePoint3d(0, 10, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(2, 0, 0), false);
  OdSmartPtr<TestImage> shortRows = makeImage(4, 4, 24, kBlue);
  shortRows->rowSize = 8;
  draw(shortRows.get(), OdGePoint3d(0, 10, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0), false);
  EXPECT_EQ(canvas.count(kBlue), 0);
  // Sizes whose rows would not fit in memory are refused before anything is allocated.
  OdSmartPtr<TestImage> huge = OdRxObjectImpl<TestImage>::createObject();
  huge->width = 100000, huge->height = 100000, huge->bpp = 24, huge->rowSize = 300000;
  EXPECT_THROW(draw(huge.get(), OdGePoint3d(0, 10, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0), false), OdError);
}

}  // namespace

}  // namespace devices_gdi_gdi_raster_image_test
