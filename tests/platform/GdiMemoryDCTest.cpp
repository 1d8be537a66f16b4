#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRegion.h"

namespace platform_gdi_memory_dc_test {

using namespace gdi;

namespace {

constexpr GdiColorRef kWhite = 0xFFFFFF;
constexpr GdiColorRef kBlack = 0;
constexpr GdiColorRef kRed = 0x0000FF;

// A memory context over a white 32-bit DIB section.
struct Canvas {
  GdiMemoryDC dc;
  std::shared_ptr<GdiBitmap> bitmap;
  explicit Canvas(int width = 16, int height = 16, int bpp = 32, std::vector<GdiRgbQuad> colors = {}) {
    GdiBitmapInfo32 info;
    info.header.width = width;
    info.header.height = height;
    info.header.bitCount = static_cast<std::uint16_t>(bpp);
    info.colors = std::move(colors);
    bitmap = GdiBitmap::createDIBSection(&dc, info, DIB_RGB_COLORS);
    dc.selectObject(bitmap);
    dc.fillRect(GdiRect{0, 0, width, height}, GdiBrush::createSolid(kWhite));
  }
  // One character a pixel of a row: '#' for black, '.' white, 'r' red, '?' anything else.
  std::string row(int y, int from = 0, int to = -1) const {
    std::string out;
    if (to < 0) to = bitmap->width();
    for (int x = from; x < to; ++x) {
      const GdiColorRef c = dc.getPixel(x, y);
      out.push_back(c == kBlack ? '#' : c == kWhite ? '.' : c == kRed ? 'r' : '?');
    }
    return out;
  }
  std::string column(int x, int from, int to) const {
    std::string out;
    for (int y = from; y < to; ++y) out.push_back(dc.getPixel(x, y) == kBlack ? '#' : '.');
    return out;
  }
};

}  // namespace

TEST(GdiMemoryDC, CosmeticLinesLeaveOutTheLastPixel) {
  Canvas c;
  c.dc.moveToEx(1, 2, nullptr);
  c.dc.lineTo(6, 2);
  EXPECT_EQ(c.row(2, 0, 8), ".#####..");
  // The one-point polyline of the geometry output: a line to the next pixel sets exactly one.
  c.dc.moveToEx(3, 5, nullptr);
  c.dc.lineTo(4, 5);
  EXPECT_EQ(c.row(5, 0, 8), "...#....");
  EXPECT_EQ(c.row(4, 0, 8), "........");
  // A closed polyline of cosmetic segments has every corner.
  const GdiPoint box[] = {{1, 8}, {5, 8}, {5, 11}, {1, 11}, {1, 8}};
  c.dc.polyline(box, 5);
  EXPECT_EQ(c.row(8, 0, 7), ".#####.");
  EXPECT_EQ(c.row(9, 0, 7), ".#...#.");
  EXPECT_EQ(c.row(11, 0, 7), ".#####.");
}

TEST(GdiMemoryDC, PenWidthsCapsAndDashes) {
  struct Case {
    const char* name;
    std::shared_ptr<GdiPen> pen;
    int y;
    const char* rows[5];  // rows y-2 .. y+2, pixels 0..13
  };
  const GdiLogBrush black{BS_SOLID, kBlack, 0};
  const std::uint32_t dashes[] = {4, 2};
  Case cases[] = {
      {"geometric 3 flat",
       GdiPen::createExtended(PS_GEOMETRIC | PS_ENDCAP_FLAT, 3, black, 0, nullptr),
       6,
       {"..............", "..##########..", "..##########..", "..##########..", ".............."}},
      {"geometric 3 square",
       GdiPen::createExtended(PS_GEOMETRIC | PS_ENDCAP_SQUARE, 3, black, 0, nullptr),
       6,
       {"..............", ".#############", ".#############", ".#############", ".............."}},
      {"geometric 1 user style 4 on 2 off",
       GdiPen::createExtended(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 1, black, 2, dashes),
       6,
       {"..............", "..............", "..####..####..", "..............", ".............."}},
      {"plain pen 1",
       GdiPen::create(PS_SOLID, 1, kBlack),
       6,
       {"..............", "..............", "..##########..", "..............", ".............."}},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.pen, nullptr);
    Canvas c;
    c.dc.selectObject(k.pen);
    c.dc.moveToEx(2, k.y, nullptr);
    c.dc.lineTo(12, k.y);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(c.row(k.y - 2 + i, 0, 14), k.rows[i]) << "row " << k.y - 2 + i;
    }
  }
}

TEST(GdiMemoryDC, CosmeticDotsPaintGapsInTheBackgroundOnlyWhenOpaque) {
  Canvas c;
  c.dc.selectObject(GdiPen::create(PS_DOT, 0, kBlack));
  c.dc.setBkColor(kRed);
  c.dc.setBkMode(OPAQUE);
  c.dc.moveToEx(0, 3, nullptr);
  c.dc.lineTo(13, 3);
  EXPECT_EQ(c.row(3, 0, 14), "###rrr###rrr#.");
  c.dc.setBkMode(TRANSPARENT);
  c.dc.moveToEx(0, 5, nullptr);
  c.dc.lineTo(13, 5);
  EXPECT_EQ(c.row(5, 0, 14), "###...###...#.");
}

TEST(GdiMemoryDC, RefusedPens) {
  const GdiLogBrush black{BS_SOLID, kBlack, 0};
  const std::uint32_t dash = 3;
  EXPECT_EQ(GdiPen::createExtended(PS_COSMETIC, 2, black, 0, nullptr), nullptr);
  EXPECT_EQ(GdiPen::createExtended(PS_GEOMETRIC | PS_USERSTYLE, 2, black, 0, nullptr), nullptr);
  EXPECT_EQ(GdiPen::createExtended(PS_GEOMETRIC | PS_SOLID, 2, black, 1, &dash), nullptr);
  // Wide dashed plain pens become solid.
  EXPECT_EQ(GdiPen::create(PS_DASH, 3, kBlack)->styleKind(), PS_SOLID);
}

TEST(GdiMemoryDC, PolygonFillModesAndEdges) {
  // A five-pointed star: its centre is inside by the winding rule only.
  const GdiPoint star[] = {{8, 1}, {12, 14}, {2, 5}, {14, 5}, {4, 14}};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas c;
    c.dc.selectObject(GdiPen::create(PS_NULL, 0, 0));
    c.dc.selectObject(GdiBrush::createSolid(kBlack));
    c.dc.setPolyFillMode(mode);
    ASSERT_TRUE(c.dc.polygon(star, 5));
    EXPECT_EQ(c.dc.getPixel(8, 8), mode == WINDING ? kBlack : kWhite) << mode;
    EXPECT_EQ(c.dc.getPixel(8, 3), kBlack);
  }
  // The right and bottom edges of a filled polygon are left out.
  Canvas c;
  c.dc.selectObject(GdiPen::create(PS_NULL, 0, 0));
  c.dc.selectObject(GdiBrush::createSolid(kBlack));
  const GdiPoint square[] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}};
  c.dc.polygon(square, 4);
  EXPECT_EQ(c.row(2, 0, 8), "..####..");
  EXPECT_EQ(c.row(4, 0, 8), "..####..");
  EXPECT_EQ(c.row(5, 0, 8), "........");
}

TEST(GdiMemoryDC, HatchedAndPatternBrushes) {
  Canvas c;
  c.dc.selectObject(GdiPen::create(PS_NULL, 0, 0));
  c.dc.selectObject(GdiBrush::createHatch(HS_HORIZONTAL, kBlack));
  c.dc.setBkMode(TRANSPARENT);
  c.dc.rectangle(0, 0, 16, 16);
  EXPECT_EQ(c.row(3), "################");
  EXPECT_EQ(c.row(11), "################");
  EXPECT_EQ(c.row(4), "................");
  // An 8 x 8 monochrome pattern: 0 bits in the text colour, 1 bits in the background colour.
  const std::uint16_t rows[8] = {0xFF, 0xFF, 0xC3, 0xDB, 0xDB, 0xC3, 0xFF, 0xFF};
  Canvas p;
  p.dc.selectObject(GdiPen::create(PS_NULL, 0, 0));
  p.dc.selectObject(GdiBrush::createPattern(GdiBitmap::create(8, 8, 1, 1, rows)));
  p.dc.setTextColor(kBlack);
  p.dc.setBkColor(kWhite);
  p.dc.rectangle(0, 0, 9, 9);
  EXPECT_EQ(p.row(2, 0, 8), "..####..");
  EXPECT_EQ(p.row(3, 0, 8), "..#..#..");
  EXPECT_EQ(p.row(0, 0, 8), "........");
}

TEST(GdiMemoryDC, ClippingNestsAndRestores) {
  Canvas c;
  const auto black = GdiBrush::createSolid(kBlack);
  const int level = c.dc.saveDC();
  c.dc.intersectClipRect(4, 4, 12, 12);
  c.dc.intersectClipRect(0, 0, 8, 16);
  c.dc.fillRect(GdiRect{0, 0, 16, 16}, black);
  EXPECT_EQ(c.row(6), "....####........");
  EXPECT_EQ(c.row(2), "................");
  ASSERT_TRUE(c.dc.restoreDC(level));
  // A path clip: the triangle's pixels only.
  c.dc.beginPath();
  const GdiPoint tri[] = {{0, 0}, {16, 0}, {0, 16}};
  c.dc.polygon(tri, 3);
  c.dc.endPath();
  ASSERT_TRUE(c.dc.selectClipPath(RGN_AND));
  c.dc.fillRect(GdiRect{0, 0, 16, 16}, GdiBrush::createSolid(kRed));
  EXPECT_EQ(c.row(13), "rr..............");
  EXPECT_EQ(c.row(6), "rrrrrrrrr.......");
  c.dc.selectClipRgn(nullptr);
  c.dc.fillRect(GdiRect{0, 15, 16, 16}, GdiBrush::createSolid(kRed));
  EXPECT_EQ(c.row(15), "rrrrrrrrrrrrrrrr");
}

// Every combine mode over a clip of columns 2..9 (after an exclusion of 4..5) with a region of
// columns 6..13, read on one row; no clip at all counts as the whole bitmap.
TEST(GdiMemoryDC, ClipRegionsCombineByEveryMode) {
  struct Case {
    int mode;
    bool startClipped;
    const char* row;
  };
  const Case cases[] = {
      {RGN_AND, true, "......####......"},  {RGN_OR, true, "..##..########.."},   {RGN_XOR, true, "..##......####.."},
      {RGN_DIFF, true, "..##............"}, {RGN_COPY, true, "......########.."}, {RGN_OR, false, "################"},
      {RGN_XOR, false, "######........##"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    Canvas c;
    if (k.startClipped) {
      c.dc.intersectClipRect(2, 0, 10, 16);
      c.dc.excludeClipRect(4, 0, 6, 16);
    }
    ASSERT_NE(c.dc.extSelectClipRgn(GdiRegion::createRect(6, 0, 14, 16), k.mode), RGN_ERROR);
    c.dc.fillRect(GdiRect{0, 0, 16, 16}, GdiBrush::createSolid(kBlack));
    EXPECT_EQ(c.row(8), k.row);
  }
  // A combined clip is restored with its saved state; an unknown mode leaves the clip.
  Canvas c;
  const int level = c.dc.saveDC();
  c.dc.intersectClipRect(0, 0, 2, 16);
  c.dc.extSelectClipRgn(GdiRegion::createRect(14, 0, 16, 16), RGN_OR);
  ASSERT_TRUE(c.dc.restoreDC(level));
  c.dc.fillRect(GdiRect{0, 0, 16, 16}, GdiBrush::createSolid(kBlack));
  EXPECT_EQ(c.row(3), "################");
  EXPECT_EQ(c.dc.combineClip(GdiRegion::createRect(0, 0, 4, 4), 9, GdiRect{0, 0, 16, 16}), RGN_ERROR);
  c.dc.fillRect(GdiRect{0, 0, 16, 16}, GdiBrush::createSolid(kRed));
  EXPECT_EQ(c.row(3), "rrrrrrrrrrrrrrrr");
}

TEST(GdiMemoryDC, PalettedSectionsStoreTheNearestEntry) {
  Canvas c(8, 2, 8, {GdiRgbQuad{0, 0, 0, 0}, GdiRgbQuad{0, 0, 200, 0}, GdiRgbQuad{255, 255, 255, 0}});
  c.dc.fillRect(GdiRect{0, 0, 4, 2}, GdiBrush::createSolid(kRed));
  EXPECT_EQ(c.bitmap->rawPixel(0, 0), 1u);
  EXPECT_EQ(c.dc.getPixel(0, 0), gdiRgb(200, 0, 0));
  EXPECT_EQ(c.bitmap->rawPixel(5, 0), 2u);  // entries past the given colours are black
  Canvas mono(10, 1, 1, {GdiRgbQuad{0, 0, 0, 0}, GdiRgbQuad{255, 255, 255, 0}});
  mono.dc.moveToEx(2, 0, nullptr);
  mono.dc.lineTo(5, 0);
  EXPECT_EQ(mono.row(0), "..###.....");
  EXPECT_EQ(mono.bitmap->bits()[0], 0xC7);  // first pixel in the high bit
}

// A rectangle over the whole bitmap (how a device clears its back buffer) keeps the bitmap one
// colour without writing its pixels; drawing, reading and the bits afterwards see that colour
// everywhere it was not drawn over, in every depth.
TEST(GdiMemoryDC, AWholeBitmapClearReadsAsItsColourEverywhere) {
  struct Case {
    int bpp;
    std::vector<GdiRgbQuad> colors;
    std::uint32_t clearedRaw;
  };
  const Case cases[] = {
      {32, {}, 0xC80000u},
      {8, {GdiRgbQuad{0, 0, 0, 0}, GdiRgbQuad{0, 0, 200, 0}, GdiRgbQuad{255, 255, 255, 0}}, 1u},
      {1, {GdiRgbQuad{0, 0, 0, 0}, GdiRgbQuad{255, 255, 255, 0}}, 1u},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bpp);
    GdiMemoryDC dc;
    GdiBitmapInfo32 info;
    info.header.width = 9;
    info.header.height = 3;
    info.header.bitCount = static_cast<std::uint16_t>(k.bpp);
    info.colors = k.colors;
    std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::createDIBSection(&dc, info, DIB_RGB_COLORS);
    ASSERT_TRUE(bitmap);
    dc.selectObject(bitmap);
    const GdiColorRef colour = k.bpp == 1 ? kWhite : gdiRgb(200, 0, 0);
    dc.selectObject(GdiBrush::createSolid(colour));
    dc.selectObject(GdiPen::create(PS_SOLID, 0, colour));
    ASSERT_TRUE(dc.rectangle(-2, -2, 12, 5));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(bitmap->rawPixel(x, y), k.clearedRaw) << x << "," << y;
    // One pixel drawn over: only it differs.
    dc.setPixel(4, 1, kBlack);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 9; ++x)
        ASSERT_EQ(bitmap->rawPixel(x, y), x == 4 && y == 1 ? 0u : k.clearedRaw) << x << "," << y;
  }
  // The bits of a cleared bitmap hold its colour as soon as they are asked for.
  GdiMemoryDC dc;
  GdiBitmapInfo32 info;
  info.header.width = 3;
  info.header.height = 2;
  info.header.bitCount = 32;
  std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::createDIBSection(&dc, info, DIB_RGB_COLORS);
  dc.selectObject(bitmap);
  dc.selectObject(GdiBrush::createSolid(kRed));
  dc.selectObject(GdiPen::create(PS_NULL, 0, 0));
  dc.rectangle(0, 0, 3, 2);
  const std::uint8_t* bits = bitmap->bits();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bits[4 * i + 2], 0xFF) << i;
}

TEST(GdiMemoryDC, TransparentBlitsThroughMaskAndPaint) {
  // Image and mask as the raster image output builds them: SRCAND with the mask, then SRCPAINT.
  Canvas target(4, 1);
  target.dc.fillRect(GdiRect{0, 0, 4, 1}, GdiBrush::createSolid(gdiRgb(0, 255, 0)));
  Canvas mask(4, 1), image(4, 1);
  mask.dc.fillRect(GdiRect{0, 0, 2, 1}, GdiBrush::createSolid(kBlack));  // opaque left half
  image.dc.fillRect(GdiRect{0, 0, 4, 1}, GdiBrush::createSolid(kBlack));
  image.dc.fillRect(GdiRect{0, 0, 2, 1}, GdiBrush::createSolid(kRed));
  ASSERT_TRUE(target.dc.bitBlt(0, 0, 4, 1, &mask.dc, 0, 0, SRCAND));
  ASSERT_TRUE(target.dc.bitBlt(0, 0, 4, 1, &image.dc, 0, 0, SRCPAINT));
  EXPECT_EQ(target.row(0), "rr??");
  EXPECT_EQ(target.dc.getPixel(3, 0), gdiRgb(0, 255, 0));
  // StretchBlt doubles by nearest pixel.
  Canvas wide(8, 1);
  ASSERT_TRUE(wide.dc.stretchBlt(0, 0, 8, 1, &image.dc, 0, 0, 4, 1, SRCCOPY));
  EXPECT_EQ(wide.row(0), "rrrr####");
}

TEST(GdiMemoryDC, StretchDIBitsChecksTheRowsAgainstTheirSize) {
  Canvas c(4, 2);
  GdiBitmapInfo32 info;
  info.header.width = 2;
  info.header.height = 2;  // bottom up
  info.header.bitCount = 24;
  // Rows of 6 bytes padded to 8: bottom row red, top row black.
  const std::uint8_t bits[16] = {0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(c.dc.stretchDIBits(0, 0, 4, 2, 0, 0, 2, 2, bits, sizeof bits, info, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(c.row(0), "####");
  EXPECT_EQ(c.row(1), "rrrr");
  EXPECT_EQ(c.dc.stretchDIBits(0, 0, 4, 2, 0, 0, 2, 2, bits, 15, info, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(GdiMemoryDC, GradientTrianglesInterpolateAndCheckTheirIndices) {
  Canvas c(20, 20);
  const GdiTriVertex v[3] = {{0, 0, 0xFF00, 0, 0, 0}, {20, 0, 0xFF00, 0, 0, 0}, {0, 20, 0, 0, 0xFF00, 0}};
  const GdiGradientTriangle t{0, 1, 2};
  ASSERT_TRUE(c.dc.gradientFill(v, 3, &t, 1, GRADIENT_FILL_TRIANGLE));
  EXPECT_GT(gdiRed(c.dc.getPixel(1, 0)), 230);
  EXPECT_GT(gdiBlue(c.dc.getPixel(0, 18)), 200);
  EXPECT_EQ(c.dc.getPixel(19, 19), kWhite);
  const GdiGradientTriangle bad{0, 1, 3};
  EXPECT_FALSE(c.dc.gradientFill(v, 3, &bad, 1, GRADIENT_FILL_TRIANGLE));
}

TEST(GdiMemoryDC, TextOutputAndPlacementWithAFont) {
  GdiLogFont lf;
  lf.height = -20;
  const std::u16string name = u"DejaVu Sans";
  std::copy(name.begin(), name.end(), lf.faceName);
  auto font = GdiFont::createIndirect(lf);
  ASSERT_NE(font, nullptr);
  Canvas c(40, 30);
  c.dc.selectObject(font);
  c.dc.setBkMode(TRANSPARENT);
  c.dc.setTextAlign(TA_BASELINE);
  GdiCharacterPlacement placement;
  const std::uint32_t size = c.dc.getCharacterPlacementW(u"HI", 2, 0, placement, c.dc.getFontLanguageInfo());
  ASSERT_EQ(placement.glyphs.size(), 2u);
  EXPECT_EQ(static_cast<int>(size & 0xFFFF), placement.dx[0] + placement.dx[1]);
  ASSERT_TRUE(c.dc.extTextOutW(2, 22, 0, nullptr, u"H", 1, nullptr));
  // The H's left stem stands on the base line and reaches up about 0.73 em.
  EXPECT_EQ(c.dc.getPixel(4, 21), kBlack);
  EXPECT_EQ(c.dc.getPixel(4, 9), kBlack);
  EXPECT_EQ(c.dc.getPixel(4, 23), kWhite);
  EXPECT_EQ(c.dc.getPixel(4, 4), kWhite);
  c.dc.setTextCharacterExtra(3);
  GdiCharacterPlacement wider;
  c.dc.getCharacterPlacementW(u"HI", 2, 0, wider, 0);
  EXPECT_EQ(wider.dx[0], placement.dx[0] + 3);
}

}  // namespace platform_gdi_memory_dc_test
