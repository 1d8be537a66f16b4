// Our picture of each sheet of each shared package beside the preview the package carries for
// that sheet: our ink box fitted onto the preview's, the ink of each must lie
// near the other's, and our ink must be the preview's greys and black, not colours the preview
// lacks (the fault of reading a stream's colour indices as the drawing's, which filled label boxes
// mauve).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "compat/dwf/DWFPackageReader.h"
#include "compat/dwf/DWFZipArchive.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/support/DrawingCorpus.h"

namespace dwf_preview_comparison_test {

// The ink of a picture: the pixels darker than a level, and whether each is strongly coloured.
struct Ink {
  int width = 0, height = 0;
  std::vector<std::uint8_t> mark;      // 1 where there is ink
  std::vector<std::uint8_t> coloured;  // 1 where that ink is far from grey
  int left = 0, top = 0, right = -1, bottom = -1;
  long count = 0;
};

// `margin` pixels at the edges are left out: a preview draws the sheet's edge there.
Ink inkOf(const GpImage& image, double darkerThan, int margin) {
  Ink ink;
  ink.width = image.width();
  ink.height = image.height();
  ink.mark.assign(size_t(ink.width) * size_t(ink.height), 0);
  ink.coloured.assign(ink.mark.size(), 0);
  ink.left = ink.width;
  ink.top = ink.height;
  for (int y = margin; y < ink.height - margin; ++y)
    for (int x = margin; x < ink.width - margin; ++x) {
      const std::uint32_t argb = image.premultipliedData()[size_t(y) * size_t(ink.width) + size_t(x)];
      const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
      if (0.299 * r + 0.587 * g + 0.114 * b >= darkerThan) continue;
      const size_t at = size_t(y) * size_t(ink.width) + size_t(x);
      ink.mark[at] = 1;
      ink.coloured[at] = std::max({r, g, b}) - std::min({r, g, b}) > 60;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  return ink;
}

struct Comparison {
  double previewInkMatched = 0.0;  // the preview's ink with ours near it
  double ourInkMatched = 0.0;      // our ink with the preview's near it
  double ourInkColoured = 0.0;     // our ink that is strongly coloured
};

// Our ink moved and scaled onto the preview's ink box; "near" is within two preview pixels.
Comparison compare(const Ink& ours, const Ink& preview) {
  Comparison result;
  const double sx = double(preview.right - preview.left + 1) / double(ours.right - ours.left + 1);
  const double sy = double(preview.bottom - preview.top + 1) / double(ours.bottom - ours.top + 1);
  std::vector<std::uint8_t> fitted(preview.mark.size(), 0);
  long fittedCount = 0, coloured = 0;
  for (int y = ours.top; y <= ours.bottom; ++y)
    for (int x = ours.left; x <= ours.right; ++x) {
      const size_t at = size_t(y) * size_t(ours.width) + size_t(x);
      if (!ours.mark[at]) continue;
      coloured += ours.coloured[at];
      const int px = preview.left + int((x - ours.left) * sx), py = preview.top + int((y - ours.top) * sy);
      if (px < 0 || py < 0 || px >= preview.width || py >= preview.height) continue;
      std::uint8_t& cell = fitted[size_t(py) * size_t(preview.width) + size_t(px)];
      fittedCount += cell == 0;
      cell = 1;
    }
  const auto near = [&](const std::vector<std::uint8_t>& in, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int qx = x + dx, qy = y + dy;
        if (qx >= 0 && qy >= 0 && qx < preview.width && qy < preview.height &&
            in[size_t(qy) * size_t(preview.width) + size_t(qx)])
          return true;
      }
    return false;
  };
  long previewNear = 0, oursNear = 0;
  for (int y = 0; y < preview.height; ++y)
    for (int x = 0; x < preview.width; ++x) {
      const size_t at = size_t(y) * size_t(preview.width) + size_t(x);
      if (preview.mark[at] && near(fitted, x, y)) ++previewNear;
      if (fitted[at] && near(preview.mark, x, y)) ++oursNear;
    }
  result.previewInkMatched = preview.count ? double(previewNear) / double(preview.count) : 0.0;
  result.ourInkMatched = fittedCount ? double(oursNear) / double(fittedCount) : 0.0;
  result.ourInkColoured = ours.count ? double(coloured) / double(ours.count) : 1.0;
  return result;
}

// Each sheet's preview with its section's title, in the sections' order, written to files of the
// folder. A DWFx package names its pages' previews in its page parts: its pictures in order.
std::vector<std::pair<std::string, std::string>> sheetPreviews(const std::string& package, const std::string& folder) {
  std::ifstream in(package, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DWFCore::DWFBufferInputStream stream(std::move(bytes));
  DWFToolkit::DWFPackageReader reader(stream, std::string());
  std::vector<std::pair<std::string, std::string>> previews;
  const auto keep = [&](const std::string& title, const std::string& png) {
    const std::string path = folder + "/preview" + std::to_string(previews.size()) + ".png";
    apptest::writeFile(path, png);
    previews.emplace_back(title, path);
  };
  for (const auto& section : reader.sections()) {
    const std::vector<DWFToolkit::DWFResource*> found = section->findResourcesByRole(DWFToolkit::kRoleThumbnail);
    if (found.empty()) continue;
    std::unique_ptr<DWFCore::DWFInputStream> data = reader.extract(*found.front());
    std::string png(data->available(), '\0');
    png.resize(data->read(png.data(), png.size()));
    keep(section->title(), png);
  }
  if (previews.empty())
    for (const auto& entry : reader.archive().entries())
      if (entry.name.size() > 4 && entry.name.compare(entry.name.size() - 4, 4, ".png") == 0) {
        const std::vector<std::uint8_t> picture = reader.archive().extract(entry);
        keep(std::string(), std::string(picture.begin(), picture.end()));
      }
  return previews;
}

TEST(DwfPreviewComparisonTest, EachSharedPackageLooksLikeItsPreview) {
  const std::string root = corpus::root() + "/dwf";
  if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "the shared DWF packages are absent";
  struct Expected {
    const char* file;
    std::vector<double> overlap;  // by sheet: the least share of each side's ink near the other's
  };
  // The fitted box is only as good as the thinnest strokes a 240-pixel preview keeps. The second
  // sheet of the layers test draws its paper's edge across our picture, which the fit takes for ink.
  const Expected expected[] = {{"aspose_site.dwf", {0.90}},
                               {"aspose_for_layers_test.dwf", {0.95, 0.55, 0.95}},
                               {"aspose_Tyrannosaurus.dwfx", {0.95}}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.file);
    const std::string source = root + "/" + e.file;
    if (!std::ifstream(source)) continue;
    apptest::ScratchFolder folder;
    const std::vector<std::pair<std::string, std::string>> previews = sheetPreviews(source, folder.path());
    ASSERT_FALSE(previews.empty());
    // Every layout a picture of its own: each sheet is compared with its own preview.
    const std::string settings = folder / "job.qcf";
    apptest::writeFile(settings, "Begin InPutAreaPage\nSpaceType :4\nAreaType :0\nEnd InPutAreaPage\n"
                                 "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\nBackMode :0\n"
                                 "OutPutPx :1\nOutPixWidth :640\nOutPixHeight :480\nEnd OutputFormatSetPage\n");
    CRastovaApp app;
    std::ostringstream out, err;
    app.setOutputStreams(out, err);
    int status = -1;
    app.settings.startKit();
    app.runCommandLine({"/F", source, "/O", folder.path(), "/C", settings}, status);
    app.settings.stopKit();
    ASSERT_EQ(status, 0) << out.str() << err.str();
    // The pictures in the order the log names them, the layouts' tab order, which is the order
    // of the package's sections.
    std::vector<std::string> pictures;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      const size_t at = line.find("\tfile ");
      if (at == std::string::npos) continue;
      const size_t end = line.find('\t', at + 6);
      pictures.push_back(line.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6));
    }
    ASSERT_EQ(pictures.size(), previews.size()) << out.str();
    ASSERT_EQ(e.overlap.size(), previews.size());
    for (size_t i = 0; i < previews.size(); ++i) {
      const auto& [title, previewPath] = previews[i];
      const std::string& picture = pictures[i];
      SCOPED_TRACE(title + " " + picture);
      std::unique_ptr<GpImage> ours = GpImage::load(picture);
      std::unique_ptr<GpImage> preview = GpImage::load(previewPath);
      ASSERT_TRUE(ours) << picture << "\n" << out.str();
      ASSERT_TRUE(preview);
      // The preview draws thin lines in light grey; its sheet edge lies in the outer pixels.
      const Ink ourInk = inkOf(*ours, 160.0, 0);
      const Ink previewInk = inkOf(*preview, 175.0, 4);
      ASSERT_GT(ourInk.count, 0);
      ASSERT_GT(previewInk.count, 0);
      const Comparison c = compare(ourInk, previewInk);
      EXPECT_GE(c.previewInkMatched, e.overlap[i]);
      EXPECT_GE(c.ourInkMatched, e.overlap[i]);
      // The previews are grey: colours of our own there are ink the page does not have.
      EXPECT_LE(c.ourInkColoured, 0.02);
      std::cout << picture << ": preview ink matched " << c.previewInkMatched
                << ", our ink matched " << c.ourInkMatched << ", our ink coloured " << c.ourInkColoured << "\n";
    }
  }
}

}  // namespace dwf_preview_comparison_test
