// Lines drawn with a dashed linetype come out of the converter as dashes: the linetype may be the
// entity's own, its layer's or its block reference's, and it is scaled by the drawing's and the
// entity's linetype scales. A scale of 0 draws the line whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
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
  return lines({"0", "SECTION", "2", "HEADER", "9", "$LTSCALE", "40", ltscale, "0", "ENDSEC",
                "0", "SECTION", "2", "TABLES",
                "0", "TABLE", "2", "LTYPE", "70", "2",
                "0", "LTYPE", "2", "CONTINUOUS", "70", "0", "3", "Solid line", "72", "65", "73", "0", "40", "0.0",
                "0", "LTYPE", "2", "DASHED", "70", "0", "3", "__ __", "72", "65", "73", "2", "40", "0.75",
                "49", "0.5", "49", "-0.25",
                "0", "ENDTAB",
                "0", "TABLE", "2", "LAYER", "70", "2",
                "0", "LAYER", "2", "CONT", "70", "0", "62", "1", "6", "CONTINUOUS",
                "0", "LAYER", "2", "DASH", "70", "0", "62", "1", "6", "DASHED",
                "0", "ENDTAB", "0", "ENDSEC",
                "0", "SECTION", "2", "BLOCKS"}) +
         blocks + lines({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) + entities +
         lines({"0", "ENDSEC", "0", "EOF"});
}

// A horizontal line 10 units long on the layer, with extra groups (linetype, its scale).
std::string line(const char* layer, const std::string& extra) {
  return lines({"0", "LINE", "8", layer}) + extra +
         lines({"10", "-5", "20", "0", "30", "0", "11", "5", "21", "0", "31", "0"});
}

// The number of separate inked runs along the picture's busiest row.
int inkRunsOnBusiestRow(const GpImage& image) {
  auto inked = [&](int x, int y) { return (image.premultipliedData()[y * image.width() + x] & 0xFFFFFF) != 0xFFFFFF; };
  int bestRow = 0, bestCount = -1;
  for (int y = 0; y < image.height(); ++y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += inked(x, y);
    if (count > bestCount) bestCount = count, bestRow = y;
  }
  int runs = 0;
  for (int x = 0; x < image.width(); ++x)
    if (inked(x, bestRow) && (x == 0 || !inked(x - 1, bestRow))) ++runs;
  return runs;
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
  apptest::writeFile(settings, "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                               "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                               "BackMode :0\nOutPutPx :1\nOutPixWidth :200\nOutPixHeight :150\n"
                               "End OutputFormatSetPage\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / (std::string(c.name) + ".dxf");
    apptest::writeFile(path, c.dxf);
    CRastovaApp app;
    std::ostringstream out, err;
    app.setOutputStreams(out, err);
    int status = -1;
    app.settings.startKit();
    app.runCommandLine({"/F", path, "/O", folder.path(), "/C", settings}, status);
    app.settings.stopKit();
    ASSERT_EQ(status, 0) << out.str() << err.str();
    std::unique_ptr<GpImage> image = GpImage::load(folder / (std::string(c.name) + ".png"));
    ASSERT_TRUE(image);
    const int runs = redRunsOnBusiestRow(*image);
    EXPECT_GE(runs, c.minRuns);
    EXPECT_LE(runs, c.maxRuns);
  }
}

TEST(LinetypePicture, PaperScaledLinetypesInAViewportAreMeasuredOnThePaper) {
  // A shared drawing's second layout gets a viewport 100 x 50 paper units wide showing 200 x 100
  // model units (half scale), through which a DASHED line (5 on, 2.5 off) 100 model units long is
  // seen. With the layout's paper-scaled linetypes the pattern is 7.5 paper units: about 7 dashes
  // over the line's 50 paper units; without, 7.5 model units: about 13.
  const std::string source = corpus::drawingPath("example_2000.dxf");
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  std::string original = apptest::readFile(source);
  std::erase(original, '\r');  // the file's lines end in CR LF
  const std::string dashed = lines({"  0", "LTYPE", "  5", "FFF1", "330", "5", "100", "AcDbSymbolTableRecord", "100",
                                    "AcDbLinetypeTableRecord", "  2", "DASHED", " 70", "0", "  3", "__ __", " 72", "65", " 73",
                                    "2", " 40", "7.5", " 49", "5.0", " 74", "0", " 49", "-2.5", " 74", "0"});
  const std::string entities =
      lines({"  0", "LINE", "  5", "FFF2", "330", "1F", "100", "AcDbEntity", "  8", "0", "  6", "DASHED", "100", "AcDbLine",
             " 10", "5000.0", " 20", "5000.0", " 30", "0.0", " 11", "5100.0", " 21", "5000.0", " 31", "0.0"}) +
      lines({"  0", "VIEWPORT", "  5", "FFF3", "330", "55", "100", "AcDbEntity", " 67", "1", "  8", "0", "100", "AcDbViewport",
             " 10", "100.0", " 20", "100.0", " 30", "0.0", " 40", "100.0", " 41", "50.0", " 68", "1", " 69", "2", " 12",
             "5050.0", " 22", "5000.0", " 16", "0.0", " 26", "0.0", " 36", "1.0", " 42", "50.0", " 45", "100.0", " 90",
             "32864"});
  struct Case {
    const char* name;
    const char* layoutFlags;
    int minRuns, maxRuns;
  };
  const Case cases[] = {{"paper", "1", 6, 8}, {"model", "0", 12, 15}};
  apptest::ScratchFolder folder;
  const std::string settings = folder / "layout.qcf";
  apptest::writeFile(settings, "Begin InPutAreaPage\nSpaceType :3\nSpaceName :Layout2\nAreaType :0\nEnd InPutAreaPage\n"
                               "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                               "BackMode :0\nOutPutPx :1\nOutPixWidth :800\nOutPixHeight :600\n"
                               "End OutputFormatSetPage\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dxf = original;
    ASSERT_TRUE(insertBefore(dxf, "\n  2\nContinuous\n", "  0\nENDTAB\n", dashed));
    ASSERT_TRUE(insertBefore(dxf, "\nENTITIES\n", "  0\nENDSEC\n", entities));
    // The second 70 of the layout object holds its flags; 1 scales linetypes to the paper.
    const std::size_t layout = dxf.find("\n  1\nLayout2\n");
    ASSERT_NE(layout, std::string::npos);
    const std::size_t flags = dxf.find("\n 70\n", layout);
    ASSERT_NE(flags, std::string::npos);
    const std::size_t end = dxf.find('\n', flags + 5);
    dxf.replace(flags + 5, end - flags - 5, c.layoutFlags);
    const std::string path = folder / (std::string(c.name) + ".dxf");
    apptest::writeFile(path, dxf);
    CRastovaApp app;
    std::ostringstream out, err;
    app.setOutputStreams(out, err);
    int status = -1;
    app.settings.startKit();
    app.runCommandLine({"/F", path, "/O", folder.path(), "/C", settings}, status);
    app.settings.stopKit();
    ASSERT_EQ(status, 0) << out.str() << err.str();
    std::unique_ptr<GpImage> image = GpImage::load(folder / (std::string(c.name) + ".png"));
    ASSERT_TRUE(image);
    const int runs = inkRunsOnBusiestRow(*image);
    EXPECT_GE(runs, c.minRuns);
    EXPECT_LE(runs, c.maxRuns);
  }
}

}  // namespace app_linetype_picture_test
