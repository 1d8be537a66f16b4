// Lines drawn with a dashed linetype come out of the converter as dashes: the linetype may be the
// entity's own, its layer's or its block reference's, and it is scaled by the drawing's and the
// entity's linetype scales. A scale of 0 draws the line whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"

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

}  // namespace app_linetype_picture_test
