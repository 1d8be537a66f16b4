// Light glyphs in the converted picture: a point light shows its glyph, a fixed number of pixels
// across whatever the zoom, in the light's own colour, and nothing when the drawing hides glyphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
#include "tests/support/SharedDrawings.h"

namespace app_light_glyph_picture_test {

namespace fs = std::filesystem;

namespace {

const std::string kBaseDrawing = corpus::drawingPath("2007_Line.dxf");

// Writes each pair as DXF does, the group code on one line and its value on the next.
std::string groups(std::initializer_list<std::pair<int, std::string>> pairs) {
  std::string text;
  for (const auto& [code, value] : pairs) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

// Two green diagonals over (0, 0)-(100, 100) and a red point light in the middle, aimed down.
std::string lightDrawing(std::string base, const std::string& glyphDisplay) {
  // The searches below look for bare line feeds, which a file with CR LF line ends would not
  // match.
  std::erase(base, '\r');
  // Finds the entities section and the first section end after it. If either is missing the result
  // is an empty string.
  const std::size_t start = base.find("ENTITIES\n");
  const std::size_t end = start == std::string::npos ? start : base.find("  0\nENDSEC\n", start);
  if (end == std::string::npos) return {};
  // The line always runs from y = 0 to y = 100, so swapping x0 and x1 gives the other diagonal.
  // Colour 3 is green, which reddish does not count.
  auto line = [](const std::string& handle, const std::string& x0, const std::string& x1) {
    return groups({{0, "LINE"},
                   {5, handle},
                   {330, "1F"},
                   {100, "AcDbEntity"},
                   {8, "0"},
                   {62, "3"},
                   {100, "AcDbLine"},
                   {10, x0},
                   {20, "0"},
                   {30, "0"},
                   {11, x1},
                   {21, "100"},
                   {31, "0"}});
  };
  // Group 70 with 2 makes it a point light and colour 1 makes it red. It stands at (50, 50, 0),
  // where the diagonals cross, with its target one unit below.
  const std::string light = groups({{0, "LIGHT"},
                                    {5, "3003"},
                                    {330, "1F"},
                                    {100, "AcDbEntity"},
                                    {8, "0"},
                                    {62, "1"},
                                    {100, "AcDbLight"},
                                    {90, "1"},
                                    {1, "Lamp"},
                                    {70, "2"},
                                    {290, "1"},
                                    {40, "1.0"},
                                    {10, "50"},
                                    {20, "50"},
                                    {30, "0"},
                                    {11, "50"},
                                    {21, "50"},
                                    {31, "-1"}});
  // The 9 is the length of "ENTITIES\n". The text between there and end is not copied, so the base
  // drawing's own entities are replaced, not added to.
  std::string drawing =
      base.substr(0, start + 9) + line("3001", "0", "100") + line("3002", "100", "0") + light + base.substr(end);
  // The next free handle is raised to 4000, above the handles 3001 to 3003 used here. Only the
  // value up to its line end is replaced.
  const std::string seed = "$HANDSEED\n  5\n";
  if (const std::size_t at = drawing.find(seed); at != std::string::npos)
    drawing.replace(at + seed.size(), drawing.find('\n', at + seed.size()) - at - seed.size(), "4000");
  // If the base has no such variable, the drawing keeps its default and glyphDisplay has no
  // effect.
  const std::string glyphs = "$LIGHTGLYPHDISPLAY\n280\n";
  if (const std::size_t at = drawing.find(glyphs); at != std::string::npos)
    drawing.replace(at + glyphs.size(), drawing.find('\n', at + glyphs.size()) - at - glyphs.size(), glyphDisplay);
  return drawing;
}

// Red must lead both other channels by more than 80. That takes in blended edge pixels such as
// (255, 170, 170) and leaves out white, black, grey and green.
bool reddish(std::uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
  return r > g + 80 && r > b + 80;
}

}  // namespace

TEST(LightGlyphPicture, PointLightShowsAFixedSizeGlyph) {
  if (!fs::exists(kBaseDrawing)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  // The first two cases differ only in picture size and expect the same glyph width, which shows
  // that the glyph does not grow with the zoom.
  const struct {
    const char* glyphDisplay;
    int size;  // picture pixels across
    bool shown;
  } cases[] = {{"1", 200, true}, {"1", 400, true}, {"0", 200, false}};
  apptest::ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("glyphs ") + c.glyphDisplay + " at " + std::to_string(c.size));
    const std::string drawing = folder / "light.dxf";
    apptest::writeFile(drawing, lightDrawing(apptest::readFile(kBaseDrawing), c.glyphDisplay));
    const std::string settings = folder / "light.qcf";
    // Width and height are equal, so the square drawing fills the picture evenly and the light
    // falls at its centre.
    apptest::writeFile(settings,
                       "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                       "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                       "BackMode :0\nOutPutPx :1\nOutPixWidth :" +
                           std::to_string(c.size) + "\nOutPixHeight :" + std::to_string(c.size) +
                           "\nEnd OutputFormatSetPage\n");
    const apptest::JobResult job = apptest::convertFile(drawing, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    std::unique_ptr<GpImage> image = GpImage::load(folder / "light.png");
    ASSERT_TRUE(image);
    // An empty box: any reddish pixel shrinks the minimums and raises the maximums, and x1 stays
    // at -1 if there is none.
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x)
        if (reddish(image->premultipliedData()[y * image->width() + x] & 0xFFFFFF)) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (!c.shown) {
      EXPECT_LT(x1, 0) << "a glyph is drawn though the drawing hides them";
      continue;
    }
    // Stops here when nothing was found, since the box would still hold its start values and the
    // measurements below would mean nothing.
    ASSERT_GE(x1, 0) << "no glyph";
    // Three axis lines of 20 pixels to each side of the light, whatever the picture's scale.
    EXPECT_NEAR(x1 - x0, 40, 3);
    // The middle of the box has to be the middle of the picture: 100 for a size of 200, 200 for a
    // size of 400, give or take 3 pixels.
    EXPECT_NEAR((x0 + x1) / 2.0, c.size / 2.0, 3);
    EXPECT_NEAR((y0 + y1) / 2.0, c.size / 2.0, 3);
  }
}

}  // namespace app_light_glyph_picture_test
