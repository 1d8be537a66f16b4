// What the converter draws of drawings whose records link to others of the wrong kind, redefine a
// built-in record or leave out their subclass markers, or whose tables, sections' ends or handles
// are out of shape: a standard dictionary entry (a variable too) or an extension dictionary that
// names a line, a block or the root itself is dropped, what it named kept; a class record that maps
// LINE to another class is ignored; a block record, a block, a table record or a proxy entity
// without its markers is read by its group codes; a table without its name is left out; a file
// that ends after its last entity keeps it; a handle, owner or handle seed at the top of the range
// costs nothing but the seed. Each reproducer draws as its control, the same drawing whole, and
// what was dropped, ignored or taken otherwise is named.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"

namespace app_record_links_pictures_test {

namespace {

std::string fixture(const std::string& name) { return apptest::readFile(RASTOVA_FIXTURE_DIR "/fileio/links/" + name); }
// The drawings whose tables, sections' ends, block markers or handles are out of shape.
std::string shapeFixture(const std::string& name) {
  return apptest::readFile(RASTOVA_FIXTURE_DIR "/fileio/shape/" + name);
}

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

// The text with each of the groups (code and value lines) left out of every record of the name.
std::string withoutInRecords(const std::string& text, const std::string& record,
                             const std::vector<std::string>& groups) {
  std::string out;
  bool inRecord = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t codeEnd = text.find('\n', at);
    const std::size_t valueEnd = codeEnd == std::string::npos ? codeEnd : text.find('\n', codeEnd + 1);
    if (valueEnd == std::string::npos) {
      out += text.substr(at);
      break;
    }
    const std::string item = text.substr(at, valueEnd + 1 - at);
    std::string code = text.substr(at, codeEnd - at);
    code.erase(0, code.find_first_not_of(' '));
    if (code == "0") inRecord = text.substr(codeEnd + 1, valueEnd - codeEnd - 1) == record;
    if (!(inRecord && std::find(groups.begin(), groups.end(), item) != groups.end())) out += item;
    at = valueEnd + 1;
  }
  return out;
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
  // Tables, sections' ends, block markers and handles out of shape.
  const std::string m2 = shapeFixture("M2-control.dxf");
  const std::string h1 = shapeFixture("H1-control.dxf");
  const std::string h1min = shapeFixture("H1-min-control.dxf");
  const std::string kEntity = "100\nAcDbEntity\n";
  const std::string kEndsLost =
      "Warning: 1 file without its EOF is read to its end: DXF file (after the section ENTITIES)\n"
      "Warning: 1 section without its end is closed where the next record begins: section ENTITIES: no ENDSEC "
      "before the end of the file\n";
  const std::size_t lastEnd = h1min.rfind("0\nENDSEC\n");
  return {
      {"nameless_table", shapeFixture("N1-r12-nameless-table.dxf"), shapeFixture("N1-r12-control.dxf"),
       "Warning: 1 table without its name is left out with its records: TABLE (no record, up to the next TABLE)\n"},
      {"entities_end_missing", shapeFixture("E2-r12-min-entities-end-missing.dxf"),
       shapeFixture("E2-r12-min-control.dxf"), kEndsLost},
      {"entities_end_missing_r2000", lastEnd == std::string::npos ? std::string() : h1min.substr(0, lastEnd), h1min,
       kEndsLost},
      {"block_markerless", withoutInRecords(m2, "BLOCK", {kEntity, "100\nAcDbBlockBegin\n"}), m2, ""},
      {"block_begin_markerless", withoutInRecords(m2, "BLOCK", {"100\nAcDbBlockBegin\n"}), m2, ""},
      {"block_end_markerless", withoutInRecords(m2, "ENDBLK", {kEntity, "100\nAcDbBlockEnd\n"}), m2, ""},
      {"line_owner_max64", shapeFixture("H1-min-line-owner-max64.dxf"), h1min, ""},
      {"line_handle_max64", replacedAfter(h1min, "LINE\n", "5\n20\n", "5\nFFFFFFFFFFFFFFFF\n"), h1min, ""},
      {"line_handle_max64_less_30", replacedAfter(h1min, "LINE\n", "5\n20\n", "5\nFFFFFFFFFFFFFFE1\n"), h1min, ""},
      {"handseed_max64", replacedAfter(h1, "$HANDSEED\n", "  5\n35\n", "  5\nFFFFFFFFFFFFFFFF\n"), h1,
       "Warning: 1 handle seed that leaves no room for new records is taken as the next free handle: header variable "
       "$HANDSEED (FFFFFFFFFFFFFFFF)\n"},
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

// Every layout of a drawing whose model block record, blocks or proxy leave out their markers, or
// whose handles or handle seed lie at the top of the range, is the control's: the model space keeps
// its entities, no layout of another name comes out, and none fails.
TEST(RecordLinksPictures, MarkerlessRecordsAndHandlesAtTheTopKeepTheirLayouts) {
  std::vector<Case> cases;
  for (Case& c : reproducers())
    if (std::string(c.name).find("markerless") != std::string::npos ||
        std::string(c.name).find("max64") != std::string::npos)
      cases.push_back(std::move(c));
  ASSERT_EQ(cases.size(), 10u);
  std::string log;
  apptest::FolderJob job{160, 120};
  job.spaceType = 4;
  const std::vector<std::string> layouts = {"_Model", "_Layout1"};
  std::map<std::string, apptest::FolderPicture> pictures = convertAll(cases, log, job, layouts);
  EXPECT_EQ(log.find("Layout2"), std::string::npos) << log;
  EXPECT_EQ(log.find("failed!"), std::string::npos) << log;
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

// A later file of a header alone converts as the old one does: the records it lacks are made, as
// for a whole file, and its layouts draw nothing, without a warning.
TEST(RecordLinksPictures, ALaterFileOfAHeaderAloneDrawsNothingAsAnOldOne) {
  const std::vector<Case> cases = {
      {"header_only", shapeFixture("N2-r2000-header-only.dxf"), shapeFixture("N2-r12-header-only-control.dxf"), ""}};
  ASSERT_FALSE(cases[0].reproducer.empty() || cases[0].control.empty());
  std::string log;
  apptest::FolderJob job{160, 120};
  job.spaceType = 4;
  std::map<std::string, apptest::FolderPicture> pictures = convertAll(cases, log, job, {"_Model", "_Layout1"});
  EXPECT_EQ(log.find("failed!"), std::string::npos) << log;
  EXPECT_NE(log.find("header_only.dxf layout Model => "), std::string::npos) << log;
  for (const char* layout : {"_Model", "_Layout1"}) {
    SCOPED_TRACE(layout);
    const apptest::FolderPicture& picture = pictures[std::string("header_only") + layout];
    const apptest::FolderPicture& control = pictures[std::string("header_only_control") + layout];
    ASSERT_TRUE(picture.image && control.image);
    EXPECT_EQ(picture.differing(control), 0);
    EXPECT_EQ(picture.warnings, "");
  }
  // The model space is blank; a layout shows its sheet.
  EXPECT_EQ(pictures["header_only_Model"].inkedCount(), 0);
}

}  // namespace app_record_links_pictures_test
