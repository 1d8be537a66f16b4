// The raster file services: BMP reading of every kind of pixel data, files whose structure
// disagrees with their size, type detection and the save mapping, and round trips through files.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "devices/raster/BmpCodec.h"
#include "devices/raster/ExRasterModule.h"
#include "devices/raster/RasterTypes.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace devices_raster_file_services_test {

namespace {

// The one services object is built on the first call and outlives every test, so the address
// handed to startObjectRuntime stays valid each time the fixture starts the runtime again.
OdStaticRxObject<ExSystemServices>& services() {
  static OdStaticRxObject<ExSystemServices> s;
  return s;
}

// Low byte first, as BMP files store numbers; bits above 16 are dropped. 2835 is 0x0B13 and goes
// out as 0x13, 0x0B.
void put16(std::vector<OdUInt8>& v, OdUInt32 x) {
  v.push_back(OdUInt8(x));
  v.push_back(OdUInt8(x >> 8));
}
// The low half goes first, which keeps the whole value little-endian. A height of -2 arrives as
// 0xFFFFFFFE and is written FE FF FF FF.
void put32(std::vector<OdUInt8>& v, OdUInt32 x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// Builds the bytes of a BMP file, sound or deliberately broken. Nothing is checked or padded here:
// a test that fills pixels must pad each row to a multiple of 4 bytes itself.
struct Bmp {
  OdUInt32 headerSize = 40;
  OdInt32 width = 2, height = 2;
  OdUInt16 bits = 24;
  OdUInt32 compression = 0;
  std::vector<OdUInt8> palette;  // or masks
  std::vector<OdUInt8> pixels;
  long pixelOffsetDelta = 0;  // added to the right offset

  std::vector<OdUInt8> bytes() const {
    std::vector<OdUInt8> v = {'B', 'M'};
    // A negative delta wraps in the unsigned sum and comes out right after the cast: 14 + 40 + 0 -
    // 20 gives 34, a place inside the header.
    const OdUInt32 offset = OdUInt32(14 + headerSize + palette.size() + pixelOffsetDelta);
    // The file size leaves out the delta, so a test that shifts the pixel offset still has a
    // truthful size field.
    put32(v, OdUInt32(14 + headerSize + palette.size() + pixels.size()));
    put32(v, 0);
    put32(v, offset);
    // The 14 bytes of the file header end before this field; the info header starts with its own
    // length.
    put32(v, headerSize);
    put32(v, OdUInt32(width));
    put32(v, OdUInt32(height));
    put16(v, 1);
    put16(v, bits);
    put32(v, compression);
    put32(v, 0);
    put32(v, 2835);
    put32(v, 2835);
    put32(v, 0);
    put32(v, 0);
    // The fields above fill a 40-byte header. A longer one is extended with zeros, which a test
    // may overwrite with masks; a shorter one is cut, so a size of 8 keeps only the size field and
    // the width.
    v.resize(14 + headerSize, 0);
    // Palette or masks follow the header directly and the pixels follow them with no gap, which is
    // what the offset counts on when the delta is 0.
    v.insert(v.end(), palette.begin(), palette.end());
    v.insert(v.end(), pixels.begin(), pixels.end());
    return v;
  }
};

// Packs colour masks as they lie in the file: 0xF800 becomes 00 F8 00 00.
std::vector<OdUInt8> words(std::initializer_list<OdUInt32> list) {
  std::vector<OdUInt8> v;
  for (OdUInt32 w : list) put32(v, w);
  return v;
}

// Gives each test a freshly started runtime and raster module, with helpers that read from memory
// or through temporary files.
class RasterServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(startObjectRuntime(&services()));
    // The module is made by its factory function, not looked up by name, and has to be initialised
    // before a test calls it.
    module = createRasterServicesModule(OdString(OD_T("RxRasterServices")));
    module->initializeModule();
    raster = static_cast<ExRasterModule*>(module);
  }
  // Undoes SetUp in reverse: the module goes while the runtime is still up. Images are locals of
  // the test bodies, so they are released before this runs. Removing a path that was never written
  // just fails quietly.
  void TearDown() override {
    module->uninitializeModule();
    module->deleteModule();
    stopObjectRuntime();
    for (const std::string& f : files) std::remove(f.c_str());
  }

  // The bytes live only until this returns, so the image must not depend on them afterwards. An
  // OdError from the reader passes through to the caller.
  OdGiRasterImagePtr read(std::vector<OdUInt8> bytes) {
    OdStreamBufPtr stream(OdFlatMemStream::createOver(bytes.data(), bytes.size()).get());
    return raster->readImageFromStream(stream.get(), nullptr);
  }
  // Copies the rows in stored order, pad bytes included, so expected values must contain the
  // padding too.
  std::vector<OdUInt8> rows(const OdGiRasterImagePtr& image) {
    std::vector<OdUInt8> out(std::size_t(image->rowByteSize()) * image->heightInPixels());
    image->copyRows(out.data(), 0, image->heightInPixels());
    return out;
  }
  // Only reserves a name for removal in TearDown; it creates nothing, so it also serves for a file
  // that has to be missing.
  std::string tempFile(const char* name) {
    std::string path = ::testing::TempDir() + name;
    files.push_back(path);
    return path;
  }
  std::string writeFile(const char* name, const std::vector<OdUInt8>& bytes) {
    std::string path = tempFile(name);
    // Binary mode keeps newline bytes unchanged on Windows. The stream is a temporary, closed at
    // the end of the statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  // Both pointers refer to the same object; only this one is used to delete it.
  OdRxModule* module = nullptr;
  ExRasterModule* raster = nullptr;
  // Paths in the order they were asked for; the round-trip test picks one by its index.
  std::vector<std::string> files;
};

// A bare "png" counts as an extension although it has no dot, while "noextension" stays unknown.
// Letter case does not matter.
TEST_F(RasterServicesTest, TypesComeFromNamesAndBareExtensions) {
  struct Case {
    const OdChar* name;
    OdUInt32 type;
  } cases[] = {
      {OD_T("png"), kImageTypePng},
      {OD_T("picture.PNG"), kImageTypePng},
      {OD_T("a.bmp"), kImageTypeBmp},
      {OD_T("scan.tif"), kImageTypeTiff},
      {OD_T("noextension"), kUnknownImageType},
      {OD_T("notes.txt"), kUnknownImageType},
  };
  for (const Case& c : cases) EXPECT_EQ(raster->typeFromFileName(OdString(c.name)), c.type) << int(&c - cases);
}

TEST_F(RasterServicesTest, SaveMappingFollowsTheOptions) {
  // Options are pairs of key and value, closed by a 0 where the next key would stand.
  const OdUInt32 quality50[] = {kOptionJpegQuality, 50, 0};
  // The quality key appears twice here, so this case also covers a repeated option.
  const OdUInt32 quality90[] = {kOptionJpegQuality, 90, kOptionJpegQuality, 10, 0};
  const OdUInt32 lzw[] = {kOptionTiffCompression, kTiffLzw, 0};
  struct Case {
    OdUInt32 type;
    const OdUInt32* options;
    int format, flags;
  } cases[] = {
      {kImageTypeJpeg, quality50, 2, 0x4200}, {kImageTypeJpeg, quality90, 2, 0x4080}, {kImageTypeJpeg, nullptr, 2, 0},
      {kImageTypeTiff, lzw, 18, 0x4000},      {kImageTypeTiff, nullptr, 18, 0x800},   {kImageTypeGif, nullptr, 25, 0},
      {kImageTypeIco, nullptr, -1, 0},
  };
  // A type that cannot be saved gives format -1. Missing options do not always mean flags of 0:
  // TIFF without options expects 0x800.
  for (const Case& c : cases) {
    const FreeImageSave save = freeImageSaveFormatFor(c.type, c.options);
    EXPECT_EQ(save.format, c.format) << int(&c - cases);
    EXPECT_EQ(save.flags, c.flags) << int(&c - cases);
  }
  // The filter starts with text in it, so finding it empty after the ICO call shows that the call
  // cleared it.
  OdString filter(OD_T("x"));
  EXPECT_TRUE(raster->extensionForType(kImageTypeIco, &filter).isEmpty());
  EXPECT_TRUE(filter.isEmpty());
  EXPECT_TRUE(raster->extensionForType(kImageTypePng, &filter) == OdString(OD_T(".png")));
  EXPECT_FALSE(filter.isEmpty());
  EXPECT_EQ(raster->supportedImageTypes()[0], kImageTypeBmp);
}

TEST_F(RasterServicesTest, TopDownRowsAreStoredBottomRowFirst) {
  // Two rows of two pixels, padded to 8 bytes.
  const std::vector<OdUInt8> bottom = {1, 2, 3, 4, 5, 6, 0, 0}, top = {7, 8, 9, 10, 11, 12, 0, 0};
  Bmp upward;
  upward.pixels = bottom;
  upward.pixels.insert(upward.pixels.end(), top.begin(), top.end());
  Bmp downward = upward;
  // A negative height marks a file whose top row comes first. Swapping the two rows as well makes
  // both files describe the same picture, so both must give the same stored rows.
  downward.height = -2;
  downward.pixels = top;
  downward.pixels.insert(downward.pixels.end(), bottom.begin(), bottom.end());
  OdGiRasterImagePtr a = read(upward.bytes()), b = read(downward.bytes());
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  EXPECT_EQ(b->heightInPixels(), 2u);
  EXPECT_EQ(rows(a), upward.pixels);
  EXPECT_EQ(rows(b), upward.pixels);
  double x = 0, y = 0;
  // The resolution comes back as the number written in the header, without conversion.
  EXPECT_EQ(a->resolutionPerUnit(x, y), 3u);
  EXPECT_EQ(x, 2835.0);
}

// Two 24-bit pixels take 6 bytes, padded to 8, so three rows need 24 bytes and the file supplies
// 11.
TEST_F(RasterServicesTest, PixelDataCutShortKeepsTheRowsRead) {
  for (OdInt32 height : {3, -3}) {
    Bmp bmp;
    bmp.height = height;
    bmp.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9};  // one whole row and part of the next
    OdGiRasterImagePtr image = read(bmp.bytes());
    ASSERT_FALSE(image.isNull());
    const std::vector<OdUInt8> got = rows(image);
    // The image keeps its full size even though the data ran out.
    ASSERT_EQ(got.size(), 24u);
    // Bottom-up files fill from the first row, top-down ones from the last.
    const std::size_t first = height > 0 ? 0 : 16;
    EXPECT_EQ(std::vector<OdUInt8>(got.begin() + long(first), got.begin() + long(first) + 6),
              (std::vector<OdUInt8>{1, 2, 3, 4, 5, 6}));
    // The row cut short keeps the bytes it had.
    EXPECT_EQ(got[8], 7);
  }
}

// The first case reads 0xFFFF: red and blue are 31 * 8 = 248 and green is 63 * 4 = 252. Full
// intensity therefore stays below 255, and alpha is 255 as no mask supplies it.
TEST_F(RasterServicesTest, BitFieldsExpandToThirtyTwoBits) {
  struct Case {
    OdUInt32 headerSize;
    OdUInt16 bits;
    std::vector<OdUInt8> masks;
    std::vector<OdUInt8> pixels;
    std::vector<OdUInt8> expected;  // blue, green, red, alpha of the first pixel
  } cases[] = {
      // 5-6-5 white: scales 8, 4, 8.
      {40, 16, words({0xF800, 0x07E0, 0x001F}), {0xFF, 0xFF, 0, 0}, {248, 252, 248, 255}},
      // A 56-byte header brings the alpha mask.
      {56, 32, {}, {0x10, 0x20, 0x30, 0x40}, {0x10, 0x20, 0x30, 0x40}},
      // The longer headers keep their masks inside the header.
      {124, 32, {}, {0x10, 0x20, 0x30, 0x40}, {0x10, 0x20, 0x30, 0x40}},
      // Three masks only: opaque.
      {40, 32, words({0xFF0000, 0xFF00, 0xFF}), {0x10, 0x20, 0x30, 0x40}, {0x10, 0x20, 0x30, 255}},
  };
  for (const Case& c : cases) {
    Bmp bmp;
    bmp.headerSize = c.headerSize;
    bmp.width = 1;
    bmp.height = 1;
    bmp.bits = c.bits;
    bmp.compression = 3;
    // After a 40-byte header the masks stand where a palette would, so this field carries them.
    bmp.palette = c.masks;
    bmp.pixels = c.pixels;
    std::vector<OdUInt8> bytes = bmp.bytes();
    // Byte 54 is 14 + 40, the place where masks following a short header would also begin. The
    // four masks take bytes 54 to 69, which exactly completes a 56-byte header.
    if (c.headerSize >= 56) {
      const std::vector<OdUInt8> m = words({0xFF0000, 0xFF00, 0xFF, 0xFF000000});
      std::copy(m.begin(), m.end(), bytes.begin() + 54);
    }
    OdGiRasterImagePtr image = read(bytes);
    ASSERT_FALSE(image.isNull()) << int(&c - cases);
    EXPECT_EQ(image->bitsPerPixel(), 32u);
    // The masks must not be mistaken for palette entries.
    EXPECT_EQ(image->paletteColorCount(), 0u);
    EXPECT_EQ(rows(image), c.expected) << int(&c - cases);
  }
}

TEST_F(RasterServicesTest, RunLengthRunsStopAtTheRowEnd) {
  // 8-bit, 4 pixels a row: a run of 6 is cut to 4; a literal of 3 is followed by one pad byte;
  // a delta skips a pixel; then the end of the bitmap.
  const std::vector<OdUInt8> data = {6, 9, 0, 0, 0, 3, 1, 2, 3, 0xEE, 0, 0, 0, 2, 1, 0, 1, 5, 0, 1};
  // Zero filled, so pixels the data does not reach read as 0: the last of the second row, and in
  // the third row the one skipped by the delta and the two after the 5.
  std::vector<OdUInt8> out(12, 0);
  decodeBmpRle(data.data(), data.size(), false, out.data(), 4, 3);
  EXPECT_EQ(out, (std::vector<OdUInt8>{9, 9, 9, 9, 1, 2, 3, 0, 0, 5, 0, 0}));

  // 4-bit: a run alternates the nibbles of its value.
  const std::vector<OdUInt8> nibbles = {3, 0x12, 0, 1};
  // A run of 3 with 0x12 writes nibbles 1, 2, 1, giving 0x12 and 0x10. The 0xFF fill shows that
  // the unused low nibble of the second byte is cleared and the bytes after it are left alone.
  std::vector<OdUInt8> packed(4, 0xFF);
  decodeBmpRle(nibbles.data(), nibbles.size(), true, packed.data(), 4, 1);
  EXPECT_EQ(packed, (std::vector<OdUInt8>{0x12, 0x10, 0xFF, 0xFF}));

  // Data that points outside the buffer writes nothing there.
  const std::vector<OdUInt8> far = {0, 2, 200, 200, 5, 7};
  std::vector<OdUInt8> small(4, 0);
  decodeBmpRle(far.data(), far.size(), false, small.data(), 4, 1);
  EXPECT_EQ(small, std::vector<OdUInt8>(4, 0));
}

TEST_F(RasterServicesTest, BmpWhoseStructureDisagreesWithTheFileFails) {
  // Starts from a sound 2 by 2 picture, two rows of 8 bytes, and applies one change, so the
  // failure comes from that change.
  auto with = [](auto change) {
    Bmp bmp;
    bmp.pixels.assign(16, 0);
    change(bmp);
    return bmp.bytes();
  };
  // With one mask the pixels start at 58, where three masks would need 66. The oversized picture
  // asks for 10,000,000,000 pixels, a count that does not fit in 32 bits.
  struct Case {
    const char* what;
    std::vector<OdUInt8> bytes;
  } cases[] = {
      {"pixel offset inside the header", with([](Bmp& b) { b.pixelOffsetDelta = -20; })},
      {"pixel offset past the end", with([](Bmp& b) { b.pixelOffsetDelta = 1000; })},
      {"masks missing", with([](Bmp& b) { b.bits = 16, b.compression = 3, b.palette = words({0xF800}); })},
      {"header past the end",
       [&] {
         // The file is first built with all 4000 header bytes and then cut to 80, so the header
         // claims more than the file holds.
         std::vector<OdUInt8> b = with([](Bmp& bmp) { bmp.headerSize = 4000; });
         b.resize(80);
         return b;
       }()},
      {"header too short", with([](Bmp& b) { b.headerSize = 8; })},
      {"more pixels than the cap", with([](Bmp& b) { b.width = 100000, b.height = 100000; })},
      {"depth unknown", with([](Bmp& b) { b.bits = 7; })},
      {"run-length of the wrong depth", with([](Bmp& b) { b.compression = 1; })},
      {"no width", with([](Bmp& b) { b.width = 0; })},
  };
  for (const Case& c : cases) {
    try {
      read(c.bytes);
      // Reached when the reader returns at all: for these files even a null image counts as a
      // failure, as damage in a stream must be reported by an exception.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidInput) << c.what;
    }
    // Through a file the failure is a null image.
    EXPECT_TRUE(raster->readImageFromFile(OdString(writeFile("bad.bmp", c.bytes).c_str()), nullptr).isNull()) << c.what;
  }
  // An unknown compression is not read either.
  EXPECT_TRUE(read(with([](Bmp& b) { b.compression = 4; })).isNull());
}

TEST_F(RasterServicesTest, AFileOfUnknownTypeGivesNoImage) {
  // Neither the name nor the content identifies an image type.
  const std::string text = writeFile("notes.img", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'});
  const OdString name(text.c_str());
  EXPECT_TRUE(raster->readImageFromFile(name, nullptr).isNull());
  EXPECT_EQ(raster->typeFromFile(name), kUnknownImageType);
  EXPECT_TRUE(raster->readImageFromFile(OdString(tempFile("missing.png").c_str()), nullptr).isNull());
  Bmp bmp;
  bmp.pixels.assign(16, 0);
  OdGiRasterImagePtr image = read(bmp.bytes());
  // The image itself is good; the save is refused because the extension maps to no type.
  EXPECT_FALSE(raster->writeImageFile(image.get(), OdString(tempFile("out.xyz").c_str()), nullptr));
  // A declared format that does not match the data.
  const OdUInt32 png[] = {kOptionFormat, kImageTypePng, 0};
  // The stream is made by hand because the read helper passes no options. The data is a sound BMP,
  // so only the declared type makes the result null.
  std::vector<OdUInt8> bytes = bmp.bytes();
  OdStreamBufPtr stream(OdFlatMemStream::createOver(bytes.data(), bytes.size()).get());
  EXPECT_TRUE(raster->readImageFromStream(stream.get(), png).isNull());
}

TEST_F(RasterServicesTest, ImagesSurviveTheirFiles) {
  Bmp bmp;
  bmp.width = 3;
  // Each row is 9 bytes of pixels and 3 of padding. The padding is zero because whole rows are
  // compared after the round trip.
  bmp.pixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
  OdGiRasterImagePtr image = read(bmp.bytes());
  ASSERT_FALSE(image.isNull());
  // The upper-case extension checks that saving ignores letter case too. The order matters to the
  // index used after the loop.
  for (const char* name : {"copy.BMP", "copy.png", "copy.tif"}) {
    const OdString path(tempFile(name).c_str());
    ASSERT_TRUE(raster->writeImageFile(image.get(), path, nullptr)) << name;
    OdGiRasterImagePtr back = raster->readImageFromFile(path, nullptr);
    ASSERT_FALSE(back.isNull()) << name;
    EXPECT_EQ(back->widthInPixels(), 3u);
    EXPECT_EQ(back->bitsPerPixel(), 24u);
    EXPECT_EQ(rows(back), rows(image)) << name;
  }
  // Index 1 is copy.png, the second name the loop registered.
  EXPECT_EQ(raster->typeFromFile(OdString(files[1].c_str())), kImageTypePng);
  // GIF holds 8 bits: a 24-bit picture becomes grey levels.
  const OdString gif(tempFile("copy.gif").c_str());
  // Only the depth is checked below, since the conversion to grey changes the pixel values.
  ASSERT_TRUE(raster->writeImageFile(image.get(), gif, nullptr));
  OdGiRasterImagePtr grey = raster->readImageFromFile(gif, nullptr);
  ASSERT_FALSE(grey.isNull());
  EXPECT_EQ(grey->bitsPerPixel(), 8u);
}

}  // namespace

}  // namespace devices_raster_file_services_test
