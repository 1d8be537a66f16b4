// What the converter's pictures show of a drawing beyond plain lines: the zoom to extents (frozen
// layers left out, off layers counted, rays and construction lines by their base points and
// drawn across the view), gradient fills shaded between their colours, raster images drawn with
// their pictures (each file format, rotated, clipped, in WMF and EMF output too; a missing file
// keeps the frame), and points whose negative size is a share of the view's height.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "platform/fonts/FontMatcher.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpImage.h"
#include "platform/gdiplus/GpImageCodecs.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"

namespace app_drawing_pictures_test {

namespace {

std::string lines(std::initializer_list<std::string> items) {
  std::string text;
  for (const std::string& item : items) text += item + "\n";
  return text;
}

// A drawing with the layers VIS (red), OFF (red, switched off) and FROZEN (red, frozen), the
// header groups and the entities and objects given.
std::string drawing(const std::string& header, const std::string& entities, const std::string& objects = "",
                    const std::string& classes = "", const std::string& styles = "") {
  return lines({"0", "SECTION", "2", "HEADER"}) + header + lines({"0", "ENDSEC"}) +
         (classes.empty() ? "" : lines({"0", "SECTION", "2", "CLASSES"}) + classes + lines({"0", "ENDSEC"})) +
         lines({"0",  "SECTION",    "2",          "TABLES",     "0",     "TABLE", "2",      "LAYER", "70",
                "3",  "0",          "LAYER",      "2",          "VIS",   "70",    "0",      "62",    "1",
                "6",  "CONTINUOUS", "0",          "LAYER",      "2",     "OFF",   "70",     "0",     "62",
                "-1", "6",          "CONTINUOUS", "0",          "LAYER", "2",     "FROZEN", "70",    "1",
                "62", "1",          "6",          "CONTINUOUS", "0",     "ENDTAB"}) +
         styles + lines({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) + entities + lines({"0", "ENDSEC"}) +
         (objects.empty() ? "" : lines({"0", "SECTION", "2", "OBJECTS"}) + objects + lines({"0", "ENDSEC"})) +
         lines({"0", "EOF"});
}

std::string number(double value) {
  std::ostringstream out;
  out.precision(17);
  out << value;
  return out.str();
}

std::string line(const char* layer, double x1, double y1, double x2, double y2) {
  return lines({"0",  "LINE",     "8",  layer, "100", "AcDbEntity", "100", "AcDbLine", "10", number(x1),
                "20", number(y1), "30", "0",   "11",  number(x2),   "21",  number(y2), "31", "0"});
}

// A closed square outline from (x, y) with side s.
std::string square(const char* layer, double x, double y, double s) {
  return line(layer, x, y, x + s, y) + line(layer, x + s, y, x + s, y + s) + line(layer, x + s, y + s, x, y + s) +
         line(layer, x, y + s, x, y);
}

struct Picture {
  std::unique_ptr<GpImage> image;
  std::string log;

  std::uint32_t rgb(int x, int y) const { return image->premultipliedData()[y * image->width() + x] & 0xFFFFFF; }
  bool inked(int x, int y) const { return rgb(x, y) != 0xFFFFFF; }
  // The box of the pixels that are not background: left, top, right, bottom; all -1 when none.
  std::vector<int> inkBox() const {
    int l = -1, t = -1, r = -1, b = -1;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) {
        if (!inked(x, y)) continue;
        if (l < 0 || x < l) l = x;
        if (t < 0) t = y;
        if (x > r) r = x;
        b = y;
      }
    return {l, t, r, b};
  }
};

constexpr int kWidth = 200, kHeight = 150;

constexpr int kPng = 3, kWmf = 5, kEmf = 6;

// A metafile the converter wrote, played at one device pixel a unit onto a white picture of the
// output's size.
std::unique_ptr<GpImage> playedMetafile(const std::string& path, bool windows) {
  const std::string bytes = apptest::readFile(path);
  std::shared_ptr<GdiMetafile> metafile = windows ? GdiMetafile::fromWindowsBits(bytes.data(), bytes.size())
                                                  : GdiMetafile::fromEnhancedBits(bytes.data(), bytes.size());
  if (metafile && windows) metafile = metafile->toEnhanced(nullptr);
  if (!metafile) return nullptr;
  GdiMemoryDC dc;
  GdiBitmapInfo32 info;
  info.header.width = kWidth;
  info.header.height = kHeight;
  info.header.bitCount = 32;
  std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::createDIBSection(&dc, info, gdi::DIB_RGB_COLORS);
  if (!bitmap) return nullptr;
  dc.selectObject(bitmap);
  dc.fillRect(GdiRect{0, 0, kWidth, kHeight}, GdiBrush::createSolid(0xFFFFFF));
  if (!metafile->play(dc, metafile->enhancedBounds())) return nullptr;
  std::vector<std::uint32_t> argb(std::size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) argb[std::size_t(y) * kWidth + x] = gpArgbFromColorRef(dc.getPixel(x, y));
  return GpImage::fromArgb(kWidth, kHeight, argb.data());
}

// Converts the drawing text (written to name.dxf in the folder) to a 200 x 150 picture on white with
// zoom to extents (a PNG, or a WMF or EMF played back), and reads the picture back.
Picture convert(const apptest::ScratchFolder& folder, const std::string& name, const std::string& dxf,
                int outputType = kPng) {
  const std::string settings = folder / "pictures.qcf";
  apptest::writeFile(settings,
                     "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :" +
                         std::to_string(outputType) +
                         "\nDPI :100\nBackColor :7\n"
                         "BackMode :0\nOutPutPx :1\nOutPixWidth :200\nOutPixHeight :150\n"
                         "End OutputFormatSetPage\n");
  const std::string path = folder / (name + ".dxf");
  apptest::writeFile(path, dxf);
  const apptest::JobResult job = apptest::convertFile(path, folder.path(), settings);
  Picture picture;
  picture.log = job.out + job.err;
  if (job.status != 0) return picture;
  if (outputType == kPng)
    picture.image = GpImage::load(folder / (name + ".png"));
  else
    picture.image = playedMetafile(folder / (name + (outputType == kWmf ? ".wmf" : ".emf")), outputType == kWmf);
  return picture;
}

}  // namespace

TEST(DrawingPictures, ZoomExtentsCountsWhatIsShown) {
  // A 10-unit square at the origin and, 1000 units away, a line on the layer named.
  struct Case {
    const char* name;
    std::string entities;
    std::string header;
    bool squareFills;  // else the square is a small corner of the picture
  };
  const std::string unset = lines({"9", "$EXTMIN", "10", "1e20", "20", "1e20", "30", "1e20", "9", "$EXTMAX", "10",
                                   "-1e20", "20", "-1e20", "30", "-1e20"});
  const Case cases[] = {
      {"alone", square("VIS", 0, 0, 10), "", true},
      {"frozen", square("VIS", 0, 0, 10) + line("FROZEN", 1000, 1000, 1001, 1000), "", true},
      {"off", square("VIS", 0, 0, 10) + line("OFF", 1000, 1000, 1001, 1000), "", false},
      {"visible", square("VIS", 0, 0, 10) + line("VIS", 1000, 1000, 1001, 1000), "", false},
      {"unsetextents", square("VIS", 0, 0, 10), unset, true},
      // A ray has no extents: its base far away leaves the square fitted.
      {"rayfar",
       square("VIS", 0, 0, 10) + lines({"0",  "RAY",  "8",  "VIS", "100", "AcDbEntity", "100", "AcDbRay", "10", "1000",
                                        "20", "1000", "30", "0",   "11",  "1",          "21",  "0",       "31", "0"}),
       "", true},
  };
  apptest::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = convert(folder, c.name, drawing(c.header, c.entities));
    ASSERT_TRUE(picture.image) << picture.log;
    // The square's rows: ink in the picture's left half (the far entity lies to the right).
    int top = -1, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth / 2; ++x)
        if (picture.inked(x, y)) {
          if (top < 0) top = y;
          bottom = y;
        }
    ASSERT_GE(top, 0);
    if (c.squareFills)
      EXPECT_GT(bottom - top, kHeight * 8 / 10);  // fitted to the picture
    else
      EXPECT_LT(bottom - top, 10);  // a small corner beside the far entity
  }
}

TEST(DrawingPictures, RaysAndConstructionLinesCrossTheView) {
  // A construction line along x through (0, 5), a ray up from (3, 0) and one square: the lines
  // reach the picture's edges, the ray only on its own side of the base point.
  const std::string entities = square("VIS", 0, 0, 10) +
                               lines({"0",  "XLINE", "8",  "VIS", "100", "AcDbEntity", "100", "AcDbXline", "10", "0",
                                      "20", "5",     "30", "0",   "11",  "1",          "21",  "0",         "31", "0"}) +
                               lines({"0",  "RAY", "8",  "VIS", "100", "AcDbEntity", "100", "AcDbRay", "10", "3",
                                      "20", "5",   "30", "0",   "11",  "0",          "21",  "-1",      "31", "0"});
  struct Case {
    const char* name;
    std::string entities;
  };
  const Case cases[] = {
      {"withsquare", entities},
      // Only a ray and a construction line: their base points give the extents.
      {"alone", lines({"0",  "XLINE", "8",  "VIS", "100", "AcDbEntity", "100", "AcDbXline", "10", "0",
                       "20", "5",     "30", "0",   "11",  "1",          "21",  "0",         "31", "0",
                       "0",  "RAY",   "8",  "VIS", "100", "AcDbEntity", "100", "AcDbRay",   "10", "3",
                       "20", "5",     "30", "0",   "11",  "0",          "21",  "-1",        "31", "0"})},
  };
  apptest::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = convert(folder, c.name, drawing("", c.entities));
    ASSERT_TRUE(picture.image) << picture.log;
    // Some row is inked from the left edge to the right edge.
    int fullRows = 0;
    for (int y = 0; y < kHeight; ++y) {
      bool whole = true;
      for (int x = 0; x < kWidth && whole; ++x) whole = picture.inked(x, y);
      fullRows += whole;
    }
    EXPECT_GE(fullRows, 1);
    // The ray runs down from its base to the bottom edge, and not up to the top one.
    int bottomInk = 0, topInk = 0;
    for (int x = 0; x < kWidth; ++x) {
      bottomInk += picture.inked(x, kHeight - 1);
      topInk += picture.inked(x, 0);
    }
    EXPECT_GE(bottomInk, 1);
    EXPECT_EQ(topInk, 0);
  }
}

TEST(DrawingPictures, GradientFillsAreShadedBetweenTheirColours) {
  // A 10 x 10 square hatch with a linear gradient from blue to yellow along x.
  auto hatch = [](const std::string& gradientName, int colorCount) {
    std::string text = lines({"0",   "HATCH",
                              "8",   "VIS",
                              "100", "AcDbEntity",
                              "100", "AcDbHatch",
                              "10",  "0",
                              "20",  "0",
                              "30",  "0",
                              "210", "0",
                              "220", "0",
                              "230", "1",
                              "2",   "SOLID",
                              "70",  "1",
                              "71",  "0",
                              "91",  "1",
                              "92",  "2",
                              "72",  "0",
                              "73",  "1",
                              "93",  "4",
                              "10",  "0",
                              "20",  "0",
                              "10",  "10",
                              "20",  "0",
                              "10",  "10",
                              "20",  "10",
                              "10",  "0",
                              "20",  "10",
                              "97",  "0",
                              "75",  "0",
                              "76",  "1",
                              "98",  "0",
                              "450", "1",
                              "451", "0",
                              "452", colorCount == 1 ? "1" : "0",
                              "453", std::to_string(colorCount),
                              "460", "0",
                              "461", "0",
                              "462", "1"});
    text += lines({"463", "0", "63", "5", "421", "255"});
    if (colorCount == 2) text += lines({"463", "1", "63", "2", "421", "16776960"});
    return text + lines({"470", gradientName});
  };
  struct Case {
    const char* name;
    std::string entities;
  };
  const Case cases[] = {
      {"linear", hatch("LINEAR", 2)},
      {"cylinder", hatch("CYLINDER", 2)},
  };
  apptest::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = convert(folder, c.name, drawing("", c.entities));
    ASSERT_TRUE(picture.image) << picture.log;
    // Along the middle row the fill takes many colours, blue at one end and yellow-ish at the other.
    std::set<std::uint32_t> colours;
    for (int x = 0; x < kWidth; ++x)
      if (picture.inked(x, kHeight / 2)) colours.insert(picture.rgb(x, kHeight / 2));
    EXPECT_GT(colours.size(), 20u);
    const std::vector<int> box = picture.inkBox();
    ASSERT_GE(box[0], 0);
    const std::uint32_t left = picture.rgb(box[0] + 3, kHeight / 2);
    EXPECT_GT(left & 0xFF, 200u) << std::hex << left;  // blue
    EXPECT_LT((left >> 16) & 0xFF, 60u) << std::hex << left;
  }
}

namespace {

// A picture of 64 x 64 pixels in four colours: red top-left, green top-right, blue bottom-left,
// black bottom-right.
constexpr int kSide = 64;
std::uint32_t quadrantColour(int x, int y) {
  if (y < kSide / 2) return x < kSide / 2 ? 0xFFFF0000u : 0xFF00FF00u;
  return x < kSide / 2 ? 0xFF0000FFu : 0xFF000000u;
}

bool writeQuadrants(const std::string& path, const char16_t* mime) {
  GpBitmap bitmap(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) bitmap.premultipliedData()[y * kSide + x] = quadrantColour(x, y);
  return GpImageCodecs::save(bitmap, path, GpImageCodecs::findEncoder(mime)) == GpStatus::kOk;
}

// An IMAGE of the picture file, 8 x 8 units, lower-left corner at (x, y), turned by the angle
// (degrees), with an optional clip boundary in pixels; and its definition.
std::string imageEntity(double x, double y, double degrees, const std::string& clip) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  const double pixel = 8.0 / kSide;
  const double ux = pixel * std::cos(a), uy = pixel * std::sin(a), vx = -uy, vy = ux;
  std::string text = lines({"0",   "IMAGE",
                            "5",   "7F00",
                            "8",   "VIS",
                            "100", "AcDbEntity",
                            "100", "AcDbRasterImage",
                            "90",  "0",
                            "10",  number(x),
                            "20",  number(y),
                            "30",  "0",
                            "11",  number(ux),
                            "21",  number(uy),
                            "31",  "0",
                            "12",  number(vx),
                            "22",  number(vy),
                            "32",  "0",
                            "13",  std::to_string(kSide),
                            "23",  std::to_string(kSide),
                            "340", "7F21",
                            "70",  clip.empty() ? "3" : "7",
                            "280", clip.empty() ? "0" : "1",
                            "281", "50",
                            "282", "50",
                            "283", "0"});
  const std::string far = number(kSide - 0.5);
  if (clip.empty()) return text + lines({"71", "1", "91", "2", "14", "-0.5", "24", "-0.5", "14", far, "24", far});
  return text + clip;
}

std::string imageObjects(const std::string& file) {
  return lines({"0",   "DICTIONARY",
                "5",   "7F0C",
                "330", "0",
                "100", "AcDbDictionary",
                "281", "1",
                "3",   "ACAD_IMAGE_DICT",
                "350", "7F20",
                "0",   "DICTIONARY",
                "5",   "7F20",
                "330", "7F0C",
                "100", "AcDbDictionary",
                "281", "1",
                "3",   "quadrants",
                "350", "7F21",
                "0",   "IMAGEDEF",
                "5",   "7F21",
                "330", "7F20",
                "100", "AcDbRasterImageDef",
                "90",  "0",
                "1",   file,
                "10",  std::to_string(kSide),
                "20",  std::to_string(kSide),
                "11",  "1",
                "21",  "1",
                "280", "1",
                "281", "0"});
}

const std::string kImageClasses =
    lines({"0", "CLASS", "1", "IMAGE",    "2", "AcDbRasterImage",    "3", "ISM", "90", "127", "280", "0", "281", "1",
           "0", "CLASS", "1", "IMAGEDEF", "2", "AcDbRasterImageDef", "3", "ISM", "90", "0",   "280", "0", "281", "0"});

// Images come from files of 2000 or later.
const std::string kNewerFile = lines({"9", "$ACADVER", "1", "AC1015"});

// A drawing point and the colour the picture shows there.
struct Probe {
  double x, y;
  std::uint32_t rgb;
};

bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 60) return false;
  return true;
}

}  // namespace

TEST(DrawingPictures, RasterImagesDrawTheirPictures) {
  struct Format {
    const char* extension;
    const char16_t* mime;
  };
  const Format formats[] = {
      {"png", u"image/png"}, {"jpg", u"image/jpeg"}, {"tif", u"image/tiff"}, {"bmp", u"image/bmp"}};
  // The image lies in a 20 x 20 square frame from (0, 0); the picture maps drawing units to
  // pixels by 150 / 20 / 1.02 (the zoom's margin), centred.
  const double scale = 150.0 / (20.0 * 1.02);
  auto pixelOf = [&](double x, double y, int& px, int& py) {
    px = int(std::lround(kWidth / 2.0 + (x - 10.0) * scale));
    py = int(std::lround(kHeight / 2.0 - (y - 10.0) * scale));
  };
  struct Placement {
    const char* name;
    double x, y, degrees;
    std::string clip;
    std::vector<Probe> probes;
  };
  const std::uint32_t white = 0xFFFFFF;
  const Placement placements[] = {
      // Upright from (6, 6): red top-left quarter, black bottom-right.
      {"upright", 6, 6, 0, "", {{8, 12, 0xFF0000}, {12, 12, 0x00FF00}, {8, 8, 0x0000FF}, {12, 8, 0x000000}}},
      // Turned a quarter left about its corner (14, 6): its top edge faces left.
      {"turned", 14, 6, 90, "", {{8, 8, 0xFF0000}, {8, 12, 0x00FF00}, {12, 8, 0x0000FF}, {12, 12, 0x000000}}},
      // Tilted by 30 degrees about (6, 6): the corners of its box that it leaves stay white.
      {"tilted",
       6,
       6,
       30,
       "",
       {{4.73, 12.2, 0xFF0000},
        {8.2, 14.2, 0x00FF00},
        {6.73, 8.73, 0x0000FF},
        {10.2, 10.73, 0x000000},
        {12, 7, white},
        {3, 7, white}}},
      // Clipped to its left half: the right half stays white.
      {"clipped",
       6,
       6,
       0,
       lines({"71", "1", "91", "2", "14", "-0.5", "24", "-0.5", "14", number(kSide / 2 - 0.5), "24",
              number(kSide - 0.5)}),
       {{8, 12, 0xFF0000}, {8, 8, 0x0000FF}, {12, 12, white}, {12, 8, white}}},
  };
  apptest::ScratchFolder folder;
  for (const Format& format : formats) {
    const std::string file = std::string("quadrants.") + format.extension;
    ASSERT_TRUE(writeQuadrants(folder / file, format.mime)) << file;
    // Metafiles carry the picture as the raster output draws it, whatever the picture's file.
    std::vector<int> outputs = {kPng};
    if (std::string(format.extension) == "png") outputs.insert(outputs.end(), {kWmf, kEmf});
    for (const int output : outputs)
      for (const Placement& placement : placements) {
        const std::string name = std::string(placement.name) + "_" + format.extension + "_" + std::to_string(output);
        SCOPED_TRACE(name);
        const std::string entities =
            square("VIS", 0, 0, 20) + imageEntity(placement.x, placement.y, placement.degrees, placement.clip);
        const Picture picture =
            convert(folder, name, drawing(kNewerFile, entities, imageObjects(file), kImageClasses), output);
        ASSERT_TRUE(picture.image) << picture.log;
        for (const Probe& probe : placement.probes) {
          int px = 0, py = 0;
          pixelOf(probe.x, probe.y, px, py);
          EXPECT_TRUE(near(picture.rgb(px, py), probe.rgb)) << "at (" << probe.x << ", " << probe.y << ") " << std::hex
                                                            << picture.rgb(px, py) << " for " << probe.rgb;
        }
      }
  }
  // A picture file that is not there leaves the image's frame and nothing inside it.
  const std::string entities = square("VIS", 0, 0, 20) + imageEntity(6, 6, 0, "");
  const Picture missing =
      convert(folder, "missing", drawing(kNewerFile, entities, imageObjects("nosuchfile.png"), kImageClasses));
  ASSERT_TRUE(missing.image) << missing.log;
  int px = 0, py = 0;
  pixelOf(10, 10, px, py);
  EXPECT_FALSE(missing.inked(px, py));
  int framePixels = 0;
  int left = 0, bottom = 0, right = 0, top = 0;
  pixelOf(6, 6, left, bottom);
  pixelOf(14, 14, right, top);
  for (int x = left + 2; x < right - 2; ++x)
    framePixels += missing.inked(x, top) || missing.inked(x, top + 1) || missing.inked(x, top - 1);
  EXPECT_GT(framePixels, (right - left) / 2);
}

TEST(DrawingPictures, NegativePointSizeIsAShareOfTheViewHeight) {
  // Crosses (mode 3, "X") of size -20: a fifth of the view's height whatever the drawing's units,
  // so the same drawing at two scales gives the same picture.
  const std::string header = lines({"9", "$PDMODE", "70", "3", "9", "$PDSIZE", "40", "-20"});
  struct Case {
    const char* name;
    double unit;
  };
  const Case cases[] = {{"small", 1.0}, {"large", 1000.0}};
  apptest::ScratchFolder folder;
  std::vector<int> heights;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string entities =
        square("VIS", 0, 0, 10 * c.unit) +
        lines({"0", "POINT", "8", "VIS", "10", number(5 * c.unit), "20", number(5 * c.unit), "30", "0"});
    const Picture picture = convert(folder, c.name, drawing(header, entities));
    ASSERT_TRUE(picture.image) << picture.log;
    // The cross's rows: inked pixels inside the square's frame, away from its edges.
    int top = -1, bottom = -1;
    for (int y = 10; y < kHeight - 10; ++y)
      for (int x = kWidth / 2 - 40; x <= kWidth / 2 + 40; ++x)
        if (picture.inked(x, y)) {
          if (top < 0) top = y;
          bottom = y;
        }
    ASSERT_GE(top, 0);
    heights.push_back(bottom - top);
  }
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_NEAR(heights[0], heights[1], 2);
  // Half of a fifth of 150 pixels each side of the point: the cross is between a tenth and a
  // quarter of the picture's height.
  EXPECT_GT(heights[0], kHeight / 10);
  EXPECT_LT(heights[0], kHeight / 4 + 4);
}

TEST(DrawingPictures, TrueColourLinesTakeTheirLineweightWhateverWasDrawnBefore) {
  // A red true-colour line with a lineweight of 1 mm (about four pixels at 100 dpi), alone or
  // after a line of the index colour red (same RGB): the pen rule gives true colours their
  // lineweight, so both pictures show the same thick line.
  const std::string thick =
      lines({"0",        "LINE", "8", "VIS", "100", "AcDbEntity", "62", "1",  "420", "16711680", "370", "100", "100",
             "AcDbLine", "10",   "1", "20",  "3",   "30",         "0",  "11", "9",   "21",       "3",   "31",  "0"});
  const std::string frame = line("VIS", 0, 0, 0, 10) + line("VIS", 10, 0, 10, 10);
  struct Case {
    const char* name;
    std::string entities;
  };
  const Case cases[] = {
      {"alone", frame + thick},
      {"after an index colour", frame + line("VIS", 1, 7, 9, 7) + thick},
  };
  apptest::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = convert(folder, c.name, drawing("", c.entities));
    ASSERT_TRUE(picture.image) << picture.log;
    int rows = 0;
    for (int y = kHeight / 2; y < kHeight; ++y) rows += picture.inked(kWidth / 2, y);
    EXPECT_GE(rows, 3);
    EXPECT_LE(rows, 6);
  }
}

TEST(DrawingPictures, CharactersAFontLacksComeFromAnInstalledFontThatHasThem) {
  // Styles that name a font file and no typeface, as most writers of drawings do: a TrueType file
  // the system has under another name, one it lacks altogether, and a stroke font it lacks.
  auto style = [](const char* file) {
    return lines({"0",  "TABLE", "2",  "STYLE", "70", "1", "0",  "STYLE", "2", "NAMED", "70", "0", "40", "0",
                  "41", "1",     "50", "0",     "71", "0", "42", "2.5",   "3", file,    "4",  "",  "0",  "ENDTAB"});
  };
  auto text = [](const std::string& value) {
    return square("VIS", -5, -5, 30) +
           lines({"0", "TEXT", "8", "VIS", "10", "0", "20", "0", "30", "0", "40", "10", "1", value, "7", "NAMED"});
  };
  struct Case {
    const char* name;
    const char* file;
    const char* escaped;
    char32_t code;
  };
  const Case cases[] = {
      {"cyrillic_ttf", "arial.ttf", "\\U+0416", 0x416},  {"chinese_ttf", "arial.ttf", "\\U+4E2D", 0x4E2D},
      {"accented_ttf", "arial.ttf", "\\U+00C4", 0xC4},   {"cyrillic_missing", "nosuchfont.ttf", "\\U+0416", 0x416},
      {"chinese_shx", "nosuchfont", "\\U+4E2D", 0x4E2D}, {"accented_shx", "txt", "\\U+00F8", 0xF8},
  };
  apptest::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!FontMatcher::faceCovering(c.code)) {
      std::printf("no installed font draws U+%04X; case %s skipped\n", unsigned(c.code), c.name);
      continue;
    }
    const Picture glyph =
        convert(folder, std::string(c.name) + "_glyph", drawing("", text(c.escaped), "", "", style(c.file)));
    const Picture question =
        convert(folder, std::string(c.name) + "_question", drawing("", text("?"), "", "", style(c.file)));
    ASSERT_TRUE(glyph.image) << glyph.log;
    ASSERT_TRUE(question.image) << question.log;
    int inked = 0, different = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        inked += glyph.inked(x, y);
        different += glyph.inked(x, y) != question.inked(x, y);
      }
    // The square alone inks about 4 x 110 pixels; the glyph adds its own, unlike a question mark.
    EXPECT_GT(inked, 500);
    EXPECT_GT(different, 100);
  }
}

}  // namespace app_drawing_pictures_test
