// A DWG drawing whose entities hold numbers that are not finite converts as its DXF twin does: the
// same picture, the red line and the blue circle alone, and the same warning naming what was left
// out. The fixtures were written by the program's own DWG and binary DXF writers from one drawing:
// a red line, a blue circle, and in green a line whose start is nan, a circle whose radius is inf
// and a polyline whose second vertex is nan.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"

namespace app_dwg_not_finite_twin_test {

namespace {

// The colours of the pixels, by channel above half: 1 red, 2 green, 4 blue.
int colorsOf(const GpImage& image) {
  int colors = 0;
  const int count = image.width() * image.height();
  for (int i = 0; i < count; ++i) {
    const std::uint32_t pixel = image.premultipliedData()[i];
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (r > 128 && g <= 128 && b <= 128) colors |= 1;
    if (g > 128 && r <= 128 && b <= 128) colors |= 2;
    if (b > 128 && r <= 128 && g <= 128) colors |= 4;
  }
  return colors;
}

}  // namespace

TEST(DwgNotFiniteTwin, ADwgDrawingLeavesOutAndNamesWhatItsDxfTwinDoes) {
  const char* const names[] = {"entities_not_finite.dwg", "entities_not_finite_twin.dxf"};
  apptest::ScratchFolder folder;
  for (const char* name : names)
    apptest::writeFile(folder / (std::string("in/") + name),
                       apptest::readFile(std::string(RASTOVA_FIXTURE_DIR "/app/not_finite/") + name));
  std::string log;
  std::map<std::string, apptest::FolderPicture> converted =
      apptest::convertFolder(folder, {"entities_not_finite", "entities_not_finite_twin"}, log);
  for (const auto& [name, picture] : converted) ASSERT_TRUE(picture.image) << name << "\n" << log;
  const apptest::FolderPicture& dwg = converted["entities_not_finite"];
  const apptest::FolderPicture& dxf = converted["entities_not_finite_twin"];
  // The twin's writer left its block record table out: the block of its second paper space names a
  // record the file lacks, which is made and named, and its layouts' links to their blocks are
  // dropped and named besides.
  const std::string madeRecord =
      "Warning: 1 block record the file lacks is made from its block: BLOCK_RECORD \"*Paper_Space0\" (handle 20)\n";
  EXPECT_NE(dxf.warnings.find(madeRecord), std::string::npos) << dxf.warnings;
  EXPECT_NE(dxf.warnings.find(dwg.warnings), std::string::npos) << dxf.warnings;
  EXPECT_NE(dxf.warnings.find("links that name no record of the kind they need are dropped, the first block "
                              "record link of LAYOUT"),
            std::string::npos)
      << dxf.warnings;
  EXPECT_EQ(dwg.warnings.rfind(
                "Warning: 3 entities with a value that is not a finite number are left out, the first LINE ", 0),
            0u)
      << dwg.warnings;
  EXPECT_EQ(colorsOf(*dwg.image), 1 | 4) << "the red line and the blue circle alone";
  EXPECT_EQ(colorsOf(*dxf.image), 1 | 4);
  ASSERT_EQ(dwg.image->width() * dwg.image->height(), dxf.image->width() * dxf.image->height());
  int differing = 0;
  for (int i = 0; i < dwg.image->width() * dwg.image->height(); ++i)
    differing += dwg.image->premultipliedData()[i] != dxf.image->premultipliedData()[i] ? 1 : 0;
  EXPECT_EQ(differing, 0);
}

}  // namespace app_dwg_not_finite_twin_test
