// What the converter draws of DXF records whose groups are not what their counts or their version
// say: a hatch whose pattern-line count or loop vertex count passes the groups it holds draws the
// entities after it as they stand, the drawing's warning naming the hatch; the kinds newer than R12
// in an AC1009 file, and a record that gives its entity's marker but not its class's, draw as they
// do with their subclass markers; an ellipse whose ratio is just above 1 draws as one of ratio 1.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"
#include "tests/support/R12MarkedForm.h"

namespace app_dxf_groups_pictures_test {

namespace {

using Picture = apptest::FolderPicture;

// The drawings, by name, converted in one folder job to PNG pictures of 160 x 120, each read back
// with the warning lines that follow its drawing's line; the job's log as well.
std::map<std::string, Picture> convertAll(const std::vector<std::pair<std::string, std::string>>& drawings,
                                          std::string& log) {
  apptest::ScratchFolder folder;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : drawings) {
    apptest::writeFile(folder / ("in/" + name + ".dxf"), bytes);
    names.push_back(name);
  }
  return apptest::convertFolder(folder, names, log, apptest::FolderJob{160, 120});
}

std::string fixture(const std::string& name) { return apptest::readFile(RASTOVA_FIXTURE_DIR "/" + name); }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
}

}  // namespace

// Each reproducer beside its control, the same drawing whose counts or version agree with its
// groups: the pictures are alike, and only a reproducer whose count disagrees is named.
TEST(DxfGroupsPictures, RecordsWhoseGroupsDisagreeDrawAsTheirControls) {
  const std::string pattern = fixture("hatch/hatch_pattern_line_count_2_of_1.dxf");
  const std::string gradient = fixture("hatch/hatch_gradient_vertex_count_100.dxf");
  const std::string r12 = fixture("fileio/r12_newer_entities.dxf");
  // An ELLIPSE with its entity's marker but not its own; and with both, of a ratio just above 1.
  const std::string entityMarker = fixture("fileio/ellipse_entity_marker_only.dxf");
  const std::string bothMarkers =
      replaced(entityMarker, "100\nAcDbEntity\n8\n0\n", "100\nAcDbEntity\n8\n0\n100\nAcDbEllipse\n");
  ASSERT_FALSE(pattern.empty() || gradient.empty() || r12.empty() || bothMarkers.empty());
  const std::vector<std::pair<std::string, std::string>> drawings = {
      {"pattern", pattern},
      {"pattern_control", replaced(pattern, "78\n2\n", "78\n1\n")},
      {"gradient", gradient},
      {"gradient_control", replaced(gradient, "93\n100\n", "93\n4\n")},
      {"r12", r12},
      {"r12_control", dbtest::r12NewerKindsWithMarkers(r12)},
      {"entity_marker", entityMarker},
      {"entity_marker_control", bothMarkers},
      {"ratio", replaced(bothMarkers, "40\n1.0\n", "40\n1.009533\n")},
      {"ratio_control", bothMarkers},
  };
  for (const auto& [name, bytes] : drawings) ASSERT_FALSE(bytes.empty()) << name;
  std::string log;
  std::map<std::string, Picture> pictures = convertAll(drawings, log);
  // One record's value never puts its drawing through recovery.
  EXPECT_EQ(log.find("recovered"), std::string::npos) << log;
  const std::string miscounted =
      "Warning: 1 record holds a count that its groups do not match and is read as far as "
      "they go: HATCH\n";
  const struct {
    const char* name;
    std::string warning;
    int inked;  // the control's least count of inked pixels
  } cases[] = {{"pattern", miscounted, 500},
               {"gradient", miscounted, 500},
               {"r12", "", 500},
               {"entity_marker", "", 200},
               {"ratio", "", 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture& picture = pictures[c.name];
    const Picture& control = pictures[std::string(c.name) + "_control"];
    ASSERT_TRUE(picture.image && control.image);
    EXPECT_GT(control.inkedCount(), c.inked);
    EXPECT_LE(picture.differing(control), 3);
    EXPECT_EQ(control.warnings, "");
    if (c.warning.empty())
      EXPECT_EQ(picture.warnings, "");
    else
      EXPECT_EQ(picture.warnings.substr(0, c.warning.size()), c.warning) << picture.warnings;
  }
}

}  // namespace app_dxf_groups_pictures_test
