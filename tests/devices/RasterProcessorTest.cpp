// Raster conversion: pass-through, format changes, the level formulas, fade, resampling with
// mirroring, palettes carried or matched, and premultiplied alpha.

#include <gtest/gtest.h>

#include <vector>

#include "devices/raster/OdRasterProcessor.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_raster_processor_test {

namespace {

// Each layout lists a bit offset and a bit width for red, green, blue and alpha in turn, then the
// bits per pixel. An offset of 0 means the first byte in memory, so kRgb24 bytes run red, green,
// blue and kBgr24 bytes blue, green, red. A width of 0 means no alpha, and kBgr555 uses 15 bits
// but occupies 16.
const OdGiPixelLayout kRgb24{0, 8, 8, 8, 16, 8, 0, 0, 24};
const OdGiPixelLayout kBgr24{16, 8, 8, 8, 0, 8, 0, 0, 24};
const OdGiPixelLayout kBgra32{16, 8, 8, 8, 0, 8, 24, 8, 32};
const OdGiPixelLayout kBgr555{10, 5, 5, 5, 0, 5, 0, 0, 16};

// A source image of one row per given row (each padded to 4 bytes).
OdSmartPtr<OdRasterImageImpl> image(OdUInt32 width, OdUInt32 bits, const OdGiPixelLayout& layout,
                                    std::vector<std::vector<OdUInt8>> rows, std::vector<OdUInt8> palette = {}) {
  OdSmartPtr<OdRasterImageImpl> i = OdRxObjectImpl<OdRasterImageImpl>::createObject();
  i->m_width = width;
  i->m_height = OdUInt32(rows.size());
  i->m_bitsPerPixel = bits;
  i->m_layout = layout;
  i->m_alignment = 4;
  i->m_palette = palette;
  // A palette entry takes four bytes, so the eight bytes of a two-colour palette give 2.
  i->m_paletteColors = OdUInt32(palette.size() / 4);
  for (auto& r : rows) {
    // The row size is asked of the image, so width, depth and alignment have to be set before this
    // loop. Two 24-bit pixels are 6 bytes and grow to 8 with zeros.
    r.resize(i->rowByteSize(), 0);
    i->m_pixels.insert(i->m_pixels.end(), r.begin(), r.end());
  }
  return i;
}

OdGiRasterImageDescPtr describe(OdUInt32 width, OdUInt32 height, OdUInt32 bits, const OdGiPixelLayout& layout,
                                const std::vector<OdUInt8>* palette = nullptr) {
  OdGiRasterImageDescPtr d = OdGiRasterImageDesc::createObject();
  d->m_width = width;
  d->m_height = height;
  d->m_bitsPerPixel = bits;
  d->m_layout = layout;
  d->m_rowAlignment = 4;
  // The description is given the address of the caller's bytes, so the vector should outlive every
  // conversion that uses it.
  if (palette) d->m_palette = palette->data(), d->m_paletteByteSize = OdUInt32(palette->size());
  return d;
}

// The caller passes the byte count without padding, so comparisons do not depend on the fill bytes
// at the end of a row.
std::vector<OdUInt8> firstRow(const OdGiRasterImagePtr& i, std::size_t bytes) {
  return std::vector<OdUInt8>(i->rowsPointer(), i->rowsPointer() + bytes);
}

// One converter serves all the conversion tests here, so a test that changes its state has to put
// it back.
OdStaticRxObject<OdRasterConvertPEImpl> converter;

// Levels of 50 and a fade of 0 mean no change. The pointers are compared, not the pixels, because
// an equal copy would not satisfy this rule.
TEST(RasterProcessorTest, NothingToChangeGivesTheSourceItself) {
  auto source = image(2, 24, kBgr24, {{1, 2, 3, 4, 5, 6}});
  auto same = describe(2, 1, 24, kBgr24);
  EXPECT_EQ(converter.convertImage(source.get(), false, 50, 50, 0, 0, false, false, false, same.get(), false).get(),
            source.get());
  // Within the tolerance the levels are unchanged too.
  EXPECT_EQ(
      converter.convertImage(source.get(), false, 50.00000000001, 50, 0, 0, false, false, false, same.get(), false)
          .get(),
      source.get());
  EXPECT_TRUE(converter.convertImage(nullptr, false, 50, 50, 0, 0, false, false, false, same.get(), false).isNull());
  EXPECT_THROW(converter.convertImage(source.get(), true, 60, 50, 0, 0, false, false, true, same.get(), false),
               OdError);
  // Four bits per channel in a 12-bit pixel is a target format the conversion refuses by throwing.
  const OdGiPixelLayout odd{0, 4, 4, 4, 8, 4, 0, 0, 12};
  auto strange = describe(2, 1, 12, odd);
  EXPECT_THROW(converter.convertImage(source.get(), true, 50, 50, 0, 0, false, false, false, strange.get(), false),
               OdError);
}

TEST(RasterProcessorTest, FormatsLevelsAndFadeChangeChannels) {
  struct Case {
    const char* what;
    OdUInt32 bits;
    OdGiPixelLayout layout;
    // Given in the byte order of the source layout, while the expected bytes are red first. In the
    // "brighter" case {255, 200, 0} is blue 255, green 200, red 0, and comes out as red 63, green
    // 254, blue 255.
    std::vector<OdUInt8> pixel;
    double brightness, contrast, fade;
    std::vector<OdUInt8> expected;  // red, green, blue of the result
  } cases[] = {
      {"5-5-5 to red first", 16, kBgr555, {0xFF, 0x7F}, 50, 50, 0, {248, 248, 248}},
      {"brighter, 255 stays", 24, kBgr24, {255, 200, 0}, 75, 50, 0, {63, 254, 255}},
      {"darker", 24, kBgr24, {255, 100, 0}, 25, 50, 0, {0, 0, 255}},
      {"more contrast", 24, kBgr24, {127, 127, 127}, 50, 75, 0, {95, 95, 95}},
      {"fade half to white", 24, kBgr24, {0, 0, 0}, 50, 50, 50, {128, 128, 128}},
  };
  for (const Case& c : cases) {
    auto source = image(1, c.bits, c.layout, {c.pixel});
    auto target = describe(1, 1, 24, kRgb24);
    // The colour after the fade is the one faded towards, here white: black at fade 50 lands
    // halfway, 127.5, and is expected as 128.
    OdGiRasterImagePtr out = converter.convertImage(source.get(), true, c.brightness, c.contrast, c.fade, 0x00FFFFFF,
                                                    false, false, false, target.get(), false);
    // Stops the test on a null result, since the next line reads through the pointer.
    ASSERT_FALSE(out.isNull()) << c.what;
    EXPECT_EQ(firstRow(out, 3), c.expected) << c.what;
  }
}

// The process-wide choice between the two level formulas: 1 picks the second, any other value the first.
TEST(RasterProcessorTest, LevelFormulaSelectsTheBrightnessAndContrastRules) {
  // Builds a new source and target on each call, so the formula in force is the one thing that
  // differs between the three results.
  auto convert = [&] {
    auto source = image(1, 24, kBgr24, {{40, 120, 200}});
    auto target = describe(1, 1, 24, kRgb24);
    OdGiRasterImagePtr out =
        converter.convertImage(source.get(), true, 70, 65, 0, 0x00FFFFFF, false, false, false, target.get(), false);
    return firstRow(out, 3);
  };
  EXPECT_EQ(converter.levelFormula(), 0);
  const std::vector<OdUInt8> first = convert();
  converter.setLevelFormula(1);
  EXPECT_EQ(converter.levelFormula(), 1);
  const std::vector<OdUInt8> second = convert();
  EXPECT_NE(second, first);
  // The value 2 is stored and reported as given, yet converts exactly like 0.
  converter.setLevelFormula(2);
  EXPECT_EQ(converter.levelFormula(), 2);
  EXPECT_EQ(convert(), first);
  // Back to 0, the value this test expects at its start and the level cases rely on.
  converter.setLevelFormula(0);
}

TEST(RasterProcessorTest, ResamplingTakesMirroredColumns) {
  auto source = image(6, 24, kRgb24, {{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5}});
  auto half = describe(3, 1, 24, kRgb24);
  OdGiRasterImagePtr out =
      converter.convertImage(source.get(), true, 50, 50, 0, 0, true, false, false, half.get(), false);
  // Six columns into three is a step of two. Mirroring counts from the last source column, giving
  // 5, 3, 1; reversing an unmirrored pick of 0, 2, 4 would give 4, 2, 0 instead.
  EXPECT_EQ(firstRow(out, 9), (std::vector<OdUInt8>{5, 5, 5, 3, 3, 3, 1, 1, 1}));
}

TEST(RasterProcessorTest, PalettesAreCarriedOrMatched) {
  // One-bit indices 1, 0, 1, 1 over black and white (blue, green, red, reserved).
  const std::vector<OdUInt8> blackWhite = {0, 0, 0, 255, 255, 255, 255, 128};
  // 0xB0 is 1011 0000 in binary: the leftmost pixel sits in the highest bit, and the low four bits
  // are padding.
  auto source = image(4, 1, kBgra32, {{0xB0}}, blackWhite);
  // Indices kept; only the palette passes through the levels.
  auto sameFormat = describe(4, 1, 1, kBgra32);
  OdGiRasterImagePtr carried =
      converter.convertImage(source.get(), false, 60, 50, 0, 0, false, false, false, sameFormat.get(), false);
  EXPECT_EQ(carried->rowsPointer()[0], 0xB0);
  EXPECT_EQ(carried->paletteColorCount(), 2u);
  std::vector<OdUInt8> palette(carried->paletteByteSize());
  carried->copyPalette(palette.data());
  EXPECT_GT(palette[0], 0);  // black made brighter

  // Colour values: each index becomes its palette colour, opaque; adjusted row by row, the entries
  // are read by the palette's layout with their alpha.
  auto colours = describe(4, 1, 32, kBgra32);
  OdGiRasterImagePtr expanded =
      converter.convertImage(source.get(), true, 50, 50, 0, 0, false, false, false, colours.get(), false);
  // Index 1 gives white with alpha 255 although its palette entry holds 128 in the fourth byte, as
  // no levels or fade apply here.
  EXPECT_EQ(firstRow(expanded, 8), (std::vector<OdUInt8>{255, 255, 255, 255, 0, 0, 0, 255}));
  OdGiRasterImagePtr adjusted =
      converter.convertImage(source.get(), true, 50, 50, 10, 0, false, false, false, colours.get(), false);
  // A fade of 10 towards black leaves 255 x 0.9 = 229.5, expected as 230. This time the alpha is
  // the entry's own: 128 for white, 255 for black.
  EXPECT_EQ(firstRow(adjusted, 8), (std::vector<OdUInt8>{230, 230, 230, 128, 0, 0, 0, 255}));

  // A target palette: every pixel becomes its nearest entry (red in the low byte).
  const std::vector<OdUInt8> reds = {0, 0, 0, 0, 200, 0, 0, 0, 0, 0, 250, 0};
  auto colourful = image(3, 24, kRgb24, {{190, 10, 10, 0, 0, 240, 5, 5, 5}});
  auto indexed = describe(3, 1, 8, kRgb24, &reds);
  OdGiRasterImagePtr matched =
      converter.convertImage(colourful.get(), false, 50, 50, 0, 0, false, false, false, indexed.get(), false);
  EXPECT_EQ(matched->bitsPerPixel(), 8u);
  EXPECT_EQ(firstRow(matched, 3), (std::vector<OdUInt8>{1, 2, 0}));
}

TEST(RasterProcessorTest, PremultipliedAlphaScalesTheColours) {
  auto source = image(2, 32, kBgra32, {{100, 150, 200, 0, 100, 150, 200, 255}});
  auto target = describe(2, 1, 32, kBgra32);
  OdGiRasterImagePtr out =
      converter.convertImage(source.get(), true, 50, 50, 0, 0, false, false, false, target.get(), true);
  // Alpha 0 clears the colours and alpha 255 leaves them as they were; the alpha bytes themselves
  // stay unchanged.
  EXPECT_EQ(firstRow(out, 8), (std::vector<OdUInt8>{0, 0, 0, 0, 100, 150, 200, 255}));
}

class RasterProcessorModuleTest : public gstest::GsTest {};

// The module registers its conversion class while it is loaded and attaches the conversion to the
// image class; a second start while the class stands is refused (312), a second stop too (254).
TEST_F(RasterProcessorModuleTest, TheConversionClassStandsWhileTheModuleIsLoaded) {
  OdRxModule* module = createRasterProcessorModule(OdString(OD_T("RasterProcessor")));
  OdRxModule* second = createRasterProcessorModule(OdString(OD_T("RasterProcessor")));
  // The test holds a reference to both modules while it works, and gives each back before deleting
  // that module on either way out.
  module->addReference();
  second->addReference();
  // Another test may have loaded the module through the module table: it stays loaded.
  const bool loaded = OdRasterConvertPEImpl::desc() != nullptr;
  if (!loaded) module->initializeModule();
  // Has to stop the test on failure, because the following checks go through this class
  // description.
  ASSERT_NE(OdRasterConvertPEImpl::desc(), nullptr);
  EXPECT_EQ(OdRasterConvertPEImpl::desc()->className(), OdString(OD_T("OdRasterConvertPEImpl")));
  EXPECT_EQ(OdRasterConvertPEImpl::desc()->parentClass(), OdRasterConvertPE::desc());
  EXPECT_NE(OdGiRasterImage::desc()->extensionFor(OdRasterConvertPE::desc()).get(), nullptr);
  try {
    // Refused whether the class was registered by the first module above or by an earlier load, so
    // this check holds on both paths.
    second->initializeModule();
    ADD_FAILURE() << "a second start was taken";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eExtendedError);
  }
  // The class was there before this test, so neither local module started it and neither may stop
  // it. Only the two local objects are given up, and the checks on stopping are skipped.
  if (loaded) {
    for (OdRxModule* m : {module, second}) {
      m->releaseReference();
      m->deleteModule();
    }
    return;
  }
  module->uninitializeModule();
  EXPECT_EQ(OdRasterConvertPEImpl::desc(), nullptr);
  // The image class outlives the module; only the conversion attached to it has to be gone.
  EXPECT_EQ(OdGiRasterImage::desc()->extensionFor(OdRasterConvertPE::desc()).get(), nullptr);
  try {
    module->uninitializeModule();
    ADD_FAILURE() << "a second stop was taken";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotInitializedYet);
  }
  // The second module never started successfully, so it is released and deleted without being
  // stopped.
  for (OdRxModule* m : {module, second}) {
    m->releaseReference();
    m->deleteModule();
  }
}

}  // namespace

}  // namespace devices_raster_processor_test
