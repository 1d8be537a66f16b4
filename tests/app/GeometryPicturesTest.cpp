// What the converter's pictures show of sheets and of geometry that reaches beyond its points or
// beyond the picture: a paper layout that draws its viewports first keeps its own geometry, zoom
// to extents keeps a multileader's text in the picture, a spline leader under a linetype pattern is
// a smooth curve, and lines that run far beyond the picture are drawn where they cross it, in
// raster and metafile output alike.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CRastovaApp.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"

namespace app_geometry_pictures_test {

namespace {

const std::string kFixtures = RASTOVA_FIXTURE_DIR "/app/";

struct Picture {
  std::unique_ptr<GpImage> image;
  std::string log;

  int width() const { return image->width(); }
  int height() const { return image->height(); }
  std::uint32_t rgb(int x, int y) const { return image->premultipliedData()[y * image->width() + x] & 0xFFFFFF; }
  bool inked(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height() && rgb(x, y) != 0xFFFFFF; }
  // Pixels whose colour lies near the one given (anti-aliased edges count).
  int near(std::uint32_t colour) const {
    int count = 0;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) {
        const std::uint32_t c = rgb(x, y);
        bool close = true;
        for (int shift = 0; shift < 24; shift += 8)
          close = close && std::abs(int((c >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 80;
        count += close ? 1 : 0;
      }
    return count;
  }
};

constexpr int kPng = 3, kWmf = 5, kEmf = 6;

// A metafile the converter wrote, played at one device pixel a unit onto a white picture of the
// size given.
std::unique_ptr<GpImage> playedMetafile(const std::string& path, bool windows, int width, int height) {
  const std::string bytes = apptest::readFile(path);
  std::shared_ptr<GdiMetafile> metafile = windows ? GdiMetafile::fromWindowsBits(bytes.data(), bytes.size())
                                                  : GdiMetafile::fromEnhancedBits(bytes.data(), bytes.size());
  if (metafile && windows) metafile = metafile->toEnhanced(nullptr);
  if (!metafile) return nullptr;
  GdiMemoryDC dc;
  GdiBitmapInfo32 info;
  info.header.width = width;
  info.header.height = height;
  info.header.bitCount = 32;
  std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::createDIBSection(&dc, info, gdi::DIB_RGB_COLORS);
  if (!bitmap) return nullptr;
  dc.selectObject(bitmap);
  dc.fillRect(GdiRect{0, 0, width, height}, GdiBrush::createSolid(0xFFFFFF));
  if (!metafile->play(dc, metafile->enhancedBounds())) return nullptr;
  std::vector<std::uint32_t> argb(std::size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) argb[std::size_t(y) * width + x] = gpArgbFromColorRef(dc.getPixel(x, y));
  return GpImage::fromArgb(width, height, argb.data());
}

// What a conversion shows: the layout (empty: model space), the area (0 zoom to extents, 1 the
// saved view), the picture's size and the output type.
struct Job {
  std::string layout;
  int area = 0;
  int width = 400, height = 300;
  int output = kPng;
};

// Converts the drawing text on white as the job says and reads the picture back (a metafile
// played).
Picture convert(const apptest::ScratchFolder& folder, const std::string& name, const std::string& dxf, const Job& job) {
  const std::string settings = folder / (name + ".qcf");
  const std::string space = job.layout.empty() ? "SpaceType :0\n" : "SpaceType :3\nSpaceName :" + job.layout + "\n";
  apptest::writeFile(settings,
                     "Begin InPutAreaPage\n" + space + "AreaType :" + std::to_string(job.area) +
                         "\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :" + std::to_string(job.output) +
                         "\nDPI :100\nBackColor :7\nBackMode :0\n"
                         "OutPutPx :1\nOutPixWidth :" +
                         std::to_string(job.width) + "\nOutPixHeight :" + std::to_string(job.height) +
                         "\nEnd OutputFormatSetPage\n");
  const std::string path = folder / (name + ".dxf");
  apptest::writeFile(path, dxf);
  const apptest::JobResult result = apptest::convertFile(path, folder.path(), settings);
  Picture picture;
  picture.log = result.out + result.err;
  if (result.status != 0) return picture;
  if (job.output == kPng)
    picture.image = GpImage::load(folder / (name + ".png"));
  else
    picture.image = playedMetafile(folder / (name + (job.output == kWmf ? ".wmf" : ".emf")), job.output == kWmf,
                                   job.width, job.height);
  return picture;
}

// The drawing with the value of the group 70 that follows the first group "100" "AcDbPlotSettings"
// of the layout named replaced.
std::string withPlotFlags(std::string dxf, const std::string& layout, const std::string& flags) {
  const std::size_t name = dxf.find("\n1\n" + layout + "\n");
  std::size_t settings = name == std::string::npos ? name : dxf.rfind("\nAcDbPlotSettings\n", name);
  const std::size_t group = settings == std::string::npos ? settings : dxf.find("\n70\n", settings);
  if (group == std::string::npos || group > name) return "";
  const std::size_t value = group + 4, end = dxf.find('\n', value);
  dxf.replace(value, end - value, flags);
  return dxf;
}

}  // namespace

TEST(LayoutPicture, PaperGeometryIsDrawnWhateverThePlotFlags) {
  // Model space one green circle; Layout1 one viewport onto it, a red rectangle and a blue TEXT
  // "TITLE" on the paper. With 0x200 ("draw viewports first") the layout's own block is drawn by
  // a second view of the sheet after the viewports.
  const std::string fixture = apptest::readFile(kFixtures + "paper_viewports_first.dxf");
  ASSERT_FALSE(fixture.empty());
  apptest::ScratchFolder folder;
  for (const char* flags : {"0", "176", "512", "688"}) {
    SCOPED_TRACE(flags);
    const std::string dxf = withPlotFlags(fixture, "Layout1", flags);
    ASSERT_FALSE(dxf.empty());
    const Picture picture = convert(folder, std::string("paper") + flags, dxf, Job{"Layout1"});
    ASSERT_TRUE(picture.image) << picture.log;
    EXPECT_GT(picture.near(0x00FF00), 100);  // the circle through the viewport
    EXPECT_GT(picture.near(0xFF0000), 400);  // the rectangle
    EXPECT_GT(picture.near(0x0000FF), 30);  // the title
  }
}

TEST(LayoutPicture, ALayersViewportOverrideColoursWhatThatViewportShows) {
  // The circle of the sheet above on a magenta layer "Walls" whose colour is cyan in the layout's
  // viewport (handle 31) alone: the viewport shows it cyan, model space magenta.
  const std::string dxf = apptest::readFile(kFixtures + "layer_viewport_override.dxf");
  ASSERT_FALSE(dxf.empty());
  apptest::ScratchFolder folder;
  const Picture sheet = convert(folder, "sheet", dxf, Job{"Layout1"});
  ASSERT_TRUE(sheet.image) << sheet.log;
  EXPECT_GT(sheet.near(0x00FFFF), 100);
  EXPECT_EQ(sheet.near(0xFF00FF), 0);
  EXPECT_GT(sheet.near(0xFF0000), 400);  // the paper's own rectangle keeps its colour
  const Picture model = convert(folder, "model", dxf, Job{});
  ASSERT_TRUE(model.image) << model.log;
  EXPECT_GT(model.near(0xFF00FF), 100);
  EXPECT_EQ(model.near(0x00FFFF), 0);
}

TEST(ExtentsPicture, ZoomToExtentsKeepsAMultileadersText) {
  // One multileader whose text "HELLO WORLD" lies right of its landing: the text is in the
  // picture's right part and nothing is cut off at the picture's edges.
  const std::string dxf = apptest::readFile(kFixtures + "mleader_text_right.dxf");
  ASSERT_FALSE(dxf.empty());
  apptest::ScratchFolder folder;
  const Picture picture = convert(folder, "mleader", dxf, Job{});
  ASSERT_TRUE(picture.image) << picture.log;
  int edge = 0, right = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      if (!picture.inked(x, y)) continue;
      edge += (x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1) ? 1 : 0;
      right += x >= picture.width() * 4 / 5 ? 1 : 0;
    }
  EXPECT_EQ(edge, 0);
  EXPECT_GT(right, 100);
}

TEST(ExtentsPicture, SplineLeaderUnderALinetypeIsASmoothCurve) {
  // The fixture's leader, a bend through three fit points under a linetype of one dash longer
  // than the leader, inside a frame of 8 x 6 units that fixes the picture's scale. The linetype
  // tessellates the curve before the device does: every point of the curve must be inked within a
  // pixel, as it is when the curve is tessellated to the view's resolution.
  const std::string dxf = apptest::readFile(kFixtures + "leader_spline_dashed.dxf");
  ASSERT_FALSE(dxf.empty());
  apptest::ScratchFolder folder;
  const int width = 3200, height = 2400;
  const Picture picture = convert(folder, "bend", dxf, Job{"", 0, width, height});
  ASSERT_TRUE(picture.image) << picture.log;
  // The curve the leader draws: fitted through its vertices, the end tangents along the first and
  // the last segment.
  OdGePoint3dArray fit;
  for (const OdGePoint3d& p : {OdGePoint3d(1, 1, 0), OdGePoint3d(3.864, 3.684, 0), OdGePoint3d(6.817, 3.684, 0)})
    fit.append(p);
  OdGeVector3d start = fit[1] - fit[0], end = fit[2] - fit[1];
  start.makeUnitLength();
  end.makeUnitLength();
  OdGeNurbCurve3d curve;
  curve.setFitData(fit, start, end, 0);
  // Zoom to extents fits the frame (the curve stays inside it) with a margin of 2 %, centred.
  const double scale = height / (6.0 * 1.02);
  int missed = 0;
  for (int i = 0; i <= 1000; ++i) {
    const double t = curve.startParam() + (curve.endParam() - curve.startParam()) * i / 1000.0;
    const OdGePoint3d p = curve.evalPoint(t);
    const int px = int(std::lround(width / 2.0 + (p.x - 4.0) * scale));
    const int py = int(std::lround(height / 2.0 - (p.y - 3.0) * scale));
    bool inked = false;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) inked = inked || picture.inked(px + dx, py + dy);
    missed += inked ? 0 : 1;
  }
  EXPECT_EQ(missed, 0);
}

TEST(ClipFramePicture, AClippedReferencesFrameFollowsXclipframe) {
  // A block of a red square 0..10 and a red circle of radius 2 at its centre, inserted in green and
  // clipped to the rectangle 2..8, inside a blue frame -5..15 that fixes the picture's scale. The
  // square is cut away; the clip's own frame is drawn, in the reference's colour, only when
  // XCLIPFRAME is not 0 (the converter draws as a screen does, not as a plot).
  const std::string fixture = apptest::readFile(kFixtures + "xclip_frame.dxf");
  ASSERT_FALSE(fixture.empty());
  const std::string setting = "$XCLIPFRAME\n280\n0\n";
  const std::size_t at = fixture.find(setting);
  ASSERT_NE(at, std::string::npos);
  const int width = 400, height = 300;
  const double scale = height / (20.0 * 1.02);
  auto pixel = [&](double x, double y, int& px, int& py) {
    px = int(std::lround(width / 2.0 + (x - 5.0) * scale));
    py = int(std::lround(height / 2.0 - (y - 5.0) * scale));
  };
  apptest::ScratchFolder folder;
  for (const char* value : {"0", "1", "2"}) {
    SCOPED_TRACE(value);
    std::string dxf = fixture;
    dxf.replace(at, setting.size(), "$XCLIPFRAME\n280\n" + std::string(value) + "\n");
    const Picture picture = convert(folder, std::string("xclip") + value, dxf, Job{});
    ASSERT_TRUE(picture.image) << picture.log;
    auto inkedNear = [&](double x, double y) {
      int px = 0, py = 0;
      pixel(x, y, px, py);
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (picture.inked(px + dx, py + dy)) return true;
      return false;
    };
    EXPECT_TRUE(inkedNear(5, 7));  // the circle
    EXPECT_FALSE(inkedNear(0, 5));  // the square, cut away
    EXPECT_FALSE(inkedNear(10, 5));
    const bool framed = std::string(value) != "0";
    EXPECT_EQ(inkedNear(2, 5), framed);  // the clip's frame
    EXPECT_EQ(inkedNear(8, 5), framed);
    EXPECT_EQ(inkedNear(5, 2), framed);
  }
}

// The clip fixture's reference clipped inverted, as a file keeps an inverted clip (its real
// boundary in the filter's round-trip record): the rectangle x0..x1, y0..y1 is the hole; with a ray
// from the centre of the block in it when asked.
std::string invertedClip(double x0, double y0, double x1, double y1, bool ray) {
  std::string dxf = apptest::readFile(kFixtures + "xclip_frame.dxf");
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = dxf.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) dxf.replace(at, from.size(), to);
  };
  std::ostringstream corners;
  corners.precision(17);
  std::ostringstream points;
  points.precision(17);
  for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
    corners << "10\n" << x << "\n20\n" << y << "\n";
    points << "10\n" << x << "\n20\n" << y << "\n30\n0\n";
  }
  replace("330\n62\n100\nAcDbFilter\n100\nAcDbSpatialFilter\n70\n2\n10\n2\n20\n2\n10\n8\n20\n8\n",
          "102\n{ACAD_XDICTIONARY\n360\n64\n102\n}\n330\n62\n100\nAcDbFilter\n100\nAcDbSpatialFilter\n70\n4\n" +
              corners.str());
  replace("0\nENDSEC\n0\nEOF\n",
          "0\nDICTIONARY\n5\n64\n330\n63\n100\nAcDbDictionary\n280\n1\n281\n1\n3\nACAD_XREC_ROUNDTRIP\n350\n65\n"
          "0\nXRECORD\n5\n65\n330\n64\n100\nAcDbXrecord\n280\n1\n102\nACAD_INVERTEDCLIP_ROUNDTRIP\n" +
              points.str() + "102\nACAD_INVERTEDCLIP_ROUNDTRIP_COMPARE\n" + points.str() + "0\nENDSEC\n0\nEOF\n");
  if (ray)
    replace("0\nENDBLK\n5\n42\n",
            "0\nRAY\n5\n45\n330\n40\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbRay\n10\n5\n20\n5\n30\n0\n"
            "11\n0.98058067569092011\n21\n0.19611613513818402\n31\n0\n0\nENDBLK\n5\n42\n");
  return dxf;
}

// The block of the clip fixture (a square 0..10 and a circle of radius 2 about its centre) clipped
// inverted draws all of itself but the hole, also where the hole reaches beyond the block. Before,
// a hole across the block's edge left only what lies inside the hole. A ray in the block is drawn
// outside the hole up to a frame 5 % beyond the block and the hole, and cut there.
TEST(InvertedClipPicture, AnInvertedClipDrawsTheReferenceLessItsHole) {
  const int width = 400, height = 300;
  const double scale = height / (20.0 * 1.02);
  struct Point {
    double x, y;
  };
  const struct {
    const char* name;
    double x0, y0, x1, y1;
    bool ray;
    std::vector<Point> drawn, notDrawn;
  } cases[] = {
      {"across the block's edge",
       6,
       3,
       14,
       7,
       false,
       {{0, 5}, {5, 0}, {5, 10}, {10, 1}, {10, 9}, {3, 5}},
       {{10, 5}, {7, 5}}},
      {"inside the block", 6, 3, 9, 7, false, {{0, 5}, {5, 0}, {5, 10}, {10, 5}, {3, 5}}, {{7, 5}}},
      {"a ray in the block", 6, 3, 9, 7, true, {{0, 5}, {10, 5}, {5.5, 5.1}, {10, 6}}, {{7, 5.4}, {13, 6.6}}},
  };
  apptest::ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = convert(folder, std::string("inverted_clip_") + std::to_string(&c - cases),
                                    invertedClip(c.x0, c.y0, c.x1, c.y1, c.ray), Job{});
    ASSERT_TRUE(picture.image) << picture.log;
    auto inkedNear = [&](const Point& p) {
      const int px = int(std::lround(width / 2.0 + (p.x - 5.0) * scale));
      const int py = int(std::lround(height / 2.0 - (p.y - 5.0) * scale));
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (picture.inked(px + dx, py + dy)) return true;
      return false;
    };
    for (const Point& p : c.drawn) EXPECT_TRUE(inkedNear(p)) << p.x << ", " << p.y;
    for (const Point& p : c.notDrawn) EXPECT_FALSE(inkedNear(p)) << p.x << ", " << p.y;
  }
}

TEST(FarGeometryPicture, LinesFarBeyondThePictureAreDrawnWhereTheyCrossIt) {
  // The saved view shows the blue square 0..100 of the fixture (centre 50, 50, height 100) on
  // 1264 x 948 pixels; six red lines cross it and reach a million units beyond it: two
  // diagonals, y = 40 from the far left to x = 50, y = 60 from x = 50 to the far right, and lines
  // along x = 20 and y = 20 across everything.
  const std::string dxf = apptest::readFile(kFixtures + "far_lines.dxf");
  ASSERT_FALSE(dxf.empty());
  const int width = 1264, height = 948;
  const double scale = height / 100.0;
  struct Probe {
    double x, y;
    bool inked;
  };
  const Probe probes[] = {
      {10, 10, true}, {35, 35, true},  {65, 65, true},  {90, 90, true},  // y = x
      {10, 90, true}, {35, 65, true},  {65, 35, true},  {90, 10, true},  // x + y = 100
      {35, 40, true}, {65, 40, false}, {65, 60, true},  {35, 60, false},  // the two half lines
      {20, 80, true}, {80, 20, true},  {45, 80, false}, {80, 45, false},  // along x = 20, y = 20
  };
  apptest::ScratchFolder folder;
  for (const int output : {kPng, kWmf, kEmf}) {
    SCOPED_TRACE(output);
    const Picture picture = convert(folder, "far" + std::to_string(output), dxf, Job{"", 1, width, height, output});
    ASSERT_TRUE(picture.image) << picture.log;
    for (const Probe& p : probes) {
      const int px = int(std::lround(width / 2.0 + (p.x - 50.0) * scale));
      const int py = int(std::lround(height / 2.0 - (p.y - 50.0) * scale));
      bool inked = false;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) inked = inked || picture.inked(px + dx, py + dy);
      EXPECT_EQ(inked, p.inked) << "at " << p.x << ", " << p.y;
    }
  }
}

}  // namespace app_geometry_pictures_test
