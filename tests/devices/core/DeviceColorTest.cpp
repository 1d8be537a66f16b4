// Colour-word readers, the device palettes and the pen-call test.

#include <gtest/gtest.h>

#include "devices/core/ColorWord.h"
#include "devices/core/DevicePalette.h"
#include "devices/core/PenStyle.h"
#include "runtime/base/ColorIndexPalette.h"

namespace common_device_color_test {

namespace {

constexpr OdUInt32 dc(OdUInt32 r, OdUInt32 g, OdUInt32 b) { return r | (g << 8) | (b << 16); }

TEST(ColorWordTest, PartsOfTheWord) {
  const OdUInt32 word = 0xC2123456;
  EXPECT_EQ(colorWordMethod(word), 0xC2);
  EXPECT_EQ(colorWordRed(word), 0x12);
  EXPECT_EQ(colorWordGreen(word), 0x34);
  EXPECT_EQ(colorWordBlue(word), 0x56);
  EXPECT_FALSE(isColorIndexWord(word));

  EXPECT_TRUE(isColorIndexWord(0xC3000005));
  EXPECT_FALSE(isIndexedKeepsIndexWord(0xC3000005));
  EXPECT_TRUE(isIndexedKeepsIndexWord(0xC7001234));
  EXPECT_EQ(colorWordIndex(0xC3000005), 5);
  EXPECT_EQ(colorWordIndex(0xC7001234), 0x1234);
  EXPECT_EQ(colorWordIndex(0xC0000000), 256);
}

TEST(DevicePaletteTest, SharedEntries) {
  for (const OdUInt32* table : {darkBackgroundPalette(), lightBackgroundPalette()}) {
    EXPECT_EQ(table[1], dc(255, 0, 0));
    EXPECT_EQ(table[2], dc(255, 255, 0));
    EXPECT_EQ(table[3], dc(0, 255, 0));
    EXPECT_EQ(table[4], dc(0, 255, 255));
    EXPECT_EQ(table[5], dc(0, 0, 255));
    EXPECT_EQ(table[6], dc(255, 0, 255));
    EXPECT_EQ(table[8], dc(128, 128, 128));
    EXPECT_EQ(table[9], dc(192, 192, 192));
  }
}

TEST(DevicePaletteTest, DarkTableIsTheIndexPaletteInDeviceOrder) {
  const OdUInt32* dark = darkBackgroundPalette();
  for (int i = 0; i < kDevicePaletteSize; ++i) {
    const OdUInt8* rgb = ColorIndexPalette::rgbRow(i);
    ASSERT_EQ(dark[i], dc(rgb[0], rgb[1], rgb[2])) << i;
  }
  EXPECT_EQ(dark[0], 0u);
  EXPECT_EQ(dark[7], 0xFFFFFFu);
  EXPECT_EQ(dark[21], dc(255, 159, 127));  // red in the low byte
  const OdUInt32 greys[] = {51, 91, 132, 173, 214, 255};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(dark[250 + k], dc(greys[k], greys[k], greys[k])) << k;
  }
}

TEST(DevicePaletteTest, LightTableSwapsBackgroundAndForeground) {
  const OdUInt32* light = lightBackgroundPalette();
  const OdUInt32* dark = darkBackgroundPalette();
  EXPECT_EQ(light[0], 0xFFFFFFu);
  EXPECT_EQ(light[7], 0u);
  const OdUInt32 greys[] = {0, 45, 91, 137, 183, 179};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(light[250 + k], dc(greys[k], greys[k], greys[k])) << k;
  }
  // The full-brightness rows (last digit 0 or 1) are the same in both.
  for (int i = 10; i < 250; ++i) {
    if (i % 10 <= 1) {
      EXPECT_EQ(light[i], dark[i]) << i;
    }
  }
}

TEST(DevicePaletteTest, LightWhenAnyChannelReachesHalf) {
  const struct {
    OdUInt32 background;
    bool light;
  } cases[] = {
      {0x000000, false}, {0x7F7F7F, false}, {0x000080, true},    {0x008000, true},
      {0x800000, true},  {0xFFFFFF, true},  {0xFF000000, false},  // the top byte is not a channel
  };
  for (const auto& c : cases) {
    EXPECT_EQ(devicePaletteFor(c.background), c.light ? lightBackgroundPalette() : darkBackgroundPalette())
        << std::hex << c.background;
  }
}

TEST(PenStyleTest, ExtendedPenOnlyForDashesCapsAndJoins) {
  const struct {
    OdUInt32 style;
    bool extended;
  } cases[] = {
      {0x0, false},  // solid
      {0x1, false},  // dashed
      {0x5, false},  // null pen
      {0x7, true},  // user-defined dashes
      {0x17, true},  // low four bits still 7
      {0x8, false},  // inside frame
      {0xF, false},  // low three bits 7 but not the low four
      {0x100, true},  // square end cap
      {0x200, true},  // flat end cap
      {0x1000, true},  // bevel join
      {0x2000, true},  // miter join
      {0x10000, false},  // geometric bit alone
      {0x10000 | 0x100, true},
      {0x400 | 0x800, false},  // bits outside the cap and join masks
  };
  for (const auto& c : cases) {
    EXPECT_EQ(needsExtendedPen(c.style), c.extended) << std::hex << c.style;
  }
}

}  // namespace

}  // namespace common_device_color_test
