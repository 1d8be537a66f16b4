// The small 24-bit DIB section the bitmap device lets self-painting objects paint into: what GDI
// paints into its context reads back from its rows, blue first, bottom row first; sizes it cannot
// hold make none.

#include <gtest/gtest.h>

#include <vector>

#include "devices/bitmap/GdiBmp.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_gdi_bmp_test {

namespace {

class GdiBmpTest : public gstest::GsTest {};

TEST_F(GdiBmpTest, WhatGdiPaintsReadsBackFromTheRows) {
  struct Case {
    OdInt32 width, height;
    OdUInt32 rowBytes;
  };
  for (const Case& c : {Case{3, 2, 12}, Case{4, 1, 12}, Case{1, 3, 4}, Case{5, 2, 16}}) {
    SCOPED_TRACE(c.width * 100 + c.height);
    OdSmartPtr<GDI_BMP> bmp = makeGdiBmp(c.width, c.height);
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp->widthInPixels(), OdUInt32(c.width));
    EXPECT_EQ(bmp->heightInPixels(), OdUInt32(c.height));
    EXPECT_EQ(bmp->bitsPerPixel(), 24u);
    EXPECT_EQ(bmp->rowAlignment(), 4u);
    EXPECT_EQ(bmp->rowByteSize(), c.rowBytes);
    EXPECT_EQ(bmp->paletteColorCount(), 0u);
    double xr = -1, yr = -1;
    bmp->resolutionPerUnit(xr, yr);
    EXPECT_EQ(xr, 0.0);
    EXPECT_EQ(yr, 0.0);
    OdGiPixelLayout layout;
    bmp->pixelLayout(layout);
    EXPECT_EQ(layout.redShift, 16);
    EXPECT_EQ(layout.greenShift, 8);
    EXPECT_EQ(layout.blueShift, 0);
    EXPECT_EQ(layout.alphaBits, 0);
    EXPECT_EQ(layout.bitsPerEntry, 24);
    ASSERT_NE(bmp->memoryDc(), nullptr);
    ASSERT_NE(bmp->rowsPointer(), nullptr);

    // The top row painted (0x00BBGGRR = 0x00302010): rows run bottom up, bytes blue, green, red.
    bmp->memoryDc()->fillRect(GdiRect{0, 0, c.width, 1}, GdiBrush::createSolid(0x00302010));
    std::vector<OdUInt8> rows(std::size_t(c.rowBytes) * std::size_t(c.height), 0xAA);
    bmp->copyRows(rows.data(), 0, OdUInt32(c.height));
    const OdUInt8* top = rows.data() + std::size_t(c.rowBytes) * std::size_t(c.height - 1);
    for (OdInt32 x = 0; x < c.width; ++x) {
      EXPECT_EQ(top[3 * x], 0x30) << x;
      EXPECT_EQ(top[3 * x + 1], 0x20) << x;
      EXPECT_EQ(top[3 * x + 2], 0x10) << x;
    }
    EXPECT_EQ(rows[0], bmp->rowsPointer()[0]);
    EXPECT_THROW(bmp->copyRows(rows.data(), OdUInt32(c.height), 1), OdError);
  }
}

TEST_F(GdiBmpTest, SizesASectionCannotHoldMakeNone) {
  for (OdInt32 w : {0, -3, 40000}) EXPECT_TRUE(makeGdiBmp(w, 4).isNull()) << w;
  for (OdInt32 h : {0, 40000}) EXPECT_TRUE(makeGdiBmp(4, h).isNull()) << h;
  // Made again at another size, the old section goes.
  OdSmartPtr<GDI_BMP> bmp = makeGdiBmp(2, 2);
  ASSERT_FALSE(bmp.isNull());
  ASSERT_TRUE(bmp->create(7, 3));
  EXPECT_EQ(bmp->widthInPixels(), 7u);
  EXPECT_EQ(bmp->rowByteSize(), 24u);
  EXPECT_FALSE(bmp->create(0, 3));
  EXPECT_EQ(bmp->rowsPointer(), nullptr);
}

}  // namespace

}  // namespace devices_gdi_bmp_test
