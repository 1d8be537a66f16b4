// The pixels of a filled glyph: those whose centres it covers, by a left and top rule on its
// edges, and its dropouts, which keep the parts narrower than a pixel, never fill its holes, and
// stay off pixels already beside them and off the picture's edges.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "devices/gdi/GlyphPixels.h"

namespace devices_gdi_glyph_pixels_test {

namespace {

using PixelRun = GlyphPixels::Run;
using Loop = std::vector<GlyphPixels::Point>;

// The corners run the same way round for every box, so an outer and an inner box wind alike. The
// hole cases therefore pass only if a second loop around a centre cancels the first.
Loop box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Both columns are inclusive, so {2, 3, 7} reads "2:3-7 ". Comparing strings makes the order and
// splitting of the runs count too, and a failure prints them.
std::string text(const std::vector<PixelRun>& runs) {
  std::string out;
  for (const PixelRun& r : runs)
    out += std::to_string(r.y) + ":" + std::to_string(r.x0) + "-" + std::to_string(r.x1) + " ";
  return out;
}

// Both row bounds are inclusive: rows(2, 4, 2, 4) is three runs of three pixels.
std::vector<PixelRun> rows(int from, int to, int x0, int x1) {
  std::vector<PixelRun> out;
  for (int y = from; y <= to; ++y) out.push_back({y, x0, x1});
  return out;
}

}  // namespace

TEST(GlyphPixels, CentresCoveredAndDropouts) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<Loop> loops;
    std::vector<PixelRun> runs;
  };
  // Both boxes cover the centres 3 to 7, which cancel out, so dropouts alone make this ring. The
  // left wall, 2.1 to 2.4, goes to column 2 and the right one, 7.6 to 7.9, to column 8; the four
  // corner pixels stay empty.
  std::vector<PixelRun> ring = {{2, 3, 7}};
  for (int y = 3; y <= 7; ++y) ring.insert(ring.end(), {{y, 2, 2}, {y, 8, 8}});
  ring.push_back({8, 3, 7});
  // The hole from 3 to 7 takes columns 3 to 6; its right edge lies on centre 7, which stays
  // filled.
  std::vector<PixelRun> square;
  for (int y = 0; y <= 9; ++y) {
    if (y >= 3 && y <= 6)
      square.insert(square.end(), {{y, 0, 2}, {y, 7, 9}});
    else
      square.push_back({y, 0, 9});
  }
  // Pixel centres lie at whole coordinates, and the picture has rows and columns 0 to 9. A stem at
  // 9.6 to 9.8 is nearest column 10, so it vanishes instead of moving back to 9.
  const Case cases[] = {
      {"edges on centres: the left and top ones in, the right and bottom ones out",
       {box(2, 2, 5, 5)},
       rows(2, 4, 2, 4)},
      {"a hole stays open", {box(0, 0, 10, 10), box(3, 3, 7, 7)}, square},
      {"a stem a third of a pixel wide between two columns keeps the nearer", {box(5.1, 2, 5.4, 8)}, rows(2, 7, 5, 5)},
      {"and nearer the next column, that one", {box(5.6, 2, 5.9, 8)}, rows(2, 7, 6, 6)},
      {"a bar a quarter of a pixel high between two rows", {box(3, 5.6, 9, 5.85)}, {{6, 3, 8}}},
      {"a stem of no width at all", {{{4, 1}, {4, 4}, {4, 1}}}, rows(1, 3, 4, 4)},
      {"walls thinner than a pixel around a hole keep the hole open",
       {box(2.1, 2.1, 7.9, 7.9), box(2.4, 2.4, 7.6, 7.6)},
       ring},
      {"a sliver beside a covered centre adds nothing", {box(2, 0, 5.5, 1), box(5.6, 0, 5.8, 1)}, {{0, 2, 5}}},
      {"cut to the picture", {box(-5, -2, 3, 2)}, rows(0, 1, 0, 2)},
      {"a stem nearest a column beyond the picture", {box(9.6, 2, 9.8, 5)}, {}},
      {"loops of no number or of two points are left out",
       {box(2, 2, 5, 5), {{1, 1}, {nan, 3}, {6, 6}}, {{0, 0}, {9, 9}}},
       rows(2, 4, 2, 4)},
  };
  // One object serves every case, so anything kept from an earlier glyph would show up in a later
  // one.
  GlyphPixels pixels;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GlyphPixels::Point> points;
    std::vector<int> counts;
    for (const Loop& loop : c.loops) {
      points.insert(points.end(), loop.begin(), loop.end());
      counts.push_back(int(loop.size()));
    }
    const std::vector<PixelRun>& runs = pixels.runsOf(points.data(), counts.data(), int(counts.size()), 10, 10);
    EXPECT_EQ(text(runs), text(c.runs));
  }
}

// Coordinates far beyond the picture are held, and whatever comes stays within it.
TEST(GlyphPixels, HugeCoordinatesStayWithinThePicture) {
  const GlyphPixels::Point points[] = {{-1e300, -1e300}, {1e300, 5.0}, {3.0, 1e300}};
  const int count = 3;
  GlyphPixels pixels;
  const std::vector<PixelRun>& runs = pixels.runsOf(points, &count, 1, 10, 10);
  // Dropping the whole loop for its huge coordinates would fail here.
  EXPECT_FALSE(runs.empty());
  for (const PixelRun& r : runs) {
    EXPECT_TRUE(r.y >= 0 && r.y < 10 && r.x0 >= 0 && r.x0 <= r.x1 && r.x1 < 10) << text({r});
  }
  // No loops, or a picture with a side of zero, gives no runs.
  EXPECT_TRUE(pixels.runsOf(points, &count, 0, 10, 10).empty());
  EXPECT_TRUE(pixels.runsOf(points, &count, 1, 0, 10).empty());
}

}  // namespace devices_gdi_glyph_pixels_test
