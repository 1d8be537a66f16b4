// Filled figures narrower than a pixel: the narrowest strip that holds a figure's points and its
// centre line, the parts of a figure of many pieces, and what each output makes of such a figure
// (the picture sets the pixels of the centre line, a metafile's fills carry their outline).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "devices/gdi/ExGdiPictureOutput.h"
#include "devices/gdi/ExGdiRecordingOutput.h"
#include "devices/gdi/NarrowFill.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdi/GdiMetafilePlayer.h"
#include "platform/gdiplus/GpBitmap.h"

namespace devices_gdi_narrow_fill_test {

namespace {

using Points = std::vector<OdGePoint3d>;

// The two ends in either order.
void expectEnds(const OdGePoint3d& from, const OdGePoint3d& to, const OdGePoint3d& a, const OdGePoint3d& b,
                double tolerance = 1e-9) {
  const bool straight = from.distanceTo(a) < tolerance && to.distanceTo(b) < tolerance;
  const bool turned = from.distanceTo(b) < tolerance && to.distanceTo(a) < tolerance;
  EXPECT_TRUE(straight || turned) << from.x << "," << from.y << " - " << to.x << "," << to.y;
}

}  // namespace

TEST(NarrowStrip, CentreLineOfTheNarrowestStrip) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    Points points;
    bool narrow;
    OdGePoint3d from, to;
  };
  const Case cases[] = {
      {"upright segment 0.3 wide",
       {{10, 0, 0}, {10.3, 0, 0}, {10.3, 20, 0}, {10, 20, 0}},
       true,
       {10.15, 0, 0},
       {10.15, 20, 0}},
      // A segment along the diagonal, 0.5 wide: the strip runs along it, not along an axis.
      {"slanted segment",
       {{0, 0, 0},
        {10, 10, 0},
        {10 - 0.25 * std::sqrt(2.0), 10 + 0.25 * std::sqrt(2.0), 0},
        {-0.25 * std::sqrt(2.0), 0.25 * std::sqrt(2.0), 0}},
       true,
       {-0.125 * std::sqrt(2.0), 0.125 * std::sqrt(2.0), 0},
       {10 - 0.125 * std::sqrt(2.0), 10 + 0.125 * std::sqrt(2.0), 0}},
      {"sliver triangle", {{0, 0, 0}, {30, 0, 0}, {15, 0.6, 0}}, true, {0, 0.3, 0}, {30, 0.3, 0}},
      {"points in a row", {{0, 0, 0}, {4, 4, 0}, {2, 2, 0}}, true, {0, 0, 0}, {4, 4, 0}},
      {"one point", {{3, 4, 0}, {3, 4, 0}, {3, 4, 0}}, true, {3, 4, 0}, {3, 4, 0}},
      {"a point without a number is left out",
       {{10, 0, 0}, {10.3, 0, 0}, {nan, 5, 0}, {10.3, 20, 0}, {10, 20, 0}},
       true,
       {10.15, 0, 0},
       {10.15, 20, 0}},
      {"one pixel wide is not narrower", {{0, 0, 0}, {20, 0, 0}, {20, 1, 0}, {0, 1, 0}}, false, {}, {}},
      {"wide square", {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}}, false, {}, {}},
      {"no numbers", {{nan, 0, 0}, {1, nan, 0}}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePoint3d from, to;
    ASSERT_EQ(narrowStripOf(c.points.data(), c.points.size(), 1.0, from, to), c.narrow);
    if (c.narrow) expectEnds(from, to, c.from, c.to);
  }
}

// The pieces of one figure are its parts by the points they share: a part is narrow only as a
// whole, so the slivers of a wide triangulation give no line.
TEST(NarrowStrip, PartsOfAFigureAreJudgedWhole) {
  const NarrowFillFigure::Colour red{0x0000FF, 1}, blue{0xFF0000, 5};
  const auto quad = [](double x0, double y0, double x1, double y1) {
    return Points{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  };
  using Colours = std::vector<NarrowFillFigure::Colour>;
  struct Case {
    const char* name;
    std::vector<Points> pieces;
    Colours colours;
    std::vector<char> narrow;  // by piece, whether its part is narrow
    Colours lines;  // the colour of each centre line: that of its part's first piece
  };
  std::vector<Points> slices;  // a 6 x 10 square cut into upright slices 0.3 wide, sharing edges
  for (int i = 0; i < 20; ++i) slices.push_back(quad(0.3 * i, 0, 0.3 * (i + 1), 10));
  // A slanted strip 0.5 wide and 30 long (direction (0.8, 0.6)), ten triangles pairs end to end.
  std::vector<Points> slanted;
  const auto onStrip = [](double s, double t) { return OdGePoint3d(0.8 * s - 0.6 * t, 0.6 * s + 0.8 * t, 0); };
  for (int i = 0; i < 10; ++i) {
    const OdGePoint3d a = onStrip(3.0 * i, 0), b = onStrip(3.0 * (i + 1), 0), c = onStrip(3.0 * (i + 1), 0.5),
                      d = onStrip(3.0 * i, 0.5);
    slanted.push_back({a, b, c});
    slanted.push_back({a, c, d});
  }
  const Case cases[] = {
      {"one narrow piece", {quad(0, 0, 0.4, 10)}, {red}, {1}, {red}},
      {"one wide piece", {quad(0, 0, 4, 10)}, {red}, {0}, {}},
      {"two triangles of one narrow quad",
       {{{0, 0, 0}, {0.4, 0, 0}, {0.4, 10, 0}}, {{0, 0, 0}, {0.4, 10, 0}, {0, 10, 0}}},
       {red, blue},
       {1, 1},
       {red}},
      {"narrow slices of a wide square", slices, Colours(slices.size(), red), std::vector<char>(slices.size(), 0), {}},
      {"two narrow strips apart", {quad(0, 0, 0.4, 10), quad(5, 0, 5.4, 10)}, {red, blue}, {1, 1}, {red, blue}},
      {"a slanted strip of many pieces",
       slanted,
       Colours(slanted.size(), blue),
       std::vector<char>(slanted.size(), 1),
       {blue}},
      {"a sliver meeting a sliced square on its side",
       [&] {
         std::vector<Points> pieces = slices;
         pieces.push_back(quad(6, 2, 6.3, 4));
         return pieces;
       }(),
       Colours(slices.size() + 1, red),
       std::vector<char>(slices.size() + 1, 0),
       {}},
      {"a narrow strip on a wide square", {quad(0, 0, 0.4, 10), quad(0.4, 0, 6, 10)}, {red, red}, {0, 0}, {}},
      {"a narrow strip apart from a wide square",
       {quad(0, 0, 6, 10), quad(8, 0, 8.4, 10)},
       {red, blue},
       {0, 1},
       {blue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NarrowFillFigure figure;
    for (std::size_t i = 0; i < c.pieces.size(); ++i)
      figure.addPiece(OdInt32(c.pieces[i].size()), c.pieces[i].data(), c.colours[i]);
    std::vector<char> narrow;
    const std::vector<NarrowFillFigure::CentreLine> lines = figure.narrowParts(narrow);
    EXPECT_EQ(narrow, c.narrow);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].colour, c.lines[k]) << k;
  }
  // The slanted strip's line runs down its middle from end to end, as near as the spread of its
  // points gives its axis.
  NarrowFillFigure figure;
  for (const Points& piece : slanted) figure.addPiece(OdInt32(piece.size()), piece.data(), blue);
  std::vector<char> narrow;
  const std::vector<NarrowFillFigure::CentreLine> lines = figure.narrowParts(narrow);
  ASSERT_EQ(lines.size(), 1u);
  expectEnds(lines[0].from, lines[0].to, onStrip(0, 0.25), onStrip(30, 0.25), 0.1);
}

// The same figure, a triangle 40 long and 0.4 high whose fill covers no pixel centre, in each
// output: the picture takes it as its centre line, whose pixels it sets in the fill's colour (the
// fill alone sets none); the metafile takes it as a fill, drawn with its outline, which a player
// shows at any scale.
TEST(NarrowFillOutput, EveryOutputShowsAFigureNarrowerThanAPixel) {
  constexpr int kSize = 60;
  constexpr GpArgb kCleared = 0xFF000000u;
  const OdGePoint3d sliver[3] = {{10, 30.05, 0}, {50, 30.05, 0}, {30, 30.45, 0}};
  const OdGePoint3d from(10, 30.25, 0), to(50, 30.25, 0);
  ImageRenderTarget target;
  target.width = target.height = kSize;
  target.backgroundArgb = kCleared;
  target.penPixelsPerMm = 11.81;
  target.penWidths.fill(kDefaultPenWidthMm);

  // Picture: y flips, device 30.25 lands on row 30.
  GpBitmap bitmap(kSize, kSize);
  target.bitmap = &bitmap;
  {
    ExGdiPictureOutput out(target);
    EXPECT_TRUE(out.takesNarrowFillsAsLines());
    out.drawColor = 0x0000FF;  // red
    out.fillPolygon(3, sliver);
    int drawn = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) drawn += (bitmap.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_EQ(drawn, 0) << "the fill alone";
    out.markNarrowFill(from, to);
    for (int x = 12; x <= 48; x += 6) EXPECT_EQ(bitmap.pixel(x, 30) & 0xFFFFFF, 0xFF0000u) << x;
    EXPECT_EQ(bitmap.pixel(30, 27) & 0xFFFFFF, 0u);
    EXPECT_EQ(bitmap.pixel(30, 33) & 0xFFFFFF, 0u);
  }

  // Metafiles, played at their own size and at a quarter of it.
  for (const GdiMetafileDC::Format format : {GdiMetafileDC::Format::kWmf, GdiMetafileDC::Format::kEmf}) {
    SCOPED_TRACE(format == GdiMetafileDC::Format::kWmf ? "WMF" : "EMF");
    GdiMetafileDC recording(format);
    ImageRenderTarget metafile = target;
    metafile.bitmap = nullptr;
    metafile.metafileOutput = true;
    metafile.metafile = &recording;
    metafile.pixelsPerMm = 3.9;
    {
      ExGdiRecordingOutput out(metafile);
      EXPECT_FALSE(out.takesNarrowFillsAsLines());
      // A green frame round the picture: an enhanced metafile's frame is what it records.
      const OdGePoint3d frame[4] = {{0, 0, 0}, {kSize - 1, 0, 0}, {kSize - 1, kSize - 1, 0}, {0, kSize - 1, 0}};
      out.drawColor = 0x00FF00;
      out.drawClosedPolyline(4, frame);
      out.drawColor = 0x0000FF;
      out.fillPolygon(3, sliver);
    }
    std::shared_ptr<GdiMetafile> recorded = recording.close();
    ASSERT_NE(recorded, nullptr);
    for (const int size : {kSize, kSize / 4}) {
      SCOPED_TRACE(size);
      GdiMemoryDC dc;
      GdiBitmapInfo32 info;
      info.header.width = size;
      info.header.height = size;
      info.header.bitCount = 24;
      std::shared_ptr<GdiBitmap> canvas = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
      dc.selectObject(canvas);
      dc.fillRect(GdiRect{0, 0, size, size}, GdiBrush::createSolid(0xFFFFFF));
      const GdiRect window{0, 0, kSize, kSize};
      ASSERT_TRUE(
          gdi::playMetafile(dc, recorded->bits().data(), recorded->bits().size(), GdiRect{0, 0, size, size}, &window));
      int red = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) red += dc.getPixel(x, y) == 0x0000FF;
      // The line's length, a pixel or so either way.
      EXPECT_GE(red, 40 * size / kSize - 2);
      EXPECT_LE(red, 2 * (40 * size / kSize + 2));
    }
  }
}

}  // namespace devices_gdi_narrow_fill_test
