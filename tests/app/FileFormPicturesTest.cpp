// What the converter draws of DXF files whose numbers are written in another form, that end inside
// their last line, whose records give their handle after other groups, or whose entities' owner
// links name another record: a number group reads as the number its text begins with, a value the
// end of the file cuts short as far as it goes, and a handle wherever the record's own groups give
// it, so that a draw-order table and the repair of a shared handle reach the record. Each
// reproducer draws as its control, the same drawing written the usual way (or holding what the cut
// file holds), and what was read otherwise is named once.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"

namespace app_file_form_pictures_test {

namespace {

std::string fixture(const std::string& name) { return apptest::readFile(RASTOVA_FIXTURE_DIR "/fileio/shape/" + name); }

// The text with its first occurrence of what after the first of where replaced by with; empty
// when either is not there.
std::string replacedAfter(const std::string& text, const std::string& where, const std::string& what,
                          const std::string& with) {
  const std::size_t from = text.find(where);
  const std::size_t at = from == std::string::npos ? from : text.find(what, from);
  if (at == std::string::npos) return std::string();
  return text.substr(0, at) + with + text.substr(at + what.size());
}

// The SOLIDs of the handles with their layer group moved before their handle group.
std::string layerBeforeHandle(std::string text, const std::vector<std::string>& handles) {
  for (const std::string& handle : handles) {
    const std::string head = "  0\nSOLID\n  5\n" + handle + "\n";
    const std::size_t at = text.find(head);
    if (at == std::string::npos) return std::string();
    const std::size_t layer = text.find("  8\n0\n", at + head.size());
    if (layer == std::string::npos) return std::string();
    text.erase(layer, 6);
    text.insert(at + 10, "  8\n0\n");
  }
  return text;
}

struct Case {
  const char* name;
  std::string reproducer;
  std::string control;
  // The drawings' warnings, each line in full.
  std::string warnings;
  std::string controlWarnings = std::string();
};

const std::string kEndsLost =
    "Warning: 1 file without its EOF is read to its end: DXF file (after the section ENTITIES)\n";
const std::string kSectionOpen =
    "Warning: 1 section without its end is closed where the next record begins: section ENTITIES: no ENDSEC before "
    "the end of the file\n";
const std::string kCut = "Warning: 1 group the end of the file cuts short is read as far as it goes: ";

std::vector<Case> reproducers() {
  const std::string dimstyle = fixture("I1-dimstyle-control.dxf");
  const std::string e3 = fixture("E3-control.dxf");
  const std::string solids = fixture("H3-solids-control.dxf");
  const std::string h1 = fixture("H1-control.dxf");
  const std::string shared =
      "Warning: 2 records share their handle with another and are given one of their own, the first LINE (handle 83) "
      "(with the LINE, given handle 96)\n";
  return {
      {"line_colour_1_0", fixture("I1-min-line-colour-1.0.dxf"), fixture("I1-min-control.dxf"), ""},
      {"dimstyle_dimtol_1_0", replacedAfter(dimstyle, "AcDbDimStyleTableRecord\n", " 71\n0\n", " 71\n1.0\n"), dimstyle,
       ""},
      {"line_colour_1_5", replacedAfter(fixture("I1-min-control.dxf"), " 62\r\n", "1\r\n", "1.5\r\n"),
       fixture("I1-min-control.dxf"),
       "Warning: 1 value that is not a number alone is read as the number it begins with: LINE (group 62 \"1.5\" on "
       "line 10, read as 1)\n"},
      {"no_final_newline", fixture("E3-no-final-newline.dxf"), e3,
       kEndsLost + kCut + "CIRCLE (group 40 \"3\" on line 36, without its line end)\n" + kSectionOpen},
      {"trailing_code0", fixture("E3-trailing-code0.dxf"), e3,
       kEndsLost + kCut + "section ENTITIES (group 0 on line 37, without its value)\n" + kSectionOpen},
      // The circle keeps what the file holds of it: no radius.
      {"radius_value_missing", fixture("E3-radius-value-missing.dxf"),
       replacedAfter(e3, "CIRCLE\n", "40\n3\n", "40\n0\n"),
       kEndsLost + kCut + "CIRCLE (group 40 on line 45, without its value)\n" + kSectionOpen},
      {"r2000_no_final_newline", fixture("E3-r2000-no-final-newline.dxf"), fixture("E3-r2000-control.dxf"),
       kEndsLost + kCut + "CIRCLE (handle 21) (group 40 \"20\" on line 62, without its line end)\n" + kSectionOpen},
      {"min_circle_no_final_newline", fixture("E3-min-circle-no-final-newline.dxf"),
       fixture("E3-min-circle-final-newline-control.dxf"),
       kEndsLost + kCut + "CIRCLE (group 40 \"3\" on line 18, without its line end)\n" + kSectionOpen,
       kEndsLost + kSectionOpen},
      {"min_circle_trailing_code0", fixture("E3-min-circle-trailing-code0.dxf"),
       fixture("E3-min-circle-final-newline-control.dxf"),
       kEndsLost + kCut + "section ENTITIES (group 0 on line 19, without its value)\n" + kSectionOpen,
       kEndsLost + kSectionOpen},
      {"solids_handle_after_layer", layerBeforeHandle(solids, {"2F", "30"}), solids, ""},
      {"three_lines_one_handle_after_layer", fixture("H3-three-lines-one-handle-after-layer.dxf"),
       fixture("H3-three-lines-one-handle-control.dxf"), shared, shared},
      // An entity of ENTITIES whose owner link names a record of another kind, or another block
      // (the model space's record renamed, the space made for the entities): said once, as what
      // was done, the space named as it is.
      {"owner_link_names_a_layer", replacedAfter(h1, "LINE\n  5\n2F\n", "330\n17\n", "330\n27\n"), h1,
       "Warning: 1 link that names no record of the kind it needs is dropped: owner link of LINE (handle 2F): names "
       "LAYER (handle 27)\n"},
      {"owner_link_names_another_block", replacedAfter(h1, "BLOCK_RECORD\n  5\n17\n", "*Model_Space\n", "*U\n"), h1,
       "Warning: 1 link that names no record of the kind it needs is dropped: block record link of LAYOUT (handle "
       "1A): names BLOCK_RECORD (handle 17)\n"
       "Warning: 2 records whose references lead to no record they may name are repaired, the first LINE (handle "
       "2F): Owner Id (17): Set to BLOCK_RECORD \"*Model_Space\"\n"},
  };
}

}  // namespace

TEST(FileFormPictures, EachReproducerDrawsAsItsControlAndNamesWhatWasReadOtherwise) {
  const std::vector<Case> cases = reproducers();
  apptest::ScratchFolder folder;
  std::vector<std::string> names;
  for (const Case& c : cases) {
    ASSERT_FALSE(c.reproducer.empty() || c.control.empty()) << c.name;
    apptest::writeFile(folder / ("in/" + std::string(c.name) + ".dxf"), c.reproducer);
    apptest::writeFile(folder / ("in/" + std::string(c.name) + "_control.dxf"), c.control);
    names.push_back(c.name);
    names.push_back(std::string(c.name) + "_control");
  }
  std::string log;
  std::map<std::string, apptest::FolderPicture> pictures =
      apptest::convertFolder(folder, names, log, apptest::FolderJob{160, 120});
  // None of them needs recovery.
  EXPECT_EQ(log.find("recovered"), std::string::npos) << log;
  EXPECT_EQ(log.find("failed!"), std::string::npos) << log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const apptest::FolderPicture& picture = pictures[c.name];
    const apptest::FolderPicture& control = pictures[std::string(c.name) + "_control"];
    ASSERT_TRUE(picture.image && control.image);
    EXPECT_GT(control.inkedCount(), 100);
    EXPECT_EQ(picture.differing(control), 0);
    EXPECT_EQ(control.warnings, c.controlWarnings);
    EXPECT_EQ(picture.warnings, c.warnings);
  }
}

// An R2000 file cut right after a group code 0, and the control cut one line before it: both
// convert, the group named in the first.
TEST(FileFormPictures, AFileCutAfterAGroupCode0ConvertsAsOneCutBeforeIt) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "in/cut.dxf", fixture("N3-r2000-cut-after-code0.dxf"));
  apptest::writeFile(folder / "in/cut_control.dxf", fixture("N3-r2000-control-cut-at-blocks.dxf"));
  std::string log;
  std::map<std::string, apptest::FolderPicture> pictures =
      apptest::convertFolder(folder, {"cut", "cut_control"}, log, apptest::FolderJob{160, 120});
  EXPECT_EQ(log.find("failed!"), std::string::npos) << log;
  ASSERT_TRUE(pictures["cut"].image && pictures["cut_control"].image);
  EXPECT_EQ(pictures["cut"].differing(pictures["cut_control"]), 0);
  const std::string ends = "Warning: 1 file without its EOF is read to its end: DXF file (after the section BLOCKS)\n";
  const std::string open =
      "Warning: 1 section without its end is closed where the next record begins: section BLOCKS: no ENDSEC before "
      "the end of the file\n";
  EXPECT_EQ(pictures["cut_control"].warnings, ends + open);
  EXPECT_EQ(pictures["cut"].warnings, ends + kCut + "section BLOCKS (group 0 on line 15, without its value)\n" + open);
}

}  // namespace app_file_form_pictures_test
