// Cases of drawing the converter's pictures show, each drawing beside its control: a picture whose
// file is missing shows the file's name, and its frame only as the drawing's frame setting says; a
// referenced drawing's attribute definitions stay hidden in the host; the model view's own
// background fills the picture, and a tiled image background, named without a folder, is found
// beside the drawing and covers the picture however many tiles it takes, magnified shows its own
// pixels, and is left out and named when it cannot be placed; a proxy's styled text
// keeps its tracking and decorations; a closed multiline with its caps suppressed draws no first
// and last joint.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"

namespace app_draw_branches_pictures_test {

namespace {

std::string fixture(const std::string& name) {
  return apptest::readFile(RASTOVA_FIXTURE_DIR "/app/draw_branches/" + name);
}

// The text with the first occurrence of what replaced by with; empty when what is not there.
std::string replaced(const std::string& text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) return std::string();
  return text.substr(0, at) + with + text.substr(at + what.size());
}

// The text without what lies from the first occurrence of from up to (not including) the next of to.
std::string cut(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  const std::size_t end = at == std::string::npos ? at : text.find(to, at + from.size());
  if (end == std::string::npos) return std::string();
  return text.substr(0, at) + text.substr(end);
}

std::uint32_t rgbAt(const apptest::FolderPicture& p, int x, int y) {
  return p.image->premultipliedData()[y * p.image->width() + x] & 0xFFFFFF;
}

// The box of the pixels inked in one picture and not in the other.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  double centreX() const { return (left + right) / 2.0; }
  double centreY() const { return (top + bottom) / 2.0; }
};

Box extraInk(const apptest::FolderPicture& a, const apptest::FolderPicture& b) {
  Box box;
  for (int y = 0; y < a.image->height(); ++y)
    for (int x = 0; x < a.image->width(); ++x) {
      if (!a.inked(x, y) || b.inked(x, y)) continue;
      ++box.count;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  return box;
}

Box ink(const apptest::FolderPicture& p) {
  Box box;
  for (int y = 0; y < p.image->height(); ++y)
    for (int x = 0; x < p.image->width(); ++x) {
      if (!p.inked(x, y)) continue;
      ++box.count;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  return box;
}

// The drawings converted in one folder job, each picture read back by its name.
std::map<std::string, apptest::FolderPicture> convert(const std::map<std::string, std::string>& drawings,
                                                      std::string& log, const apptest::FolderJob& job,
                                                      const std::map<std::string, std::string>& besides = {}) {
  apptest::ScratchFolder folder;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : drawings) {
    EXPECT_FALSE(bytes.empty()) << name;
    apptest::writeFile(folder / ("in/" + name + ".dxf"), bytes);
    names.push_back(name);
  }
  for (const auto& [name, bytes] : besides) apptest::writeFile(folder / ("in/" + name), bytes);
  return apptest::convertFolder(folder, names, log, job);
}

// A 24-bit BMP of the size whose pixel (x, y), counted from the top, has the colour 0xRRGGBB.
template <class Color>
std::string bmpOf(int width, int height, Color color) {
  const int row = (width * 3 + 3) / 4 * 4;
  const std::uint32_t size = 54 + std::uint32_t(row * height);
  std::string bytes(size, '\0');
  const auto put = [&](std::size_t at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B', bytes[1] = 'M';
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, std::uint32_t(width), 4), put(22, std::uint32_t(height), 4);
  put(26, 1, 2), put(28, 24, 2), put(34, std::uint32_t(row * height), 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) put(54 + std::size_t((height - 1 - y) * row + x * 3), color(x, y), 3);
  return bytes;
}

}  // namespace

// The picture file is missing: in its place its file name, centred, about as wide as the picture;
// the frame is drawn with the frame setting 1 and left out with 0.
TEST(DrawBranchesPictures, AMissingPictureShowsItsFileNameAndItsFrameOnlyAsTheSettingSays) {
  const std::string frame0 = fixture("F2-missing-image-frame0.dxf");
  std::string log;
  auto pictures = convert({{"frame0", frame0},
                           {"frame1", fixture("F2-missing-image-frame1.dxf")},
                           {"no_image", cut(frame0, "  0\nIMAGE\n", "  0\nENDSEC\n")}},
                          log, apptest::FolderJob{240, 180});
  for (const char* name : {"frame0", "frame1", "no_image"}) ASSERT_TRUE(pictures[name].image) << name;
  const Box name = extraInk(pictures["frame0"], pictures["no_image"]);
  const Box frame = extraInk(pictures["frame1"], pictures["frame0"]);
  // The frame: a rectangle's outline, drawn with setting 1 only.
  ASSERT_GT(frame.count, frame.width() + frame.height());
  EXPECT_GT(frame.width(), 100);
  // The name inside it, centred, and as high as the picture's width over the name's length.
  EXPECT_GT(name.count, 60);
  EXPECT_NEAR(name.centreX(), frame.centreX(), 3.0);
  EXPECT_NEAR(name.centreY(), frame.centreY(), 3.0);
  EXPECT_GT(name.width(), frame.width() / 2);
  EXPECT_LT(name.width(), frame.width());
  EXPECT_LT(name.height(), frame.width() * 2 / 21 + 3);  // "missing_plan_scan.png": 21 characters
  // What setting 1 adds is the frame alone.
  EXPECT_LE(extraInk(pictures["frame0"], pictures["frame1"]).count, 3);
  EXPECT_NE(log.find("missing_plan_scan.png"), std::string::npos) << log;
}

// A block written out to its own drawing and attached as a reference keeps its attribute
// definition hidden in the host: the host draws as with a reference that holds none.
TEST(DrawBranchesPictures, AReferencedDrawingsAttributeDefinitionIsNotDrawnInTheHost) {
  const std::string host = fixture("host_xref_attdef.dxf");
  std::string log;
  auto pictures = convert(
      {{"host", host}, {"host_control", replaced(host, "ref_attdef.dxf", "ref_without_attdef.dxf")}}, log,
      apptest::FolderJob{240, 180},
      {{"ref_attdef.dxf", fixture("ref_attdef.dxf")}, {"ref_without_attdef.dxf", fixture("ref_without_attdef.dxf")}});
  ASSERT_TRUE(pictures["host"].image && pictures["host_control"].image);
  EXPECT_GT(pictures["host_control"].inkedCount(), 200);
  EXPECT_LE(pictures["host"].differing(pictures["host_control"]), 3);
  EXPECT_EQ(pictures["host"].warnings, pictures["host_control"].warnings);
}

// The model view's solid background fills the picture; without it, or with a link to a record
// that is no background, the picture's own colour stays.
TEST(DrawBranchesPictures, TheModelViewsBackgroundFillsThePicture) {
  const std::string solid = fixture("background_solid.dxf");
  // The *Active record's background link, and the handle of the model space's block record.
  const std::string link = "332\nFFF0\n";
  std::string log;
  auto pictures = convert({{"solid", solid},
                           {"no_background", replaced(solid, link, "")},
                           {"block_background", replaced(solid, link, "332\n17\n")}},
                          log, apptest::FolderJob{160, 120});
  for (const char* name : {"solid", "no_background", "block_background"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(pictures[name].image);
    const std::uint32_t expected = std::string(name) == "solid" ? 0xFFC800 : 0xFFFFFF;
    // Away from the line (lower left to upper right) and the circle (in the middle).
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{158, 118}, std::pair{80, 4}, std::pair{80, 115}})
      EXPECT_EQ(rgbAt(pictures[name], x, y), expected) << x << ", " << y;
  }
  EXPECT_LE(pictures["block_background"].differing(pictures["no_background"]), 0);
}

// An image background named without a folder is the image beside the drawing, wherever the job
// started; tiled, it covers the whole picture without a seam, also where it takes thousands of
// tiles (a 2 x 2 image at scale 1) or tiles of no whole number of pixels.
TEST(DrawBranchesPictures, ATiledImageBackgroundBesideTheDrawingCoversThePicture) {
  const std::string solid = fixture("background_solid.dxf");
  const std::string object = "SOLID_BACKGROUND\n5\nFFF0\n330\n31\n100\nAcDbSolidBackground\n90\n-1023424512\n";
  const auto tiled = [&](const char* file, const char* scale) {
    return replaced(solid, object,
                    std::string("IMAGE_BACKGROUND\n5\nFFF0\n330\n31\n100\nAcDbImageBackground\n300\n") + file +
                        "\n290\n0\n291\n0\n292\n1\n140\n0\n141\n0\n142\n" + scale + "\n143\n" + scale + "\n");
  };
  constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00A000;
  const auto checker = [&](int x, int y) { return (x + y) % 2 ? kGreen : kRed; };
  std::string log;
  auto pictures = convert(
      {{"tiny_tiles", tiled("checker2.bmp", "1")}, {"fractional_tiles", tiled("checker3.bmp", "1.37")}}, log,
      apptest::FolderJob{400, 300}, {{"checker2.bmp", bmpOf(2, 2, checker)}, {"checker3.bmp", bmpOf(3, 3, checker)}});
  for (const char* name : {"tiny_tiles", "fractional_tiles"}) {
    SCOPED_TRACE(name);
    const apptest::FolderPicture& p = pictures[name];
    ASSERT_TRUE(p.image);
    int white = 0, red = 0, green = 0;
    for (int y = 0; y < p.image->height(); ++y)
      for (int x = 0; x < p.image->width(); ++x) {
        const std::uint32_t c = rgbAt(p, x, y);
        white += c == 0xFFFFFF, red += c == kRed, green += c == kGreen;
      }
    EXPECT_EQ(white, 0);
    // At scale 1 each image pixel is a device pixel of its own colour.
    if (std::string(name) == "tiny_tiles") {
      EXPECT_GT(red, 400 * 300 / 3);
      EXPECT_GT(green, 400 * 300 / 3);
    }
  }
}

// A tiled image background at scale 2 shows each of its pixels as two by two device pixels of
// its own colour: a one-pixel image covers the picture in its green, and a checker of two by two
// keeps its two colours in blocks of two, as the same checker at scale 1 does in single pixels.
// Before, the magnified pixels were blended with their neighbours and with white beyond the
// image's edge. An image background whose scale or offset is not a finite number is left out and
// named.
TEST(DrawBranchesPictures, AMagnifiedImageBackgroundShowsItsPixelsAndAnUnplaceableOneIsLeftOut) {
  const std::string solid = fixture("background_solid.dxf");
  const std::string object = "SOLID_BACKGROUND\n5\nFFF0\n330\n31\n100\nAcDbSolidBackground\n90\n-1023424512\n";
  const auto tiled = [&](const char* file, const char* xOffset, const char* xScale, const char* yScale) {
    return replaced(solid, object,
                    std::string("IMAGE_BACKGROUND\n5\nFFF0\n330\n31\n100\nAcDbImageBackground\n300\n") + file +
                        "\n290\n0\n291\n0\n292\n1\n140\n" + xOffset + "\n141\n0\n142\n" + xScale + "\n143\n" + yScale +
                        "\n");
  };
  constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00A000;
  const auto checker = [&](int x, int y) { return (x + y) % 2 ? kGreen : kRed; };
  std::string log;
  auto pictures =
      convert({{"green_at_2", tiled("green.bmp", "0", "2", "2")},
               {"checker_at_1", tiled("checker.bmp", "0", "1", "1")},
               {"checker_at_2", tiled("checker.bmp", "0", "2", "2")},
               {"scales_nan", tiled("checker.bmp", "0", "nan", "nan")},
               {"y_scale_nan", tiled("checker.bmp", "0", "1", "nan")},
               {"x_scale_minus_inf", tiled("checker.bmp", "0", "-inf", "1")},
               {"x_offset_inf", tiled("checker.bmp", "inf", "1", "1")},
               {"no_background", replaced(solid, "332\nFFF0\n", "")}},
              log, apptest::FolderJob{400, 300},
              {{"green.bmp", bmpOf(1, 1, [&](int, int) { return kGreen; })}, {"checker.bmp", bmpOf(2, 2, checker)}});
  for (const auto& [name, picture] : pictures) ASSERT_TRUE(picture.image) << name;
  const apptest::FolderPicture& none = pictures["no_background"];
  const int all = 400 * 300, drawing = none.inkedCount();
  ASSERT_GT(drawing, 100);
  // Pixels of the colour, and colour changes along a row away from the line and the circle.
  const auto count = [](const apptest::FolderPicture& p, std::uint32_t colour) {
    int n = 0;
    for (int y = 0; y < p.image->height(); ++y)
      for (int x = 0; x < p.image->width(); ++x) n += rgbAt(p, x, y) == colour;
    return n;
  };
  const auto changes = [](const apptest::FolderPicture& p, int y) {
    int n = 0;
    for (int x = 1; x < 60; ++x) n += rgbAt(p, x, y) != rgbAt(p, x - 1, y);
    return n;
  };
  EXPECT_GE(count(pictures["green_at_2"], kGreen), all - drawing);
  for (const char* name : {"checker_at_1", "checker_at_2"}) {
    SCOPED_TRACE(name);
    const apptest::FolderPicture& p = pictures[name];
    EXPECT_GE(count(p, kRed) + count(p, kGreen), all - drawing);
    const int expected = std::string(name) == "checker_at_1" ? 59 : 29;
    for (int y : {3, 4, 296}) EXPECT_NEAR(changes(p, y), expected, 1) << y;
  }
  for (const auto& [name, detail] : {std::pair{"scales_nan", "x scale nan, y scale nan"},
                                     {"y_scale_nan", "y scale nan"},
                                     {"x_scale_minus_inf", "x scale -inf"},
                                     {"x_offset_inf", "x offset inf"}}) {
    SCOPED_TRACE(name);
    EXPECT_LE(pictures[name].differing(none), 0);
    EXPECT_EQ(pictures[name].warnings,
              std::string("Warning: 1 background whose placement is not a finite number is left out: "
                          "IMAGE_BACKGROUND (handle FFF0) (") +
                  detail + ")\n");
  }
  EXPECT_EQ(pictures["checker_at_2"].warnings, "");
}

// A proxy's styled text keeps its tracking, and a raw one its underline and overline; a text that
// is not raw takes its decoration from its own codes, as every text does.
TEST(DrawBranchesPictures, AProxysStyledTextKeepsItsTrackingAndDecorations) {
  const std::string decorated = fixture("proxy_text_decorated.dxf");
  std::string log;
  auto pictures = convert({{"plain", fixture("proxy_text_plain.dxf")},
                           {"tracking", fixture("proxy_text_tracking.dxf")},
                           {"decorated", decorated},
                           {"decorated_raw", replaced(decorated, "FFFFFFFF00000000", "FFFFFFFF01000000")}},
                          log, apptest::FolderJob{240, 180});
  for (const char* name : {"plain", "tracking", "decorated", "decorated_raw"})
    ASSERT_TRUE(pictures[name].image) << name;
  const Box plainText = extraInk(pictures["plain"], pictures["decorated_raw"]);
  const Box lines = extraInk(pictures["decorated_raw"], pictures["plain"]);
  // Under and over the text: two lines as wide as it, beyond its rows.
  EXPECT_GT(lines.count, 100);
  EXPECT_LT(lines.top, ink(pictures["plain"]).top + 40);
  EXPECT_GT(lines.width(), 60);
  EXPECT_LE(plainText.count, 3);
  EXPECT_LE(pictures["decorated"].differing(pictures["plain"]), 3);
  // Tracking 2 spreads the characters: the picture's extents grow with them, the text is not
  // drawn where the plain text is.
  EXPECT_GT(pictures["tracking"].differing(pictures["plain"]), 100);
}

// Suppressed caps of a closed multiline leave out its first and last joint, and nothing else.
TEST(DrawBranchesPictures, AClosedMultilineWithoutCapsDrawsNoFirstAndLastJoint) {
  std::string log;
  auto pictures = convert({{"caps", fixture("mline_closed_caps.dxf")}, {"no_caps", fixture("mline_closed_nocaps.dxf")}},
                          log, apptest::FolderJob{240, 180});
  ASSERT_TRUE(pictures["caps"].image && pictures["no_caps"].image);
  EXPECT_LE(extraInk(pictures["no_caps"], pictures["caps"]).count, 3);
  const Box joints = extraInk(pictures["caps"], pictures["no_caps"]);
  EXPECT_GT(joints.count, 20);
  // The first and the last vertex are the two corners on the left.
  EXPECT_LT(joints.right, 240 / 2);
  EXPECT_GT(joints.height(), 180 / 2);
}

}  // namespace app_draw_branches_pictures_test
