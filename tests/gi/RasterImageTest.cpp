// Raster images: row sizes, the descriptor's palette, crops (byte and bit offsets, the right
// edge, the bits past the rectangle), the bitonal transformer, source codes, clones, and the
// entry points to the raster modules when the modules are absent.
#include <gtest/gtest.h>

#include <vector>

#include "gi/interfaces/DummyContext.h"
#include "gi/raster/OdGiRasterImageDesc.h"
#include "gi/raster/OdGiRasterImageLoader.h"
#include "gi/raster/OdGiRasterImageWrapper.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "gi/raster/OdRasterProcessingServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_raster_image_test {

namespace {

// Pixels in memory, rows from the top; a two-entry palette of 0x00BBGGRR colours.
class MemoryImage : public OdGiRasterImage {
 public:
  // rowByteSize, inherited from the base class, works from the width, depth and alignment, so
  // these are set before anything asks for a row size. A width of 0 gives rows of 0 bytes.
  OdUInt32 width = 0, height = 0, bits = 1, alignment = 1;
  std::vector<OdUInt8> rows;
  std::vector<OdUInt32> palette;

  // Without data the image gets zeroed rows of the right total size. Given data is taken as it is,
  // so it must already hold the row size times h bytes, padding included.
  static OdSmartPtr<MemoryImage> create(OdUInt32 w, OdUInt32 h, OdUInt32 bpp, OdUInt32 align,
                                        std::vector<OdUInt8> data = {}) {
    OdSmartPtr<MemoryImage> image = OdRxObjectImpl<MemoryImage>::createObject();
    image->width = w, image->height = h, image->bits = bpp, image->alignment = align;
    // The fields above must be assigned first, because rowByteSize reads them through the
    // overrides. One factor is widened to 64 bits so that a large image does not wrap the product.
    image->rows = data.empty() ? std::vector<OdUInt8>(OdUInt64(image->rowByteSize()) * h, 0) : data;
    return image;
  }
  OdUInt32 widthInPixels() const override { return width; }
  OdUInt32 heightInPixels() const override { return height; }
  OdUInt32 bitsPerPixel() const override { return bits; }
  OdUInt32 rowAlignment() const override { return alignment; }
  OdUInt32 paletteColorCount() const override { return static_cast<OdUInt32>(palette.size()); }
  OdUInt32 paletteColor(int i) const override { return palette.at(i); }
  // The range is not checked here: the caller keeps first + count within the height and supplies
  // count whole rows of buffer, padding included.
  void copyRows(OdUInt8* buffer, OdUInt32 first, OdUInt32 count) const override {
    const OdUInt32 r = rowByteSize();
    std::copy(rows.begin() + OdUInt64(first) * r, rows.begin() + OdUInt64(first + count) * r, buffer);
  }
  // Points into the vector itself, so it holds only until rows is reassigned or resized.
  const OdUInt8* rowsPointer() const override { return rows.data(); }
  // The pixels are copied through create, which has no palette parameter, so the palette is
  // carried over separately. The clone shares no storage with its source.
  OdRxObjectPtr cloneObject() const override {
    OdSmartPtr<MemoryImage> copy = create(width, height, bits, alignment, rows);
    copy->palette = palette;
    return OdRxObjectPtr(copy.get());
  }
};

using RasterImageTest = gitest::GiModuleTest;

TEST_F(RasterImageTest, RowSizesFollowDepthAndAlignment) {
  struct Case {
    // The bits of a row are rounded up to bytes, then to the alignment: 3 pixels of 24 bits are 72
    // bits or 9 bytes, which align to 12; 10 pixels of 1 bit are 2 bytes, which align to 4 or stay
    // 2.
    OdUInt32 width, bits, alignment, bytes;
  } cases[] = {{10, 1, 4, 4}, {10, 1, 1, 2}, {3, 24, 4, 12}, {0, 8, 4, 0}, {5, 8, 2, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(MemoryImage::create(c.width, 1, c.bits, c.alignment)->rowByteSize(), c.bytes)
        << c.width << "x" << c.bits << "/" << c.alignment;
  }
  // With no alignment given the result matches an alignment of 4, since 10 bits alone need just 2
  // bytes.
  EXPECT_EQ(alignedRowBytes(10, 1), 4u);
  // This row would take nearly 16 GiB, more than a 32-bit size can hold, so it is refused instead
  // of wrapping to a small number.
  EXPECT_THROW(alignedRowBytes(0xFFFFFFFFu, 32), OdError);
}

TEST_F(RasterImageTest, DescriptorPaletteThroughItsLayout) {
  // Read as a little-endian number, the first four bytes are 0x00112233. Red at shift 16 is 0x11,
  // green 0x22 and blue 0x33, and the answer puts red lowest: 0x00332211.
  const OdUInt8 palette[8] = {0x33, 0x22, 0x11, 0x00, 0xCC, 0xBB, 0xAA, 0x00};
  OdGiRasterImageDescPtr desc = OdGiRasterImageDesc::createObject(16, 8, 2, 96.0, 72.0);
  desc->m_palette = palette;
  desc->m_paletteByteSize = 8;
  desc->m_layout.bitsPerEntry = 32;
  desc->m_layout.redShift = 16, desc->m_layout.redBits = 8;
  desc->m_layout.greenShift = 8, desc->m_layout.greenBits = 8;
  desc->m_layout.blueShift = 0, desc->m_layout.blueBits = 8;
  // The count is derived from the sizes: 8 bytes are 64 bits, and 32 bits an entry makes 2
  // entries.
  EXPECT_EQ(desc->paletteColorCount(), 2u);
  EXPECT_EQ(desc->paletteColor(0), 0x00332211u);
  EXPECT_EQ(desc->paletteColor(1), 0x00CCBBAAu);
  // An index past the last entry answers 0 and does not throw.
  EXPECT_EQ(desc->paletteColor(2), 0u);
  double x = 0, y = 0;
  EXPECT_EQ(desc->resolutionPerUnit(x, y), 2u);
  EXPECT_EQ(x, 96.0);
  EXPECT_EQ(desc->rowByteSize(), 0u);
  // A descriptor without pixels reports rows of zero bytes and throws when asked to copy one.
  EXPECT_THROW(desc->copyRows(nullptr, 0, 1), OdError);
  EXPECT_EQ(desc->supportedParameters(), 3u);
  OdGiRasterImageDescPtr copy = OdGiRasterImageDescPtr::cast(desc->cloneObject());
  ASSERT_FALSE(copy.isNull());
  // The right colour here needs both the palette bytes and the shifts of the layout, so it shows
  // that the clone carries the two together.
  EXPECT_EQ(copy->paletteColor(1), 0x00CCBBAAu);
  // With no bits per entry the number of entries cannot be worked out by division, so the palette
  // counts as empty.
  desc->m_layout.bitsPerEntry = 0;
  EXPECT_EQ(desc->paletteColorCount(), 0u);
}

TEST_F(RasterImageTest, CropsCopyTheirRectangleOnly) {
  // One 1-bit row of 24 pixels.
  const std::vector<OdUInt8> row = {0b10110011, 0b01011100, 0b11110000};
  // Pixel 0 is the top bit of the first byte. A crop at x = 3 of 8 pixels takes the low five bits
  // 10011 of byte 0 and the top three 010 of byte 1, giving 10011010.
  OdSmartPtr<MemoryImage> image = MemoryImage::create(24, 1, 1, 1, row);
  struct Case {
    const char* name;
    OdUInt32 x, width;
    std::vector<OdUInt8> expected;
  } cases[] = {
      {"whole bytes", 8, 8, {0b01011100}},
      {"whole byte start, part width: the rest is cleared", 8, 3, {0b01000000}},
      {"bit offset takes the next byte's top bits", 3, 8, {0b10011010}},
      {"bit offset over two bytes", 3, 13, {0b10011010, 0b11100000}},
      {"bit offset, part width", 3, 5, {0b10011000}},
      {"ends at the right edge", 20, 4, {0b00000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGiRasterImagePtr crop = image->croppedCopy(c.x, 0, c.width, 1);
    EXPECT_EQ(crop->widthInPixels(), c.width);
    // The buffer starts with a mixed bit pattern, so bits past the rectangle that were not cleared
    // would show in the comparison.
    std::vector<OdUInt8> got(crop->rowByteSize(), 0x5A);
    crop->copyRows(got.data(), 0, 1);
    EXPECT_EQ(got, c.expected);
  }
  // Beyond the width: an empty crop at the right edge.
  OdSmartPtr<OdGiRasterImageCropWrapper> outside =
      OdSmartPtr<OdGiRasterImageCropWrapper>::cast(image->croppedCopy(40, 0, 5, 1));
  ASSERT_FALSE(outside.isNull());
  EXPECT_EQ(outside->widthInPixels(), 0u);
  // The start is pulled back from 40 to the width of 24, which leaves no pixels to the right of
  // it.
  EXPECT_EQ(outside->x(), 24u);
  // Rows past the rectangle are refused.
  OdGiRasterImagePtr crop = image->croppedCopy(0, 0, 8, 1);
  OdUInt8 buffer[4];
  EXPECT_THROW(crop->copyRows(buffer, 1, 1), OdError);
  // A partial crop has no rows of its own in memory, so callers must be ready for null and use
  // copyRows. A crop of the whole image still gives the source's own pointer.
  EXPECT_EQ(crop->rowsPointer(), nullptr);
  EXPECT_EQ(image->croppedCopy(0, 0, 24, 1)->rowsPointer(), image->rows.data());
}

TEST_F(RasterImageTest, ARectangleRunningPastTheRowCopiesWhatExists) {
  // 8-bit rows of 6 pixels aligned to 4: 8 bytes, the last two padding.
  OdSmartPtr<MemoryImage> image =
      MemoryImage::create(6, 2, 8, 4, {1, 2, 3, 4, 5, 6, 0, 0, 11, 12, 13, 14, 15, 16, 0, 0});
  // Made directly, the wrapper keeps the width of 6 although just 2 pixels remain after x = 4; its
  // row is therefore 6 bytes aligned to 8.
  OdSmartPtr<OdGiRasterImageCropWrapper> crop = OdGiRasterImageCropWrapper::createObject(image.get(), 4, 0, 6, 2);
  ASSERT_EQ(crop->rowByteSize(), 8u);
  std::vector<OdUInt8> got(16, 0xEE);
  crop->copyRows(got.data(), 0, 2);
  // 4 bytes exist after the start of the rectangle; the rest stays as it was.
  EXPECT_EQ(got, (std::vector<OdUInt8>{5, 6, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 15, 16, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(RasterImageTest, BitonalColoursGoToTheDarkAndTheLightEntry) {
  struct Case {
    const char* name;
    OdUInt32 entry0, entry1;
    OdUInt32 color0, color1;  // the darker entry shows the first colour given, the lighter the second
    // The index of the entry that received the second colour. On equal brightness entry 1 counts
    // as the lighter one.
    int transparent;
  } cases[] = {
      {"entry 0 lighter", 0x00FFFFFF, 0x00000000, 0x0000FF00, 0x000000FF, 0},
      {"entry 1 lighter", 0x00000000, 0x00FFFFFF, 0x000000FF, 0x0000FF00, 1},
      {"equal brightness", 0x00112233, 0x00112233, 0x000000FF, 0x0000FF00, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<MemoryImage> image = MemoryImage::create(8, 1, 1, 1);
    image->palette = {c.entry0, c.entry1};
    OdSmartPtr<OdGiBitonalRasterTransformer> bitonal = OdGiBitonalRasterTransformer::createObject();
    bitonal->assignColors(image.get(), 0x000000FF, 0x0000FF00, true);
    EXPECT_EQ(bitonal->paletteColor(0), c.color0);
    EXPECT_EQ(bitonal->paletteColor(1), c.color1);
    EXPECT_EQ(bitonal->optionalColorValue(), c.transparent);
    // Two entries of four bytes. Red is the lowest byte of a colour value but the third byte in
    // the copied palette, hence the check of index 2 against the low byte of color0.
    OdUInt8 bytes[8];
    bitonal->copyPalette(bytes);
    EXPECT_EQ(bytes[2], static_cast<OdUInt8>(c.color0));
    EXPECT_EQ(bitonal->widthInPixels(), 8u);
  }
  OdSmartPtr<MemoryImage> grey = MemoryImage::create(8, 1, 8, 1);
  grey->palette.assign(256, 0);
  // The exception is caught by hand because its code matters as well as its type.
  try {
    OdGiBitonalRasterTransformer::createObject()->assignColors(grey.get(), 0, 1, false);
    FAIL() << "a 256-colour image was taken";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
}

TEST_F(RasterImageTest, SourceCodesAndClones) {
  OdSmartPtr<MemoryImage> image = MemoryImage::create(4, 4, 8, 1);
  // Without a parameter face: a source wrapper.
  OdGiRasterImagePtr marked = OdGiRasterImage::withSourceCode(image.get(), 0);
  EXPECT_NE(marked.get(), image.get());
  EXPECT_EQ(marked->parameterA(), 0);
  // An image that already answers the requested code is returned as it is, so repeated marking
  // does not stack wrappers.
  EXPECT_EQ(OdGiRasterImage::withSourceCode(marked.get(), 0).get(), marked.get());
  // A descriptor takes the code itself.
  OdGiRasterImageDescPtr desc = OdGiRasterImageDesc::createObject();
  EXPECT_EQ(OdGiRasterImage::withSourceCode(desc.get(), 7).get(), desc.get());
  EXPECT_EQ(desc->parameterA(), 7);

  // Cloning a wrapper clones the wrapped image too.
  OdSmartPtr<OdGiRasterImageSourceWrapper> source = OdSmartPtr<OdGiRasterImageSourceWrapper>::cast(marked);
  ASSERT_FALSE(source.isNull());
  EXPECT_EQ(source->supportedParameters(), 1u);
  OdSmartPtr<OdGiRasterImageSourceWrapper> clone =
      OdSmartPtr<OdGiRasterImageSourceWrapper>::cast(source->cloneObject());
  ASSERT_FALSE(clone.isNull());
  // Different pointers show a deep copy: the clone does not share the wrapped image with its
  // source.
  EXPECT_NE(clone->wrappedImage(), source->wrappedImage());
  EXPECT_EQ(clone->parameterA(), 0);
  OdSmartPtr<OdGiRasterImageWrapper> plain = OdGiRasterImageWrapper::createObject(image.get());
  OdSmartPtr<OdGiRasterImageWrapper> plainClone = OdSmartPtr<OdGiRasterImageWrapper>::cast(plain->cloneObject());
  ASSERT_FALSE(plainClone.isNull());
  EXPECT_NE(plainClone->wrappedImage(), image.get());
  EXPECT_EQ(plainClone->widthInPixels(), 4u);
}

TEST_F(RasterImageTest, WithoutRasterModulesLoadingGivesNothingAndConvertingFails) {
  OdGiRasterImageLoaderPtr loader = OdGiRasterImageLoader::createObject();
  ASSERT_FALSE(loader.isNull());
  // A missing module gives a null image here, not an exception, so callers have to test the
  // result.
  EXPECT_TRUE(loader->loadImage(OD_T("picture.png"), &DummyContext::shared(), 10).isNull());
  EXPECT_FALSE(isRasterImageTypeSupported(2));
  OdSmartPtr<MemoryImage> image = MemoryImage::create(4, 4, 8, 1);
  OdGiRasterImageDescPtr target = OdGiRasterImageDesc::createObject(4, 4, 0, 0, 0);
  EXPECT_THROW(
      convertThroughRasterProcessor(image.get(), false, 50, 50, 0, 0, false, false, false, target.get(), false),
      OdError_NotThatKindOfClass);
}

TEST_F(RasterImageTest, ALoaderIsMadeOnlyThroughItsRegisteredClass) {
  OdGiRasterImageLoader::rxUninit();
  try {
    OdGiRasterImageLoader::createObject();
    // This records the failure without leaving the test, so the class is registered again below
    // even when the check fails.
    ADD_FAILURE() << "a loader without its class";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotInitializedYet);
  }
  // Registration must be restored before the test ends, since later code expects the class to be
  // there.
  OdGiRasterImageLoader::rxInit();
  EXPECT_FALSE(OdGiRasterImageLoader::createObject().isNull());
}

}  // namespace

}  // namespace gi_raster_image_test
