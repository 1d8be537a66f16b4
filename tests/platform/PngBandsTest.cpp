// The PNG writer's stream, made in bands of rows on several threads: zlib inflates it (checking its
// Adler-32) to exactly the rows of the picture, at every height about a band's edge, opaque or not,
// and its bytes are the same whether spare cores helped or not.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/CoreBudget.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpPngEncoder.h"

namespace platform_png_bands_test {

namespace {

std::uint32_t readBig(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The rows of the file as zlib inflates them, each its filter byte and its pixels' bytes; empty
// when the stream is not whole.
std::vector<std::uint8_t> inflatedRows(const std::vector<std::uint8_t>& png, std::size_t expected) {
  std::vector<std::uint8_t> stream;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = readBig(&png[at]);
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) stream.insert(stream.end(), &png[at + 8], &png[at + 8] + length);
    at += 12 + length;
  }
  std::vector<std::uint8_t> rows(expected + 1);
  uLongf size = uLongf(rows.size());
  if (uncompress(rows.data(), &size, stream.data(), uLong(stream.size())) != Z_OK) return {};
  rows.resize(size);
  return rows;
}

// Bands of runs (of colours whose bytes differ too, translucent ones among them), noise, rows that
// repeat the one above (across a band's edge too) and slanted lines.
void paint(GpBitmap& bitmap, bool opaque) {
  std::uint32_t* p = bitmap.premultipliedData();
  const int w = bitmap.width(), h = bitmap.height();
  std::uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      std::uint32_t argb = 0xFFFFFFFFu;
      if (y % 50 < 5)
        argb = 0xFF000000u | (seed >> 8);
      else if ((x + y) % 37 == 0)
        argb = 0xFF2040C0u;
      else if (x == y % w)
        argb = 0xFFFF0000u;
      else if (y % 50 < 8 && x > w / 3)
        argb = 0xFF123456u;
      // Premultiplied: a half-covered black pixel, and a row of one translucent colour.
      if (!opaque && (x * 7 + y) % 11 == 0) argb = 0x80000000u;
      if (!opaque && y % 50 == 9) argb = 0x80102030u;
      p[std::size_t(y) * std::size_t(w) + std::size_t(x)] = argb;
    }
    // A row that repeats the one above at y = 128 (a band's first row) and elsewhere.
    if (y % 64 == 0 && y > 0)
      std::memcpy(p + std::size_t(y) * std::size_t(w), p + std::size_t(y - 1) * std::size_t(w), std::size_t(w) * 4);
  }
}

std::vector<std::uint8_t> expectedRows(const GpBitmap& bitmap, bool opaque) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < bitmap.height(); ++y) {
    rows.push_back(0);
    for (int x = 0; x < bitmap.width(); ++x) {
      const std::uint32_t argb = bitmap.pixel(x, y);
      rows.push_back(std::uint8_t(argb >> 16));
      rows.push_back(std::uint8_t(argb >> 8));
      rows.push_back(std::uint8_t(argb));
      if (!opaque) rows.push_back(std::uint8_t(argb >> 24));
    }
  }
  return rows;
}

}  // namespace

TEST(PngBands, EveryHeightAboutABandsEdgeInflatesToItsRows) {
  struct Case {
    int width, height;
    bool opaque;
  };
  const Case cases[] = {{97, 1, true},     {97, 127, true},  {97, 128, true},   {97, 129, true},  {97, 257, true},
                        {300, 1000, true}, {64, 129, false}, {300, 700, false}, {9000, 130, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.opaque ? " opaque" : " alpha"));
    GpBitmap bitmap(c.width, c.height);
    paint(bitmap, c.opaque);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(bitmap, c.opaque, png));
    const std::vector<std::uint8_t> expected = expectedRows(bitmap, c.opaque);
    EXPECT_EQ(inflatedRows(png, expected.size()), expected);
  }
}

// Whether every pixel is opaque is found while encoding: one translucent pixel anywhere (in a run,
// a row that repeats the one above, a band's first row, the last pixel) makes the picture RGBA.
TEST(PngBands, APictureIsRgbUnlessSomePixelIsTranslucent) {
  struct Case {
    const char* what;
    int x, y;  // the translucent pixel; x < 0 for none
  };
  const Case cases[] = {{"all opaque", -1, 0},         {"the first pixel", 0, 0},      {"within a run", 150, 20},
                        {"in a repeated row", 40, 64}, {"a band's first row", 7, 128}, {"the last pixel", 299, 299}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GpBitmap bitmap(300, 300);
    paint(bitmap, true);
    // A row of one colour, repeated below, so that the pixel lies in a run and in a repeat.
    std::uint32_t* p = bitmap.premultipliedData();
    for (int y = 63; y <= 64; ++y)
      for (int x = 0; x < 300; ++x) p[y * 300 + x] = 0xFF336699u;
    if (c.x >= 0) p[c.y * 300 + c.x] = 0x80102030u;
    if (c.y == 64 && c.x >= 0) p[63 * 300 + c.x] = 0x80102030u;
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(bitmap, png));
    ASSERT_GT(png.size(), 26u);
    const bool opaque = c.x < 0;
    EXPECT_EQ(png[25], opaque ? 2 : 6) << "the colour type";
    const std::vector<std::uint8_t> expected = expectedRows(bitmap, opaque);
    EXPECT_EQ(inflatedRows(png, expected.size()), expected);
  }
}

TEST(PngBands, TheBytesDoNotDependOnTheCoresThatHelped) {
  GpBitmap bitmap(500, 900);
  paint(bitmap, true);
  std::vector<std::uint8_t> helped, alone;
  ASSERT_TRUE(encodePng(bitmap, true, helped));
  // Every spare core taken: the encoder runs on this thread alone.
  const int taken = takeSpareCores(1 << 20);
  EXPECT_EQ(takeSpareCores(1), 0);
  ASSERT_TRUE(encodePng(bitmap, true, alone));
  giveBackCores(taken);
  EXPECT_EQ(helped, alone);
}

TEST(CoreBudget, BusyWorkersLeaveOnlyTheIdleCores) {
  const int cores = processCores();
  ASSERT_GE(cores, 1);
  // This thread counts as one; the rest are spare, and taken ones are spare no more.
  const int all = takeSpareCores(cores * 2);
  EXPECT_EQ(all, cores - 1);
  EXPECT_EQ(takeSpareCores(1), 0);
  giveBackCores(all);
  {
    const BusyCore first, second;
    const int beside = takeSpareCores(cores * 2);
    EXPECT_EQ(beside, std::max(cores - 2, 0));
    giveBackCores(beside);
  }
  EXPECT_EQ(takeSpareCores(0), 0);
  EXPECT_EQ(takeSpareCores(-3), 0);
}

}  // namespace platform_png_bands_test
