// Our picture of each sheet of each shared package beside the preview the package carries for
// that sheet. A preview is a picture of the whole paper, and so is our picture of a paper sheet:
// our paper's box is fitted onto the preview's frame (a model sheet, whose picture shows no paper,
// fits its ink box onto the preview's), and then the ink of each must lie near the other's, and
// our ink must be the preview's greys and black, not colours the preview lacks (the fault of
// reading a stream's colour indices as the drawing's, which filled label boxes mauve).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
#include "tests/support/DrawingCorpus.h"

namespace dwf_preview_comparison_test {

// The ink of a picture: the pixels darker than a level, and whether each is strongly coloured.
struct Ink {
  int width = 0, height = 0;
  std::vector<std::uint8_t> mark;  // 1 where there is ink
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

// A box of pixels: left and top inclusive, right and bottom exclusive.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

Box inkBox(const Ink& ink) {
  return {double(ink.left), double(ink.top), double(ink.right + 1), double(ink.bottom + 1)};
}

// The paper's box in our picture of a paper sheet: the outermost of the longest lines each way,
// which the sheet's outline is (the drawing may reach past the paper, never along all of it).
Box paperBox(const Ink& ink) {
  std::vector<long> rows(size_t(ink.height), 0), columns(size_t(ink.width), 0);
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (ink.mark[size_t(y) * size_t(ink.width) + size_t(x)]) ++rows[size_t(y)], ++columns[size_t(x)];
  const auto outermost = [](const std::vector<long>& counts, int& first, int& last) {
    const long longest = *std::max_element(counts.begin(), counts.end());
    first = -1, last = -1;
    for (size_t i = 0; i < counts.size(); ++i)
      if (counts[i] * 10 >= longest * 9) {
        if (first < 0) first = int(i);
        last = int(i);
      }
  };
  int top, bottom, left, right;
  outermost(rows, top, bottom);
  outermost(columns, left, right);
  return {double(left), double(top), double(right + 1), double(bottom + 1)};
}

struct Comparison {
  double previewInkMatched = 0.0;  // the preview's ink with ours near it
  double ourInkMatched = 0.0;  // our ink with the preview's near it
  double ourInkColoured = 0.0;  // our ink that is strongly coloured
};

// Our ink moved and scaled from our box onto the preview's; "near" is within two preview pixels.
// Ink that `leftOut` names (in preview pixels) counts on neither side.
template <class LeftOut>
Comparison compare(const Ink& ours, const Box& ourBox, const Ink& preview, const Box& previewBox, LeftOut leftOut) {
  Comparison result;
  const double sx = previewBox.width() / ourBox.width();
  const double sy = previewBox.height() / ourBox.height();
  std::vector<std::uint8_t> fitted(preview.mark.size(), 0), shown(preview.mark.size(), 0);
  long fittedCount = 0, coloured = 0, previewCount = 0;
  for (int y = ours.top; y <= ours.bottom; ++y)
    for (int x = ours.left; x <= ours.right; ++x) {
      const size_t at = size_t(y) * size_t(ours.width) + size_t(x);
      if (!ours.mark[at]) continue;
      coloured += ours.coloured[at];
      const int px = int(std::floor(previewBox.left + (x - ourBox.left) * sx));
      const int py = int(std::floor(previewBox.top + (y - ourBox.top) * sy));
      if (px < 0 || py < 0 || px >= preview.width || py >= preview.height || leftOut(px, py)) continue;
      std::uint8_t& cell = fitted[size_t(py) * size_t(preview.width) + size_t(px)];
      fittedCount += cell == 0;
      cell = 1;
    }
  for (int y = 0; y < preview.height; ++y)
    for (int x = 0; x < preview.width; ++x) {
      const size_t at = size_t(y) * size_t(preview.width) + size_t(x);
      if (preview.mark[at] && !leftOut(x, y)) shown[at] = 1, ++previewCount;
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
      if (shown[at] && near(fitted, x, y)) ++previewNear;
      if (fitted[at] && near(shown, x, y)) ++oursNear;
    }
  result.previewInkMatched = previewCount ? double(previewNear) / double(previewCount) : 0.0;
  result.ourInkMatched = fittedCount ? double(oursNear) / double(fittedCount) : 0.0;
  result.ourInkColoured = ours.count ? double(coloured) / double(ours.count) : 1.0;
  return result;
}

// A sheet: its section's title, its preview written to a file, and its paper (the printable part
// as min x, min y, max x, max y, or empty).
struct Sheet {
  std::string title, preview;
  double width = 0.0, height = 0.0;
  std::vector<double> clip;
};

// Each sheet's preview and paper, in the sections' order, the previews written to files of the
// folder. A sheet's preview is its section's thumbnail, or the thumbnail its page part names.
std::vector<Sheet> sheetsOf(const std::string& package, const std::string& folder) {
  std::ifstream in(package, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DWFCore::DWFBufferInputStream stream(std::move(bytes));
  DWFToolkit::DWFPackageReader reader(stream, std::string());
  std::vector<Sheet> sheets;
  const std::string thumbnailType = "/relationships/metadata/thumbnail";
  for (const auto& section : reader.sections()) {
    std::vector<std::uint8_t> png;
    const std::vector<DWFToolkit::DWFResource*> found = section->findResourcesByRole(DWFToolkit::kRoleThumbnail);
    if (!found.empty()) {
      std::unique_ptr<DWFCore::DWFInputStream> data = reader.extract(*found.front());
      png.resize(data->available());
      png.resize(data->read(png.data(), png.size()));
    } else {
      for (const auto& resource : section->resources())
        for (const auto& [type, target] : resource->relationships)
          if (png.empty() && type.size() > thumbnailType.size() &&
              type.compare(type.size() - thumbnailType.size(), thumbnailType.size(), thumbnailType) == 0)
            png = reader.extractPart(target);
    }
    if (png.empty()) continue;
    section->loadDescriptor();
    Sheet sheet;
    sheet.title = section->title();
    sheet.preview = folder + "/preview" + std::to_string(sheets.size()) + ".png";
    apptest::writeFile(sheet.preview, std::string(png.begin(), png.end()));
    const auto* page = dynamic_cast<const DWFToolkit::DWFEPlotSection*>(section.get());
    if (const DWFToolkit::DWFPaper* paper = page ? page->paper() : nullptr)
      sheet.width = paper->width, sheet.height = paper->height, sheet.clip = paper->clip;
    sheets.push_back(sheet);
  }
  return sheets;
}

TEST(DwfPreviewComparisonTest, EachSharedPackageLooksLikeItsPreview) {
  const std::string root = corpus::root() + "/dwf";
  if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "the shared DWF packages are absent";
  struct Expected {
    const char* file;
    std::vector<double> overlap;  // by sheet: the least share of each side's ink near the other's
  };
  // What the sheets reach, a little below: a 240-pixel preview keeps only so much of thin strokes
  // and small parts.
  const Expected expected[] = {{"aspose_site.dwf", {0.97}},
                               {"aspose_for_layers_test.dwf", {0.97, 0.95, 0.92}},
                               {"aspose_Tyrannosaurus.dwfx", {0.97}}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.file);
    const std::string source = root + "/" + e.file;
    if (!std::ifstream(source)) continue;
    apptest::ScratchFolder folder;
    const std::vector<Sheet> sheets = sheetsOf(source, folder.path());
    ASSERT_FALSE(sheets.empty());
    // Every layout a picture of its own: each sheet is compared with its own preview.
    const std::string settings = folder / "job.qcf";
    apptest::writeFile(settings,
                       "Begin InPutAreaPage\nSpaceType :4\nAreaType :0\nEnd InPutAreaPage\n"
                       "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\nBackMode :0\n"
                       "OutPutPx :1\nOutPixWidth :640\nOutPixHeight :480\nEnd OutputFormatSetPage\n");
    const apptest::JobResult job = apptest::convertFile(source, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    // The pictures and their layouts in the order the log names them, the layouts' tab order,
    // which is the order of the package's sections.
    std::vector<std::pair<std::string, std::string>> pictures;
    std::istringstream lines(job.out);
    for (std::string line; std::getline(lines, line);) {
      const size_t at = line.find("\tfile ");
      if (at == std::string::npos) continue;
      const size_t end = line.find('\t', at + 6);
      const size_t named = line.find(" layout "), arrow = line.find(" => ");
      const bool hasLayout = named != std::string::npos && arrow != std::string::npos && arrow > named;
      const std::string layout = hasLayout ? line.substr(named + 8, arrow - named - 8) : std::string();
      pictures.emplace_back(line.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6), layout);
    }
    ASSERT_EQ(pictures.size(), sheets.size()) << job.out;
    ASSERT_EQ(e.overlap.size(), sheets.size());
    for (size_t i = 0; i < sheets.size(); ++i) {
      const Sheet& sheet = sheets[i];
      const auto& [picture, layout] = pictures[i];
      SCOPED_TRACE(sheet.title + " " + picture);
      std::unique_ptr<GpImage> ours = GpImage::load(picture);
      std::unique_ptr<GpImage> preview = GpImage::load(sheet.preview);
      ASSERT_TRUE(ours) << picture << "\n" << job.out;
      ASSERT_TRUE(preview);
      // The preview draws thin lines in light grey; its sheet edge lies in the outer pixels.
      const int edge = 4;
      const Ink ourInk = inkOf(*ours, 160.0, 0);
      const Ink previewInk = inkOf(*preview, 175.0, 0);
      ASSERT_GT(ourInk.count, 0);
      ASSERT_GT(previewInk.count, 0);
      const Box frame{0.0, 0.0, double(previewInk.width), double(previewInk.height)};
      const auto inEdge = [&](int x, int y) {
        return x < edge || y < edge || x >= previewInk.width - edge || y >= previewInk.height - edge;
      };
      Comparison c;
      const bool fitByInk = layout == "Model" || sheet.width <= 0.0 || sheet.height <= 0.0;
      if (fitByInk) {
        c = compare(ourInk, inkBox(ourInk), previewInk, inkBox(inkOf(*preview, 175.0, edge)), inEdge);
      } else {
        // Our picture shows the page's own paper, not a standard sheet near it.
        const Box paper = paperBox(ourInk);
        EXPECT_NEAR(paper.width() / paper.height(), sheet.width / sheet.height, 0.02 * sheet.width / sheet.height);
        // Our sheet's printable part is outlined where the preview has nothing: that frame is
        // left out on both sides, as the preview's edge is.
        Box printable;
        if (sheet.clip.size() == 4) {
          const double kx = frame.width() / sheet.width, ky = frame.height() / sheet.height;
          printable = {sheet.clip[0] * kx, frame.height() - sheet.clip[3] * ky, sheet.clip[2] * kx,
                       frame.height() - sheet.clip[1] * ky};
        }
        const auto leftOut = [&](int x, int y) {
          if (inEdge(x, y)) return true;
          if (sheet.clip.size() != 4) return false;
          const double cx = x + 0.5, cy = y + 0.5;
          const auto on = [](double at, double line) { return std::fabs(at - line) <= 1.5; };
          const bool besideSides = cy >= printable.top - 1.5 && cy <= printable.bottom + 1.5;
          const bool besideEnds = cx >= printable.left - 1.5 && cx <= printable.right + 1.5;
          return (besideSides && (on(cx, printable.left) || on(cx, printable.right))) ||
                 (besideEnds && (on(cy, printable.top) || on(cy, printable.bottom)));
        };
        c = compare(ourInk, paper, previewInk, frame, leftOut);
      }
      EXPECT_GE(c.previewInkMatched, e.overlap[i]);
      EXPECT_GE(c.ourInkMatched, e.overlap[i]);
      // The previews are grey: colours of our own there are ink the page does not have.
      EXPECT_LE(c.ourInkColoured, 0.02);
      std::cout << picture << " (fitted by " << (fitByInk ? "ink" : "paper") << "): preview ink matched "
                << c.previewInkMatched << ", our ink matched " << c.ourInkMatched << ", our ink coloured "
                << c.ourInkColoured << "\n";
    }
  }
}

}  // namespace dwf_preview_comparison_test
