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

#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"

namespace app_dwg_not_finite_twin_test {

namespace {

struct Converted {
  std::unique_ptr<GpImage> image;
  std::string warnings;
};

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
  const std::string settings = folder / "twin.qcf";
  apptest::writeFile(settings,
                     "Begin InPutPage\nSubFolder :0\nDWG :1\nDXF :1\nDWF :0\nEnd InPutPage\n"
                     "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\nBackMode :0\n"
                     "OutPutPx :1\nOutPixWidth :96\nOutPixHeight :72\nEnd OutputFormatSetPage\n");
  CRastovaApp app;
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  int status = -1;
  app.settings.startKit();
  app.runCommandLine({"/D", folder / "in", "/O", folder / "out", "/C", settings}, status);
  app.settings.stopKit();
  const std::string log = out.str() + err.str();
  ASSERT_EQ(status, 0) << log;

  std::map<std::string, Converted> converted;
  std::istringstream lines(apptest::inListOrder(out.str()));
  std::string current;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Convert file ", 0) == 0) {
      current.clear();
      for (const char* name : names)
        if (line.find(std::string("/in/") + name) != std::string::npos) current = name;
    } else if (line.rfind("Warning: ", 0) == 0 && !current.empty()) {
      converted[current].warnings += line + "\n";
    }
  }
  for (const char* name : names) {
    const std::string stem(name, std::string(name).find('.'));
    converted[name].image = GpImage::load(folder / ("out/" + stem + ".png"));
    ASSERT_TRUE(converted[name].image) << name << "\n" << log;
  }
  const Converted& dwg = converted[names[0]];
  const Converted& dxf = converted[names[1]];
  EXPECT_EQ(dwg.warnings, dxf.warnings);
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
