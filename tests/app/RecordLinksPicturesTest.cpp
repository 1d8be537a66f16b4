// What the converter draws of drawings whose records link to others of the wrong kind, redefine a
// built-in record or leave out their subclass markers: a standard dictionary entry (a variable
// too) or an extension dictionary that names a line, a block or the root itself is dropped, what it
// named kept; a class record that maps LINE to another class is ignored; a block record, a table
// record or a proxy entity without its markers is read by its group codes. Each reproducer draws as its control, the
// same drawing whole, and what was dropped or ignored is named.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"

namespace app_record_links_pictures_test {

namespace {

std::string fixture(const std::string& name) { return apptest::readFile(RASTOVA_FIXTURE_DIR "/fileio/links/" + name); }

// The text without its one occurrence of what; empty when what is not there once.
std::string without(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos || text.find(what, at + 1) != std::string::npos) return std::string();
  return text.substr(0, at) + text.substr(at + what.size());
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

struct Case {
  const char* name;
  std::string reproducer;
  std::string control;
  // The drawing's warnings, each line in full.
  std::string warnings;
};

const std::string kDropped = "Warning: 1 link that names no record of the kind it needs is dropped: ";
const std::string kRepaired = "Warning: 1 record whose reference leads to no record it may name is repaired: ";
const std::string kIgnored = "Warning: 1 class record that redefines a built-in record is ignored: ";

std::vector<Case> reproducers() {
  const std::string d1 = fixture("D1-control.dxf");
  const std::string modelBlock = fixture("D1-scalelist-entry-is-the-model-block.dxf");
  const std::string xdict = fixture("D2-model-block-xdict-is-the-line.dxf");
  const std::string k1 = fixture("K1-min-control.dxf");
  // An R2000 INSERT that names a block the file lacks: drawn as a reference to an empty block.
  const std::string rich = fixture("links_rich.dxf");
  const std::string insert = "  0\nINSERT\n  5\n102\n";
  const std::string noInsert = replacedAfter(
      rich, insert, rich.substr(rich.find(insert), rich.find("  0\nDIMENSION\n") - rich.find(insert)), "");
  return {
      {"insert_missing_block", replacedAfter(rich, insert, "  2\nDOOR\n", "  2\nNO_SUCH_BLOCK\n"), noInsert,
       kRepaired + "INSERT (handle 102): BlockTableRecord NO_SUCH_BLOCK is missing, created\n"},
      {"scalelist_line", fixture("D1-scalelist-entry-is-the-line.dxf"), d1,
       kDropped + "entry \"ACAD_SCALELIST\" of DICTIONARY (handle C): names LINE (handle 20)\n"},
      {"scalelist_model_block", modelBlock, without(modelBlock, "  3\nACAD_SCALELIST\n350\n17\n"),
       kDropped + "entry \"ACAD_SCALELIST\" of DICTIONARY (handle A): names BLOCK_RECORD (handle 17)\n"},
      {"variable_line", fixture("D3-variable-entry-is-the-line.dxf"), fixture("D3-control.dxf"),
       kDropped + "entry \"DRAWORDERCTL\" of DICTIONARY (handle 30): names LINE (handle 20)\n"},
      {"layout_root", fixture("D4-layout-entry-is-the-root.dxf"), d1,
       kDropped + "entry \"ACAD_LAYOUT\" of DICTIONARY (handle C): names itself\n"},
      {"layout_line", fixture("D2-layout-entry-is-the-line.dxf"), d1,
       kDropped + "entry \"ACAD_LAYOUT\" of DICTIONARY (handle C): names LINE (handle 20)\n"},
      {"xdict_line", xdict, without(xdict, "102\n{ACAD_XDICTIONARY\n360\n8A\n102\n}\n"),
       kDropped + "extension dictionary of BLOCK_RECORD (handle 17): names LINE (handle 8A)\n"},
      {"class_circle", fixture("K1-min-class-LINE-as-AcDbCircle.dxf"), k1,
       kIgnored + "CLASS \"LINE\" (as AcDbCircle)\n"},
      {"class_dictionary", fixture("K1-min-class-LINE-as-AcDbDictionary.dxf"), k1,
       kIgnored + "CLASS \"LINE\" (as AcDbDictionary)\n"},
      {"model_block_markerless", fixture("B1-model-block-record-without-marker.dxf"), fixture("B1-control.dxf"), ""},
      {"model_block_markerless_min", fixture("B1-min-model-block-record-without-marker.dxf"),
       fixture("B1-min-control.dxf"), ""},
      {"proxy_markerless", fixture("proxy_without_markers.dxf"), fixture("proxy_with_markers.dxf"), ""},
  };
}

// Each drawing and its control converted in one folder job, the pictures read back by the names of
// the drawings with each suffix (the layouts' names of a job that writes one picture per layout);
// the log as well.
std::map<std::string, apptest::FolderPicture> convertAll(const std::vector<Case>& cases, std::string& log,
                                                         const apptest::FolderJob& job,
                                                         const std::vector<std::string>& suffixes = {""}) {
  apptest::ScratchFolder folder;
  std::vector<std::string> names;
  for (const Case& c : cases) {
    apptest::writeFile(folder / ("in/" + std::string(c.name) + ".dxf"), c.reproducer);
    apptest::writeFile(folder / ("in/" + std::string(c.name) + "_control.dxf"), c.control);
    for (const std::string& suffix : suffixes) {
      names.push_back(c.name + suffix);
      names.push_back(std::string(c.name) + "_control" + suffix);
    }
  }
  return apptest::convertFolder(folder, names, log, job);
}

}  // namespace

TEST(RecordLinksPictures, EachReproducerDrawsAsItsControlAndNamesWhatWasDropped) {
  const std::vector<Case> cases = reproducers();
  for (const Case& c : cases) ASSERT_FALSE(c.reproducer.empty() || c.control.empty()) << c.name;
  std::string log;
  std::map<std::string, apptest::FolderPicture> pictures = convertAll(cases, log, apptest::FolderJob{160, 120});
  // One record's link never puts its drawing through recovery.
  EXPECT_EQ(log.find("recovered"), std::string::npos) << log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const apptest::FolderPicture& picture = pictures[c.name];
    const apptest::FolderPicture& control = pictures[std::string(c.name) + "_control"];
    ASSERT_TRUE(picture.image && control.image);
    EXPECT_GT(control.inkedCount(), 100);
    EXPECT_LE(picture.differing(control), 3);
    EXPECT_EQ(control.warnings, "");
    EXPECT_EQ(picture.warnings, c.warnings);
  }
}

// Every layout of a drawing whose model block record or proxy leaves out its markers is the
// control's: the model space keeps its entities, and no layout of another name comes out.
TEST(RecordLinksPictures, MarkerlessRecordsKeepTheirLayouts) {
  std::vector<Case> cases;
  for (Case& c : reproducers())
    if (std::string(c.name).find("markerless") != std::string::npos) cases.push_back(std::move(c));
  ASSERT_EQ(cases.size(), 3u);
  std::string log;
  apptest::FolderJob job{160, 120};
  job.spaceType = 4;
  const std::vector<std::string> layouts = {"_Model", "_Layout1"};
  std::map<std::string, apptest::FolderPicture> pictures = convertAll(cases, log, job, layouts);
  EXPECT_EQ(log.find("Layout2"), std::string::npos) << log;
  for (const Case& c : cases) {
    for (const std::string& layout : layouts) {
      SCOPED_TRACE(c.name + layout);
      const apptest::FolderPicture& picture = pictures[c.name + layout];
      const apptest::FolderPicture& control = pictures[std::string(c.name) + "_control" + layout];
      ASSERT_TRUE(picture.image && control.image);
      EXPECT_LE(picture.differing(control), 3);
    }
    EXPECT_GT(pictures[c.name + std::string("_Model")].inkedCount(), 100);
  }
}

}  // namespace app_record_links_pictures_test
