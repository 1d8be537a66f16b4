/*
 * Checks a colour packed into one 32-bit word, with the method in the top byte and an RGB value or
 * a colour index below it, and the palette that links indexes to RGB. Setter cases all start from
 * the same true colour, so bits left over from the old value show up in the result. Refused input
 * raises an OdError, and the tables also give the word expected after the failure, since some
 * setters leave it untouched and others leave it half changed.
 */
#include <gtest/gtest.h>

#include "runtime/base/ColorIndexPalette.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"

namespace runtime_color_test {

namespace {

// Method 0xC2 with red 0x12, green 0x34 and blue 0x56. Three different bytes make it plain which
// of them a change of method keeps.
constexpr OdUInt32 kTrueColor123456 = 0xC2123456;

// Turns the exception into a code. The word is passed by reference so that the caller can still
// inspect it after a failure.
OdResult codeOfSetIndex(OdUInt32& word, OdInt16 index) {
  try {
    OdCmRawColor::setColorIndex(word, index);
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

struct IndexCase {
  int index;
  OdUInt32 word;  // expected word, or the unchanged start word when it fails
  bool fails;
};

// Indexes 0, 256 and 257 are no palette entries of their own: they switch the method to 0xC1, 0xC0
// and 0xC8 and clear the low bytes. 1 to 255 are stored under 0xC3. Anything else fails before the
// word is touched.
TEST(RawColor, SetColorIndexTable) {
  const IndexCase cases[] = {
      {0, 0xC1000000, false},        {7, 0xC3000007, false},       {255, 0xC30000FF, false},
      {256, 0xC0000000, false},      {257, 0xC8000000, false},     {1, 0xC3000001, false},
      {258, kTrueColor123456, true}, {-1, kTrueColor123456, true}, {0x7FFF, kTrueColor123456, true},
  };
  for (const IndexCase& c : cases) {
    OdUInt32 word = kTrueColor123456;
    const OdResult code = codeOfSetIndex(word, OdInt16(c.index));
    EXPECT_EQ(code, c.fails ? eInvalidInput : eOk) << c.index;
    EXPECT_EQ(word, c.word) << c.index;
  }
}

struct MethodCase {
  OdUInt32 method;
  OdUInt32 word;
  bool fails;
};

// Methods 0xC3, 0xC4 and 0xC7 keep the low 16 bits, so 0x123456 leaves 0x3456. 0xC0, 0xC1, 0xC2
// and 0xC8 clear everything, and 0xC5 becomes index 7 under 0xC3. 0x1C3 must fail, which shows
// that the method is not cut down to a byte first.
TEST(RawColor, SetColorMethodOnTrueColour) {
  const MethodCase cases[] = {
      {0xC0, 0xC0000000, false},      {0xC1, 0xC1000000, false},      {0xC2, 0xC2000000, false},
      {0xC3, 0xC3003456, false},      {0xC4, 0xC4003456, false},      {0xC5, 0xC3000007, false},
      {0xC7, 0xC7003456, false},      {0xC8, 0xC8000000, false},      {0xC6, kTrueColor123456, true},
      {0xBF, kTrueColor123456, true}, {0xC9, kTrueColor123456, true}, {0x1C3, kTrueColor123456, true},
  };
  for (const MethodCase& c : cases) {
    OdUInt32 word = kTrueColor123456;
    bool failed = false;
    try {
      OdCmRawColor::setColorMethod(word, c.method);
    } catch (const OdError& e) {
      failed = true;
      EXPECT_EQ(e.code(), eInvalidInput);
    }
    EXPECT_EQ(failed, c.fails) << std::hex << c.method;
    EXPECT_EQ(word, c.word) << std::hex << c.method;
  }
}

// The field named method holds a whole new word here. Indexes are brought to their own method on
// the way in: 0xC3000100 carries index 256 and so ends as 0xC0000000.
TEST(RawColor, SetRawValueNormalises) {
  const MethodCase cases[] = {
      // {new value, resulting word, fails}
      {0xC7000005, 0xC3000005, false},
      {0xC3000000, 0xC1000000, false},
      {0xC3000100, 0xC0000000, false},
      {0xC3000101, 0xC8000000, false},
      {0xC2ABCDEF, 0xC2ABCDEF, false},
      {0xC4FF1234, 0xC4001234, false},
      {0xC0FFFFFF, 0xC0000000, false},
      {0xC1000007, 0xC1000000, false},
      {0xC8123456, 0xC8000000, false},
      {0xC5123456, 0xC3000007, false},
      {0xC6000001, kTrueColor123456, true},
      {0xB0000001, kTrueColor123456, true},
      {0xFF000001, kTrueColor123456, true},
      // A bad index under 0xC3 fails after the method was stored (the old index stays).
      {0xC3000102, 0xC3003456, true},
      {0xC700FFFF, 0xC7003456, true},
  };
  for (const MethodCase& c : cases) {
    OdCmRawColor color(kTrueColor123456);
    bool failed = false;
    try {
      color.setRawValue(c.method);
    } catch (const OdError& e) {
      failed = true;
      EXPECT_EQ(e.code(), eInvalidInput);
    }
    EXPECT_EQ(failed, c.fails) << std::hex << c.method;
    EXPECT_EQ(color.rawValue(), c.word) << std::hex << c.method;
  }
}

// Index words are read from the low 16 bits as a signed number without a range check, so
// 0xC3FFFFFF gives -1. Unknown methods give 0.
TEST(RawColor, ColorIndexByMethod) {
  const struct {
    OdUInt32 word;
    int index;
  } cases[] = {
      {0xC0000000, 256}, {0xC1000000, 0},   {0xC3000005, 5}, {0xC4001234, 7}, {0xC7001234, 0x1234}, {0xC5000000, 7},
      {0xC6000000, 0},   {0xC8000000, 257}, {0x00000005, 0}, {0xC9000005, 0}, {0xC3FFFFFF, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OdCmRawColor::colorIndex(c.word), c.index) << std::hex << c.word;
  }
}

// From row 10 on, each step of ten turns the hue by 15 degrees, and an odd row lifts the missing
// colours halfway: row 10 is 0xFF0000, row 11 is 0xFF7F7F. Indexes above 255 wrap to their low
// byte, so 263 reads row 7.
TEST(ColorPalette, RowsFromTheRule) {
  const struct {
    int index;
    OdUInt32 rgb;
  } cases[] = {
      {0, 0x000000},
      {1, 0xFF0000},
      {2, 0xFFFF00},
      {3, 0x00FF00},
      {4, 0x00FFFF},
      {5, 0x0000FF},
      {6, 0xFF00FF},
      {7, 0xFFFFFF},
      {8, 0x808080},
      {9, 0xC0C0C0},
      {10, 0xFF0000},
      {11, 0xFF7F7F},
      {21, 0xFF9F7F},
      {24, 0x992600},
      {60, 0xBFFF00},
      {249, 0x4C262F},
      {250, 0x333333},
      {251, 0x5B5B5B},
      {252, 0x848484},
      {253, 0xADADAD},
      {254, 0xD6D6D6},
      {255, 0xFFFFFF},
      // Row 30 (30 degrees): green at one half; row 170 (240 degrees): pure blue.
      {30, 0xFF7F00},
      {170, 0x0000FF},
      {19, 0x4C2626},
      {256, 0x000000},
      {263, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OdCmRawColor::rgbOfColorIndex(OdUInt16(c.index)), c.rgb) << c.index;
  }
  // The two layouts of the table agree.
  for (int i = 0; i < ColorIndexPalette::kRowCount; ++i) {
    const OdUInt8* a = ColorIndexPalette::rgbRow(i);
    const OdUInt8* b = ColorIndexPalette::rgbxRow(i);
    ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && b[3] == 0) << i;
  }
}

TEST(ColorPalette, NearestIndexOfEveryRowHasThatColour) {
  for (int i = 0; i < 256; ++i) {
    const OdUInt32 rgb = OdCmRawColor::rgbOfColorIndex(OdUInt16(i));
    const OdInt16 found = OdCmRawColor::colorIndex(0xC2000000 | rgb);
    ASSERT_GE(found, 1) << i;
    ASSERT_LE(found, 255) << i;
    // Black is exempt because the search never answers 0, so the row found for it may have another
    // colour.
    if (i != 0) {
      EXPECT_EQ(OdCmRawColor::rgbOfColorIndex(OdUInt16(found)), rgb) << i;
    }
  }
  // Duplicate rows answer with the first of them.
  EXPECT_EQ(OdCmRawColor::nearestColorIndex(255, 0, 0), 1);
  EXPECT_EQ(OdCmRawColor::nearestColorIndex(255, 255, 255), 7);
  // Near colours go to the nearest row.
  EXPECT_EQ(OdCmRawColor::nearestColorIndex(250, 3, 2), 1);
  // Row 8 is 128, 128, 128, so this colour is off by 2, -1 and 1.
  EXPECT_EQ(OdCmRawColor::nearestColorIndex(130, 127, 129), 8);
  EXPECT_NE(OdCmRawColor::nearestColorIndex(0, 0, 0), 0);
}

// This search expects the opposite byte order to the RGB words above, where 0x0000FF is blue.
// Callers holding such a word must swap red and blue first.
TEST(ColorPalette, SearchTakesRedInTheLowByte) {
  EXPECT_EQ(ColorIndexPalette::nearestIndex(0x0000FF), 1);  // red
  EXPECT_EQ(ColorIndexPalette::nearestIndex(0xFF0000), 5);  // blue
}

}  // namespace

}  // namespace runtime_color_test
