// TrueType text of the GDI geometry written with a font of the context into a memory bitmap: the
// run fills the measured width, rotated and mirrored texts land where their cell points, and text
// below a pixel is its filled box.

#include <gtest/gtest.h>

#include <vector>

#include "devices/gdi/ExGiGDIGeometry.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/devices/gdi/GdiTestText.h"

namespace devices_gdi_gdi_true_type_text_test {

namespace {

using gditest::Canvas;
using gditest::kRed;
using gditest::kWhite;

// A font of ascent 0.8, cell 1.0 and mean width 0.5 for the drawing's measures.
OdGiTextStyle liberationStyle(OdUInt32 extraFlags = 0) {
  OdGiTextStyle style;
  style.assignTrueTypeDescriptor(OD_T("Liberation Sans"), false, false, 0, 34);
  style.assignTrueTypeFlags(style.trueTypeFlags() | extraFlags);
  style.assignFonts(gditest::metricFont(0.5), OdFontPtr());
  return style;
}

struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, count = 0;
};

Ink inkOf(const Canvas& canvas, GdiColorRef color) {
  Ink ink;
  for (int y = 0; y < canvas.bitmap->height(); ++y)
    for (int x = 0; x < canvas.bitmap->width(); ++x)
      if (canvas.at(x, y) == color) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
      }
  return ink;
}

class GdiTrueTypeTextTest : public ::testing::Test {
 protected:
  GdiTrueTypeTextTest() : canvas(240, 120) {
    const OdUInt32 palette[] = {kWhite, kRed};
    geometry.setPalette(palette, 2);
    geometry.attachDc(&canvas.dc);
    geometry.setColor(kRed);
    geometry.realizePenAndBrush(false);
  }
  ~GdiTrueTypeTextTest() override { geometry.detachDc(); }
  void draw(const OdGePoint3d& at, const OdGeVector3d& along, const OdGeVector3d& across, const char16_t* text,
            const OdGeVector3d& end, const OdGiTextStyle& style) {
    geometry.drawTrueTypeText(at, along, across, text, -1, false, style, end);
  }
  Canvas canvas;
  ExGiGDIGeometry geometry;
};

TEST(TrueTypeTextPlacement, WidthDifferencesSpreadFromTheFirstCharacter) {
  struct Case {
    std::int32_t difference;
    std::vector<std::int32_t> expected;
  };
  const Case cases[] = {
      {-3, {9, 9, 9, 10, 10, 10, 10, 10, 10, 10}},    {3, {11, 11, 11, 10, 10, 10, 10, 10, 10, 10}},
      {23, {13, 13, 13, 12, 12, 12, 12, 12, 12, 12}}, {-23, {7, 7, 7, 8, 8, 8, 8, 8, 8, 8}},
      {0, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> advances(10, 10);
    ExGiGDIGeometry::distributeWidthDifference(advances.data(), advances.size(), c.difference);
    EXPECT_EQ(advances, c.expected) << c.difference;
  }
}

TEST(TrueTypeTextPlacement, LogFontFollowsTheCellAndTheStyle) {
  const OdGiTextStyle bold = liberationStyle(OdGiTextStyle::kBold | OdGiTextStyle::kItalic | (238u << 8));
  GdiLogFont lf;
  // Upright: the cell height over the ascent, the mean width, no escapement.
  ASSERT_TRUE(ExGiGDIGeometry::buildTrueTypeLogFont({40, 0, 0}, {0, -16, 0}, bold, false, lf));
  EXPECT_EQ(lf.height, 20);
  EXPECT_EQ(lf.width, 25);
  EXPECT_EQ(lf.escapement, 0);
  EXPECT_EQ(lf.weight, 700);
  EXPECT_EQ(lf.italic, 1);
  EXPECT_EQ(lf.charSet, 238);
  EXPECT_EQ(lf.pitchAndFamily, 34);
  EXPECT_EQ(std::u16string(lf.faceName), u"Liberation Sans");
  // Along pointing up the screen: a quarter turn counterclockwise, no world transform needed.
  ASSERT_TRUE(ExGiGDIGeometry::buildTrueTypeLogFont({0, -40, 0}, {-16, 0, 0}, bold, false, lf));
  EXPECT_EQ(lf.escapement, -2700);
  EXPECT_EQ(lf.orientation, -2700);
  // Below a pixel no font is made.
  EXPECT_FALSE(ExGiGDIGeometry::buildTrueTypeLogFont({40, 0, 0}, {0, -0.3, 0}, bold, false, lf));
  EXPECT_EQ(lf.height, 0);
}

TEST_F(GdiTrueTypeTextTest, TheRunFillsTheMeasuredWidth) {
  const OdGiTextStyle style = liberationStyle();
  int rightEdge[2] = {0, 0};
  int k = 0;
  for (double width : {100.0, 180.0}) {
    SCOPED_TRACE(width);
    canvas.dc.fillRect(GdiRect{0, 0, 240, 120}, GdiBrush::createSolid(kWhite));
    draw({20, 60, 0}, {16, 0, 0}, {0, -24, 0}, u"HHHHHHHHHH", {width, 0, 0}, style);
    const Ink ink = inkOf(canvas, kRed);
    ASSERT_GT(ink.count, 100);
    EXPECT_NEAR(ink.left, 20, 3);
    EXPECT_LE(ink.right, 20 + width);
    // Capitals stand on the base line; a cell of 24 / 0.8 = 30 pixels gives them about 18.
    EXPECT_LE(ink.bottom, 60);
    EXPECT_GE(ink.bottom, 58);
    EXPECT_NEAR(60 - ink.top, 18.5, 2);
    rightEdge[k++] = ink.right;
  }
  // The spacing takes the width, not the glyphs: the last H starts 9 x 8 pixels further on.
  EXPECT_NEAR(rightEdge[1] - rightEdge[0], 72, 1);
  // The context's state is as it was.
  EXPECT_EQ(canvas.dc.textAlign(), 0u);
  EXPECT_EQ(canvas.dc.textCharacterExtra(), 0);
}

TEST_F(GdiTrueTypeTextTest, RotatedAndMirroredTextsFollowTheirCell) {
  const OdGiTextStyle style = liberationStyle();
  // Up the screen: the ink runs upward from the start, to the left of it.
  draw({120, 110, 0}, {0, -10, 0}, {-20, 0, 0}, u"HHHHHHHH", {0, -80, 0}, style);
  Ink ink = inkOf(canvas, kRed);
  ASSERT_GT(ink.count, 50);
  EXPECT_NEAR(ink.bottom, 110, 4);
  EXPECT_NEAR(ink.top, 30, 6);
  EXPECT_LE(ink.right, 121);
  EXPECT_GE(ink.left, 120 - 20);

  // Mirrored upside down: the glyphs hang below the base line, drawn through the world transform,
  // which is put back afterwards.
  canvas.dc.fillRect(GdiRect{0, 0, 240, 120}, GdiBrush::createSolid(kWhite));
  draw({20, 40, 0}, {10, 0, 0}, {0, 20, 0}, u"HHHHHHHH", {80, 0, 0}, style);
  ink = inkOf(canvas, kRed);
  ASSERT_GT(ink.count, 50);
  EXPECT_GE(ink.top, 39);
  EXPECT_NEAR(ink.bottom, 40 + 15.4, 2);
  EXPECT_NEAR(ink.right, 100, 6);
  EXPECT_EQ(canvas.dc.graphicsMode(), gdi::GM_COMPATIBLE);
  const GdiXform& world = canvas.dc.worldTransform();
  EXPECT_EQ(world.eM22, 1.0f);
  EXPECT_EQ(world.eDx, 0.0f);
}

TEST_F(GdiTrueTypeTextTest, TextBelowAPixelIsItsFilledBox) {
  const OdGiTextStyle style = liberationStyle();
  // Ten characters of mean width 0.5 / 0.8 x 8 = 5 pixels: the box from (10, 20) to (60, 21),
  // outlined by the one-pixel pen.
  draw({10, 20, 0}, {8, 0, 0}, {0, -0.3, 0}, u"abcdefghij", {50, 0, 0}, style);
  const Ink ink = inkOf(canvas, kRed);
  EXPECT_EQ(ink.top, 20);
  EXPECT_EQ(ink.bottom, 21);
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.right, 60);
  EXPECT_EQ(ink.count, 2 * 51);
  // Nothing at all for an empty text or a cell without extent.
  canvas.dc.fillRect(GdiRect{0, 0, 240, 120}, GdiBrush::createSolid(kWhite));
  draw({10, 20, 0}, {8, 0, 0}, {0, -12, 0}, u"", {50, 0, 0}, style);
  draw({10, 20, 0}, {0, 0, 0}, {0, -12, 0}, u"abc", {50, 0, 0}, style);
  EXPECT_EQ(canvas.count(kRed), 0);
}

}  // namespace

}  // namespace devices_gdi_gdi_true_type_text_test
