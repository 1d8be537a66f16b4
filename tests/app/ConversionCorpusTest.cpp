// Whole command-line jobs on the shared drawings: each drawing becomes a picture of the size the
// settings give, in every raster format, and shows something besides the background.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "compat/image/CxImage.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/support/SharedDrawings.h"

namespace app_conversion_corpus_test {

namespace fs = std::filesystem;

namespace {

// A shared drawing's path, whichever folder holds it.
std::string sharedPath(const std::string& file) { return corpus::drawingPath(file); }

struct Job {
  int status = -1;
  std::string out, err;
};

Job convert(const std::string& drawing, const std::string& output, const std::string& settings) {
  CRastovaApp app;
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  Job job;
  app.settings.startKit();
  app.runCommandLine({"/F", drawing, "/O", output, "/C", settings}, job.status);
  app.settings.stopKit();
  job.out = out.str();
  job.err = err.str();
  return job;
}

std::string settingsText(int outputType, int areaType, int width, int height, int outOptions = 2, int backMode = 0,
                         int backColor = 0) {
  return "Begin InPutAreaPage\nSpaceType :2\nAreaType :" + std::to_string(areaType) +
         "\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :" + std::to_string(outputType) +
         "\nOutOptions :" + std::to_string(outOptions) + "\nDPI :100\nBackColor :" + std::to_string(backColor) +
         "\nBackMode :" + std::to_string(backMode) + "\nOutPutPx :1\nOutPixWidth :" + std::to_string(width) +
         "\nOutPixHeight :" + std::to_string(height) + "\nEnd OutputFormatSetPage\n";
}

// Pixels that are not the background.
int drawnPixels(const GpImage& picture, std::uint32_t backgroundRgb = 0) {
  int drawn = 0;
  const std::uint32_t* p = picture.premultipliedData();
  for (long i = 0, n = long(picture.width()) * picture.height(); i < n; ++i)
    drawn += (p[i] & 0xFFFFFF) != backgroundRgb ? 1 : 0;
  return drawn;
}

// Records of one kind in a checked metafile (WMF function numbers, EMF record types).
int metafileRecords(const std::vector<std::uint8_t>& bits, bool windows, std::uint32_t wmfKind, std::uint32_t emfKind) {
  auto u32 = [&](std::size_t at) {
    return std::uint32_t(bits[at]) | std::uint32_t(bits[at + 1]) << 8 | std::uint32_t(bits[at + 2]) << 16 |
           std::uint32_t(bits[at + 3]) << 24;
  };
  int count = 0;
  for (std::size_t at = windows ? 18 : 0; at + 8 <= bits.size();) {
    const std::uint32_t size = windows ? u32(at) * 2 : u32(at + 4);
    const std::uint32_t kind = windows ? (std::uint32_t(bits[at + 4]) | std::uint32_t(bits[at + 5]) << 8) : u32(at);
    if (size < 6) break;
    count += kind == (windows ? wmfKind : emfKind) ? 1 : 0;
    at += size;
  }
  return count;
}

// META_LINETO (0x0213) in a WMF, EMR_LINETO (54) in an EMF.
int lineToRecords(const std::vector<std::uint8_t>& bits, bool windows) {
  return metafileRecords(bits, windows, 0x0213, 54);
}

std::shared_ptr<GdiMetafile> readMetafile(const std::string& path, bool windows) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return windows ? GdiMetafile::fromWindowsBits(bytes.data(), bytes.size())
                 : GdiMetafile::fromEnhancedBits(bytes.data(), bytes.size());
}

}  // namespace

// The drawings with a screenshot beside them, at the screenshot's size, showing their saved view.
TEST(ConversionCorpus, SavedViewsAtTheScreenshotSize) {
  if (corpus::sharedDrawings().empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  const char* const names[] = {"2000_Line",  "2000_circle",   "2000_Arc",       "2000_Ellipse",
                               "2000_Point", "2000_Polyline", "2000_Multiline", "2000_Polygon"};
  apptest::ScratchFolder folder;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string drawing = sharedPath(std::string(name) + ".dwg");
    std::unique_ptr<GpImage> screenshot = GpImage::load(fs::path(drawing).replace_extension(".jpg").string());
    if (!fs::exists(drawing) || !screenshot) continue;
    const std::string settings = folder / (std::string(name) + ".qcf");
    apptest::writeFile(settings, settingsText(3, 1, screenshot->width(), screenshot->height()));
    const Job job = convert(drawing, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    std::unique_ptr<GpImage> picture = GpImage::load(folder / (std::string(name) + ".png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), screenshot->width());
    EXPECT_EQ(picture->height(), screenshot->height());
    EXPECT_GT(drawnPixels(*picture), 0);
  }
}

// Zoomed to its extents a drawing fills the picture around its centre, also when all it holds is
// one point (extents without size).
TEST(ConversionCorpus, ZoomToExtentsCentresTheDrawing) {
  if (corpus::sharedDrawings().empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  const char* const names[] = {"2000_Point", "2000_Line", "2000_circle", "2000_Polygon", "2000_Spline"};
  apptest::ScratchFolder folder;
  const int width = 240, height = 120;
  const std::string settings = folder / "extents.qcf";
  apptest::writeFile(settings, settingsText(3, 0, width, height));
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string drawing = sharedPath(std::string(name) + ".dwg");
    if (!fs::exists(drawing)) continue;
    const Job job = convert(drawing, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    std::unique_ptr<GpImage> picture = GpImage::load(folder / (std::string(name) + ".png"));
    ASSERT_TRUE(picture);
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    const std::uint32_t* p = picture->premultipliedData();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((p[y * width + x] & 0xFFFFFF) != 0)
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    ASSERT_GE(x1, 0) << "nothing drawn";
    EXPECT_NEAR((x0 + x1) / 2.0, width / 2.0, 3.0);
    EXPECT_NEAR((y0 + y1) / 2.0, height / 2.0, 3.0);
  }
}

// One drawing zoomed to its extents in each raster format, read back at the size asked for; a
// BMP in grey or black and white and a CCITT Group 4 TIFF come out with one bit a pixel.
TEST(ConversionCorpus, EveryRasterFormat) {
  const std::string drawing = sharedPath("2000_circle.dwg");
  if (!fs::exists(drawing)) GTEST_SKIP() << "no test drawings at " << corpus::root();
  struct Case {
    const char* name;
    int outputType, outOptions, backMode;
    const char* extension;
    unsigned bits;  // 0: as the encoder writes it
    int backColor = 0;
  };
  const Case cases[] = {
      {"bmp", 0, 2, 0, ".bmp", 32},
      {"grey bmp", 0, 2, 1, ".bmp", 1},
      {"black and white bmp", 0, 2, 2, ".bmp", 1, 7},
      {"jpeg", 1, 2, 0, ".jpg", 0},
      {"gif", 2, 2, 0, ".gif", 0},
      {"png", 3, 2, 0, ".png", 0},
      {"lzw tiff", 4, 0, 0, ".tif", 0},
      {"group 4 tiff", 4, 1, 0, ".tif", 1},
      {"default tiff", 4, 3, 0, ".tif", 0},
  };
  apptest::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string settings = folder / "s.qcf";
    apptest::writeFile(settings, settingsText(c.outputType, 0, 160, 90, c.outOptions, c.backMode, c.backColor));
    const std::string output = folder / c.name;
    fs::create_directories(output);
    const Job job = convert(drawing, output, settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    const std::vector<std::string> written = apptest::filesUnder(output);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], std::string("2000_circle") + c.extension);
    std::unique_ptr<GpImage> picture = GpImage::load(output + "/" + written[0]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 160);
    EXPECT_EQ(picture->height(), 90);
    EXPECT_GT(drawnPixels(*picture, c.backColor == 7 ? 0xFFFFFF : 0), 20);
    if (c.bits != 0) {
      CxImage image;
      ASSERT_TRUE(image.load(output + "/" + written[0]));
      EXPECT_EQ(image.bitsPerPixel(), c.bits);
    }
  }
}

// WMF and EMF jobs write metafiles whose records check out and hold the drawing's lines.
TEST(ConversionCorpus, Metafiles) {
  const std::string drawing = sharedPath("2000_circle.dwg");
  if (!fs::exists(drawing)) GTEST_SKIP() << "no test drawings at " << corpus::root();
  apptest::ScratchFolder folder;
  for (const int outputType : {5, 6}) {
    SCOPED_TRACE(outputType);
    const std::string settings = folder / "s.qcf";
    apptest::writeFile(settings, settingsText(outputType, 0, 160, 90));
    const Job job = convert(drawing, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    const std::string path = folder / (outputType == 5 ? "2000_circle.wmf" : "2000_circle.emf");
    const std::shared_ptr<GdiMetafile> metafile = readMetafile(path, outputType == 5);
    ASSERT_TRUE(metafile);
    EXPECT_GT(lineToRecords(metafile->bits(), outputType == 5), 10) << "the circle's segments";
  }
}

// Filled areas go to a metafile as one polygon record each, under a pen and a brush made once per
// colour: a drawing of many small fills (text drawn as triangles) stays small.
TEST(ConversionCorpus, MetafileFillsArePolygonsUnderSharedPensAndBrushes) {
  apptest::ScratchFolder folder;
  std::string dxf = "0\nSECTION\n2\nENTITIES\n";
  const int solids = 200;
  for (int i = 0; i < solids; ++i) {
    const std::string x = std::to_string(i % 20 * 3), y = std::to_string(i / 20 * 3),
                      x2 = std::to_string(i % 20 * 3 + 2), y2 = std::to_string(i / 20 * 3 + 2);
    // Two colours taking turns by rows: the pen and brush change ten times, not two hundred.
    dxf += "0\nSOLID\n8\n0\n62\n" + std::to_string(i / 20 % 2 ? 1 : 5) + "\n10\n" + x + "\n20\n" + y + "\n11\n" + x2 +
           "\n21\n" + y + "\n12\n" + x + "\n22\n" + y2 + "\n13\n" + x + "\n23\n" + y2 + "\n";
  }
  dxf += "0\nENDSEC\n0\nEOF\n";
  const std::string drawing = folder / "solids.dxf";
  apptest::writeFile(drawing, dxf);
  struct Case {
    int outputType;
    std::uint32_t polygon, createPen, createBrush, fillRegion;
  } cases[] = {
      {5, 0x0324, 0x02FA, 0x02FC, 0x0228},  // META_POLYGON, META_CREATEPENINDIRECT, ..., META_FILLREGION
      {6, 3, 38, 39, 71},  // EMR_POLYGON, EMR_CREATEPEN, EMR_CREATEBRUSHINDIRECT, EMR_FILLRGN
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputType);
    const std::string settings = folder / "s.qcf";
    apptest::writeFile(settings, settingsText(c.outputType, 0, 320, 200));
    const Job job = convert(drawing, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    const bool windows = c.outputType == 5;
    const std::shared_ptr<GdiMetafile> metafile =
        readMetafile(folder / (windows ? "solids.wmf" : "solids.emf"), windows);
    ASSERT_TRUE(metafile);
    const std::vector<std::uint8_t>& bits = metafile->bits();
    EXPECT_EQ(metafileRecords(bits, windows, c.polygon, c.polygon), solids);
    EXPECT_EQ(metafileRecords(bits, windows, c.fillRegion, c.fillRegion), 0);
    EXPECT_LE(metafileRecords(bits, windows, c.createPen, c.createPen), 12);
    EXPECT_LE(metafileRecords(bits, windows, c.createBrush, c.createBrush), 12);
  }
}

// A filled TrueType glyph with holes is one face of its loops: one polygon record of all of them in
// a metafile (not a record per triangle), and in a picture its ring is ink with the hole left open.
TEST(ConversionCorpus, GlyphsWithHolesAreOneFaceOfTheirLoops) {
  apptest::ScratchFolder folder;
  const std::string drawing = folder / "ring.dxf";
  apptest::writeFile(drawing,
                     "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n70\n1\n0\nSTYLE\n2\nTT\n70\n0\n40\n0.0\n41\n1.0\n"
                     "50\n0.0\n71\n0\n42\n2.5\n3\narial.ttf\n4\n\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                     "0\nTEXT\n8\n0\n7\nTT\n10\n0.0\n20\n0.0\n30\n0.0\n40\n10.0\n1\nO\n0\nENDSEC\n0\nEOF\n");
  for (const int outputType : {5, 6}) {
    SCOPED_TRACE(outputType);
    const std::string settings = folder / "s.qcf";
    apptest::writeFile(settings, settingsText(outputType, 0, 320, 320));
    const Job job = convert(drawing, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    const bool windows = outputType == 5;
    const std::shared_ptr<GdiMetafile> metafile = readMetafile(folder / (windows ? "ring.wmf" : "ring.emf"), windows);
    ASSERT_TRUE(metafile);
    // META_POLYPOLYGON, EMR_POLYPOLYGON16 (EMR_POLYPOLYGON when the points need 32 bits).
    const std::vector<std::uint8_t>& bits = metafile->bits();
    EXPECT_EQ(metafileRecords(bits, windows, 0x0538, 91) + (windows ? 0 : metafileRecords(bits, false, 0, 8)), 1);
    EXPECT_EQ(metafileRecords(bits, windows, 0x0324, 3) + (windows ? 0 : metafileRecords(bits, false, 0, 86)), 0)
        << "no polygon record per triangle";
  }
  const std::string settings = folder / "s.qcf";
  apptest::writeFile(settings, settingsText(0, 0, 320, 320));
  const Job job = convert(drawing, folder.path(), settings);
  ASSERT_EQ(job.status, 0) << job.out << job.err;
  std::unique_ptr<GpImage> picture = GpImage::load(folder / "ring.bmp");
  ASSERT_TRUE(picture);
  // The middle row crosses the ring twice with the open hole between.
  const std::uint32_t* row = picture->premultipliedData() + std::size_t(picture->height() / 2) * picture->width();
  int runs = 0;
  bool inInk = false;
  for (int x = 0; x < picture->width(); ++x) {
    const bool ink = (row[x] & 0xFFFFFF) != 0;
    runs += ink && !inInk ? 1 : 0;
    inInk = ink;
  }
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(row[picture->width() / 2] & 0xFFFFFF, 0u) << "the hole is open";
}

// With the pen table in use, a TrueType text's underline, drawn after its filled glyphs, takes the
// pen of its colour index as a line of that colour does, whatever colour the colour mode fills
// the glyphs in (black on a background of their own colour, grey, black): index 1 has a 1.5 mm
// pen, the lineweight's would be a hairline. In the recording every pen is that one.
TEST(ConversionCorpus, AnUnderlineAfterItsGlyphsTakesThePenOfItsColourIndex) {
  apptest::ScratchFolder folder;
  const std::string drawing = folder / "underlined.dxf";
  apptest::writeFile(drawing,
                     "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n70\n1\n0\nSTYLE\n2\nTT\n70\n0\n40\n0.0\n41\n1.0\n"
                     "50\n0.0\n71\n0\n42\n2.5\n3\narial.ttf\n4\n\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                     "0\nTEXT\n8\n0\n62\n1\n7\nTT\n10\n0.0\n20\n20.0\n30\n0.0\n40\n10.0\n1\n%%uH H H\n"
                     "0\nLINE\n8\n0\n62\n1\n10\n-5.0\n20\n0.0\n30\n0.0\n11\n60.0\n21\n0.0\n31\n0.0\n"
                     "0\nENDSEC\n0\nEOF\n");
  const std::string pens = "Begin PenWidthPage\nUse Default Width:0\n0.02,1.5\nEnd PenWidthPage\n";
  struct Case {
    const char* name;
    int backMode, backColor;
  } cases[] = {{"red on red", 0, 1}, {"greys", 1, 7}, {"white and black", 2, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string settings = folder / "s.qcf";
    apptest::writeFile(settings, settingsText(3, 0, 400, 300, 2, c.backMode, c.backColor) + pens);
    const Job job = convert(drawing, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    std::unique_ptr<GpImage> picture = GpImage::load(folder / "underlined.png");
    ASSERT_TRUE(picture);
    const std::uint32_t background = picture->premultipliedData()[0] & 0xFFFFFF;
    // A column between two letters crosses the underline and then the line: two runs of ink.
    int columns = 0;
    for (int x = 0; x < picture->width(); ++x) {
      std::vector<int> runs;
      bool inInk = false;
      for (int y = 0; y < picture->height(); ++y) {
        const bool ink = (picture->premultipliedData()[std::size_t(y) * picture->width() + x] & 0xFFFFFF) != background;
        if (ink && !inInk) runs.push_back(0);
        if (ink) ++runs.back();
        inInk = ink;
      }
      if (runs.size() != 2) continue;
      ++columns;
      EXPECT_GE(runs[1], 5) << "the line at column " << x;
      EXPECT_NEAR(runs[0], runs[1], 1) << "the underline at column " << x;
    }
    EXPECT_GT(columns, 4);
  }
  apptest::writeFile(folder / "s.qcf", settingsText(6, 0, 400, 300, 2, 2, 7) + pens);
  const Job job = convert(drawing, folder.path(), folder / "s.qcf");
  ASSERT_EQ(job.status, 0) << job.out << job.err;
  const std::shared_ptr<GdiMetafile> metafile = readMetafile(folder / "underlined.emf", false);
  ASSERT_TRUE(metafile);
  const std::vector<std::uint8_t>& bits = metafile->bits();
  int pensMade = 0;
  for (std::size_t at = 0; at + 28 <= bits.size();) {
    const auto u32 = [&](std::size_t i) {
      return std::uint32_t(bits[i]) | std::uint32_t(bits[i + 1]) << 8 | std::uint32_t(bits[i + 2]) << 16 |
             std::uint32_t(bits[i + 3]) << 24;
    };
    const std::uint32_t kind = u32(at), size = u32(at + 4);
    if (size < 8) break;
    // EMR_CREATEPEN: its object index, then a LOGPEN (style, width as a point, colour).
    if (kind == 38) {
      ++pensMade;
      EXPECT_EQ(std::int32_t(u32(at + 16)), 5) << "pen " << pensMade;
    }
    at += size;
  }
  EXPECT_GT(pensMade, 0);
}

// A DWF drawing goes through the DWF import, whatever the case of its extension and a blank after
// it: a package without a page is the import's to refuse, with its own reason.
TEST(ConversionCorpus, DwfGoesThroughTheImport) {
  apptest::ScratchFolder folder;
  const std::string drawing = folder / "plan.DWF ";
  apptest::writeFile(drawing, "(DWF V06.00)");
  const std::string settings = folder / "s.qcf";
  apptest::writeFile(settings, settingsText(3, 0, 10, 10));
  const Job job = convert(drawing, folder / "out", settings);
  EXPECT_EQ(job.status, 1) << job.out << job.err;
  EXPECT_NE(job.err.find("DWF package"), std::string::npos) << job.err;
  EXPECT_TRUE(apptest::filesUnder(folder / "out").empty());
}

}  // namespace app_conversion_corpus_test
