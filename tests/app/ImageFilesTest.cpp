// Image files of the converter: the BMP writer read back byte by byte and by an image library, and
// the black-and-white steps (nearest of black and white, one-bit BMP, CCITT Group 4 TIFF) with
// their failures reported.

#include <gtest/gtest.h>

#include <tiffio.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "app/WriteRasterImageAsBmp.h"
#include "compat/image/CxImage.h"
#include "runtime/errors/OdError.h"
#include "tests/app/AppTestFolder.h"

namespace app_image_files_test {

namespace {

// An image held as the bitmap devices hold theirs.
struct TestImage {
  OdUInt32 width = 0;
  OdUInt32 height = 0;
  OdUInt32 bits = 24;
  double xResolution = 0.0;
  double yResolution = 0.0;
  std::vector<OdUInt8> palette;
  OdUInt32 rowBytes = 0;
  std::vector<OdUInt8> rows;
  // False makes rowsPointer return null, which leaves copyRows as the only way to get at the rows.
  bool lendsRows = true;

  OdUInt32 widthInPixels() const { return width; }
  OdUInt32 heightInPixels() const { return height; }
  void resolutionPerUnit(double& x, double& y) const {
    x = xResolution;
    y = yResolution;
  }
  OdUInt32 bitsPerPixel() const { return bits; }
  OdUInt32 paletteByteSize() const { return static_cast<OdUInt32>(palette.size()); }
  void copyPalette(OdUInt8* out) const {
    if (!palette.empty()) std::memcpy(out, palette.data(), palette.size());
  }
  OdUInt32 rowByteSize() const { return rowBytes; }
  const OdUInt8* rowsPointer() const { return lendsRows ? rows.data() : nullptr; }
  // Rows are counted as they are stored, so in a picture from bgrImage row 0 is the bottom one.
  // Nothing is checked here: first plus count must stay within the stored rows.
  void copyRows(OdUInt8* out, OdUInt32 first, OdUInt32 count) const {
    std::memcpy(out, rows.data() + std::size_t(first) * rowBytes, std::size_t(count) * rowBytes);
  }
};

// 24-bit blue-green-red rows, bottom-up, aligned to 4 bytes.
TestImage bgrImage(OdUInt32 width, OdUInt32 height, const std::vector<std::array<OdUInt8, 3>>& rgbTopDown) {
  TestImage image;
  image.width = width;
  image.height = height;
  // Rounds the row up to a multiple of 4 bytes: a width of 3 needs 9 bytes and takes 12, a width
  // of 6 needs 18 and takes 20.
  image.rowBytes = (width * 3 + 3) / 4 * 4;
  // The zero fill also gives the padding bytes a known value, so that whole rows can be compared
  // with the file.
  image.rows.assign(std::size_t(image.rowBytes) * height, 0);
  for (OdUInt32 y = 0; y < height; ++y)
    for (OdUInt32 x = 0; x < width; ++x) {
      const auto& rgb = rgbTopDown[y * width + x];
      // The top row goes last. In a 3 x 2 picture, y = 0 starts at byte 12 and the pixel (2, 1)
      // lies at byte 6.
      OdUInt8* pixel = &image.rows[std::size_t(height - 1 - y) * image.rowBytes + x * 3];
      pixel[0] = rgb[2];
      pixel[1] = rgb[1];
      pixel[2] = rgb[0];
    }
  return image;
}

// Reads four bytes, lowest first. The cast to OdUInt8 comes before the widening because a plain
// char of 0x80 or more may be negative and would fill the upper bits. The bytes up to offset + 3
// must exist.
OdUInt32 field32(const std::string& bytes, std::size_t offset) {
  return OdUInt32(OdUInt8(bytes[offset])) | OdUInt32(OdUInt8(bytes[offset + 1])) << 8 |
         OdUInt32(OdUInt8(bytes[offset + 2])) << 16 | OdUInt32(OdUInt8(bytes[offset + 3])) << 24;
}

class ImageFilesTest : public ::testing::Test {
 protected:
  // The kit is started before each test body and stopped after it, so the bodies can rely on it
  // throughout.
  void SetUp() override { m_settings.startKit(); }
  void TearDown() override { m_settings.stopKit(); }

  apptest::ScratchFolder m_folder;
  CIMGOpenDwg m_settings;
};

TEST_F(ImageFilesTest, BmpWriterHeaderAndRows) {
  const std::vector<std::array<OdUInt8, 3>> pixels = {{255, 0, 0},     {0, 255, 0}, {0, 0, 255},
                                                      {255, 255, 255}, {0, 0, 0},   {10, 20, 30}};
  // Both ways of handing over the rows have to give the same file, so one set of expectations
  // serves for both.
  for (bool lendsRows : {true, false}) {
    SCOPED_TRACE(lendsRows ? "rows lent" : "rows copied");
    TestImage image = bgrImage(3, 2, pixels);
    image.lendsRows = lendsRows;
    // The fraction tells truncation from rounding: the header must hold 3779, not 3780.
    image.xResolution = 3779.9;
    image.yResolution = 100.0;
    const std::string path = m_folder / (lendsRows ? "lent.bmp" : "copied.bmp");
    writeRasterImageAsBmp(image, OdString(path.c_str()));
    const std::string bytes = apptest::readFile(path);
    // 14 bytes of file header, 40 of picture header and two rows of 12 bytes make 78. A wrong size
    // ends the test here, before the fields are read at fixed offsets.
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(field32(bytes, 2), 78u);
    // With no palette the pixels follow the two headers directly: 14 + 40 = 54.
    EXPECT_EQ(field32(bytes, 10), 54u);
    EXPECT_EQ(field32(bytes, 14), 40u);
    EXPECT_EQ(field32(bytes, 18), 3u);
    EXPECT_EQ(field32(bytes, 22), 2u);
    // Two 16-bit fields read as one: the single plane in the low half, the 24 bits per pixel in
    // the high half.
    EXPECT_EQ(field32(bytes, 26), 1u | (24u << 16));
    EXPECT_EQ(field32(bytes, 30), 0u);
    EXPECT_EQ(field32(bytes, 38), 3779u);
    EXPECT_EQ(field32(bytes, 42), 100u);
    // The rows must arrive unchanged, padding and bottom-up order included.
    EXPECT_EQ(bytes.substr(54), std::string(image.rows.begin(), image.rows.end()));

    // Read back by the image library, top row first.
    CxImage back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.width(), 3u);
    EXPECT_EQ(back.height(), 2u);
    unsigned char r = 0, g = 0, b = 0;
    ASSERT_TRUE(back.pixelColor(0, 0, r, g, b));
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 0, 0}));
    // The last of the pixels listed above. Its three different values would show swapped channels,
    // and its place a flipped picture.
    ASSERT_TRUE(back.pixelColor(2, 1, r, g, b));
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{10, 20, 30}));
  }
}

TEST_F(ImageFilesTest, BmpWriterPaletteAndOlderFile) {
  TestImage image;
  image.width = 4;
  image.height = 1;
  image.bits = 8;
  // A full palette for 8 bits: 256 entries of 4 bytes.
  image.palette.assign(1024, 7);
  image.rowBytes = 4;
  image.rows = {1, 2, 3, 4};
  const std::string path = m_folder / "indexed.bmp";
  // Longer than the 1082 bytes the new picture needs, so that part of the old content lies beyond
  // its end.
  apptest::writeFile(path, std::string(2000, 'T'));
  writeRasterImageAsBmp(image, OdString(path.c_str()));
  const std::string bytes = apptest::readFile(path);
  // The palette moves the pixels back to 14 + 40 + 1024 = 1078, and the single row of 4 bytes ends
  // the picture at 1082.
  EXPECT_EQ(field32(bytes, 10), 1078u);
  EXPECT_EQ(field32(bytes, 2), 1082u);
  EXPECT_EQ(bytes.substr(1078, 4), std::string("\x01\x02\x03\x04"));
  // The older, longer file keeps its tail; the header describes the new picture only.
  EXPECT_EQ(bytes.size(), 2000u);

  // A picture whose sizes no BMP holds, and a file that cannot be opened, raise errors.
  TestImage huge;
  // 210000 bytes a row times 70000 rows is 14.7 thousand million bytes, more than a 32-bit size
  // field can hold. The rows are left empty, so the error has to come before any row is read.
  huge.width = 70000;
  huge.height = 70000;
  huge.rowBytes = 210000;
  EXPECT_THROW(writeRasterImageAsBmp(huge, OdString((m_folder / "huge.bmp").c_str())), OdError);
  EXPECT_THROW(writeRasterImageAsBmp(image, OdString((m_folder / "no/such/folder.bmp").c_str())), OdError);
}

TEST_F(ImageFilesTest, BlackAndWhiteSteps) {
  // Each pixel takes the nearer of black and white by squared distance.
  const std::vector<std::array<OdUInt8, 3>> pixels = {{200, 0, 0},   {128, 128, 128}, {127, 127, 127},
                                                      {0, 255, 255}, {255, 255, 0},   {30, 30, 250}};
  // The grey of 128 is 3 * 128 * 128 = 49152 from black and 3 * 127 * 127 = 48387 from white, so
  // it turns white; 127 is the mirror case. Pure red of 200 is 40000 from black and 133075 from
  // white, so it stays black.
  const int expectedWhite[] = {0, 1, 0, 1, 1, 0};
  TestImage image = bgrImage(6, 1, pixels);
  const std::string source = m_folder / "colour.bmp";
  writeRasterImageAsBmp(image, OdString(source.c_str()));

  CxImage picture;
  ASSERT_TRUE(picture.load(source));
  // Group 4 takes one-bit images only.
  picture.setCodecOption(CxImage::kTiffEncodeCcittGroup4, CxImage::kFormatTiff);
  // The picture still has 24 bits here. The codec option stays set on it and takes effect in the
  // later save of bw.tif.
  EXPECT_FALSE(picture.save(m_folder / "early.tif", CxImage::kFormatTiff));
  ASSERT_TRUE(picture.decreaseToBlackAndWhite());
  EXPECT_EQ(picture.bitsPerPixel(), 1u);

  const std::string bmp = m_folder / "bw.bmp";
  ASSERT_TRUE(picture.save(bmp, CxImage::kFormatBmp));
  const std::string tif = m_folder / "bw.tif";
  ASSERT_TRUE(picture.save(tif, CxImage::kFormatTiff));
  for (const std::string& path : {bmp, tif}) {
    SCOPED_TRACE(path);
    CxImage back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.bitsPerPixel(), 1u);
    for (unsigned x = 0; x < 6; ++x) {
      unsigned char r = 0, g = 0, b = 0;
      ASSERT_TRUE(back.pixelColor(x, 0, r, g, b));
      EXPECT_EQ(int(r), expectedWhite[x] * 255) << x;
      // With red already known to be 0 or 255, this sum holds only if green and blue equal it.
      EXPECT_EQ(int(r) + int(g) + int(b), 3 * int(r)) << x;
    }
  }
  // The pixels alone cannot show which lossless compression was used, so the tag is read from the
  // file itself.
  TIFF* tiff = TIFFOpen(tif.c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  // The library writes this tag through a pointer to a 16-bit value, so the variable must have
  // that width.
  uint16_t compression = 0;
  TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFClose(tiff);
  EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);

  // Failed steps say so.
  EXPECT_FALSE(picture.save(m_folder / "no/such/folder.bmp", CxImage::kFormatBmp));
  EXPECT_FALSE(picture.save(m_folder / "no/such/folder.tif", CxImage::kFormatTiff));
  CxImage none;
  EXPECT_FALSE(none.load(m_folder / "absent.bmp"));
  // The text begins with the BMP signature, so a check of the first two bytes alone would let it
  // through.
  apptest::writeFile(m_folder / "junk.bmp", "BM not really a picture");
  EXPECT_FALSE(none.load(m_folder / "junk.bmp"));
  // After two failed loads the object holds no picture, and the later steps must report that as
  // well.
  EXPECT_FALSE(none.decreaseToBlackAndWhite());
  EXPECT_FALSE(none.save(m_folder / "nothing.bmp", CxImage::kFormatBmp));
}

}  // namespace

}  // namespace app_image_files_test
