// Entities of a block inserted on a cyan layer, drawn in the converted picture: those of colour
// ByBlock and those on layer "0" with colour ByLayer take the reference's cyan instead of black.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"

namespace app_block_traits_picture_test {

namespace {

std::string lines(std::initializer_list<const char*> items) {
  std::string text;
  for (const char* item : items) text += std::string(item) + "\n";
  return text;
}

// A layer L3 in cyan; an anonymous block of an arc and a line with the given layer and colour
// groups; one insert of it on L3.
std::string drawing(const char* arcLayer, const char* lineLayer, const std::string& colour) {
  return lines({"0",  "SECTION", "2",  "TABLES", "0",  "TABLE", "2", "LAYER",      "70", "1",      "0",  "LAYER",
                "2",  "L3",      "70", "0",      "62", "4",     "6", "CONTINUOUS", "0",  "ENDTAB", "0",  "ENDSEC",
                "0",  "SECTION", "2",  "BLOCKS", "0",  "BLOCK", "8", "0",          "2",  "*X18",   "70", "1",
                "10", "0",       "20", "0",      "30", "0",     "3", "*X18",       "0",  "ARC",    "8",  arcLayer}) +
         colour +
         lines({"10", "0", "20", "0", "30", "0", "40", "5", "50", "0", "51", "180", "0", "LINE", "8", lineLayer}) +
         colour +
         lines({"10",     "-5",   "20", "-2", "30",     "0", "11",      "5", "21",       "-2",     "31",     "0",  "0",
                "ENDBLK", "8",    "0",  "0",  "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0",      "INSERT", "8",  "L3",
                "2",      "*X18", "10", "0",  "20",     "0", "30",      "0", "0",        "ENDSEC", "0",      "EOF"});
}

}  // namespace

TEST(BlockTraitsPicture, ByBlockAndLayerZeroContentsTakeTheReferencesColour) {
  struct Case {
    const char* name;
    std::string dxf;
  };
  const Case cases[] = {
      {"byblock", drawing("L3", "0", lines({"62", "0"}))},
      {"layer0", drawing("0", "0", "")},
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
    int cyan = 0, dark = 0;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) {
        const std::uint32_t rgb = image->premultipliedData()[y * image->width() + x] & 0xFFFFFF;
        const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
        if (r < 100 && g > 150 && b > 150) ++cyan;
        if (r < 100 && g < 100 && b < 100) ++dark;
      }
    // The arc and the line are both there, and neither is drawn in black.
    EXPECT_GT(cyan, 200);
    EXPECT_EQ(dark, 0);
  }
}

}  // namespace app_block_traits_picture_test
