// The window manager's drawing calls on a memory context.

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/UserDraw.h"

namespace ui_user_draw_test {

using namespace ui;

namespace {

constexpr GdiColorRef kWhite = 0xFFFFFF;
constexpr GdiColorRef kBlack = 0;
// Colours are laid out as 0xBBGGRR, with red in the lowest byte: cyan is full blue and green,
// 0xFFFF00, and red is 0x0000FF.
constexpr GdiColorRef kCyan = 0xFFFF00;
constexpr GdiColorRef kRed = 0x0000FF;

std::shared_ptr<GdiBitmap> bitmap32(int width, int height, GdiColorRef fill) {
  GdiBitmapInfo32 info;
  info.header.width = width;
  // A negative height asks for a top-down bitmap, whose row 0 is the top one.
  info.header.height = -height;
  info.header.bitCount = 32;
  auto bitmap = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap->setPixel(x, y, fill);
  return bitmap;
}

struct Canvas {
  GdiMemoryDC dc;
  std::shared_ptr<GdiBitmap> bitmap;
  // The bitmap is filled white before it is selected, so whatever is not white afterwards was
  // drawn by the test.
  explicit Canvas(int width = 12, int height = 8) : bitmap(bitmap32(width, height, kWhite)) { dc.selectObject(bitmap); }
  // '#' black, '.' white, 'r' red, '?' anything else.
  std::string row(int y) const {
    std::string out;
    for (int x = 0; x < bitmap->width(); ++x) {
      const GdiColorRef c = dc.getPixel(x, y);
      out.push_back(c == kBlack ? '#' : c == kWhite ? '.' : c == kRed ? 'r' : '?');
    }
    return out;
  }
  // The columns that hold anything but white.
  std::pair<int, int> inkColumns() const {
    // Columns are scanned from left to right, so first is set once and last moves on with each
    // inked column. A blank canvas gives {-1, -1}.
    int first = -1, last = -1;
    for (int x = 0; x < bitmap->width(); ++x)
      for (int y = 0; y < bitmap->height(); ++y)
        if (dc.getPixel(x, y) != kWhite) {
          if (first < 0) first = x;
          last = x;
        }
    return {first, last};
  }
};

}  // namespace

TEST(UserDraw, FocusRectanglesInvertEveryOtherEdgePixelAndASecondOneUndoesIt) {
  Canvas c(8, 5);
  // Right and bottom are exclusive, so the edge runs over columns 1 to 6 and rows 1 to 4. The
  // pixels inverted are those where x + y is even: (1,1), (3,1) and (5,1) on top, (6,2) on the
  // right, (1,3) on the left and (2,4), (4,4) and (6,4) below.
  ASSERT_TRUE(drawFocusRect(c.dc, GdiRect{1, 1, 7, 5}));
  EXPECT_EQ(c.row(0), "........");
  EXPECT_EQ(c.row(1), ".#.#.#..");
  EXPECT_EQ(c.row(2), "......#.");
  EXPECT_EQ(c.row(3), ".#......");
  EXPECT_EQ(c.row(4), "..#.#.#.");
  // Inverting the same pixels again brings the white back, which is how a focus rectangle is
  // removed without repainting.
  drawFocusRect(c.dc, GdiRect{1, 1, 7, 5});
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(c.row(y), "........");
  }
}

TEST(UserDraw, FramesAndEdges) {
  Canvas c(6, 4);
  // The frame is one pixel wide and lies inside the rectangle: columns 1 to 4, with column 5 left
  // white because right is exclusive.
  ASSERT_TRUE(frameRect(c.dc, GdiRect{1, 0, 5, 4}, GdiBrush::createSolid(kBlack)));
  EXPECT_EQ(c.row(0), ".####.");
  EXPECT_EQ(c.row(1), ".#..#.");
  EXPECT_EQ(c.row(3), ".####.");

  Canvas e(4, 4);
  // A sunken edge is dark at the top and left and light at the bottom and right. The top right
  // corner (3,0) belongs to the light side, and the inside stays untouched because BF_RECT asks
  // for no fill.
  drawEdge(e.dc, GdiRect{0, 0, 4, 4}, BDR_SUNKENOUTER, BF_RECT);
  EXPECT_EQ(e.dc.getPixel(0, 0), sysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(e.dc.getPixel(1, 0), sysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(e.dc.getPixel(3, 3), sysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(e.dc.getPixel(3, 0), sysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(e.dc.getPixel(1, 1), kWhite);

  Canvas b(6, 6);
  // A raised button has two rings at the bottom right: the dark shadow at (5,5) and the plain
  // shadow at (4,4). The face starts inside them, at (3,3).
  drawFrameControl(b.dc, GdiRect{0, 0, 6, 6}, DFC_BUTTON, DFCS_BUTTONPUSH);
  EXPECT_EQ(b.dc.getPixel(0, 0), sysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(b.dc.getPixel(5, 5), sysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(b.dc.getPixel(4, 4), sysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(b.dc.getPixel(3, 3), sysColor(COLOR_BTNFACE));
}

TEST(UserDraw, DrawTextMeasuresPlacesAndHandlesMnemonics) {
  Canvas c(120, 30);
  auto font = createFont(defaultGuiFont());
  ASSERT_TRUE(font);
  // The font must be selected before the metrics are read, since the heights below are compared
  // with those of the font that drawText uses.
  c.dc.selectObject(font);
  FontTextMetrics metrics;
  ASSERT_TRUE(c.dc.getTextMetrics(metrics));

  // Measures without drawing: DT_CALCRECT writes the size into r, so right and bottom are the
  // text's width and height. The box is 1000 wide, ample for these short strings.
  auto extent = [&c](const std::string& text, std::uint32_t format) {
    GdiRect r{0, 0, 1000, 0};
    drawText(c.dc, text, r, format | DT_CALCRECT);
    return r;
  };
  const GdiRect help = extent("Help", DT_SINGLELINE);
  EXPECT_GT(help.right, 0);
  EXPECT_EQ(help.bottom, metrics.height);
  // A single & marks a mnemonic and takes no width, && stands for one visible &, and DT_NOPREFIX
  // turns both rules off.
  EXPECT_EQ(extent("A&B", 0).right, extent("AB", 0).right);
  EXPECT_EQ(extent("A&&B", 0).right, extent("A&B", DT_NOPREFIX).right);
  EXPECT_GT(extent("A&B", DT_NOPREFIX).right, extent("AB", 0).right);
  EXPECT_EQ(extent("one\r\ntwo", 0).bottom, 2 * metrics.height);
  EXPECT_EQ(extent("one\r\ntwo", DT_SINGLELINE).bottom, metrics.height);
  // Word wrapping in a box narrower than the whole line.
  GdiRect narrow{0, 0, extent("three", 0).right + 2, 0};
  drawText(c.dc, "one two three", narrow, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(narrow.bottom, 2 * metrics.height);

  // Centred on one line: the ink sits in the middle of the box; nothing is drawn outside it.
  GdiRect box{20, 0, 100, 30};
  c.dc.setBkMode(gdi::TRANSPARENT);
  // The result is the height of the text, not of the 30 pixel box.
  EXPECT_EQ(drawText(c.dc, "Help", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE), metrics.height);
  const auto [first, last] = c.inkColumns();
  ASSERT_GE(first, 0);
  // The box runs from 20 to 100, so its middle is 60. The tolerance allows for the blank space
  // that glyphs carry at their sides.
  EXPECT_NEAR((first + last) / 2.0, 60.0, 3.0);
  EXPECT_LE(last - first + 1, help.right);
}

TEST(UserDraw, ImageListsAndDisabledBitmapsLeaveTheMaskOut) {
  auto strip = bitmap32(4, 2, kCyan);  // two images of 2 x 2
  // The red pixel is the top left of image 0. The black one at (3,1) is in image 1, where it is
  // the local pixel (1,1).
  strip->setPixel(0, 0, kRed);
  strip->setPixel(3, 1, kBlack);
  auto images = ImageList::create(strip, 2, 1, kCyan);
  ASSERT_TRUE(images);
  EXPECT_EQ(images->imageCount(), 2);
  Canvas c(4, 2);
  // Image 1 drawn at x = 1 puts its black pixel at (2,1); the cyan around it is the mask and
  // leaves the canvas white.
  EXPECT_TRUE(images->draw(c.dc, 1, 1, 0, ILD_TRANSPARENT));
  // The size of 1 by 1 takes in just the red pixel of image 0.
  EXPECT_TRUE(images->draw(c.dc, 0, 0, 0, ILD_NORMAL, 1, 1));
  // Valid indexes are 0 and 1; an index past the end is refused and draws nothing, as the rows
  // below confirm.
  EXPECT_FALSE(images->draw(c.dc, 2, 0, 0, ILD_NORMAL));
  EXPECT_EQ(c.row(0), "r...");
  EXPECT_EQ(c.row(1), "..#.");

  // The disabled look: the mask made white first, then every dark pixel embossed.
  auto mapped = createMappedBitmap(*strip, kCyan, kWhite);
  EXPECT_EQ(mapped->pixel(1, 1), kWhite);
  EXPECT_EQ(mapped->pixel(3, 1), kBlack);
  // One pixel larger each way than the 4 by 2 bitmap, to hold the highlight, which falls one pixel
  // right and down of each dark pixel: (3,1) gives shadow there and highlight at (4,2).
  Canvas d(5, 3);
  drawState(d.dc, *mapped, 0, 0, 4, 2, DST_BITMAP | DSS_DISABLED);
  EXPECT_EQ(d.dc.getPixel(3, 1), sysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(d.dc.getPixel(4, 2), sysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(d.dc.getPixel(0, 0), sysColor(COLOR_BTNSHADOW));  // the red pixel
  EXPECT_EQ(d.dc.getPixel(2, 0), kWhite);
}

TEST(UserDraw, FontsFallBackToAnInstalledFace) {
  GdiLogFont font = pointFont(80, "MS Sans Serif");
  // A negative height in a logical font means character height rather than cell height.
  EXPECT_LT(font.height, 0);
  EXPECT_TRUE(createFont(font));
  setFaceName(font, "\xE5\xAE\x8B\xE4\xBD\x93");  // a face that is not installed here
  EXPECT_TRUE(createFont(font));
}

}  // namespace ui_user_draw_test
