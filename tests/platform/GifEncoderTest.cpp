// The GIF writer: the image library reads every pixel back as the palette entry it was given (so the
// LZW codes are right across code-width changes and table resets), and the palette and entries are
// those of the image library's own variance cut, which earlier pictures were made with.

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpGifEncoder.h"

namespace platform_gif_encoder_test {

namespace {

// Runs, antialiased-looking ramps, noise (which fills the code table several times) and, when not
// opaque, half-covered pixels.
GpBitmap painted(int width, int height, bool noise, bool opaque) {
  GpBitmap bitmap(width, height);
  std::uint32_t* p = bitmap.premultipliedData();
  std::uint32_t seed = 99;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The generator is stepped for each pixel, even where no noise is painted, and wraps modulo
      // 2^32, so the same size and flags give the same picture on every run.
      seed = seed * 1103515245u + 12345u;
      std::uint32_t argb = 0xFFFFFFFFu;
      // The first match wins: noise takes one row in three, then comes the ramp. Where (x + y) %
      // 17 is 0, 1 or 2 the grey is 255, 195 or 135, and the product with 0x010101 repeats it in
      // the three colour bytes.
      if (noise && y % 3 == 0)
        argb = 0xFF000000u | (seed >> 8);
      else if ((x + y) % 17 < 3)
        argb = 0xFF000000u | std::uint32_t(255 - 60 * ((x + y) % 17)) * 0x010101u;
      else if (x % 23 == 0)
        argb = 0xFF2040C0u;
      else if (y * 3 > height * 2)
        argb = 0xFF000000u | std::uint32_t(x * 255 / width) << 16 | std::uint32_t(y % 256);
      // This goes straight into a premultiplied buffer, so the colour bytes 0x40, 0x20 and 0x10
      // have to stay at or below the alpha, 0x80.
      if (!opaque && (x + 2 * y) % 13 == 0) argb = 0x80402010u;
      p[std::size_t(y) * std::size_t(width) + std::size_t(x)] = argb;
    }
  return bitmap;
}

struct Case {
  const char* what;
  int width, height;
  bool noise, opaque;
};
const Case kCases[] = {{"one pixel", 1, 1, false, true},
                       {"small", 7, 5, false, true},
                       {"lines and ramps", 640, 400, false, true},
                       {"noise", 300, 200, true, true},
                       {"see-through pixels", 120, 90, true, false}};

// The path depends on the name alone, so a case that passes the same name writes over the file of
// the case before.
std::string tempPath(const char* name) { return testing::TempDir() + "gif-encoder-" + name + ".gif"; }

}  // namespace

TEST(GifEncoder, TheImageLibraryReadsBackEveryEntry) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const GpBitmap bitmap = painted(c.width, c.height, c.noise, c.opaque);
    GifPicture picture;
    // The picture is the expected result. encodeGif() is handed the bitmap and not this picture,
    // so it has to arrive at the same colours by itself.
    ASSERT_TRUE(quantizeForGif(bitmap, picture));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(encodeGif(bitmap, bytes));
    const std::string path = tempPath("read-back");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    // Closing flushes the buffered bytes; the reader opens the file by its path and could
    // otherwise meet a short one.
    std::fclose(file);
    FIBITMAP* read = FreeImage_Load(FIF_GIF, path.c_str(), 0);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(FreeImage_GetWidth(read), unsigned(c.width));
    ASSERT_EQ(FreeImage_GetHeight(read), unsigned(c.height));
    const RGBQUAD* palette = FreeImage_GetPalette(read);
    ASSERT_NE(palette, nullptr);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      const BYTE* row = FreeImage_GetScanLine(read, c.height - 1 - y);
      for (int x = 0; x < c.width; ++x) {
        const std::size_t entry = picture.indices[std::size_t(y) * std::size_t(c.width) + std::size_t(x)];
        const RGBQUAD colour = palette[row[x]];
        // The palette holds three bytes an entry, so entry 5 starts at byte 15. Colours are
        // compared here, not entry numbers.
        wrong += colour.rgbRed != picture.palette[entry * 3] || colour.rgbGreen != picture.palette[entry * 3 + 1] ||
                 colour.rgbBlue != picture.palette[entry * 3 + 2];
      }
    }
    EXPECT_EQ(wrong, 0);
    FreeImage_Unload(read);
    std::remove(path.c_str());
  }
}

TEST(GifEncoder, PaletteAndEntriesAreTheImageLibrarysVarianceCut) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const GpBitmap bitmap = painted(c.width, c.height, c.noise, c.opaque);
    GifPicture picture;
    ASSERT_TRUE(quantizeForGif(bitmap, picture));
    FIBITMAP* rgb = FreeImage_Allocate(c.width, c.height, 24, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    ASSERT_NE(rgb, nullptr);
    for (int y = 0; y < c.height; ++y) {
      BYTE* row = FreeImage_GetScanLine(rgb, c.height - 1 - y);
      for (int x = 0; x < c.width; ++x) {
        // The alpha byte is dropped: the 24-bit picture given to the quantizer takes the three
        // colour bytes as pixel() returns them.
        const GpArgb p = bitmap.pixel(x, y);
        row[3 * x + FI_RGBA_RED] = BYTE(p >> 16);
        row[3 * x + FI_RGBA_GREEN] = BYTE(p >> 8);
        row[3 * x + FI_RGBA_BLUE] = BYTE(p);
      }
    }
    FIBITMAP* theirs = FreeImage_ColorQuantize(rgb, FIQ_WUQUANT);
    ASSERT_NE(theirs, nullptr);
    const RGBQUAD* palette = FreeImage_GetPalette(theirs);
    const std::size_t entries = picture.palette.size() / 3;
    // This bounds the loop below, since the palette of an 8-bit picture has 256 entries.
    ASSERT_LE(entries, 256u);
    for (std::size_t k = 0; k < entries; ++k) {
      EXPECT_EQ(palette[k].rgbRed, picture.palette[3 * k]) << k;
      EXPECT_EQ(palette[k].rgbGreen, picture.palette[3 * k + 1]) << k;
      EXPECT_EQ(palette[k].rgbBlue, picture.palette[3 * k + 2]) << k;
    }
    // Here the entry numbers themselves are compared, so the two palettes have to agree in order
    // as well as in colours.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      const BYTE* row = FreeImage_GetScanLine(theirs, c.height - 1 - y);
      for (int x = 0; x < c.width; ++x)
        wrong += row[x] != picture.indices[std::size_t(y) * std::size_t(c.width) + std::size_t(x)];
    }
    EXPECT_EQ(wrong, 0);
    FreeImage_Unload(theirs);
    FreeImage_Unload(rgb);
  }
}

}  // namespace platform_gif_encoder_test
