// Lines drawn with a dashed linetype come out of the converter as dashes: the linetype may be the
// entity's own, its layer's or its block reference's, and it is scaled by the drawing's and the
// entity's linetype scales. A scale of 0 draws the line whole. Through the viewports of a paper
// layout (every one of them drawn) linetypes may be measured on the paper.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
#include "tests/support/SharedDrawings.h"

namespace app_linetype_picture_test {

namespace {

std::string lines(std::initializer_list<std::string> items) {
  std::string text;
  for (const std::string& item : items) text += item + "\n";
  return text;
}

// A drawing with the linetype DASHED (a dash of 0.5 and a gap of 0.25), the layers CONT
// (continuous) and DASH (DASHED), and in model space the entities given; the header's linetype
// scale is the one given.
std::string drawing(const std::string& ltscale, const std::string& blocks, const std::string& entities) {
  return lines({"0",  "SECTION", "2",  "HEADER",     "9",  "$LTSCALE", "40", ltscale,      "0",  "ENDSEC",
                "0",  "SECTION", "2",  "TABLES",     "0",  "TABLE",    "2",  "LTYPE",      "70", "2",
                "0",  "LTYPE",   "2",  "CONTINUOUS", "70", "0",        "3",  "Solid line", "72", "65",
                "73", "0",       "40", "0.0",        "0",  "LTYPE",    "2",  "DASHED",     "70", "0",
                "3",  "__ __",   "72", "65",         "73", "2",        "40", "0.75",       "49", "0.5",
                "49", "-0.25",   "0",  "ENDTAB",     "0",  "TABLE",    "2",  "LAYER",      "70", "2",
                "0",  "LAYER",   "2",  "CONT",       "70", "0",        "62", "1",          "6",  "CONTINUOUS",
                "0",  "LAYER",   "2",  "DASH",       "70", "0",        "62", "1",          "6",  "DASHED",
                "0",  "ENDTAB",  "0",  "ENDSEC",     "0",  "SECTION",  "2",  "BLOCKS"}) +
         blocks + lines({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) + entities +
         lines({"0", "ENDSEC", "0", "EOF"});
}

// A horizontal line 10 units long on the layer, with extra groups (linetype, its scale).
std::string line(const char* layer, const std::string& extra) {
  return lines({"0", "LINE", "8", layer}) + extra +
         lines({"10", "-5", "20", "0", "30", "0", "11", "5", "21", "0", "31", "0"});
}

// Text inserted into a drawing's text after the first `marker` that follows `after`; false when
// either is missing.
bool insertBefore(std::string& text, const std::string& after, const std::string& marker, const std::string& inserted) {
  const std::size_t from = text.find(after);
  if (from == std::string::npos) return false;
  const std::size_t at = text.find(marker, from);
  if (at == std::string::npos) return false;
  text.insert(at, inserted);
  return true;
}

// The number of separate red runs along the picture's reddest row.
int redRunsOnBusiestRow(const GpImage& image) {
  auto isRed = [&](int x, int y) {
    const std::uint32_t rgb = image.premultipliedData()[y * image.width() + x] & 0xFFFFFF;
    return (int(rgb >> 16) & 0xFF) > 150 && (int(rgb >> 8) & 0xFF) < 100 && (int(rgb) & 0xFF) < 100;
  };
  int bestRow = 0, bestCount = -1;
  for (int y = 0; y < image.height(); ++y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += isRed(x, y);
    if (count > bestCount) bestCount = count, bestRow = y;
  }
  int runs = 0;
  for (int x = 0; x < image.width(); ++x)
    if (isRed(x, bestRow) && (x == 0 || !isRed(x - 1, bestRow))) ++runs;
  return runs;
}

}  // namespace

TEST(LinetypePicture, DashedLinesAreDrawnAsDashes) {
  const std::string byBlockBlock =
      lines({"0", "BLOCK", "8", "0", "2", "LINEBLOCK", "70", "0", "10", "0", "20", "0", "30", "0", "3", "LINEBLOCK"}) +
      line("CONT", lines({"6", "BYBLOCK"})) + lines({"0", "ENDBLK", "8", "0"});
  const std::string insert =
      lines({"0", "INSERT", "8", "CONT", "6", "DASHED", "2", "LINEBLOCK", "10", "0", "20", "0", "30", "0"});
  struct Case {
    const char* name;
    std::string dxf;
    int minRuns, maxRuns;
  };
  // 10 units over about 190 pixels: a pattern of 0.75 repeats 13 times, twice as long 7 times.
  const Case cases[] = {
      {"continuous", drawing("1.0", "", line("CONT", "")), 1, 1},
      {"bylayer", drawing("1.0", "", line("DASH", "")), 12, 15},
      {"own", drawing("1.0", "", line("CONT", lines({"6", "DASHED"}))), 12, 15},
      {"byblock", drawing("1.0", byBlockBlock, insert), 12, 15},
      {"drawingscale", drawing("2.0", "", line("DASH", "")), 6, 8},
      {"entityscale", drawing("1.0", "", line("DASH", lines({"48", "2.0"}))), 6, 8},
      {"zeroscale", drawing("1.0", "", line("DASH", lines({"48", "0.0"}))), 1, 1},
  };
  apptest::ScratchFolder folder;
  const std::string settings = folder / "fit.qcf";
  apptest::writeFile(settings,
                     "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                     "BackMode :0\nOutPutPx :1\nOutPixWidth :200\nOutPixHeight :150\n"
                     "End OutputFormatSetPage\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / (std::string(c.name) + ".dxf");
    apptest::writeFile(path, c.dxf);
    const apptest::JobResult job = apptest::convertFile(path, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    std::unique_ptr<GpImage> image = GpImage::load(folder / (std::string(c.name) + ".png"));
    ASSERT_TRUE(image);
    const int runs = redRunsOnBusiestRow(*image);
    EXPECT_GE(runs, c.minRuns);
    EXPECT_LE(runs, c.maxRuns);
  }
}

// A viewport of the shared drawing's second layout: its centre and size on the paper, the model
// point it looks at and the model height it shows.
std::string viewport(const char* handle, const char* id, double x, double y, double w, double h, double modelX,
                     double modelY, double modelHeight) {
  auto n = [](double v) { return std::to_string(v); };
  return lines({"  0", "VIEWPORT", "  5",     handle, "330",          "55",           "100", "AcDbEntity", " 67",
                "1",   "  8",      "0",       "100",  "AcDbViewport", " 10",          n(x),  " 20",        n(y),
                " 30", "0.0",      " 40",     n(w),   " 41",          n(h),           " 68", "1",          " 69",
                id,    " 12",      n(modelX), " 22",  n(modelY),      " 16",          "0.0", " 26",        "0.0",
                " 36", "1.0",      " 42",     "50.0", " 45",          n(modelHeight), " 90", "32864"});
}

// A model-space line 100 units long from (x, y), of the linetype given (empty: by layer).
std::string modelLine(const char* handle, double x, double y, const char* linetype) {
  auto n = [](double v) { return std::to_string(v); };
  std::string text = lines({"  0", "LINE", "  5", handle, "330", "1F", "100", "AcDbEntity", "  8", "0"});
  if (*linetype) text += lines({"  6", linetype});
  return text + lines({"100", "AcDbLine", " 10", n(x), " 20", n(y), " 30", "0.0", " 11", n(x + 100), " 21", n(y), " 31",
                       "0.0"});
}

// The shared example_2000.dxf with the linetype DASHED (5 on, 2.5 off), the entities given
// added, and its second layout's flags set (1: linetypes scaled to the paper); empty when the
// drawing is not there or not as expected.
std::string layoutDrawing(const std::string& entities, const char* layoutFlags) {
  const std::string source = corpus::drawingPath("example_2000.dxf");
  if (!std::filesystem::exists(source)) return "";
  std::string dxf = apptest::readFile(source);
  std::erase(dxf, '\r');  // the file's lines end in CR LF
  const std::string dashed = lines({"  0", "LTYPE",
                                    "  5", "FFF1",
                                    "330", "5",
                                    "100", "AcDbSymbolTableRecord",
                                    "100", "AcDbLinetypeTableRecord",
                                    "  2", "DASHED",
                                    " 70", "0",
                                    "  3", "__ __",
                                    " 72", "65",
                                    " 73", "2",
                                    " 40", "7.5",
                                    " 49", "5.0",
                                    " 74", "0",
                                    " 49", "-2.5",
                                    " 74", "0"});
  if (!insertBefore(dxf, "\n  2\nContinuous\n", "  0\nENDTAB\n", dashed) ||
      !insertBefore(dxf, "\nENTITIES\n", "  0\nENDSEC\n", entities))
    return "";
  // The second 70 of the layout object holds its flags.
  const std::size_t layout = dxf.find("\n  1\nLayout2\n");
  const std::size_t flags = layout == std::string::npos ? layout : dxf.find("\n 70\n", layout);
  if (flags == std::string::npos) return "";
  const std::size_t end = dxf.find('\n', flags + 5);
  dxf.replace(flags + 5, end - flags - 5, layoutFlags);
  return dxf;
}

// The second layout of the drawing as an 800 x 600 picture zoomed to its extents; null when the
// conversion fails.
std::unique_ptr<GpImage> convertLayout(const apptest::ScratchFolder& folder, const std::string& name,
                                       const std::string& dxf, std::string& log) {
  const std::string settings = folder / "layout.qcf";
  apptest::writeFile(settings,
                     "Begin InPutAreaPage\nSpaceType :3\nSpaceName :Layout2\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                     "BackMode :0\nOutPutPx :1\nOutPixWidth :800\nOutPixHeight :600\n"
                     "End OutputFormatSetPage\n");
  const std::string path = folder / (name + ".dxf");
  apptest::writeFile(path, dxf);
  const apptest::JobResult job = apptest::convertFile(path, folder.path(), settings);
  log = job.out + job.err;
  return job.status == 0 ? GpImage::load(folder / (name + ".png")) : nullptr;
}

// The inked runs along each horizontal band of inked rows, top to bottom (the row of a band with
// the most runs counts; a band of a few pixels is left out). The columns inked down most of a band
// are a viewport's frame and do not count, nor do the sheet's own edges (its paper and printable
// area), which run across most of the picture.
std::vector<int> runsOfBands(const GpImage& image) {
  const int width = image.width(), height = image.height();
  auto ink = [&](int x, int y) { return (image.premultipliedData()[y * width + x] & 0xFFFFFF) != 0xFFFFFF; };
  std::vector<bool> sheetColumn(std::size_t(width), false), sheetRow(std::size_t(height), false);
  for (int x = 0; x < width; ++x) {
    int count = 0;
    for (int y = 0; y < height; ++y) count += ink(x, y);
    sheetColumn[std::size_t(x)] = count * 100 >= height * 85;
  }
  for (int y = 0; y < height; ++y) {
    int count = 0;
    for (int x = 0; x < width; ++x) count += ink(x, y);
    sheetRow[std::size_t(y)] = count * 100 >= width * 85;
  }
  auto inked = [&](int x, int y) { return ink(x, y) && !sheetColumn[std::size_t(x)] && !sheetRow[std::size_t(y)]; };
  auto rowInked = [&](int y) {
    for (int x = 0; x < image.width(); ++x)
      if (inked(x, y)) return true;
    return false;
  };
  std::vector<int> out;
  for (int y = 0; y < image.height();) {
    if (!rowInked(y)) {
      ++y;
      continue;
    }
    const int top = y;
    while (y < image.height() && rowInked(y)) ++y;
    const int rows = y - top;
    std::vector<bool> frame(std::size_t(image.width()), false);
    for (int x = 0; x < image.width(); ++x) {
      int count = 0;
      for (int r = top; r < y; ++r) count += inked(x, r);
      frame[std::size_t(x)] = rows >= 20 && count * 10 >= rows * 9;
    }
    int bestCount = 0, bestRuns = 0;
    for (int r = top; r < y; ++r) {
      int count = 0, runs = 0;
      bool inside = false;
      for (int x = 0; x < image.width(); ++x) {
        const bool on = inked(x, r) && !frame[std::size_t(x)];
        count += on;
        if (on && !inside) ++runs;
        inside = on;
      }
      if (runs > bestRuns) bestRuns = runs;
      bestCount = std::max(bestCount, count);
    }
    if (bestCount >= 5) out.push_back(bestRuns);  // specks are no lines
  }
  return out;
}

TEST(LinetypePicture, EveryViewportOfALayoutIsDrawn) {
  // Two viewports of one layout, each looking at a line of its own.
  const std::string entities = modelLine("FFF2", 5000, 5000, "") + modelLine("FFF5", 6000, 5000, "") +
                               viewport("FFF3", "2", 100, 100, 100, 50, 5050, 5000, 100) +
                               viewport("FFF4", "3", 100, 30, 110, 40, 6050, 5000, 40);
  const std::string dxf = layoutDrawing(entities, "1");
  if (dxf.empty()) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  apptest::ScratchFolder folder;
  std::string log;
  std::unique_ptr<GpImage> image = convertLayout(folder, "two", dxf, log);
  ASSERT_TRUE(image) << log;
  EXPECT_EQ(runsOfBands(*image), (std::vector<int>{1, 1}));
}

TEST(LinetypePicture, AViewNotPlacedOnThePictureLeavesNoMark) {
  // Layouts drawn with their own overlay view (flags 0x200) among others; nothing is inked in the
  // picture's corners, where a view given no place would land.
  const std::string entities =
      modelLine("FFF2", 5000, 5000, "") + viewport("FFF3", "2", 100, 100, 100, 50, 5050, 5000, 100);
  const char* flagsCases[] = {"1", "513", "512"};
  apptest::ScratchFolder folder;
  for (const char* flags : flagsCases) {
    SCOPED_TRACE(flags);
    const std::string dxf = layoutDrawing(entities, flags);
    if (dxf.empty()) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
    std::string log;
    std::unique_ptr<GpImage> image = convertLayout(folder, std::string("overlay") + flags, dxf, log);
    ASSERT_TRUE(image) << log;
    const int w = image->width(), h = image->height();
    int marks = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x < 8 || x >= w - 8) && (y < 8 || y >= h - 8))
          marks += (image->premultipliedData()[y * w + x] & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(marks, 0);
    EXPECT_EQ(runsOfBands(*image), (std::vector<int>{1}));
  }
}

TEST(LinetypePicture, PaperScaledLinetypesInAViewportAreMeasuredOnThePaper) {
  // A DASHED line (5 on, 2.5 off) 100 model units long seen through two viewports, at half scale
  // (50 paper units long) and at full scale (100). With the layout's paper-scaled linetypes the
  // pattern is 7.5 paper units in both: about 7 dashes, then about 13; without, 7.5 model units:
  // about 13 in both.
  const std::string entities = modelLine("FFF2", 5000, 5000, "DASHED") +
                               viewport("FFF3", "2", 100, 100, 100, 50, 5050, 5000, 100) +
                               viewport("FFF4", "3", 100, 30, 110, 40, 5050, 5000, 40);
  struct Case {
    const char* name;
    const char* layoutFlags;
    int halfMin, halfMax, fullMin, fullMax;
  };
  const Case cases[] = {{"paper", "1", 6, 8, 12, 15}, {"model", "0", 12, 15, 12, 15}};
  apptest::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dxf = layoutDrawing(entities, c.layoutFlags);
    if (dxf.empty()) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
    std::string log;
    std::unique_ptr<GpImage> image = convertLayout(folder, c.name, dxf, log);
    ASSERT_TRUE(image) << log;
    const std::vector<int> bands = runsOfBands(*image);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_GE(bands[0], c.halfMin);
    EXPECT_LE(bands[0], c.halfMax);
    EXPECT_GE(bands[1], c.fullMin);
    EXPECT_LE(bands[1], c.fullMax);
  }
}

}  // namespace app_linetype_picture_test
