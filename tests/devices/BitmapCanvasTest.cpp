// The software rasterizer: the writing rule, lines, dots, wide lines and triangles on small
// pictures, against the clip rectangle and the clip mask.

#include <gtest/gtest.h>

#include <vector>

#include "devices/bitmap/BitmapCanvas.h"
#include "devices/raster/OdExGiRasterImage.h"
#include "runtime/errors/OdError.h"

namespace devices_bitmap_canvas_test {

namespace {

constexpr OdUInt32 kWhite = 0xFFFFFFFFu, kRed = 0xFF0000FFu, kBlack = 0xFF000000u;

// Buffer positions whose pixel is not the background (black).
std::vector<std::pair<int, int>> drawn(const BitmapCanvas& c) {
  std::vector<std::pair<int, int>> out;
  for (int row = 0; row < c.height(); ++row)
    for (int x = 0; x < c.width(); ++x) {
      const OdUInt8* p = c.pixelAt(x, row);
      if (p[0] | p[1] | p[2]) out.emplace_back(x, row);
    }
  return out;
}

TEST(BitmapCanvasTest, WritingRuleRoundsTowardsMinusInfinity) {
  struct Case {
    OdUInt8 old, source, opacity, expected;
  } cases[] = {{255, 0, 128, 128}, {0, 255, 128, 128}, {10, 200, 0, 10}, {10, 200, 255, 200}, {100, 50, 64, 88}};
  for (const Case& c : cases) {
    OdUInt8 pixel[3] = {c.old, c.old, c.old};
    BitmapCanvas::blendPixel(pixel, c.source, c.source, c.source, c.opacity);
    EXPECT_EQ(pixel[0], c.expected) << int(&c - cases);
    EXPECT_EQ(pixel[2], c.expected) << int(&c - cases);
  }
}

TEST(BitmapCanvasTest, PixelsStoreBlueGreenRedBottomRowFirst) {
  BitmapCanvas c;
  c.clear(5, 4, kBlack);
  EXPECT_EQ(c.rowBytes(), 16);
  c.plotPixel(1, 1, kRed);  // device row 1 is buffer row 3
  const OdUInt8* p = c.pixelAt(1, 3);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[2], 255);
  // The clip from either corner order is the same.
  c.setClipRect(1, 3, 4, 0);
  const BitmapClipRect a = c.clipRect();
  c.setClipRect(1, 0, 4, 3);
  EXPECT_EQ(a.x0, c.clipRect().x0);
  EXPECT_EQ(a.y0, c.clipRect().y0);
  EXPECT_EQ(a.x1, c.clipRect().x1);
  EXPECT_EQ(a.y1, c.clipRect().y1);
}

TEST(BitmapCanvasTest, ThinLinesHaveBothEndsAndKeepToTheClip) {
  BitmapCanvas c;
  c.clear(20, 20, kBlack);
  c.drawThinLine(0, 5, 10, 5, kWhite);
  std::vector<std::pair<int, int>> got = drawn(c);
  ASSERT_EQ(got.size(), 11u);
  for (const auto& p : got) EXPECT_EQ(p.second, 15);

  c.clear(20, 20, kBlack);
  c.drawThinLine(2, 2, 7, 7, kWhite);
  EXPECT_EQ(drawn(c).size(), 6u);

  // Clip x 5..14, buffer rows 5..14: a line wholly left draws nothing; one that passes beside a
  // corner of the clip draws nothing outside it.
  struct Case {
    OdInt32 x0, y0, x1, y1;
  } lines[] = {{0, 0, 3, 19}, {0, 12, 12, 0}, {-50, 30, 40, -20}, {-1000000, 10, 1000000, 11}};
  for (const Case& l : lines) {
    c.clear(20, 20, kBlack);
    c.setClipRect(5, 15, 14, 6);
    c.drawThinLine(l.x0, l.y0, l.x1, l.y1, kWhite);
    for (const auto& p : drawn(c)) {
      EXPECT_GE(p.first, 5);
      EXPECT_LE(p.first, 14);
      EXPECT_GE(p.second, 5);
      EXPECT_LE(p.second, 14);
    }
  }
}

TEST(BitmapCanvasTest, DiscsAreRunsOfRoundedWidth) {
  struct Case {
    double radius;
    std::vector<std::pair<int, int>> runs;  // per buffer row from the lowest: first x, last x
    int firstRow;
  } cases[] = {
      {0.4, {{10, 10}}, 10},  // one pixel at row height - y
      {1.0, {{9, 11}}, 9},  // row height - y - 1
      {2.0, {{9, 12}, {8, 12}, {9, 12}}, 8},
  };
  for (const Case& k : cases) {
    BitmapCanvas c;
    c.clear(20, 20, kBlack);
    c.drawDisc(10, 10, k.radius, kWhite);
    std::vector<std::pair<int, int>> got = drawn(c);
    std::vector<std::pair<int, int>> expected;
    for (std::size_t r = 0; r < k.runs.size(); ++r)
      for (int x = k.runs[r].first; x <= k.runs[r].second; ++x) expected.emplace_back(x, k.firstRow + int(r));
    std::sort(got.begin(), got.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(got, expected) << k.radius;
  }
  // A wide line of no length is its two discs on one spot.
  BitmapCanvas a, b;
  a.clear(20, 20, kBlack);
  b.clear(20, 20, kBlack);
  a.drawWideLine(10, 10, 10, 10, 4, kWhite);
  b.drawDisc(10, 10, 2, kWhite);
  EXPECT_EQ(drawn(a), drawn(b));
}

TEST(BitmapCanvasTest, TrianglesFillTheirRowsInBothModes) {
  for (bool precise : {false, true}) {
    BitmapCanvas c;
    c.clear(20, 20, kBlack);
    c.setPrecisionMode(precise);
    // Three vertices on one row: the run from the first to the last after sorting; the middle
    // one does not widen it.
    c.fillTriangle(3, 4, 9, 4, 6, 4, kWhite);
    std::vector<std::pair<int, int>> got = drawn(c);
    ASSERT_EQ(got.size(), 4u) << precise;
    EXPECT_EQ(got.front(), std::make_pair(3, 15));

    // A right triangle: rows 2..9 (the bottom row is not drawn), all inside the bounding box.
    c.clear(20, 20, kBlack);
    c.fillTriangle(2, 2, 12, 2, 2, 10, kWhite);
    got = drawn(c);
    EXPECT_GT(got.size(), 40u);
    for (const auto& p : got) {
      EXPECT_GE(p.first, 2);
      EXPECT_LE(p.first, 12);
      EXPECT_GE(19 - p.second, 2);
      EXPECT_LE(19 - p.second, 9);
    }

    // Vertices far outside the picture, beyond the range of 16.16 fixed point in 32 bits: only
    // pixels inside the clip are touched, and the covered part is filled.
    c.clear(20, 20, kBlack);
    c.setClipRect(5, 20, 19, 0);
    c.fillTriangle(-100000, 10, 15, 0, 15, 19, kWhite);
    got = drawn(c);
    for (const auto& p : got) EXPECT_GE(p.first, 5);
    EXPECT_TRUE(std::find(got.begin(), got.end(), std::make_pair(10, 9)) != got.end());
    c.clear(20, 20, kBlack);
    c.fillTriangle(-2000000000, -2000000000, 2000000000, 0, 0, 2000000000, kWhite);
    EXPECT_EQ(drawn(c).size(), 400u) << precise;
  }
}

TEST(BitmapCanvasTest, SegmentsIntersectOnIntegers) {
  using P = TriangleRasterizer::SegmentPoint;
  struct Case {
    P a, b, c, d;
    int result;
    P at;
  } cases[] = {
      {{0, 0}, {10, 10}, {4, -5}, {4, 20}, 2, {4, 4}},  // across a vertical segment
      {{0, 0}, {10, 5}, {3, -5}, {3, 20}, 2, {3, 1}},  // y truncated: 1.5 -> 1
      {{0, 0}, {10, 10}, {-5, 7}, {20, 7}, 2, {7, 7}},  // across a horizontal one
      {{0, 0}, {10, 10}, {11, -5}, {11, 20}, 0, {}},  // beyond the segment's x range
      {{4, 0}, {4, 9}, {4, -5}, {4, 20}, 1, {}},  // on the vertical line
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 2, {5, 5}},  // two slanted segments
      {{0, 0}, {10, 10}, {0, 1}, {10, 11}, 0, {}},  // parallel
      {{0, 0}, {10, 10}, {5, 5}, {20, 20}, 1, {}},  // on one slanted line
      {{0, 0}, {2, 2}, {5, 0}, {9, 3}, 0, {}},  // apart
  };
  for (const Case& k : cases) {
    P at{-99, -99};
    EXPECT_EQ(TriangleRasterizer::intersectSegments(k.a, k.b, k.c, k.d, at), k.result) << k.a.x << "," << k.a.y;
    if (k.result == 2) {
      EXPECT_EQ(at.x, k.at.x);
      EXPECT_EQ(at.y, k.at.y);
    }
  }
}

// A triangle reaching 100000 rows above the picture: without the cut at the clip its long edges
// step 0x10000 / 100019 = 0 pixels a row in fixed point and only one column would be drawn.
TEST(BitmapCanvasTest, TrianglesAcrossTheClipAreCutBeforeScanning) {
  for (bool precise : {false, true}) {
    BitmapCanvas c;
    c.clear(20, 20, kBlack);
    c.setPrecisionMode(precise);
    c.fillTriangle(0, -100000, 19, 19, 0, 19, kWhite);
    int row10 = 0;
    for (int x = 0; x < 20; ++x) row10 += c.pixelAt(x, 19 - 10)[0] != 0;
    EXPECT_GE(row10, 18) << precise;
    // A vertex on the clip edge and one beyond it: cut without end otherwise.
    c.clear(20, 20, kBlack);
    c.setClipRect(5, 20, 19, 0);
    c.fillTriangle(2, 10, 5, 3, 15, 15, kWhite);
    for (const auto& p : drawn(c)) EXPECT_GE(p.first, 5);
    EXPECT_FALSE(drawn(c).empty());
  }
  // The colours of the pieces come from where the cut crosses the edges: one colour stays flat.
  BitmapCanvas flat, shaded;
  flat.clear(16, 16, kBlack);
  shaded.clear(16, 16, kBlack);
  flat.fillTriangle(-30, 2, 14, -40, 9, 60, 0xFF336699u);
  shaded.fillShadedTriangle(-30, 2, 0x336699, 14, -40, 0x336699, 9, 60, 0x336699, 0xFF);
  EXPECT_EQ(flat.pixels(), shaded.pixels());
  EXPECT_GT(drawn(flat).size(), 50u);
}

TEST(BitmapCanvasTest, ShadedTrianglesOfOneColourAreFlat) {
  BitmapCanvas flat, shaded;
  flat.clear(16, 16, kBlack);
  shaded.clear(16, 16, kBlack);
  flat.fillTriangle(1, 1, 14, 3, 5, 13, 0x80336699u);
  shaded.fillShadedTriangle(1, 1, 0x336699, 14, 3, 0x336699, 5, 13, 0x336699, 0x80);
  EXPECT_EQ(flat.pixels(), shaded.pixels());
}

TEST(BitmapCanvasTest, TheMaskKeepsPixelsWhoseByteIsZero) {
  BitmapCanvas c;
  c.clear(8, 8, kBlack);
  std::vector<OdUInt8> mask(64, 0);
  for (int x = 0; x < 4; ++x)
    for (int row = 0; row < 8; ++row) mask[std::size_t(row) * 8 + x] = 1;  // left half drawable
  c.setMask(mask.data(), 0, 0, 8, 8);
  c.fillTriangle(-5, -5, 20, -5, -5, 20, kWhite);
  c.drawThinLine(0, 3, 7, 3, kWhite);
  c.drawDisc(6, 6, 2, kWhite);
  for (const auto& p : drawn(c)) EXPECT_LT(p.first, 4);
  // Marking a span sets bit 1 and tests nothing.
  c.markMaskSpan(2, 0, 7);
  EXPECT_EQ(mask[2 * 8 + 6], 2);
  EXPECT_EQ(mask[2 * 8 + 1], 3);
}

// A two-texel image: left texel blue 10, green 20, red 30; right texel 40, 50, 60; 24 bits, or
// 8 bits over a palette of the same two colours.
OdExGiRasterImagePtr twoTexels(OdUInt16 bits) {
  OdExGiRasterImagePtr image = OdExGiRasterImage::createObject();
  image->setFormat(2, 1, bits);
  if (bits == 24) {
    image->pixels() = {10, 20, 30, 40, 50, 60, 0, 0};
  } else {
    image->pixels() = {0, 1, 0, 0};
    image->palette() = {10, 20, 30, 0, 40, 50, 60, 0};
  }
  return image;
}

TEST(BitmapCanvasTest, TexturedTrianglesSampleTheBoundImage) {
  for (OdUInt16 bits : {24, 8}) {
    BitmapCanvas c;
    c.clear(12, 12, kBlack);
    OdExGiRasterImagePtr image = twoTexels(bits);
    // Texels 5 pixels wide, the image 10 x 5 pixels from device (0, 10) to the right and upwards.
    ASSERT_TRUE(
        c.bindTextureMapping(image.get(), false, OdGePoint3d(0, 10, 0), OdGeVector3d(5, 0, 0), OdGeVector3d(0, -5, 0)));
    const OdGePoint3d a(0, 10, 0), b(10, 10, 0), d(10, 5, 0), e(0, 5, 0);
    c.fillTexturedTriangle(0, 10, a, 10, 10, b, 10, 5, d, 255);
    c.fillTexturedTriangle(0, 10, a, 10, 5, d, 0, 5, e, 255);
    const OdUInt8* left = c.pixelAt(1, 12 - 1 - 8);
    const OdUInt8* right = c.pixelAt(8, 12 - 1 - 8);
    EXPECT_EQ(std::vector<OdUInt8>(left, left + 3), (std::vector<OdUInt8>{10, 20, 30})) << bits;
    EXPECT_EQ(std::vector<OdUInt8>(right, right + 3), (std::vector<OdUInt8>{40, 50, 60})) << bits;
    // Outside the triangles nothing changed.
    EXPECT_EQ(c.pixelAt(11, 0)[0], 0);
    c.releaseTexture();
    EXPECT_FALSE(c.textureBound());
  }
  // Images the sampler cannot read.
  BitmapCanvas c;
  c.clear(4, 4, kBlack);
  OdExGiRasterImagePtr sixteen = OdExGiRasterImage::createObject();
  sixteen->setFormat(1, 1, 16);
  sixteen->pixels() = {0, 0, 0, 0};
  try {
    c.bindTexture(sixteen.get(), false);
    ADD_FAILURE() << "16 bits bound";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  EXPECT_FALSE(
      c.bindTextureMapping(twoTexels(24).get(), false, OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(2, 0, 0)));
}

TEST(BitmapCanvasTest, TexelAddressingClampsOrWraps) {
  struct Case {
    OdInt32 c, clamped, wrapped;
  } cases[] = {{-1, 0, 3}, {5, 3, 1}, {-4, 0, 0}, {-5, 0, 3}, {2, 2, 2}, {4, 3, 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(TriangleRasterizer::clampCoordinate(k.c, 4), k.clamped) << k.c;
    EXPECT_EQ(TriangleRasterizer::wrapCoordinate(k.c, 4), k.wrapped) << k.c;
  }
}

// A 10 x 5 quad given texture coordinates 0 to 2 across: wrapped, the two texels repeat (left,
// right, left, right); clamped, the second half keeps the right texel.
TEST(BitmapCanvasTest, MappedTrianglesTakeGivenCoordinatesAndWrap) {
  for (bool wrap : {true, false}) {
    BitmapCanvas c;
    c.clear(12, 12, kBlack);
    OdExGiRasterImagePtr image = twoTexels(24);
    c.bindTexture(image.get(), false);
    const OdGePoint3d t0(0, 0, 0), t1(2, 0, 0), t2(2, 1, 0), t3(0, 1, 0);
    c.fillMappedTriangle(0, 10, t0, 10, 10, t1, 10, 5, t2, wrap, true, 255);
    c.fillMappedTriangle(0, 10, t0, 10, 5, t2, 0, 5, t3, wrap, true, 255);
    auto texel = [&](int x) {
      const OdUInt8* p = c.pixelAt(x, 12 - 1 - 8);
      return std::vector<OdUInt8>(p, p + 3);
    };
    const std::vector<OdUInt8> left{10, 20, 30}, right{40, 50, 60};
    EXPECT_EQ(texel(1), left) << wrap;
    EXPECT_EQ(texel(3), right) << wrap;
    EXPECT_EQ(texel(6), wrap ? left : right) << wrap;
    EXPECT_EQ(texel(8), right) << wrap;
  }
  // Nothing bound, nothing drawn.
  BitmapCanvas c;
  c.clear(4, 4, kBlack);
  c.fillMappedTriangle(0, 0, OdGePoint3d(), 3, 0, OdGePoint3d(1, 0, 0), 0, 3, OdGePoint3d(0, 1, 0), true, true, 255);
  EXPECT_TRUE(drawn(c).empty());
}

}  // namespace

}  // namespace devices_bitmap_canvas_test
