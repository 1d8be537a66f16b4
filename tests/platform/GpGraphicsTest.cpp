/*
 * Draws into small bitmaps through a graphics object attached to them, or fills their pixels
 * directly, then checks the result pixel by pixel or saves it and checks the file. Saved files are
 * read back by FreeImage or libtiff, or compared with bytes FreeImage writes itself. Many drawing
 * tests use two canvases, giving the same shapes to both in different ways and counting the pixels
 * that differ. A count of inked pixels often goes with this, because two blank canvases would
 * agree as well. Random shapes come from a fixed seed, so a failure can be repeated.
 */
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpGraphics.h"
#include "platform/gdiplus/GpImage.h"
#include "platform/gdiplus/GpImageCodecs.h"

namespace platform_gp_graphics_test {

namespace {

// Colours are packed with alpha in the top byte, then red, green and blue: 0xFF2040C0 is opaque
// with red 0x20, green 0x40 and blue 0xC0.
constexpr GpArgb kWhite = 0xFFFFFFFF;
constexpr GpArgb kBlack = 0xFF000000;

// Each successful call makes a new directory, so two calls with one name give two different paths.
// A test that writes a file and reads it again must keep the returned string.
std::string tempPath(const std::string& name) {
  // mkdtemp() writes the directory's name over the six X characters, so this has to be a writable
  // array and not a pointer to a literal.
  char pattern[] = "/tmp/rastova-gp-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

// Bitmaps hold their pixels premultiplied.
void storePremultiplied(GpBitmap& bitmap, int x, int y, GpArgb p) {
  // Channels are scaled by alpha / 255 with the fraction cut off. For 0x80FF8000, alpha is 128,
  // red becomes 255 * 128 / 255 = 128 and green 128 * 128 / 255 = 64, so 0x80804000 is stored. An
  // alpha of 0 stores 0 whatever the colour was.
  const std::uint32_t a = p >> 24;
  auto channel = [&](int shift) { return ((p >> shift) & 0xFF) * a / 255; };
  bitmap.premultipliedData()[std::size_t(y) * bitmap.width() + x] =
      (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// Unless a mode is given, the path is filled by the even-odd rule.
GpPath polygon(std::initializer_list<GpPointF> points, GpPath::FillMode mode = GpPath::FillMode::kAlternate) {
  GpPath path(mode);
  path.addPolygon(std::vector<GpPointF>(points));
  return path;
}

// 'B' black, 'W' white, 'g' partly covered grey.
char level(GpArgb p) {
  // The match is exact, so a fully covered pixel that is one step off black also counts as 'g',
  // and so does any other colour.
  if (p == kWhite) return 'W';
  if (p == kBlack) return 'B';
  return 'g';
}

}  // namespace

// A new bitmap is transparent black in every pixel; sizes outside 1..65535 make none.
TEST(GpBitmap, NewBitmapIsTransparentBlackOrNotMade) {
  // 65535 by 1 and 65536 by 1 stand on either side of the limit. A side of zero or less is refused
  // as well.
  struct Case {
    int width, height;
    bool made;
  } cases[] = {{1, 1, true},  {640, 480, true}, {2000, 1414, true}, {65535, 1, true},
               {0, 5, false}, {5, 0, false},    {-1, 3, false},     {65536, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const GpBitmap bitmap(c.width, c.height);
    ASSERT_EQ(bitmap.ok(), c.made);
    if (!c.made) {
      // A bitmap that was not made reports a width of 0, so loops over its size do nothing. Its
      // pixel pointer is not touched here.
      EXPECT_EQ(bitmap.width(), 0);
      continue;
    }
    EXPECT_EQ(bitmap.width(), c.width);
    EXPECT_EQ(bitmap.height(), c.height);
    const std::uint32_t* p = bitmap.premultipliedData();
    // Both sides are widened before the product is formed, so the multiplication is not done in
    // int.
    const std::size_t count = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    EXPECT_EQ(std::count(p, p + count, 0u), static_cast<std::ptrdiff_t>(count));
  }
}

TEST(GpImageCodecs, EveryEncoderWritesSizeAndResolutionThatReadBack) {
  struct Case {
    const char16_t* mime;
    const char* name;
    bool hasResolution;
  } cases[] = {{u"image/bmp", "a.bmp", true},
               {u"image/jpeg", "a.jpg", true},
               {u"image/gif", "a.gif", false},
               {u"image/png", "a.png", true},
               {u"image/tiff", "a.tif", true}};
  // Width and height differ, so a writer that swapped them would be caught. Seven pixels of 24
  // bits make 21 bytes, a row length that BMP has to pad to 24.
  GpBitmap bitmap(7, 5);
  ASSERT_TRUE(bitmap.ok());
  ASSERT_EQ(bitmap.setResolution(150.0f, 150.0f), GpStatus::kOk);
  GpGraphics graphics(bitmap);
  graphics.clear(kWhite);
  graphics.fillRegion(0xFFFF0000, polygon({{0, 0}, {3, 0}, {3, 3}, {0, 3}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tempPath(c.name);
    // The result is an index into the encoders, with -1 for a type that is not found; save() takes
    // that index.
    const int encoder = GpImageCodecs::findEncoder(c.mime);
    ASSERT_GE(encoder, 0);
    ASSERT_EQ(GpImageCodecs::save(bitmap, path, encoder), GpStatus::kOk);
    // FreeImage tells the format from the file's leading bytes here, so a file with the right
    // extension but the contents of another format is read as what it really is.
    FIBITMAP* read = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(read), 7u);
    EXPECT_EQ(FreeImage_GetHeight(read), 5u);
    // GIF has no field for a resolution.
    if (c.hasResolution) {
      // FreeImage reports whole dots per metre. 150 dots per inch are 5905.5 of them, so the value
      // cannot come back exactly; 5906 gives 150.01, and the tolerance takes up that rounding.
      EXPECT_NEAR(FreeImage_GetDotsPerMeterX(read) * 0.0254, 150.0, 0.6);
    }
    FreeImage_Unload(read);
  }
}

// An opaque picture is written as RGB with its pixels; one with a see-through pixel keeps alpha.
TEST(GpImageCodecs, PngAndTiffKeepAlphaOnlyWhereThePictureHasIt) {
  // The format is named by the test and not detected, so a file of another kind fails to load.
  for (const auto& [mime, format, name] :
       {std::tuple{u"image/png", FIF_PNG, "alpha.png"}, std::tuple{u"image/tiff", FIF_TIFF, "alpha.tif"}}) {
    const int encoder = GpImageCodecs::findEncoder(mime);
    for (const bool seeThrough : {false, true}) {
      SCOPED_TRACE(std::string(name) + (seeThrough ? " see-through" : " opaque"));
      GpBitmap bitmap(6, 4);
      ASSERT_TRUE(bitmap.ok());
      GpGraphics graphics(bitmap);
      // The clear colour decides the case: with alpha 0 the pixels outside the blue rectangle stay
      // see-through, with white the whole picture is opaque.
      graphics.clear(seeThrough ? 0x00FFFFFF : kWhite);
      graphics.fillRegion(0xFF2040C0, polygon({{0, 0}, {3, 0}, {3, 2}, {0, 2}}));
      const std::string path = tempPath(name);
      ASSERT_EQ(GpImageCodecs::save(bitmap, path, encoder), GpStatus::kOk);
      FIBITMAP* read = FreeImage_Load(format, path.c_str(), 0);
      ASSERT_NE(read, nullptr);
      // The depth shows whether alpha was written: 32 bits with it, 24 without. The choice has to
      // follow from the pixels, as save() is told nothing about alpha.
      EXPECT_EQ(FreeImage_GetBPP(read), seeThrough ? 32u : 24u);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
          RGBQUAD c{};
          // FreeImage counts y from the bottom, so the bitmap's row 0 is row 3 of this 4-row
          // picture.
          ASSERT_TRUE(FreeImage_GetPixelColor(read, x, 3 - y, &c));
          const GpArgb p = bitmap.pixel(x, y);
          EXPECT_EQ(c.rgbRed, (p >> 16) & 0xFF) << x << "," << y;
          EXPECT_EQ(c.rgbGreen, (p >> 8) & 0xFF) << x << "," << y;
          EXPECT_EQ(c.rgbBlue, p & 0xFF) << x << "," << y;
          if (seeThrough) {
            EXPECT_EQ(c.rgbReserved, p >> 24) << x << "," << y;
          }
        }
      FreeImage_Unload(read);
    }
  }
}

// The PNG writer's own deflate stream reads back pixel for pixel: rows that repeat the one above,
// runs of one colour, pixels that repeat nothing (several blocks of codes), see-through pixels, a
// row too long to reach the one above, and a single pixel.
TEST(GpImageCodecs, PngReadsBackPixelForPixel) {
  const int png = GpImageCodecs::findEncoder(u"image/png");
  // The function gives a colour that is not premultiplied; storePremultiplied() converts it on the
  // way into the bitmap.
  struct Case {
    const char* name;
    int width, height;
    std::function<GpArgb(int, int)> pixel;
  } cases[] = {
      {"empty", 300, 200, [](int, int) { return kWhite; }},
      {"lines", 400, 300,
       [](int x, int y) {
         // The rules are tried in order, so a pixel on both a horizontal line and the diagonal is
         // black. Below row 250 the background changes from white to one dark colour.
         if (y % 50 == 0 || x == y) return 0xFF000000u;
         if (std::abs(x - 2 * y) < 2) return 0xFF8090A0u;
         return y > 250 ? 0xFF102030u : kWhite;
       }},
      {"noise", 300, 400,
       [](int x, int y) {
         // Unsigned products wrap, which scatters the bits without undefined behaviour. The colour
         // depends on x and y alone, so the picture is the same on every run.
         const std::uint32_t h = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
         // The product is shifted before it is combined, which leaves 24 bits for the colour; the
         // alpha byte stays 0xFF and the picture opaque.
         return 0xFF000000u | (h * 2246822519u >> 8);
       }},
      {"noise past one chunk", 700, 600,
       [](int x, int y) {
         // 700 x 600 pixels of three bytes are 1,260,000 bytes, and noise hardly shrinks. The
         // stream is thus longer than one chunk of 1,048,576 bytes but fits in two.
         const std::uint32_t h = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
         return 0xFF000000u | (h * 2246822519u >> 8);
       }},
      {"see-through", 120, 90, [](int x, int y) { return x < 60 ? 0x00000000u : (y % 7 ? 0x80FF0000u : 0xFF00FF00u); }},
      {"too long for the row above", 11000, 3, [](int x, int) { return x % 1000 < 3 ? kBlack : kWhite; }},
      {"one pixel", 1, 1, [](int, int) { return 0xFF123456u; }},
  };
  // The row of 11000 pixels takes 33,000 bytes, while a deflate match can reach back 32,768 at
  // most, so that case cannot copy from the same place one row up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap bitmap(c.width, c.height);
    ASSERT_TRUE(bitmap.ok());
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        storePremultiplied(bitmap, x, y, c.pixel(x, y));
      }
    const std::string path = tempPath("readback.png");
    ASSERT_EQ(GpImageCodecs::save(bitmap, path, png), GpStatus::kOk);
    FIBITMAP* read = FreeImage_Load(FIF_PNG, path.c_str(), 0);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(int(FreeImage_GetWidth(read)), c.width);
    ASSERT_EQ(int(FreeImage_GetHeight(read)), c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        RGBQUAD q{};
        FreeImage_GetPixelColor(read, x, c.height - 1 - y, &q);
        // The expected value is what the bitmap returns and not c.pixel(x, y): premultiplying cuts
        // off fractions, and that loss is no error of the PNG writer.
        const GpArgb p = bitmap.pixel(x, y);
        // A 24-bit picture carries no alpha, so the fourth byte of the colour says nothing there
        // and full opacity is taken instead.
        const std::uint32_t alpha = FreeImage_GetBPP(read) == 32 ? q.rgbReserved : 0xFF;
        wrong += ((alpha << 24) | (std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue) != p;
      }
    EXPECT_EQ(wrong, 0);
    FreeImage_Unload(read);
    // The stream goes in IDAT chunks of 1 MiB, the last one the rest: the noise needs two.
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::size_t> idat;
    // Chunks start after the 8-byte signature. One chunk is four bytes of length, four of type,
    // the data and four of checksum, hence the 12. A header chunk with 13 data bytes at 8 puts the
    // next chunk at 33. The loop condition keeps the reads of length and type inside the file.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
      // PNG lengths are big-endian, and the bytes are unsigned, so no sign is carried into the
      // higher bits.
      const std::size_t size = std::size_t(bytes[at]) << 24 | std::size_t(bytes[at + 1]) << 16 |
                               std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
      if (std::string(bytes.begin() + std::ptrdiff_t(at + 4), bytes.begin() + std::ptrdiff_t(at + 8)) == "IDAT")
        idat.push_back(size);
      at += 12 + size;
    }
    ASSERT_FALSE(idat.empty());
    // The last chunk is left out because it holds the remainder. With a single chunk the loop does
    // not run.
    for (std::size_t k = 0; k + 1 < idat.size(); ++k) EXPECT_EQ(idat[k], std::size_t(1) << 20);
    if (std::string(c.name) == "noise past one chunk") {
      EXPECT_EQ(idat.size(), 2u);
    }
  }
}

TEST(GpImageCodecs, TiffCarriesLzwCompressionWithAndWithoutTheParameter) {
  GpBitmap bitmap(9, 4);
  bitmap.setResolution(300.0f, 300.0f);
  // The graphics object is a temporary that is gone at the end of this statement, before the
  // bitmap is saved.
  GpGraphics(bitmap).clear(kWhite);
  const int tiff = GpImageCodecs::findEncoder(u"image/tiff");
  GpEncoderParameters lzw;
  lzw.hasCompression = true;
  lzw.compression = GpImageCodecs::kCompressionLzw;
  // A null pointer means no parameters at all; LZW is expected in that case too, so it is also the
  // default.
  const GpEncoderParameters* choices[] = {nullptr, &lzw};
  for (const GpEncoderParameters* parameters : choices) {
    const std::string path = tempPath("b.tif");
    ASSERT_EQ(GpImageCodecs::save(bitmap, path, tiff, parameters), GpStatus::kOk);
    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(t, nullptr);
    // TIFFGetField() writes through untyped variadic pointers, so each variable must have exactly
    // the type libtiff uses for its tag: 32 bits for the sizes, 16 for the compression and float
    // for the resolution. Another type would compile and be overwritten wrongly.
    uint32_t width = 0, height = 0;
    uint16_t compression = 0;
    float xres = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres);
    TIFFClose(t);
    EXPECT_EQ(width, 9u);
    EXPECT_EQ(height, 4u);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    EXPECT_NEAR(xres, 300.0f, 0.6f);
  }
}

// The encoder pads the directory of a TIFF to an even offset by seeking past the byte after the
// pixels: that byte is a zero in the file, not what the heap held before.
TEST(GpImageCodecs, TiffPaddingBytesAreZeros) {
  const int tiff = GpImageCodecs::findEncoder(u"image/tiff");
  int padded = 0;
  // The widths and colours vary the length of the compressed pixels, so that some of them end on
  // an odd offset and need the pad byte.
  for (int width = 5; width < 40; ++width) {
    SCOPED_TRACE(width);
    GpBitmap bitmap(width, 3);
    GpGraphics(bitmap).clear(0xFF336699u + GpArgb(width));
    const std::string path = tempPath("p.tif");
    ASSERT_EQ(GpImageCodecs::save(bitmap, path, tiff), GpStatus::kOk);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(t, nullptr);
    // libtiff hands out pointers to arrays that belong to the open handle. They are read before
    // TIFFClose() and must not be freed here.
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    ASSERT_TRUE(TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets) && TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts));
    // The furthest end over all strips is taken, so their order in the file does not matter.
    std::uint64_t end = 0;
    for (tstrip_t strip = 0; strip < TIFFNumberOfStrips(t); ++strip)
      end = std::max(end, offsets[strip] + counts[strip]);
    TIFFClose(t);
    // Bytes 4 to 7 of the header hold the offset of the first directory, read here as
    // little-endian. Going through uint8_t matters: a char of 0x80 or more could be negative and
    // would fill the higher bits with ones.
    const std::uint32_t directory = std::uint32_t(std::uint8_t(bytes[4])) | std::uint32_t(std::uint8_t(bytes[5])) << 8 |
                                    std::uint32_t(std::uint8_t(bytes[6])) << 16 |
                                    std::uint32_t(std::uint8_t(bytes[7])) << 24;
    ASSERT_LE(directory, bytes.size());
    // If the pixels end at 1001 and the directory starts at 1002, byte 1001 is checked. If the two
    // are equal there is no padding and nothing is checked.
    for (std::uint64_t at = end; at < directory; ++at) {
      ++padded;
      EXPECT_EQ(bytes[at], '\0') << "at " << at;
    }
  }
  // Without this the test would pass even if no width had produced a gap to look at.
  EXPECT_GT(padded, 0) << "no picture needed a pad byte";
}

// JPEG is written through libjpeg with the image library's settings: the bytes are those the image
// library writes for the same picture (24 bits of the colours not premultiplied, quality "good").
TEST(GpImageCodecs, JpegBytesAreThoseOfTheImageLibrary) {
  const int jpeg = GpImageCodecs::findEncoder(u"image/jpeg");
  struct Case {
    const char* name;
    int width, height;
    float dpi;
    std::function<GpArgb(int, int)> pixel;
  } cases[] = {
      {"lines", 640, 480, 100.0f,
       [](int x, int y) { return y % 37 == 0 || x == 2 * y ? kBlack : (x > 500 ? 0xFF2040C0u : kWhite); }},
      {"noise at 300 dpi", 123, 77, 300.0f,
       [](int x, int y) { return 0xFF000000u | (std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u) >> 8; }},
      {"see-through", 33, 17, 96.0f, [](int x, int) { return x < 10 ? 0x00000000u : 0x80FF8000u; }},
      {"one pixel", 1, 1, 72.0f, [](int, int) { return 0xFF123456u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap bitmap(c.width, c.height);
    ASSERT_TRUE(bitmap.ok());
    bitmap.setResolution(c.dpi, c.dpi);
    FIBITMAP* argb = FreeImage_Allocate(c.width, c.height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    ASSERT_NE(argb, nullptr);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        storePremultiplied(bitmap, x, y, c.pixel(x, y));
        // The reference picture is filled from the value read back from the bitmap, so both JPEG
        // writers start from the same colours after the rounding of premultiplication.
        const GpArgb stored = bitmap.pixel(x, y);
        BYTE* q = FreeImage_GetScanLine(argb, c.height - 1 - y) + 4 * x;
        // The FI_RGBA_ constants are byte offsets in a pixel and depend on the platform's byte
        // order, so the channels are placed through them and not at fixed positions.
        q[FI_RGBA_RED] = BYTE(stored >> 16), q[FI_RGBA_GREEN] = BYTE(stored >> 8), q[FI_RGBA_BLUE] = BYTE(stored);
        q[FI_RGBA_ALPHA] = BYTE(stored >> 24);
      }
    // The conversion drops alpha without blending, so a see-through pixel enters the JPEG with its
    // plain colour.
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(argb);
    ASSERT_NE(rgb, nullptr);
    // Resolution is part of the JPEG header, so it has to match for the bytes to match. 100 dots
    // per inch become 3937 per metre, and 72 become 2835 after rounding.
    FreeImage_SetDotsPerMeterX(rgb, unsigned(std::lround(c.dpi / 0.0254)));
    FreeImage_SetDotsPerMeterY(rgb, unsigned(std::lround(c.dpi / 0.0254)));
    FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
    ASSERT_TRUE(FreeImage_SaveToMemory(FIF_JPEG, rgb, memory, JPEG_QUALITYGOOD));
    BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(FreeImage_AcquireMemory(memory, &data, &size));
    // The pointer refers to the memory stream's own buffer, so the bytes are copied before the
    // stream is closed.
    const std::string expected(reinterpret_cast<const char*>(data), size);
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(rgb);
    FreeImage_Unload(argb);

    const std::string path = tempPath("same.jpg");
    ASSERT_EQ(GpImageCodecs::save(bitmap, path, jpeg), GpStatus::kOk);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The comparison is wrapped in a truth test, so a failure prints the two lengths and not the
    // binary contents.
    EXPECT_TRUE(written == expected) << written.size() << " bytes written, " << expected.size() << " expected";
  }
}

TEST(GpImageCodecs, UnknownTypesAndParametersAreRefused) {
  EXPECT_EQ(GpImageCodecs::findEncoder(u"image/x-icon"), -1);
  EXPECT_EQ(GpImageCodecs::findEncoder(u"IMAGE/PNG"), -1);  // exact match, as GDI+ compares
  GpBitmap bitmap(2, 2);
  GpEncoderParameters lzw{true, GpImageCodecs::kCompressionLzw};
  // LZW is a valid value in itself; it is refused because the encoder is PNG.
  EXPECT_EQ(GpImageCodecs::save(bitmap, tempPath("c.png"), GpImageCodecs::findEncoder(u"image/png"), &lzw),
            GpStatus::kInvalidParameter);
  // The index is checked against the list, so one past its end gives a status like any other bad
  // argument.
  EXPECT_EQ(GpImageCodecs::save(bitmap, tempPath("c.png"), 99), GpStatus::kInvalidParameter);
  // Here the arguments are good and the directory is missing, so the failure comes from opening
  // the file and has its own status.
  EXPECT_EQ(GpImageCodecs::save(bitmap, "/nonexistent-dir/c.png", GpImageCodecs::findEncoder(u"image/png")),
            GpStatus::kWin32Error);
}

// Anti-aliased lines put pixel centres on integer coordinates, as GDI+ does.
TEST(GpGraphics, AntiAliasedLinesFollowThePixelCentreConvention) {
  struct Case {
    const char* name;
    // Pixel n spans n - 0.5 to n + 0.5. A line of width 1 at y = 4 covers 3.5 to 4.5, which is row
    // 4 exactly. From x = 2 to x = 6 it covers half of pixels 2 and 6, hence 'g', and the whole of
    // 3, 4 and 5. Width 2 covers 3 to 5, so rows 3 and 5 are half covered too.
    float width, x1, y1, x2, y2;
    const char* rows[8];  // the 8 x 8 picture, one string a row
  } cases[] = {
      {"one pixel at integer y covers one row",
       1.0f,
       2,
       4,
       6,
       4,
       {"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWgBBBgW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW"}},
      {"a hairline pen is drawn one pixel wide",
       0.25f,
       2,
       4,
       6,
       4,
       {"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWgBBBgW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW"}},
      {"two pixels straddle three rows",
       2.0f,
       2,
       4,
       6,
       4,
       {"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWgggggW", "WWgBBBgW", "WWgggggW", "WWWWWWWW", "WWWWWWWW"}},
      {"one pixel at integer x covers one column",
       1.0f,
       3,
       1,
       3,
       6,
       {"WWWWWWWW", "WWWgWWWW", "WWWBWWWW", "WWWBWWWW", "WWWBWWWW", "WWWBWWWW", "WWWgWWWW", "WWWWWWWW"}},
      {"half-integer y shares two rows",
       1.0f,
       2,
       4.5f,
       6,
       4.5f,
       {"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWgggggW", "WWgggggW", "WWWWWWWW", "WWWWWWWW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap bitmap(8, 8);
    GpGraphics graphics(bitmap);
    graphics.clear(kWhite);
    graphics.setSmoothingMode(GpGraphics::Smoothing::kAntiAlias);
    ASSERT_EQ(graphics.drawLine(kBlack, c.width, c.x1, c.y1, c.x2, c.y2), GpStatus::kOk);
    for (int y = 0; y < 8; ++y) {
      std::string row;
      // Each row becomes a string, so a failure shows the expected and the drawn row one above the
      // other.
      for (int x = 0; x < 8; ++x) row.push_back(level(bitmap.pixel(x, y)));
      EXPECT_EQ(row, c.rows[y]) << "row " << y;
    }
  }
}

TEST(GpGraphics, LinesDrawnTogetherGiveThePixelsOfLinesDrawnOneByOne) {
  // A polyline that turns sharply, crosses itself and runs back over its own segments, at
  // fractional ends, opaque and translucent, aliased and smoothed.
  std::vector<GpPointF> ends;
  std::srand(7);
  GpPointF previous{20.0f, 20.0f};
  for (int i = 0; i < 60; ++i) {
    // Both coordinates lie between 2 and 37.99, inside the 40 x 40 canvas. Braces evaluate from
    // left to right, so x takes the first random number and y the second.
    const GpPointF next{2.0f + static_cast<float>(std::rand() % 3600) / 100.0f,
                        2.0f + static_cast<float>(std::rand() % 3600) / 100.0f};
    // Points go in as pairs, two for each line. One turn of the loop adds a line and its reverse,
    // so 60 turns give 240 points or 120 lines.
    ends.push_back(previous);
    ends.push_back(next);
    ends.push_back(next);  // and back again
    ends.push_back(previous);
    previous = next;
  }
  struct Case {
    const char* name;
    GpArgb color;
    float width;
    GpGraphics::Smoothing smoothing;
  } cases[] = {
      {"hairline", kBlack, 0.3f, GpGraphics::Smoothing::kNone},
      {"three pixels", 0xFF2040C0, 3.0f, GpGraphics::Smoothing::kNone},
      {"odd width", kBlack, 4.6f, GpGraphics::Smoothing::kNone},
      {"translucent", 0x80FF0000, 2.0f, GpGraphics::Smoothing::kNone},
      {"anti-aliased", kBlack, 2.0f, GpGraphics::Smoothing::kAntiAlias},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap together(40, 40), apart(40, 40);
    GpGraphics g1(together), g2(apart);
    for (GpGraphics* g : {&g1, &g2}) {
      g->clear(kWhite);
      g->setSmoothingMode(c.smoothing);
    }
    // The lines stay separate although they come in one call: where a translucent line runs back
    // over itself the colour must be blended twice, as it is when they are drawn in turn.
    ASSERT_EQ(g1.drawLines(c.color, c.width, ends.data(), ends.size()), GpStatus::kOk);
    for (std::size_t i = 0; i < ends.size(); i += 2)
      ASSERT_EQ(g2.drawLine(c.color, c.width, ends[i].x, ends[i].y, ends[i + 1].x, ends[i + 1].y), GpStatus::kOk);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) differing += together.pixel(x, y) != apart.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
  GpBitmap bitmap(4, 4);
  GpGraphics graphics(bitmap);
  // Three points leave the second line without an end, so the call is refused.
  const GpPointF odd[3] = {{0, 0}, {1, 1}, {2, 2}};
  EXPECT_EQ(graphics.drawLines(kBlack, 1.0f, odd, 3), GpStatus::kInvalidParameter);
  // One coordinate that is not a number is enough to refuse the call.
  const GpPointF notFinite[2] = {{0, 0}, {NAN, 1}};
  EXPECT_EQ(graphics.drawLines(kBlack, 1.0f, notFinite, 2), GpStatus::kInvalidParameter);
}

TEST(GpGraphics, PolylinesAreOneStrokeWithBevelledJoins) {
  // A translucent smoothed polyline that runs out and back over itself covers each pixel once: it
  // gives the pixels of its first leg alone.
  {
    GpBitmap there(40, 40), once(40, 40);
    GpGraphics g1(there), g2(once);
    for (GpGraphics* g : {&g1, &g2}) {
      g->clear(kWhite);
      g->setSmoothingMode(GpGraphics::Smoothing::kAntiAlias);
    }
    const GpPointF outAndBack[3] = {{3.2f, 4.7f}, {35.5f, 31.1f}, {3.2f, 4.7f}};
    ASSERT_EQ(g1.drawPolyline(0x80FF0000, 1.0f, outAndBack, 3, false), GpStatus::kOk);
    // The same array is used with a count of 2, which leaves out the way back. If the return leg
    // were blended again, the first canvas would come out redder than this one.
    ASSERT_EQ(g2.drawPolyline(0x80FF0000, 1.0f, outAndBack, 2, false), GpStatus::kOk);
    int differing = 0, inked = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        differing += there.pixel(x, y) != once.pixel(x, y);
        inked += once.pixel(x, y) != kWhite;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 30);
  }
  // A wide pen turning a right angle fills the corner's inner half (the bevel), which lines drawn
  // one by one leave open, and adds no mitre point; closing joins the last point to the first.
  struct Case {
    const char* name;
    std::vector<GpPointF> points;
    bool closed;
  } cases[] = {
      {"open", {{10, 30}, {10, 10}, {30, 10}}, false},
      {"closed", {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap bitmap(40, 40);
    GpGraphics graphics(bitmap);
    graphics.clear(kWhite);
    ASSERT_EQ(graphics.drawPolyline(kBlack, 6.0f, c.points.data(), c.points.size(), c.closed), GpStatus::kOk);
    // With width 6 the upright leg covers x from 7 to 13 and y from 10 down, the level one y from
    // 7 to 13 and x from 10 on. Neither holds (9, 9). The bevel is the triangle (10, 10), (7, 10),
    // (10, 7), whose slanted side is x + y = 17: 9 + 9 = 18 lies inside it, 7 + 7 = 14 outside.
    EXPECT_EQ(bitmap.pixel(9, 9), kBlack);  // inside the bevel, outside both lines
    EXPECT_EQ(bitmap.pixel(7, 7), kWhite);  // where a mitre would reach
    EXPECT_EQ(bitmap.pixel(10, 20), kBlack);
    EXPECT_EQ(bitmap.pixel(20, 10), kBlack);
    // A closed polyline is still a stroke, so its inside stays empty.
    EXPECT_EQ(bitmap.pixel(20, 20), kWhite);
    // The column at x = 30 belongs to a leg of the closed shape alone; the open one has no line
    // there.
    EXPECT_EQ(bitmap.pixel(30, 20), c.closed ? kBlack : kWhite);
  }
  GpBitmap bitmap(4, 4);
  GpGraphics graphics(bitmap);
  const GpPointF notFinite[2] = {{0, 0}, {INFINITY, 1}};
  EXPECT_EQ(graphics.drawPolyline(kBlack, 1.0f, notFinite, 2, false), GpStatus::kInvalidParameter);
  EXPECT_EQ(graphics.drawPolyline(kBlack, NAN, notFinite, 1, false), GpStatus::kInvalidParameter);
  // The count says there are three points, so the null pointer has to be refused before it is
  // read.
  EXPECT_EQ(graphics.drawPolyline(kBlack, 1.0f, nullptr, 3, false), GpStatus::kInvalidParameter);
}

TEST(GpGraphics, APolylineDrawnAgainAndAgainGivesThePixelsCairoGivesIt) {
  // The same polyline drawn many times over, against the same drawn with another polyline (out of
  // the picture) between the times, so that each time is stroked afresh.
  std::vector<GpPointF> ring;
  // The step of 0.1309 is close to a 48th of a full turn, so the points go once round. Cutting off
  // the fractions puts them on whole pixels.
  for (int i = 0; i < 48; ++i)
    ring.push_back(
        {float(std::trunc(30.0 + 24.0 * std::cos(i * 0.1309))), float(std::trunc(30.0 + 21.0 * std::sin(i * 0.1309)))});
  // These points are hundredths of a pixel apart, so most fall between pixel centres, unlike those
  // of the ring.
  std::vector<GpPointF> zigzag;
  std::srand(11);
  for (int i = 0; i < 40; ++i)
    zigzag.push_back({float(std::rand() % 6000) / 100.0f, float(std::rand() % 6000) / 100.0f});
  const GpPointF elsewhere[2] = {{-50, -50}, {-40, -45}};
  struct Case {
    const char* name;
    const std::vector<GpPointF>* points;
    GpArgb color;
    float width;
    bool closed, smooth;
    // An empty list means that no clip is set.
    std::vector<GpPointF> clip;
  } cases[] = {
      {"smoothed hairline ring", &ring, kBlack, 0.4f, false, true, {}},
      {"smoothed wide closed ring", &ring, 0xFF2060A0, 3.3f, true, true, {}},
      {"aliased zigzag", &zigzag, 0xFF00A000, 1.0f, false, false, {}},
      {"smoothed zigzag under a rectangle",
       &zigzag,
       kBlack,
       1.7f,
       false,
       true,
       {{5.3f, 3}, {52, 3}, {52, 44.6f}, {5.3f, 44.6f}}},
      {"smoothed zigzag under a slanted clip",
       &zigzag,
       kBlack,
       1.7f,
       false,
       true,
       {{5, 3}, {52, 11}, {40, 58}, {9, 44}}},
      {"translucent", &zigzag, 0x60FF0000, 1.0f, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap again(60, 60), afresh(60, 60);
    GpGraphics g1(again), g2(afresh);
    for (GpGraphics* g : {&g1, &g2}) {
      g->clear(kWhite);
      g->setSmoothingMode(c.smooth ? GpGraphics::Smoothing::kAntiAlias : GpGraphics::Smoothing::kNone);
      if (!c.clip.empty()) {
        GpPath clip;
        clip.addPolygon(c.clip);
        g->setClip(clip, GpGraphics::CombineMode::kReplace);
      }
    }
    // Enough times for the blend to settle, with a fill over part of it on the way that unsettles it.
    for (int k = 0; k < 400; ++k) {
      // Both canvases get the same white quarter. The 100 drawings that follow have to build the
      // colour up again there, while the rest of the picture has already had 300.
      if (k == 300) {
        for (GpGraphics* g : {&g1, &g2}) {
          ASSERT_EQ(g->fillRegion(kWhite, polygon({{0, 0}, {30, 0}, {30, 30}, {0, 30}})), GpStatus::kOk);
        }
      }
      ASSERT_EQ(g1.drawPolyline(c.color, c.width, c.points->data(), c.points->size(), c.closed), GpStatus::kOk);
      ASSERT_EQ(g2.drawPolyline(c.color, c.width, c.points->data(), c.points->size(), c.closed), GpStatus::kOk);
      // This line changes no pixel of the canvas. It comes after each drawing on the second canvas
      // alone, so there the polyline is never the same as the one drawn just before it.
      ASSERT_EQ(g2.drawPolyline(c.color, c.width, elsewhere, 2, false), GpStatus::kOk);
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        differing += again.pixel(x, y) != afresh.pixel(x, y);
        inked += again.pixel(x, y) != kWhite;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 50);
  }
  // A changed clip is a changed drawing: the polyline drawn again under a new clip keeps to it.
  GpBitmap bitmap(60, 60);
  GpGraphics graphics(bitmap);
  graphics.clear(kWhite);
  graphics.setSmoothingMode(GpGraphics::Smoothing::kAntiAlias);
  const GpPointF across[2] = {{2, 30}, {57, 30}};
  // The drawing is repeated before the clip changes, so anything remembered about this polyline is
  // in place when the new clip has to be obeyed.
  for (int k = 0; k < 3; ++k) graphics.drawPolyline(kBlack, 1.0f, across, 2, false);
  graphics.setClip(polygon({{-1, -1}, {20, -1}, {20, 61}, {-1, 61}}), GpGraphics::CombineMode::kReplace);
  // The clear has to reach past the new clip. The earlier lines ran through (40, 30), which the
  // clip leaves out, and that pixel is expected to be white at the end.
  graphics.clear(kWhite);
  for (int k = 0; k < 3; ++k) graphics.drawPolyline(kBlack, 1.0f, across, 2, false);
  EXPECT_EQ(bitmap.pixel(10, 30), kBlack);
  EXPECT_EQ(bitmap.pixel(40, 30), kWhite);
}

// A shape of whole-pixel points stroked again elsewhere is blended from the coverage of an earlier
// stroke: the pixels are those Cairo gives each stroke, over what lies beneath, near the canvas's
// edges and under a clip of one rectangle too.
TEST(GpGraphics, AShapeStrokedAgainElsewhereGivesThePixelsCairoGivesIt) {
  std::vector<GpPointF> ring, zigzag;
  // 24 steps of 0.2618 make about one turn. The ring lies around the origin, so it needs the
  // offsets added below to land on the canvas.
  for (int i = 0; i < 24; ++i)
    ring.push_back({float(std::trunc(5.0 * std::cos(i * 0.2618))), float(std::trunc(4.0 * std::sin(i * 0.2618)))});
  std::srand(5);
  for (int i = 0; i < 12; ++i) zigzag.push_back({float(std::rand() % 15), float(std::rand() % 11)});
  struct Case {
    const char* name;
    const std::vector<GpPointF>* shape;
    float width;
    bool closed, smooth, clipped;
  } cases[] = {
      {"hairline ring", &ring, 0.2f, false, true, false},
      {"closed ring of two pixels", &ring, 2.0f, true, true, false},
      {"zigzag", &zigzag, 1.0f, false, true, false},
      {"wide aliased zigzag", &zigzag, 3.3f, false, false, false},
      {"zigzag under a rectangle", &zigzag, 1.7f, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The one canvas takes the shape's coverage, the other strokes each time under a clip that cuts
    // nothing but is no rectangle, which keeps every stroke Cairo's own.
    GpBitmap shaped(80, 60), stroked(80, 60);
    GpGraphics g1(shaped), g2(stroked);
    // Clear and smoothing are set alike on both canvases, so the clip is the one thing that
    // differs between them.
    for (GpGraphics* g : {&g1, &g2}) {
      g->clear(kWhite);
      g->setSmoothingMode(c.smooth ? GpGraphics::Smoothing::kAntiAlias : GpGraphics::Smoothing::kNone);
    }
    if (c.clipped)
      g1.setClip(polygon({{9.5f, 7}, {70, 7}, {70, 50.5f}, {9.5f, 50.5f}}), GpGraphics::CombineMode::kReplace);
    // The step from y = 70 to y = 69 at x = 40 makes this six-cornered and no rectangle. It lies
    // below the canvas, whose last row is 59, so no pixel is cut away.
    g2.setClip(polygon({{-5, -5}, {90, -5}, {90, 70}, {40, 70}, {40, 69}, {-5, 69}}),
               GpGraphics::CombineMode::kReplace);
    // Intersecting, not replacing, keeps the stepped outline in force, so this canvas has the same
    // visible area as the first but still a clip that was not given as one rectangle.
    if (c.clipped)
      g2.setClip(polygon({{9.5f, 7}, {70, 7}, {70, 50.5f}, {9.5f, 50.5f}}), GpGraphics::CombineMode::kIntersect);
    std::srand(7);
    for (int k = 0; k < 120; ++k) {
      // Whole-pixel places over the canvas and past its edges, overlapping one another.
      const float dx = float(std::rand() % 96 - 8), dy = float(std::rand() % 76 - 8);
      // Three opaque colours take turns, so coverage kept from an earlier stroke must be blended
      // with the present colour and not with the one it was first used with.
      const GpArgb color = k % 3 == 0 ? 0xFF204080u : k % 3 == 1 ? kBlack : 0xFFC00000u;
      std::vector<GpPointF> moved;
      for (const GpPointF& p : *c.shape) moved.push_back({p.x + dx, p.y + dy});
      ASSERT_EQ(g1.drawPolyline(color, c.width, moved.data(), moved.size(), c.closed), GpStatus::kOk);
      ASSERT_EQ(g2.drawPolyline(color, c.width, moved.data(), moved.size(), c.closed), GpStatus::kOk);
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        differing += shaped.pixel(x, y) != stroked.pixel(x, y);
        inked += shaped.pixel(x, y) != kWhite;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 300);
  }
  {
    // Shapes of different lengths in turn, among them one whose middle point is off the whole
    // pixels (Cairo's to draw), so that each stroke's key is its own and not a part of the last one's.
    std::vector<GpPointF> offPixels = ring;
    // One of the 24 points is moved by a quarter pixel, and the first and last stay whole. Looking
    // at the ends alone would take this shape for the plain ring.
    offPixels[12].x += 0.25f;
    // These are the first seven points of the ring, so a comparison that stopped at the shorter
    // length would confuse the two.
    const std::vector<GpPointF> head(ring.begin(), ring.begin() + 7);
    const std::vector<GpPointF>* shapes[] = {&ring, &zigzag, &offPixels, &head};
    GpBitmap shaped(80, 60), stroked(80, 60);
    GpGraphics g1(shaped), g2(stroked);
    for (GpGraphics* g : {&g1, &g2}) {
      g->clear(kWhite);
      g->setSmoothingMode(GpGraphics::Smoothing::kAntiAlias);
    }
    g2.setClip(polygon({{-5, -5}, {90, -5}, {90, 70}, {40, 70}, {40, 69}, {-5, 69}}),
               GpGraphics::CombineMode::kReplace);
    std::srand(11);
    for (int k = 0; k < 160; ++k) {
      // The order is random, so a short shape follows a long one and the other way round.
      const std::vector<GpPointF>& shape = *shapes[std::size_t(std::rand() % 4)];
      const float dx = float(std::rand() % 70 + 5), dy = float(std::rand() % 50 + 5);
      std::vector<GpPointF> moved;
      for (const GpPointF& p : shape) moved.push_back({p.x + dx, p.y + dy});
      ASSERT_EQ(g1.drawPolyline(kBlack, 1.0f, moved.data(), moved.size(), false), GpStatus::kOk);
      ASSERT_EQ(g2.drawPolyline(kBlack, 1.0f, moved.data(), moved.size(), false), GpStatus::kOk);
    }
    int differing = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) differing += shaped.pixel(x, y) != stroked.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
  // The small cross of four short lines that marks a point, off the whole pixels: upright lines,
  // which Cairo covers as boxes, over a coloured background and in a grey.
  const struct {
    GpArgb background, pen;
    float width;
  } crosses[] = {
      {kWhite, kBlack, 0.5f}, {0xFF336699u, kBlack, 1.0f}, {kWhite, 0xFF808080u, 1.5f}, {kBlack, kWhite, 2.5f}};
  for (const auto& c : crosses) {
    SCOPED_TRACE(c.width);
    GpBitmap shaped(60, 40), stroked(60, 40);
    GpGraphics g1(shaped), g2(stroked);
    for (GpGraphics* g : {&g1, &g2}) {
      g->clear(c.background);
      g->setSmoothingMode(GpGraphics::Smoothing::kAntiAlias);
    }
    g2.setClip(polygon({{-5, -5}, {90, -5}, {90, 70}, {40, 70}, {40, 69}, {-5, 69}}),
               GpGraphics::CombineMode::kReplace);
    for (int k = 0; k < 200; ++k) {
      // Integer division moves to a new row after 50 crosses: k = 120 gives x = 23 and y = 2 * 9 +
      // 4 = 22. Neighbours are one pixel apart, so wider pens overlap the cross before.
      const float x = float(k % 50 + 3), y = float(k / 50 * 9 + 4);
      for (GpGraphics* g : {&g1, &g2})
        for (const GpPointF& to :
             {GpPointF{x, y - 0.1f}, GpPointF{x, y + 0.1f}, GpPointF{x - 0.1f, y}, GpPointF{x + 0.1f, y}})
          ASSERT_EQ(g->drawLine(c.pen, c.width, x, y, to.x, to.y), GpStatus::kOk);
    }
    int differing = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) differing += shaped.pixel(x, y) != stroked.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // This is the centre of the cross for k = 7. Lines a tenth of a pixel long cover only part of
    // it, so the test asks for a change and not for the pen's colour.
    EXPECT_NE(shaped.pixel(10, 4), c.background);
  }
}

TEST(GpGraphics, RegionFillsAreHardEdgedAndEvenOdd) {
  GpBitmap bitmap(12, 12);
  GpGraphics graphics(bitmap);
  graphics.clear(kWhite);
  // Smoothing is switched on to show that it does not reach region fills: no pixel may come out
  // grey.
  graphics.setSmoothingMode(GpGraphics::Smoothing::kAntiAlias);
  GpPath path;
  path.addPolygon(std::vector<GpPointF>{{1, 1}, {10.3f, 1.7f}, {9, 10}, {1.2f, 9}});
  path.addPolygon(std::vector<GpPointF>{{4, 4}, {7, 4}, {7, 7}, {4, 7}});
  ASSERT_EQ(graphics.fillRegion(kBlack, path), GpStatus::kOk);
  int black = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const char l = level(bitmap.pixel(x, y));
      EXPECT_NE(l, 'g') << x << "," << y;
      black += l == 'B';
    }
  EXPECT_GT(black, 40);
  // The point lies inside both figures, and an even number of enclosing outlines counts as
  // outside.
  EXPECT_EQ(bitmap.pixel(5, 5), kWhite);  // inside the inner figure: a hole
  EXPECT_EQ(bitmap.pixel(2, 5), kBlack);
}

// Runs of whole pixels fill the pixels Cairo fills for the rectangles on their edges, whether they
// are written straight into the canvas (an opaque colour under no clip or a box) or go to Cairo (a
// clip that is no box or cuts them, a colour that is not opaque), at the canvas's edges too.
TEST(GpGraphics, PixelRunsFillThePixelsOfTheirRectangles) {
  // The step at (40, 70) and (40, 69) is what stops this from being a box. It lies outside the 80
  // x 60 canvas and hides nothing.
  const GpPath noBox = polygon({{-5, -5}, {90, -5}, {90, 70}, {40, 70}, {40, 69}, {-5, 69}});
  const GpPath box = polygon({{9.5f, 7}, {70, 7}, {70, 50.5f}, {9.5f, 50.5f}});
  const GpPath wide = polygon({{-20, -20}, {200, -20}, {200, 200}, {-20, 200}});
  const struct {
    const char* name;
    // A null pointer leaves the canvas without a clip.
    const GpPath* clip;
    GpArgb color;
  } cases[] = {
      {"opaque, no clip", nullptr, 0xFF204080u},
      {"opaque, a box beyond the canvas", &wide, kBlack},
      {"opaque, a box that cuts runs", &box, 0xFFC00000u},
      {"opaque, a clip that is no box", &noBox, kBlack},
      {"translucent", nullptr, 0x80204080u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap written(80, 60), filled(80, 60);
    GpGraphics g1(written), g2(filled);
    for (GpGraphics* g : {&g1, &g2}) {
      g->clear(0xFF336699u);
      if (c.clip) g->setClip(*c.clip, GpGraphics::CombineMode::kReplace);
    }
    std::srand(3);
    for (int k = 0; k < 200; ++k) {
      // A glyph's runs: rows one after another, apart, within the canvas, some at its edges.
      std::vector<GpPixelRun> runs;
      const int top = std::rand() % 56, left = std::rand() % 74;
      // The condition is evaluated again for each row and draws a new random number, so the height
      // is settled row by row. top is at most 55, so the first check holds and there is at least
      // one run.
      for (int y = top; y < std::min(top + 1 + std::rand() % 6, 60); ++y) {
        // Both ends of a run are inclusive. Every seventh glyph starts in column 0, and every
        // fifth may reach column 79, the last one.
        const int x0 = k % 7 == 0 ? 0 : left, x1 = std::min(x0 + std::rand() % 5, k % 5 == 0 ? 79 : 78);
        runs.push_back({y, x0, x1});
        // The second run starts at x1 + 2, which leaves one empty pixel between the two, so they
        // neither touch nor overlap.
        if (x1 + 2 <= 79 && std::rand() % 2) runs.push_back({y, x1 + 2, std::min(x1 + 2 + std::rand() % 3, 79)});
      }
      GpPath path(GpPath::FillMode::kAlternate);
      for (const GpPixelRun& run : runs) {
        // A run covers whole pixels, and those reach half a unit to either side of their centres.
        // Columns 2 to 4 in row 3 become the rectangle from (1.5, 2.5) to (4.5, 3.5).
        const float x0 = float(run.x0) - 0.5f, x1 = float(run.x1) + 0.5f, y0 = float(run.y) - 0.5f;
        path.addPolygon(std::vector<GpPointF>{{x0, y0}, {x1, y0}, {x1, y0 + 1.0f}, {x0, y0 + 1.0f}});
      }
      // Every other glyph is white, so later runs also have to replace earlier ink and not just
      // add to it.
      const GpArgb color = k % 2 ? c.color : kWhite;
      ASSERT_EQ(g1.fillPixelRuns(color, runs.data(), runs.size()), GpStatus::kOk);
      ASSERT_EQ(g2.fillRegion(color, path), GpStatus::kOk);
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        differing += written.pixel(x, y) != filled.pixel(x, y);
        inked += written.pixel(x, y) != 0xFF336699u;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 300);
  }
}

// Figures flat along one axis (text far too small for a pixel collapses so) cover no pixel centre,
// on pixel centres or between them, alone or together, whatever the fill rule; a figure that is
// merely thin still covers the centres inside it.
TEST(GpGraphics, RegionFillsOfFlatFiguresLeaveTheCanvasAlone) {
  using Figure = std::vector<GpPointF>;
  struct Case {
    const char* name;
    std::vector<Figure> figures;
    GpPath::FillMode mode;
    bool drawn;
  };
  // The thin figure is 0.02 wide, but x = 3 lies between its sides at 2.99 and 3.01, so it takes
  // in centres of column 3. The last case checks that a flat figure does not suppress a square in
  // the same path.
  const Case cases[] = {
      {"vertical, on centres", {{{3, 1}, {3, 6}, {3, 2}}}, GpPath::FillMode::kAlternate, false},
      {"vertical, between", {{{3.4f, 1.2f}, {3.4f, 6.7f}, {3.4f, 2}, {3.4f, 4}}}, GpPath::FillMode::kWinding, false},
      {"horizontal", {{{1, 4}, {9, 4}, {5, 4}}}, GpPath::FillMode::kAlternate, false},
      {"one point", {{{5, 5}, {5, 5}, {5, 5}}}, GpPath::FillMode::kWinding, false},
      {"two vertical and a horizontal",
       {{{2, 1}, {2, 9}, {2, 3}}, {{7, 0}, {7, 8}, {7, 8}}, {{1, 6}, {9, 6}, {3, 6}}},
       GpPath::FillMode::kAlternate,
       false},
      {"thin but not flat", {{{2.99f, 1}, {3.01f, 1}, {3.01f, 5}, {2.99f, 5}}}, GpPath::FillMode::kAlternate, true},
      {"flat and a square",
       {{{3, 1}, {3, 6}, {3, 2}}, {{5, 5}, {8, 5}, {8, 8}, {5, 8}}},
       GpPath::FillMode::kWinding,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap bitmap(12, 12);
    GpGraphics graphics(bitmap);
    graphics.clear(kWhite);
    GpPath path(c.mode);
    for (const Figure& figure : c.figures) path.addPolygon(figure);
    ASSERT_EQ(graphics.fillRegion(kBlack, path), GpStatus::kOk);
    int black = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) black += bitmap.pixel(x, y) != kWhite;
    // Only whether something was drawn is compared; the number of pixels is printed on failure.
    EXPECT_EQ(black > 0, c.drawn) << black;
  }
}

TEST(GpGraphics, ShadedTrianglesCoverTheirRegionWithColoursRunningBetweenTheCorners) {
  // Large and thin triangles (the fans of gradient fills), at fractional corners, under a clip.
  struct Case {
    const char* name;
    GpPointF corners[3];
    bool clipped;
    double tolerance;  // levels off the exact weights; the growth counts most across thin triangles
  } cases[] = {
      {"large", {{1.3f, 2.0f}, {58.0f, 6.4f}, {20.0f, 57.5f}}, false, 12.0},
      {"long and thin", {{0.0f, 0.0f}, {59.0f, 41.0f}, {57.0f, 43.5f}}, false, 128.0},
      {"reaching out of the picture", {{-20.0f, 10.0f}, {80.0f, 12.0f}, {30.0f, 70.0f}}, false, 12.0},
      {"under a clip", {{1.3f, 2.0f}, {58.0f, 6.4f}, {20.0f, 57.5f}}, true, 12.0},
  };
  // The corners are blue, yellow and green. Red occurs in the second corner alone and blue in the
  // first alone, so a pixel's red gives the weight of the second and its blue that of the first.
  // White would need both at 255, which weights adding up to 1 cannot give, so white can stand for
  // "not drawn".
  const GpArgb colors[3] = {0xFF0000FF, 0xFFFFFF00, 0xFF00FF00};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap shaded(60, 60), region(60, 60);
    GpGraphics g1(shaded), g2(region);
    for (GpGraphics* g : {&g1, &g2}) {
      g->clear(kWhite);
      if (c.clipped) g->setClip(polygon({{10, 0}, {40, 0}, {40, 60}, {10, 60}}), GpGraphics::CombineMode::kReplace);
    }
    ASSERT_EQ(g1.fillShadedTriangle(c.corners, colors), GpStatus::kOk);
    // The plain fill on the second canvas serves as a mask of the pixels the shading has to cover.
    ASSERT_EQ(g2.fillRegion(kBlack, polygon({c.corners[0], c.corners[1], c.corners[2]})), GpStatus::kOk);
    // The aliased region's pixels, no more and no fewer, each with the colour the corners give at its centre.
    const double ux = c.corners[1].x - c.corners[0].x, uy = c.corners[1].y - c.corners[0].y;
    const double vx = c.corners[2].x - c.corners[0].x, vy = c.corners[2].y - c.corners[0].y;
    // This is twice the signed area of the triangle. The corners of no case lie on one line, so it
    // is not zero, and its sign cancels in the weights whichever way round the corners go.
    const double det = ux * vy - uy * vx;
    int inked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const GpArgb p = shaded.pixel(x, y);
        ASSERT_EQ(p != kWhite, region.pixel(x, y) == kBlack) << x << "," << y;
        if (p == kWhite) continue;
        ++inked;
        // Barycentric weights of the pixel centre; the shading runs over the triangle grown 1.5
        // pixels, so the colours may stray a little from the exact weights near the edges.
        const double px = x - c.corners[0].x, py = y - c.corners[0].y;
        // At the second corner (px, py) equals (ux, uy), so w1 is det / det = 1 and the other two
        // are 0. Inside the triangle the three lie between 0 and 1.
        const double w1 = (px * vy - py * vx) / det, w2 = (py * ux - px * uy) / det, w0 = 1.0 - w1 - w2;
        EXPECT_NEAR(double((p >> 16) & 0xFF), 255.0 * w1, c.tolerance) << x << "," << y;
        EXPECT_NEAR(double(p & 0xFF), 255.0 * w0, c.tolerance) << x << "," << y;
        EXPECT_EQ(p >> 24, 0xFFu);
      }
    EXPECT_GT(inked, 20);
  }
  // Next to a corner the colour is that corner's.
  GpBitmap bitmap(40, 40);
  GpGraphics graphics(bitmap);
  graphics.clear(kWhite);
  // For pixel (3, 3) the second and third weights are 1/35 each and the first is 33/35. That makes
  // blue about 240, green 15 and red 7, so the limits of 215 and 32 leave room for the grown
  // triangle.
  const GpPointF corners[3] = {{2, 2}, {37, 2}, {2, 37}};
  ASSERT_EQ(graphics.fillShadedTriangle(corners, colors), GpStatus::kOk);
  const GpArgb nearBlue = bitmap.pixel(3, 3);
  EXPECT_GT(nearBlue & 0xFF, 215u) << std::hex << nearBlue;
  EXPECT_LT((nearBlue >> 8) & 0xFF, 32u) << std::hex << nearBlue;
  EXPECT_LT((nearBlue >> 16) & 0xFF, 32u) << std::hex << nearBlue;
  const GpPointF notFinite[3] = {{0, 0}, {NAN, 1}, {2, 2}};
  EXPECT_EQ(graphics.fillShadedTriangle(notFinite, colors), GpStatus::kInvalidParameter);
}

TEST(GpGraphics, ClipIntersectsAndResets) {
  GpBitmap bitmap(10, 10);
  GpGraphics graphics(bitmap);
  graphics.clear(kWhite);
  // The rectangle is larger than the canvas, so what stays white after the fill is the work of the
  // clip.
  const GpPath all = polygon({{-1, -1}, {11, -1}, {11, 11}, {-1, 11}});
  graphics.setClip(polygon({{0, 0}, {6, 0}, {6, 10}, {0, 10}}), GpGraphics::CombineMode::kReplace);
  // The two clips share x from 3 to 6. Columns 3, 4 and 5 are painted, and column 6, whose centre
  // lies on the right edge, is not.
  graphics.setClip(polygon({{3, 0}, {10, 0}, {10, 10}, {3, 10}}), GpGraphics::CombineMode::kIntersect);
  graphics.fillRegion(kBlack, all);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(level(bitmap.pixel(x, 5)), x >= 3 && x < 6 ? 'B' : 'W') << x;
  }
  // The reset removes both clips at once, so the same fill now reaches the corners.
  graphics.resetClip();
  graphics.fillRegion(kBlack, all);
  EXPECT_EQ(bitmap.pixel(0, 0), kBlack);
  EXPECT_EQ(bitmap.pixel(9, 9), kBlack);
}

TEST(GpGraphics, DecodedPictureIsStretchedIntoItsRectangleUnderTheClip) {
  // A 2 x 2 picture: red, green / blue, white.
  GpBitmap source(2, 2);
  {
    GpGraphics g(source);
    g.clear(kWhite);
    // The square reaches half a unit to each side of the origin and so covers pixel (0, 0)
    // exactly. The fourth pixel is not painted and keeps the white of the clear.
    g.fillRegion(0xFFFF0000, polygon({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}));
    g.fillRegion(0xFF00FF00, polygon({{0.5f, -0.5f}, {1.5f, -0.5f}, {1.5f, 0.5f}, {0.5f, 0.5f}}));
    g.fillRegion(0xFF0000FF, polygon({{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1.5f}, {-0.5f, 1.5f}}));
  }
  // The picture goes through a file because GpImage is loaded from a path.
  const std::string path = tempPath("pic.png");
  ASSERT_EQ(GpImageCodecs::save(source, path, GpImageCodecs::findEncoder(u"image/png")), GpStatus::kOk);
  GpStatus status;
  auto image = GpImage::load(path, &status);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width(), 2);

  GpBitmap target(10, 10);
  GpGraphics graphics(target);
  graphics.clear(kBlack);
  // The right edge at 4.5 runs between pixels, so columns 0 to 4 are kept whole.
  graphics.setClip(polygon({{-0.5f, -0.5f}, {4.5f, -0.5f}, {4.5f, 9.5f}, {-0.5f, 9.5f}}),
                   GpGraphics::CombineMode::kReplace);
  // The whole 2 x 2 source goes into columns and rows 2 to 5 of the target. Checks sit in the
  // outer corners of that area: (2, 2) takes red and (2, 5) blue.
  ASSERT_EQ(graphics.drawImage(*image, 2, 2, 4, 4, 0, 0, 2, 2), GpStatus::kOk);
  EXPECT_EQ(target.pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(target.pixel(2, 5), 0xFF0000FFu);
  EXPECT_EQ(target.pixel(1, 1), kBlack);  // outside the rectangle
  EXPECT_EQ(target.pixel(5, 2), kBlack);  // inside the rectangle, outside the clip
}

TEST(GpImage, MissingAndUndecodableFilesGiveAStatus) {
  GpStatus status = GpStatus::kOk;
  EXPECT_EQ(GpImage::load("/nonexistent/picture.png", &status), nullptr);
  EXPECT_EQ(status, GpStatus::kFileNotFound);
  const std::string path = tempPath("garbage.png");
  // The file starts with a true PNG signature, so the failure comes from what follows it. The
  // stream is a temporary and closes at the end of the statement, which puts the bytes on disk
  // before the load.
  std::ofstream(path) << "\x89PNG\r\n\x1a\n this is not a picture";
  EXPECT_EQ(GpImage::load(path, &status), nullptr);
  EXPECT_EQ(status, GpStatus::kUnknownImageFormat);
}

}  // namespace platform_gp_graphics_test
