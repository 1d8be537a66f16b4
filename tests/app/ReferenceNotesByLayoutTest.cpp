// A picture or an underlay that is not found is named on the line of each layout that draws it, and
// on no other: a missing picture in model space on the model's line, one in paper space on the
// layout's, neither on the line of a layout that draws nothing; a job of one layout names those it
// draws.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"

namespace app_reference_notes_by_layout_test {

namespace {

// The line of the drawing (and layout, when given) in the job's log (after its place in the batch);
// empty when there is none.
std::string lineOf(const std::string& log, const std::string& drawing, const std::string& layout) {
  std::istringstream lines(log);
  const std::string wanted = "/in/" + drawing + ".dxf" + (layout.empty() ? " => " : " layout " + layout + " => ");
  for (std::string line; std::getline(lines, line);)
    if (line.find("Convert file ") != std::string::npos && line.find(wanted) != std::string::npos) return line;
  return std::string();
}

// The text with the first occurrence of what after the first of where replaced by with; empty when
// either is not there.
std::string replacedAfter(const std::string& text, const std::string& where, const std::string& what,
                          const std::string& with) {
  const std::size_t from = text.find(where);
  const std::size_t at = from == std::string::npos ? from : text.find(what, from);
  if (at == std::string::npos) return std::string();
  return text.substr(0, at) + with + text.substr(at + what.size());
}

}  // namespace

TEST(ReferenceNotesByLayout, EachMissingFileIsNamedOnTheLinesOfTheLayoutsThatDrawIt) {
  const std::string model = apptest::readFile(RASTOVA_FIXTURE_DIR "/app/draw_branches/F2-missing-image-frame0.dxf");
  // The picture moved into paper space.
  const std::string paper =
      replacedAfter(model, "  0\nIMAGE\n", "330\n17\n100\nAcDbEntity\n", "330\n1B\n100\nAcDbEntity\n 67\n1\n");
  const std::string underlays = apptest::readFile(RASTOVA_FIXTURE_DIR "/dwf/underlay_kinds.dxf");
  ASSERT_FALSE(model.empty() || paper.empty() || underlays.empty());
  const std::string image = "\tnot found: image missing_plan_scan.png";
  const std::string underlay = "\tnot found: underlay absent.dwf, underlay absent.pdf, underlay absent.dgn";
  struct Case {
    const char* name;
    const std::string& drawing;
    std::string modelNote, layoutNote;  // of the job of every layout
    std::string oneNote;  // of the job of model space
  };
  const Case cases[] = {
      {"image_in_model", model, image, "", image},
      {"image_in_paper", paper, "", image, ""},
      {"underlays_in_model", underlays, underlay, "", underlay},
  };
  for (const int spaceType : {4, 0}) {
    SCOPED_TRACE(spaceType);
    apptest::ScratchFolder folder;
    for (const Case& c : cases) apptest::writeFile(folder / ("in/" + std::string(c.name) + ".dxf"), c.drawing);
    apptest::FolderJob job{160, 120};
    job.spaceType = spaceType;
    std::string log;
    apptest::convertFolder(folder, {}, log, job);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::vector<std::pair<std::string, std::string>> lines =
          spaceType == 4
              ? std::vector<std::pair<std::string, std::string>>{{"Model", c.modelNote}, {"Layout1", c.layoutNote}}
              : std::vector<std::pair<std::string, std::string>>{{"", c.oneNote}};
      for (const auto& [layout, note] : lines) {
        const std::string line = lineOf(log, c.name, layout);
        ASSERT_FALSE(line.empty()) << layout << "\n" << log;
        if (note.empty()) {
          EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        } else {
          EXPECT_NE(line.find(note), std::string::npos) << line;
        }
      }
    }
  }
}

}  // namespace app_reference_notes_by_layout_test
