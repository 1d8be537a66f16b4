// MText background frames in the converted picture: a frame in the drawing's background colour
// masks what was drawn before it in the picture's background colour, its text stays readable on
// it, and later geometry is drawn over a frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
#include "tests/support/SharedDrawings.h"

namespace app_text_frame_picture_test {

namespace fs = std::filesystem;

namespace {

// Builds a DXF drawing in memory by splicing five entities of its own into a stock drawing,
// converts it once on white and once on black, and judges the pictures by pixel colour. The text
// helpers nest: groups writes code and value lines, entity wraps them in the common head, frame
// makes an MTEXT, and framedTextsDrawing puts the results in drawing order, which is what the test
// is about. On the reading side, Picture scans the pixels and returns a Box or a count. Each
// search is confined to a box found before it, so the red square has to be found first.
const std::string kBaseDrawing = corpus::drawingPath("2007_Line.dxf");

// Writes one DXF group per pair, the code on one line and its value on the next: {8, "0"} becomes
// "8\n0\n". Values go in as they are, so none may hold a line break.
std::string groups(std::initializer_list<std::pair<int, std::string>> pairs) {
  std::string text;
  for (const auto& [code, value] : pairs) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

// The colour groups stand between the AcDbEntity marker and the subclass marker because colour
// belongs to the common entity data. An empty string leaves the entity with its layer's colour.
// The owner handle 1F is fixed, which ties these entities to the base drawing.
std::string entity(const std::string& kind, const std::string& handle, const std::string& colorGroups,
                   const std::string& subclass, const std::string& body) {
  return groups({{0, kind}, {5, handle}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}}) + colorGroups +
         groups({{100, subclass}}) + body;
}

// Both frames carry blue (63 = 5), and the flags decide whether it counts: 1 fills with that
// colour, 3 takes the drawing's background instead. The upper frame therefore also shows that its
// blue is ignored.
std::string frame(const std::string& handle, const std::string& y, const std::string& backgroundFlags) {
  return entity("MTEXT", handle, "", "AcDbMText",
                groups({{10, "1"},
                        {20, y},
                        {30, "0"},
                        {40, "1"},
                        {41, "8"},
                        {71, "1"},
                        {72, "5"},
                        {1, "WIDE WIDE"},
                        {73, "1"},
                        {44, "1"},
                        {90, backgroundFlags},
                        {63, "5"},
                        {45, "1.5"}}));
}

// In drawing order: a red square, a green line across the upper text, the upper MText framed in
// the drawing's background, the lower one framed in blue, a green line across the lower text.
std::string framedTextsDrawing(std::string base) {
  // The searches below expect bare line feeds, so carriage returns go first.
  std::erase(base, '\r');
  const std::size_t start = base.find("ENTITIES\n");
  // A missing section start is passed on as npos, so one check covers both searches, and the
  // result is then an empty string.
  const std::size_t end = start == std::string::npos ? start : base.find("  0\nENDSEC\n", start);
  if (end == std::string::npos) return {};
  // The corners run in SOLID's crossed order, (0,0), (10,0), (0,10), (10,10); going round the
  // outline instead would draw a bow tie.
  const std::string square = entity("SOLID", "3001", groups({{62, "1"}}), "AcDbTrace",
                                    groups({{10, "0"},
                                            {20, "0"},
                                            {30, "0"},
                                            {11, "10"},
                                            {21, "0"},
                                            {31, "0"},
                                            {12, "0"},
                                            {22, "10"},
                                            {32, "0"},
                                            {13, "10"},
                                            {23, "10"},
                                            {33, "0"}}));
  auto line = [](const std::string& handle, const std::string& y0, const std::string& y1) {
    return entity("LINE", handle, groups({{62, "3"}}), "AcDbLine",
                  groups({{10, "0"}, {20, y0}, {30, "0"}, {11, "10"}, {21, y1}, {31, "0"}}));
  };
  // The 9 is the length of "ENTITIES\n", so the base's own entities are dropped and its section
  // end is kept.
  std::string drawing = base.substr(0, start + 9) + square + line("3002", "7.5", "8.5") + frame("3003", "8.5", "3") +
                        frame("3004", "4", "1") + line("3005", "3", "4") + base.substr(end);
  // The next free handle has to lie above those used here, 3001 to 3005, so the seed's value line
  // becomes 4000.
  const std::string seed = "$HANDSEED\n  5\n";
  if (const std::size_t at = drawing.find(seed); at != std::string::npos)
    drawing.replace(at + seed.size(), drawing.find('\n', at + seed.size()) - at - seed.size(), "4000");
  return drawing;
}

// Bounds are inclusive, and the start values are inverted so that the first add sets all four:
// add(3, 4) gives 3, 4, 3, 4. An inset that crosses over makes the box empty, and scanning it
// visits nothing.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0 || y1 < y0; }
  void add(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
  Box inset(int by) const { return {x0 + by, y0 + by, x1 - by, y1 - by}; }
};

// Keeps only a reference, so the image must outlive it.
class Picture {
 public:
  explicit Picture(const GpImage& image) : m_image(image) {}
  // Drops the alpha byte, leaving 0xRRGGBB; premultiplied values equal the plain colour only where
  // a pixel is opaque.
  std::uint32_t rgb(int x, int y) const { return m_image.premultipliedData()[y * m_image.width() + x] & 0xFFFFFF; }
  // The result spans the outermost matches, and pixels inside it need not match.
  Box boxOf(const std::function<bool(std::uint32_t)>& match, const Box* within = nullptr) const {
    Box box;
    forEach(within, [&](int x, int y) {
      if (match(rgb(x, y))) box.add(x, y);
    });
    return box;
  }
  int count(const std::function<bool(std::uint32_t)>& match, const Box& within) const {
    int n = 0;
    forEach(&within, [&](int x, int y) { n += match(rgb(x, y)) ? 1 : 0; });
    return n;
  }

 private:
  // Clamps the box to the picture, so callers may pass bounds beyond its edges; null means the
  // whole picture.
  void forEach(const Box* within, const std::function<void(int, int)>& visit) const {
    const int x0 = within ? std::max(within->x0, 0) : 0, y0 = within ? std::max(within->y0, 0) : 0;
    const int x1 = within ? std::min(within->x1, m_image.width() - 1) : m_image.width() - 1;
    const int y1 = within ? std::min(within->y1, m_image.height() - 1) : m_image.height() - 1;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) visit(x, y);
  }
  const GpImage& m_image;
};

// The margin of 60 also accepts line pixels blended with what lies beneath: 0x80FF80 passes, while
// white, grey and pure blue do not.
bool greenish(std::uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
  return g > r + 60 && g > b + 60;
}

}  // namespace

TEST(TextFramePicture, FramesMaskInTheBackgroundAndKeepTheDrawingOrder) {
  if (!fs::exists(kBaseDrawing)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  struct Case {
    const char* name;
    int backColor;
    std::uint32_t background, text;  // RGB
  };
  const Case cases[] = {
      {"white picture", 7, 0xFFFFFF, 0x000000},
      {"black picture", 0, 0x000000, 0xFFFFFF},
  };
  apptest::ScratchFolder folder;
  const std::string drawing = folder / "framed.dxf";
  apptest::writeFile(drawing, framedTextsDrawing(apptest::readFile(kBaseDrawing)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string settings = folder / "framed.qcf";
    apptest::writeFile(settings,
                       "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                       "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :" +
                           std::to_string(c.backColor) +
                           "\nBackMode :0\nOutPutPx :1\nOutPixWidth :200\nOutPixHeight :200\n"
                           "End OutputFormatSetPage\n");
    const apptest::JobResult job = apptest::convertFile(drawing, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    std::unique_ptr<GpImage> image = GpImage::load(folder / "framed.png");
    ASSERT_TRUE(image);
    const Picture picture(*image);

    // Frames and lines cover parts of the square, but red left near each side still gives its full
    // extent.
    const Box square = picture.boxOf([](std::uint32_t rgb) { return rgb == 0xFF0000; });
    ASSERT_FALSE(square.empty());
    // The upper frame: the background colour inside the red square, wide and tall enough for its text.
    const Box inner = square.inset(1);
    // Looking only inside the square matters, since the same colour also surrounds it.
    const Box masked = picture.boxOf([&](std::uint32_t rgb) { return rgb == c.background; }, &inner);
    ASSERT_FALSE(masked.empty()) << "the frame does not mask the square";
    EXPECT_GT(masked.x1 - masked.x0, (square.x1 - square.x0) / 2);
    EXPECT_GT(masked.y1 - masked.y0, 8);
    // Two pixels in from the rim, clear of the frame's edge. The green line runs the square's full
    // width, so any of it left showing would be counted here.
    const Box insideMasked = masked.inset(2);
    EXPECT_GT(picture.count([&](std::uint32_t rgb) { return rgb == c.text; }, insideMasked), 20)
        << "no text on the frame";
    EXPECT_EQ(picture.count(greenish, insideMasked), 0) << "the earlier line shows through the frame";
    EXPECT_EQ(picture.count([](std::uint32_t rgb) { return rgb == 0xFF0000; }, insideMasked), 0);

    // The lower frame is blue with its text on it, and the later line crosses it.
    const Box blue = picture.boxOf([](std::uint32_t rgb) { return rgb == 0x0000FF; });
    ASSERT_FALSE(blue.empty());
    // Only pixels of the exact text colour count, not blended glyph edges.
    EXPECT_GT(picture.count([&](std::uint32_t rgb) { return rgb == c.text; }, blue.inset(2)), 20);
    EXPECT_GT(picture.count(greenish, blue.inset(2)), 10) << "the later line is under the frame";
  }
}

}  // namespace app_text_frame_picture_test
