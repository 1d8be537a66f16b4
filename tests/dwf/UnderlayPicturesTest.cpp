// What the converter's pictures show of a DWF underlay: its page (blue) and its frame (green, the
// reference's colour) by the drawing's frame setting and the reference's on/off switch, beside a
// red line of the host drawing. A hidden frame is drawn only to be picked, so it is not seen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/support/DrawingCorpus.h"

namespace underlay_pictures_test {

std::string lines(std::initializer_list<std::string> items) {
  std::string text;
  for (const std::string& item : items) text += item + "\n";
  return text;
}

// A host drawing (AC1021) with a red line and a reference to page.w2d at 1/100, green.
std::string hostDrawing(int frameSetting, int flags, const std::string& file) {
  return lines({"0",   "SECTION",
                "2",   "HEADER",
                "9",   "$ACADVER",
                "1",   "AC1021",
                "9",   "$HANDSEED",
                "5",   "FFF",
                "9",   "$DWFFRAME",
                "280", std::to_string(frameSetting),
                "0",   "ENDSEC",
                "0",   "SECTION",
                "2",   "CLASSES",
                "0",   "CLASS",
                "1",   "DWFDEFINITION",
                "2",   "AcDbDwfDefinition",
                "3",   "ObjectDBX Classes",
                "90",  "1153",
                "280", "0",
                "281", "0",
                "0",   "CLASS",
                "1",   "DWFUNDERLAY",
                "2",   "AcDbDwfReference",
                "3",   "ObjectDBX Classes",
                "90",  "1153",
                "280", "0",
                "281", "1",
                "0",   "ENDSEC",
                "0",   "SECTION",
                "2",   "ENTITIES",
                "0",   "LINE",
                "5",   "101",
                "100", "AcDbEntity",
                "8",   "0",
                "62",  "1",
                "100", "AcDbLine",
                "10",  "-2",
                "20",  "-2",
                "30",  "0",
                "11",  "-2",
                "21",  "12",
                "31",  "0",
                "0",   "DWFUNDERLAY",
                "5",   "102",
                "100", "AcDbEntity",
                "8",   "0",
                "62",  "3",
                "100", "AcDbUnderlayReference",
                "340", "201",
                "10",  "0",
                "20",  "0",
                "30",  "0",
                "41",  "0.01",
                "42",  "0.01",
                "43",  "0.01",
                "280", std::to_string(flags),
                "0",   "ENDSEC",
                "0",   "SECTION",
                "2",   "OBJECTS",
                "0",   "DICTIONARY",
                "5",   "C",
                "330", "0",
                "100", "AcDbDictionary",
                "281", "1",
                "3",   "ACAD_DWFDEFINITIONS",
                "350", "200",
                "0",   "DICTIONARY",
                "5",   "200",
                "330", "C",
                "100", "AcDbDictionary",
                "281", "1",
                "3",   "page",
                "350", "201",
                "0",   "DWFDEFINITION",
                "5",   "201",
                "330", "200",
                "100", "AcDbUnderlayDefinition",
                "1",   file,
                "2",   "1",
                "0",   "ENDSEC",
                "0",   "EOF"});
}

// A settings file of PNG pictures of the model's extents, of that size, on white.
std::string pictureSettings(const apptest::ScratchFolder& folder, const std::string& name, int width, int height) {
  const std::string settings = folder / name;
  apptest::writeFile(settings,
                     "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                     "BackMode :0\nOutPutPx :1\nOutPixWidth :" +
                         std::to_string(width) + "\nOutPixHeight :" + std::to_string(height) +
                         "\nEnd OutputFormatSetPage\n");
  return settings;
}

struct Inks {
  bool red = false, green = false, blue = false;
  std::string log;
};

Inks convert(const apptest::ScratchFolder& folder, const std::string& name, const std::string& dxf) {
  const std::string settings = pictureSettings(folder, "pictures.qcf", 200, 150);
  const std::string path = folder / (name + ".dxf");
  apptest::writeFile(path, dxf);
  const apptest::JobResult job = apptest::convertFile(path, folder.path(), settings);
  Inks inks;
  inks.log = job.out;
  EXPECT_EQ(job.status, 0) << job.out << job.err;
  std::unique_ptr<GpImage> image = GpImage::load(folder / (name + ".png"));
  if (!image) return inks;
  for (int i = 0; i < image->width() * image->height(); ++i) {
    const std::uint32_t rgb = image->premultipliedData()[i] & 0xFFFFFF;
    const int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    inks.red |= r > 160 && g < 100 && b < 100;
    inks.green |= g > 160 && r < 100 && b < 100;
    inks.blue |= b > 160 && r < 100 && g < 100;
  }
  return inks;
}

TEST(UnderlayPictures, PageAndFrameBySettingAndSwitch) {
  apptest::ScratchFolder folder;
  // A blue line across the page, 10 by 5 units in the host.
  apptest::writeFile(folder / "page.w2d", dwftest::w2dStream("(Color 0,0,255,255)L 0,0 1000,500"));
  struct Case {
    const char* name;
    int frameSetting, flags;
    const char* file;
    bool page, green;  // green: the frame, or the texts that tell of a missing document
    const char* note;  // what the drawing's line says of the document, if anything
    int references = 1;
  };
  const Case cases[] = {
      {"shown", 2, 0x0B, "page.w2d", true, true, nullptr},
      {"frameplotted", 1, 0x0B, "page.w2d", true, true, nullptr},
      {"framehidden", 0, 0x0B, "page.w2d", true, false, nullptr},
      {"underlayoff", 2, 0x09, "page.w2d", false, true, nullptr},
      {"missing", 2, 0x0B, "absent.w2d", false, true, "\tnot found: underlay absent.w2d\n"},
      {"missingtwice", 2, 0x0B, "absent.w2d", false, true, "\tnot found: underlay absent.w2d\n", 2},
      {"outside", 2, 0x0B, "../../page.w2d", true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dxf = hostDrawing(c.frameSetting, c.flags, c.file);
    if (c.references == 2) {
      // A second reference to the same document, higher up.
      const size_t from = dxf.find("0\nDWFUNDERLAY\n5\n102\n"), to = dxf.find("0\nENDSEC", from);
      ASSERT_NE(to, std::string::npos);
      std::string second = dxf.substr(from, to - from);
      second.replace(second.find("5\n102\n"), 6, "5\n103\n");
      second.replace(second.find("10\n0\n20\n0\n"), 10, "10\n0\n20\n5\n");
      dxf.insert(to, second);
    }
    const Inks inks = convert(folder, c.name, dxf);
    EXPECT_TRUE(inks.red);
    EXPECT_EQ(inks.blue, c.page);
    EXPECT_EQ(inks.green, c.green);
    // A document that is not there is named on the drawing's line, once, however often it is drawn,
    // and in no warning.
    EXPECT_EQ(inks.log.find("Warning: "), std::string::npos) << inks.log;
    if (!c.note) {
      EXPECT_EQ(inks.log.find("\tnot "), std::string::npos) << inks.log;
      continue;
    }
    EXPECT_NE(inks.log.find(c.note), std::string::npos) << inks.log;
    EXPECT_EQ(inks.log.find(c.note), inks.log.rfind(c.note)) << inks.log;
  }
}

// The page's blue ink: how many pixels, and the box they fill.
struct BlueInk {
  int pixels = 0;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

// A filled circle of the page is filled; a text's underline is drawn as the page's line, as wide
// as its line weight (a text of blanks draws only its underline; a white line gives the page its
// extents).
TEST(UnderlayPictures, FilledCirclesAndUnderlinesReachThePicture) {
  apptest::ScratchFolder folder;
  struct Case {
    const char* name;
    std::string page;
    int filled;  // 1: the ink fills most of its box, 0: it does not, -1: a line
    int minHeight, maxHeight;  // of the ink's box, in pixels
  };
  const std::string white = "(Color 255,255,255,255)L 0,0 1000,500(Color 0,0,255,255)";
  const std::string underlined = "(Font 'Arial' (Height 300) (Flags 8))(Text 100,300 '    ')";
  const Case cases[] = {
      {"filledcircle", white + "(Fill on)R 500,250 200", 1, 30, 200},
      {"outlinecircle", white + "R 500,250 200", 0, 30, 200},
      {"underline", white + underlined, -1, 1, 3},
      {"wideunderline", white + "(LineWeight 40)" + underlined, -1, 5, 12},
  };
  const std::string settings = pictureSettings(folder, "ink.qcf", 400, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = std::string(c.name) + ".w2d";
    apptest::writeFile(folder / page, dwftest::w2dStream(c.page));
    const std::string path = folder / (std::string(c.name) + ".dxf");
    apptest::writeFile(path, hostDrawing(2, 0x0B, page));
    const apptest::JobResult job = apptest::convertFile(path, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    std::unique_ptr<GpImage> image = GpImage::load(folder / (std::string(c.name) + ".png"));
    ASSERT_TRUE(image);
    BlueInk ink;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) {
        const std::uint32_t rgb = image->premultipliedData()[y * image->width() + x] & 0xFFFFFF;
        const int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        if (!(b > 160 && r < 100 && g < 100)) continue;
        ++ink.pixels;
        ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x), ink.y0 = std::min(ink.y0, y),
        ink.y1 = std::max(ink.y1, y);
      }
    ASSERT_GT(ink.pixels, 0);
    EXPECT_GE(ink.height(), c.minHeight);
    EXPECT_LE(ink.height(), c.maxHeight);
    if (c.filled < 0)
      EXPECT_GT(ink.width(), 5 * ink.height());
    else
      EXPECT_EQ(ink.pixels > ink.width() * ink.height() / 2, c.filled == 1)
          << ink.pixels << " pixels in " << ink.width() << " by " << ink.height();
  }
}

// The host drawing of tests/data/dwf with the shared sample beside it converts with the sample's
// page (its red and blue lines) inside the reference's clip: as stored (wider than tall), turned
// a quarter round (taller than wide), and not at all with the page's only layer switched off.
TEST(UnderlayPictures, HostDrawingShowsTheSamplePageAtItsPlaceTurnAndLayers) {
  const std::string sample = corpus::root() + "/drawings/ezdxf_underlay.dwf";
  if (!std::ifstream(sample)) GTEST_SKIP() << "the shared sample drawings are absent";
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "ezdxf_underlay.dwf", apptest::readFile(sample));
  const std::string host = apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/dwf/underlay_host.dxf");
  const auto replaced = [&](std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string dxf;
    int shape;  // 1 wider than tall, -1 taller than wide, 0 no page ink
  };
  // The page is drawn in the units of the drawing it was plotted from, beside the origin; turned by
  // 90 degrees about a point to the right it stands upright.
  const std::string turned =
      replaced(replaced(host, "43\n1\n50\n0\n", "43\n1\n50\n90\n"), "10\n0\n20\n0\n", "10\n70\n20\n0\n");
  const std::string layerOff =
      replaced(host, "21\n41.98\n0\nENDSEC", "21\n41.98\n1001\nAdeskUnderlayLayerOverrideData\n1000\n0\n0\nENDSEC");
  const Case cases[] = {{"stored", host, 1}, {"turned", turned, -1}, {"layeroff", layerOff, 0}};
  const std::string settings = pictureSettings(folder, "host.qcf", 400, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / (std::string(c.name) + ".dxf");
    apptest::writeFile(path, c.dxf);
    const apptest::JobResult job = apptest::convertFile(path, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    std::unique_ptr<GpImage> image = GpImage::load(folder / (std::string(c.name) + ".png"));
    ASSERT_TRUE(image);
    // The box of the page's red and blue ink, away from the host's red frame at the picture's rim.
    int x0 = image->width(), y0 = image->height(), x1 = -1, y1 = -1;
    for (int y = 15; y < image->height() - 15; ++y)
      for (int x = 15; x < image->width() - 15; ++x) {
        const std::uint32_t rgb = image->premultipliedData()[y * image->width() + x] & 0xFFFFFF;
        const int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        if (!((r > 160 && g < 100 && b < 100) || (b > 160 && r < 100 && g < 100))) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    if (c.shape == 0) {
      EXPECT_LT(x1, 0) << "ink from " << x0 << "," << y0 << " to " << x1 << "," << y1;
      continue;
    }
    ASSERT_GE(x1, 0);
    const int width = x1 - x0, height = y1 - y0;
    if (c.shape > 0)
      EXPECT_GT(width, height * 5 / 4);
    else
      EXPECT_GT(height, width * 5 / 4);
  }
}

}  // namespace underlay_pictures_test
