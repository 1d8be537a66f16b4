// The image device's own outputs: on pixels the clear to the background, colour modes with the
// contrast rule, pen widths, the y flip, fills and clips; in a recording the pen rule and the
// figures left out; and the output chosen for a target.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>

#include <memory>

#include "devices/gdi/ExGdiPictureOutput.h"
#include "devices/gdi/ExGdiRecordingOutput.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdiplus/GpBitmap.h"
#include "tests/devices/gdi/PenTableTarget.h"

namespace devices_gdi_image_back_end_test {

namespace {

constexpr int kSize = 100;
// Cleared with a colour no palette entry of the cases has, so drawn black and white both show.
constexpr GpArgb kCleared = 0xFF336699u;

class ImageBackEndTest : public ::testing::Test {
 protected:
  // A fresh output over the picture, which it clears.
  void SetUp() override { m_output = std::make_unique<ExGdiPictureOutput>(targetOf(&m_bitmap)); }
  static ImageRenderTarget targetOf(GpBitmap* bitmap) {
    ImageRenderTarget target;
    target.width = target.height = kSize;
    target.backgroundArgb = kCleared;
    target.penPixelsPerMm = 11.81;
    target.penWidths.fill(kDefaultPenWidthMm);
    target.bitmap = bitmap;
    return target;
  }
  ImageRenderTarget& target() { return m_backEnd().target(); }
  ExGdiPictureOutput& m_backEnd() { return *m_output; }
  // RGB of a pixel, alpha dropped.
  OdUInt32 rgbAt(int x, int y) const { return m_bitmap.pixel(x, y) & 0xFFFFFF; }
  void useIndex(OdUInt16 index) {
    m_backEnd().drawColorIndex = index;
    m_backEnd().drawColor = g_colorIndexPalette[index];
  }

  // Drawn over before the output comes, to show that it clears every pixel.
  GpBitmap m_bitmap = [] {
    GpBitmap bitmap(kSize, kSize);
    std::fill_n(bitmap.premultipliedData(), kSize * kSize, 0xFF00FF00u);
    return bitmap;
  }();
  std::unique_ptr<ExGdiPictureOutput> m_output;
};

// Each mode on a line and on a fill: contrast against the background, the grey level of pure red
// (0.299 * 255 + 0.5 truncated), black for everything in mode 2.
TEST_F(ImageBackEndTest, ColourModes) {
  struct Case {
    const char* name;
    int backColor, backMode;
    OdUInt32 color;  // COLORREF
    OdUInt32 drawnRgb;
  };
  const Case cases[] = {
      {"white on white is black", 7, 0, 0xFFFFFF, 0x000000}, {"black on black is white", 0, 0, 0x000000, 0xFFFFFF},
      {"true colour kept", 0, 0, 0x00FF00, 0x00FF00},        {"red becomes grey 76", 0, 1, 0x0000FF, 0x4C4C4C},
      {"mode 2 draws black", 0, 2, 0x00FFFF, 0x000000},      {"mode 2 on black stays black", 0, 2, 0x000000, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    target().backColor = c.backColor;
    target().backMode = c.backMode;
    m_backEnd().drawColor = c.color;
    const OdGePoint3d line[2] = {{10, 50, 0}, {90, 50, 0}};
    m_backEnd().drawPolyline(2, line);
    EXPECT_EQ(rgbAt(50, 50), c.drawnRgb);
    EXPECT_EQ(m_backEnd().drawColor, c.color) << "lines leave the colour as given";

    const OdGePoint3d square[4] = {{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}};
    m_backEnd().fillPolygon(4, square);
    EXPECT_EQ(rgbAt(20, 80), c.drawnRgb);
    EXPECT_EQ(m_backEnd().drawColor, c.color) << "fills leave the colour as given";
  }
}

TEST_F(ImageBackEndTest, BackgroundFillKeepsTheBackgroundInEveryMode) {
  target().backColor = 5;
  target().backMode = 2;
  m_backEnd().drawColor = 0x00FF00;
  const OdGePoint3d square[4] = {{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}};
  m_backEnd().fillWithBackground(4, square);
  EXPECT_EQ(rgbAt(20, 80), 0x0000FFu);  // index 5 is blue
  EXPECT_EQ(m_backEnd().drawColor, 0x00FF00u) << "the colour stays as given";
}

// Whatever a fill is drawn in (the colour mode's colour, the contrast colour, the background),
// the stroke after it in the same traits keeps the colour given and the pen of its index: in the
// picture the pen table's 5.9 pixels for index 1, in the recording 5 whole pixels.
TEST(ImageBackEndTraits, AStrokeAfterAFillKeepsTheGivenColoursPen) {
  const OdGePoint3d square[4] = {{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}};
  const GdiPoint corners[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  const OdInt32 four = 4;
  struct Fill {
    const char* name;
    std::function<void(ExGdiTargetOutput&)> draw;
  };
  const Fill fills[] = {
      {"polygon", [&](ExGdiTargetOutput& out) { out.fillPolygon(4, square); }},
      {"point list", [&](ExGdiTargetOutput& out) { out.fillPointList(4, corners); }},
      {"loops", [&](ExGdiTargetOutput& out) { out.fillLoops(square, &four, 1); }},
      {"glyph", [&](ExGdiTargetOutput& out) { out.fillGlyph(square, &four, 1); }},
      {"glyph dropped",
       [&](ExGdiTargetOutput& out) {
         out.dropsFillWithin({10.2, 20.2, 0}, {10.4, 20.4, 0});
       }},
      {"centre line", [&](ExGdiTargetOutput& out) { out.markNarrowFill(square[0], square[2]); }},
      {"clip", [&](ExGdiTargetOutput& out) { out.drawPolygons(corners, &four, 1, true); }},
      {"background", [&](ExGdiTargetOutput& out) { out.fillWithBackground(4, square); }},
      {"shaded",
       [&](ExGdiTargetOutput& out) {
         const OdGePoint3d triangle[3] = {square[0], square[1], square[2]};
         const OdUInt32 colors[3] = {0x00FF00, 0xFF0000, 0x00FFFF};
         out.fillShadedTriangle(triangle, colors);
       }},
  };
  struct Mode {
    const char* name;
    int backColor, backMode;
    OdUInt32 strokeRgb;  // of index 1, red
  };
  const Mode modes[] = {
      {"red on red is black", 1, 0, 0x000000}, {"greys", 7, 1, 0x4C4C4C}, {"white and black", 7, 2, 0x000000}};
  for (const bool recording : {false, true}) {
    for (const Mode& m : modes) {
      for (const Fill& f : fills) {
        SCOPED_TRACE(testing::Message() << (recording ? "recording, " : "picture, ") << m.name << ", " << f.name);
        gditest::PenTableTarget pens(m.backColor, m.backMode, recording);
        std::unique_ptr<ExGdiTargetOutput> out = ExGdiTargetOutput::forTarget(pens.target);
        out->drawColorIndex = 1;
        out->drawColor = g_colorIndexPalette[1];
        out->drawLineweight = 0;
        f.draw(*out);
        EXPECT_EQ(out->drawColor, g_colorIndexPalette[1]);
        EXPECT_EQ(out->drawColorIndex, 1);
        EXPECT_EQ(out->penWidthMm(), 0.5);
        if (recording) {
          OdUInt32 color = 1;
          int width = 0;
          static_cast<ExGdiRecordingOutput&>(*out).penColorAndWidth(color, width);
          EXPECT_EQ(color, m.strokeRgb);
          EXPECT_EQ(width, 5);
        } else {
          EXPECT_NEAR(static_cast<ExGdiPictureOutput&>(*out).outputPenWidth(), 5.905f, 1e-3);
          EXPECT_EQ(out->mappedDrawColor(), m.strokeRgb);
        }
      }
    }
  }
}

TEST_F(ImageBackEndTest, PenWidths) {
  struct Case {
    const char* name;
    int useDefaultWidth;
    bool trueColour;
    OdInt32 lineweight;
    double penTableMm;
    float pixels;
  };
  const Case cases[] = {
      {"index from the pen table", 0, false, 50, 0.02, 0.2362f},
      {"index with a wide pen", 0, false, 0, 0.5, 5.905f},
      {"true colour takes the lineweight", 0, true, 50, 0.02, 5.905f},
      {"default width takes the lineweight", 1, false, 30, 0.5, 3.543f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target().useDefaultWidth = c.useDefaultWidth;
    useIndex(1);
    if (c.trueColour) m_backEnd().drawColor = 0x123456;
    m_backEnd().drawLineweight = c.lineweight;
    target().penWidths[1] = c.penTableMm;
    EXPECT_NEAR(m_backEnd().outputPenWidth(), c.pixels, 1e-3);
  }
  // A 5.9 pixel pen paints about six rows of a column; the thin one paints one.
  target().backColor = 0;
  target().backMode = 0;
  target().useDefaultWidth = 0;
  useIndex(1);
  target().penWidths[1] = 0.5;
  const OdGePoint3d wide[2] = {{10, 50, 0}, {90, 50, 0}};
  m_backEnd().drawPolyline(2, wide);
  target().penWidths[1] = 0.02;
  const OdGePoint3d thin[2] = {{10, 20, 0}, {90, 20, 0}};
  m_backEnd().drawPolyline(2, thin);
  int wideRows = 0, thinRows = 0;
  for (int y = 0; y < kSize; ++y) {
    if (rgbAt(50, y) != (kCleared & 0xFFFFFF)) (y < 65 ? wideRows : thinRows) += 1;
  }
  EXPECT_GE(wideRows, 5);
  EXPECT_LE(wideRows, 7);
  EXPECT_EQ(thinRows, 1);
}

// The metafile pens: whole pixels, at least one, from the table for indexed colours and from the
// lineweight otherwise; the colour as the modes make it.
TEST_F(ImageBackEndTest, MetafilePenRule) {
  struct Case {
    const char* name;
    int useDefaultWidth;
    double pixelsPerMm;
    OdInt32 lineweight;
    double penTableMm;
    int backColor, backMode;
    OdUInt32 color;
    OdUInt32 expectedColor;
    int expectedWidth;
  };
  const Case cases[] = {
      {"lineweight 0 is one pixel", 1, 11.81, 0, 0.5, 0, 0, 0x0000FF, 0x0000FF, 1},
      {"negative lineweight is one pixel", 1, 11.81, -3, 0.5, 0, 0, 0x0000FF, 0x0000FF, 1},
      {"0.50 mm at 3.9344", 1, 3.9344, 50, 0.5, 0, 0, 0x0000FF, 0x0000FF, 1},
      {"0.50 mm at 11.81", 1, 11.81, 50, 0.5, 0, 0, 0x0000FF, 0x0000FF, 5},
      {"pen table 0.5 mm", 0, 11.81, 0, 0.5, 0, 0, 0x0000FF, 0x0000FF, 5},
      {"white on white", 0, 11.81, 0, 0.02, 7, 0, 0xFFFFFF, 0x000000, 1},
      {"black on black", 0, 11.81, 0, 0.02, 0, 0, 0x000000, 0xFFFFFF, 1},
      {"grey of red", 0, 11.81, 0, 0.02, 0, 1, 0x0000FF, 0x4C4C4C, 1},
      {"black and white", 0, 11.81, 0, 0.02, 0, 2, 0x00FF00, 0x000000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageRenderTarget recording = targetOf(nullptr);
    recording.metafileOutput = true;
    ExGdiRecordingOutput out(recording);
    out.target().useDefaultWidth = c.useDefaultWidth;
    out.target().pixelsPerMm = c.pixelsPerMm;
    out.target().backColor = c.backColor;
    out.target().backMode = c.backMode;
    out.drawLineweight = c.lineweight;
    out.drawColorIndex = 1;
    out.target().penWidths[1] = c.penTableMm;
    // Index 1 is red: the red cases are indexed colours, the others true colours.
    out.drawColor = c.color;
    OdUInt32 color = 1;
    int width = 0;
    out.penColorAndWidth(color, width);
    EXPECT_EQ(color, c.expectedColor);
    EXPECT_EQ(width, c.expectedWidth);
  }
}

// Device y grows upward: (10.2, 20.7) at height 100 is pixel (10, 79). A point leaves a mark of
// its pen there, anti-aliased, and nowhere else.
TEST_F(ImageBackEndTest, PointsFlipIntoThePicture) {
  target().backColor = 0;
  m_backEnd().drawColor = 0xFFFFFF;
  const auto whiter = [this](int x, int y) {
    const OdUInt32 c = rgbAt(x, y);
    for (int shift : {0, 8, 16})
      if (((c >> shift) & 0xFF) <= ((kCleared >> shift) & 0xFF)) return false;
    return true;
  };
  const OdGePoint3d point(10.2, 20.7, 0);
  m_backEnd().drawPolyline(1, &point);
  EXPECT_TRUE(whiter(10, 79));
  EXPECT_EQ(rgbAt(10, 20), kCleared & 0xFFFFFF);
  EXPECT_EQ(rgbAt(20, 79), kCleared & 0xFFFFFF);
  EXPECT_EQ(rgbAt(11, 79), kCleared & 0xFFFFFF);
  // A point entity arrives as two equal points; it shows as the same mark, not as nothing.
  const OdGePoint3d twice[2] = {{60.4, 40.0, 0}, {60.4, 40.0, 0}};
  m_backEnd().drawPolyline(2, twice);
  EXPECT_TRUE(whiter(60, 60));
  EXPECT_EQ(rgbAt(60, 61), kCleared & 0xFFFFFF);
}

TEST_F(ImageBackEndTest, FillsNeedThreePoints) {
  m_backEnd().drawColor = 0xFFFFFF;
  const OdGePoint3d two[2] = {{10, 10, 0}, {90, 90, 0}};
  m_backEnd().fillPolygon(2, two);
  const GdiPoint twoInts[2] = {{10, 10}, {90, 90}};
  m_backEnd().fillPointList(2, twoInts);
  for (int i = 10; i <= 90; i += 10) EXPECT_EQ(rgbAt(i, kSize - i), kCleared & 0xFFFFFF) << i;

  const GdiPoint triangle[3] = {{10, 10}, {90, 10}, {10, 90}};
  m_backEnd().fillPointList(3, triangle);
  EXPECT_EQ(rgbAt(20, 80), 0xFFFFFFu);
  EXPECT_EQ(rgbAt(80, 20), kCleared & 0xFFFFFF);
}

// A glyph within a box that crosses no row or column of pixel centres, or lies beyond the
// picture, changes no pixel, so the back end may say it need not come. A glyph on one pixel
// column or row keeps the pixels its dropouts set; metafile output and boxes with no numbers are
// never dropped.
TEST_F(ImageBackEndTest, GlyphsThatCrossNoPixelCentresAreDropped) {
  const struct {
    OdGePoint3d low, high;
    bool dropped;
  } cases[] = {
      {{10.2, 20.2, 0}, {10.4, 20.4, 0}, true},  // between two columns and two rows of centres
      {{10.4, 20.4, 0}, {10.6, 20.6, 0}, true},  // across a pixel corner, still between centres
      {{-3.0, 40.0, 0}, {-2.9, 60.0, 0}, true},  // left of the picture
      {{40.0, 100.6, 0}, {60.0, 104.0, 0}, true},  // above it
      {{10.2, 20.2, 0}, {10.4, 25.9, 0}, false},  // one column, across five rows
      {{10.2, 20.1, 0}, {14.0, 20.3, 0}, false},  // one row, across four columns
      {{-0.6, 40.0, 0}, {-0.4, 60.0, 0}, false},  // nearest the first column
      {{10.0, 10.0, 0}, {30.0, 30.0, 0}, false},  {{10.0, std::nan(""), 0}, {10.0, 30.0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low.x << "," << c.low.y << " " << c.high.x << "," << c.high.y);
    SetUp();
    target().backColor = 7;  // white on white takes the contrast colour
    useIndex(7);
    EXPECT_EQ(m_backEnd().dropsFillWithin(c.low, c.high), c.dropped);
    EXPECT_EQ(m_backEnd().drawColor, g_colorIndexPalette[7]) << "the colour stays as given";
    // The glyph itself, of the box's corners and of a triangle within it, shows what dropping
    // meant.
    if (!std::isfinite(c.low.y)) continue;
    const OdGePoint3d figures[7] = {c.low,  {c.high.x, c.low.y, 0}, c.high, {c.low.x, c.high.y, 0}, c.low,
                                    c.high, {c.low.x, c.high.y, 0}};
    const OdInt32 counts[2] = {4, 3};
    useIndex(1);
    EXPECT_TRUE(m_backEnd().fillGlyph(figures, counts, 2));
    bool changed = false;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) changed = changed || rgbAt(x, y) != (kCleared & 0xFFFFFF);
    EXPECT_NE(changed, c.dropped);
  }
  ImageRenderTarget recording = targetOf(nullptr);
  recording.metafileOutput = true;
  EXPECT_FALSE(ExGdiRecordingOutput(recording).dropsFillWithin({10.2, 20.2, 0}, {10.4, 20.4, 0}));
  EXPECT_FALSE(ExGdiPictureOutput(targetOf(nullptr)).dropsFillWithin({10.2, 20.2, 0}, {10.4, 20.4, 0}));
}

// A clip limits what follows until the clip is reset to the whole output.
TEST_F(ImageBackEndTest, ClipAndReset) {
  m_backEnd().drawColor = 0xFFFFFF;
  const GdiPoint left[4] = {{0, 0}, {50, 0}, {50, 100}, {0, 100}};
  const int four = 4;
  m_backEnd().drawPolygons(left, &four, 1, true);
  const OdGePoint3d line[2] = {{10, 50, 0}, {90, 50, 0}};
  m_backEnd().drawPolyline(2, line);
  EXPECT_EQ(rgbAt(20, 50), 0xFFFFFFu);
  EXPECT_EQ(rgbAt(80, 50), kCleared & 0xFFFFFF);
  EXPECT_EQ(m_backEnd().resetClipToOutput(), 0);
  const OdGePoint3d lower[2] = {{10, 30, 0}, {90, 30, 0}};
  m_backEnd().drawPolyline(2, lower);
  EXPECT_EQ(rgbAt(80, 70), 0xFFFFFFu);
}

// Every pixel starts as the background; a target without a picture draws nothing and does not
// fail.
TEST_F(ImageBackEndTest, ClearedAndNothingDrawnWithoutAPicture) {
  for (int y = 0; y < kSize; y += 9)
    for (int x = 0; x < kSize; x += 9) ASSERT_EQ(rgbAt(x, y), kCleared & 0xFFFFFF) << x << ", " << y;
  const OdGePoint3d line[2] = {{10, 50, 0}, {90, 50, 0}};
  ExGdiPictureOutput none(targetOf(nullptr));
  EXPECT_EQ(none.graphics(), nullptr);
  none.drawPolyline(2, line);
  EXPECT_EQ(none.resetClipToOutput(), 0);
  EXPECT_EQ(rgbAt(50, 50), kCleared & 0xFFFFFF);
}

// The output is chosen once, by the target's kind: a picture target draws into its bitmap, whose
// size is the picture's whatever the target says; a recording target records into its metafile and
// leaves a bitmap it holds alone.
TEST_F(ImageBackEndTest, TheTargetsKindChoosesTheOutput) {
  const OdGePoint3d line[2] = {{10, 50, 0}, {90, 50, 0}};
  const std::size_t emptyRecording = GdiMetafileDC(GdiMetafileDC::Format::kWmf).close()->bits().size();
  struct Case {
    const char* name;
    bool metafileOutput;
    bool drawnIntoThePicture;
    bool recorded;
  } cases[] = {{"picture", false, true, false}, {"recording", true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap picture(kSize, kSize);
    GdiMetafileDC recording(GdiMetafileDC::Format::kWmf);
    ImageRenderTarget target = targetOf(&picture);
    target.width = target.height = 3 * kSize;
    target.metafileOutput = c.metafileOutput;
    target.metafile = &recording;
    target.pixelsPerMm = 3.9;
    std::unique_ptr<ExGdiTargetOutput> out = ExGdiTargetOutput::forTarget(target);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(dynamic_cast<ExGdiPictureOutput*>(out.get()) != nullptr, !c.metafileOutput);
    out->drawColor = 0xFFFFFF;
    out->drawPolyline(2, line);
    // Device y 50 is row 50 of a picture 100 high.
    EXPECT_EQ((picture.pixel(50, 50) & 0xFFFFFF) == 0xFFFFFF, c.drawnIntoThePicture);
    std::shared_ptr<GdiMetafile> recorded = recording.close();
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->bits().size() > emptyRecording, c.recorded);
  }
}

// The polygon records of a Windows metafile (each record: its size in words, then its function).
int polygonRecords(const GdiMetafile& metafile) {
  const std::vector<std::uint8_t>& bits = metafile.bits();
  int found = 0;
  for (std::size_t at = 18; at + 6 <= bits.size();) {
    const std::uint32_t words = std::uint32_t(bits[at]) | std::uint32_t(bits[at + 1]) << 8 |
                                std::uint32_t(bits[at + 2]) << 16 | std::uint32_t(bits[at + 3]) << 24;
    const std::uint16_t function = std::uint16_t(bits[at + 4] | bits[at + 5] << 8);
    found += function == 0x0538 || function == 0x0324;
    if (words < 3) break;
    at += std::size_t(words) * 2;
  }
  return found;
}

// A figure that would change nothing in the recording is not recorded: one that repeats the figure
// before it, and one that falls on a single pixel where a figure of its kind and pen fell since the
// last larger figure (the glyphs of a long text smaller than a pixel).
TEST(ImageBackEndMetafile, FiguresThatWouldChangeNothingAreNotRecorded) {
  const OdGePoint3d square[4] = {{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}};
  auto dot = [](ExGdiOutputBackEnd& out, double x, double y, OdUInt32 color) {
    out.drawColor = color;
    const OdGePoint3d glyph[3] = {{x, y, 0}, {x + 0.2, y, 0}, {x + 0.1, y + 0.3, 0}};
    out.fillPolygon(3, glyph);
  };
  struct Case {
    const char* name;
    std::function<void(ExGdiOutputBackEnd&)> draw;
    int polygons;
  } cases[] = {
      {"a fill repeated",
       [&](ExGdiOutputBackEnd& out) {
         out.fillPolygon(4, square);
         out.fillPolygon(4, square);
       },
       1},
      {"glyphs on one pixel",
       [&](ExGdiOutputBackEnd& out) {
         for (int k = 0; k < 50; ++k) dot(out, 40.05 + 0.004 * k, 40.1, 0xFF);
       },
       1},
      {"dots on other pixels, then the first again",
       [&](ExGdiOutputBackEnd& out) {
         for (double x : {40.1, 50.1, 60.1, 40.1}) dot(out, x, 40.1, 0xFF);
       },
       3},
      {"another pen on the pixel between",
       [&](ExGdiOutputBackEnd& out) {
         dot(out, 40.1, 40.1, 0xFF);
         dot(out, 40.1, 40.1, 0xFF00);
         dot(out, 40.1, 40.1, 0xFF);
       },
       3},
      {"a larger figure between",
       [&](ExGdiOutputBackEnd& out) {
         dot(out, 20.1, 20.1, 0xFF);
         out.fillPolygon(4, square);
         dot(out, 20.1, 20.1, 0xFF);
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GdiMetafileDC recording(GdiMetafileDC::Format::kWmf);
    ImageRenderTarget target;
    target.width = target.height = kSize;
    target.pixelsPerMm = 3.9;
    target.penWidths.fill(kDefaultPenWidthMm);
    target.metafileOutput = true;
    target.metafile = &recording;
    ExGdiRecordingOutput out(target);
    c.draw(out);
    std::shared_ptr<GdiMetafile> recorded = recording.close();
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(polygonRecords(*recorded), c.polygons);
  }
}

}  // namespace

}  // namespace devices_gdi_image_back_end_test
