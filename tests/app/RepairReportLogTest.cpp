// The repair report through the converter: one warning line per kind of repair after the drawing's
// line, in the kinds' order whatever order the readers and the drawing road noted them in; a drawing
// that opens only through recovery names each record once, though both of its loads noted it, and
// nothing that only the failed load noted; and a
// referenced drawing's record is told from the host drawing's of the same handle, and named with its
// drawing.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"

namespace app_repair_report_log_test {

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "\n";
  return text;
}

// A LINE of the handle from 0,0 to 10,10 whose start x is the value.
std::string line(const char* handle, const char* x) {
  return lines({"0", "LINE", "5", handle, "100", "AcDbEntity", "8",  "0",  "100", "AcDbLine", "10",
                x,   "20",   "0", "30",   "0",   "11",         "10", "21", "10",  "31",       "0"});
}

// A solid HATCH of one square loop whose seed point count says 2 and holds 1.
std::string hatchOfOneSeedOfTwo(const char* handle) {
  return lines({"0",  "HATCH", "5",   handle, "100", "AcDbEntity", "8",   "0", "100", "AcDbHatch", "10", "0", "20", "0",
                "30", "0",     "210", "0",    "220", "0",          "230", "1", "2",   "SOLID",     "70", "1", "71", "0",
                "91", "1",     "92",  "2",    "72",  "0",          "73",  "1", "93",  "4",         "10", "1", "20", "1",
                "10", "2",     "20",  "1",    "10",  "2",          "20",  "2", "10",  "1",         "20", "2", "97", "0",
                "75", "0",     "76",  "1",    "98",  "2",          "10",  "1", "20",  "1"});
}

constexpr const char* kOrder[] = {
    ("Warning: 1 link that names no record of the kind it needs is dropped: multileader style link of MULTILEADER "
     "(handle 90): names LAYER (handle 27)"),
    "Warning: 1 entity with a value that is not a finite number is left out: LINE (handle A3)",
    ("Warning: 1 table record or header variable holds a value that is not a finite number, taken as absent: "
     "header variable $LTSCALE (1)"),
    "Warning: 1 record holds a count that its groups do not match and is read as far as they go: HATCH (handle A2)",
    "Warning: 1 entity without its subclass markers, which it does not read without, is left out: HELIX (handle A1)",
};

}  // namespace

// The drawing of a line, a circle and a multileader whose style handle names a layer, with its
// $LTSCALE not a number, and before them a helix without its markers, a hatch one seed point short
// and a line whose start is not a number: the loads note the helix, the hatch, the line and the
// multileader's style link in that order, and the header variable after the load; the log gives them
// in the kinds' order, each once.
TEST(RepairReportLog, EachKindOfRepairIsOneLineInTheKindsOrder) {
  apptest::ScratchFolder folder;
  std::string text = apptest::readFile(RASTOVA_FIXTURE_DIR "/app/mleader/mleader_block_scale_1e-20.dxf");
  text = replaced(text, "$LTSCALE\n 40\n1.0\n", "$LTSCALE\n 40\nnan\n");
  text = replaced(text, "340\n2C\n", "340\n27\n");  // the first 340 is the multileader's style: layer "0"
  const std::string helix = lines({"0", "HELIX", "5", "A1", "8", "0", "10", "0", "20", "0", "30", "0"});
  text = replaced(text, "ENTITIES\n  0\nLINE\n",
                  "ENTITIES\n" + helix + hatchOfOneSeedOfTwo("A2") + line("A3", "nan") + "  0\nLINE\n");
  apptest::writeFile(folder / "in/repaired.dxf", text);
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures = apptest::convertFolder(folder, {"repaired"}, log);
  ASSERT_TRUE(pictures.at("repaired").image) << log;
  EXPECT_EQ(pictures.at("repaired").warnings, lines(std::vector<std::string>(std::begin(kOrder), std::end(kOrder))));
}

// A hatch whose edge count is negative fails the normal load after a line that is not finite and a
// hatch one seed point short were noted; the recovery notes them again, and leaves the hatch out:
// each is named once.
TEST(RepairReportLog, ARecoveredDrawingNamesWhatBothLoadsNotedOnce) {
  apptest::ScratchFolder folder;
  const std::string damaged =
      lines({"0",  "HATCH", "5",   "B3", "100", "AcDbEntity", "8",   "0", "100", "AcDbHatch", "10", "0", "20", "0",
             "30", "0",     "210", "0",  "220", "0",          "230", "1", "2",   "SOLID",     "70", "1", "71", "0",
             "91", "1",     "92",  "1",  "93",  "-5",         "97",  "0", "75",  "0",         "76", "1", "98", "0"});
  apptest::writeFile(folder / "in/recovered.dxf",
                     lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$HANDSEED", "5",
                            "FFFF", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) +
                         line("B1", "inf") + hatchOfOneSeedOfTwo("B2") + damaged + line("B4", "0") +
                         lines({"0", "ENDSEC", "0", "EOF"}));
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures = apptest::convertFolder(folder, {"recovered"}, log);
  ASSERT_TRUE(pictures.at("recovered").image) << log;
  EXPECT_NE(log.find("recovered: the drawing opened only through recovery"), std::string::npos) << log;
  EXPECT_EQ(pictures.at("recovered").warnings,
            lines({"Warning: 1 entity with a value that is not a finite number is left out: LINE (handle B1)",
                   "Warning: 1 record holds a count that its groups do not match and is read as far as they go: "
                   "HATCH (handle B2)",
                   "Warning: 1 record that could not be read is left out: HATCH (handle B3): Invalid input"}));
}

// An R2000 DWG whose ARC ends at -1e7 degrees fails the normal load after it noted the arc and the
// line as in no block's list; recovery reads both into model space and draws them: the warnings
// are those of the drawing as recovery made it, and name neither.
TEST(RepairReportLog, ARecoveredDrawingDropsWhatOnlyTheFailedLoadNoted) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "in/arc.dwg", apptest::readFile(RASTOVA_FIXTURE_DIR "/entities/arc_end_angle_1e7.dwg"));
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures = apptest::convertFolder(folder, {"arc"}, log);
  ASSERT_TRUE(pictures.at("arc").image) << log;
  EXPECT_NE(log.find("recovered: the drawing opened only through recovery"), std::string::npos) << log;
  EXPECT_GT(pictures.at("arc").inkedCount(), 100);
  EXPECT_EQ(pictures.at("arc").warnings.find("in no block's list"), std::string::npos) << pictures.at("arc").warnings;
}

// A drawing that references another from its subfolder, each holding a LINE of handle 2F whose
// start is not a number: both are counted, the host's named first; where the host's own line is
// finite, the referenced drawing's is named with its drawing.
TEST(RepairReportLog, AReferencedDrawingsRecordIsToldFromTheHostsOfTheSameHandle) {
  apptest::ScratchFolder folder;
  const std::string head = lines(
      {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$HANDSEED", "5", "FFFF", "0", "ENDSEC"});
  const std::string xrefBlock = lines({"0",   "SECTION",
                                       "2",   "BLOCKS",
                                       "0",   "BLOCK",
                                       "5",   "40",
                                       "100", "AcDbEntity",
                                       "8",   "0",
                                       "100", "AcDbBlockBegin",
                                       "2",   "XR",
                                       "70",  "4",
                                       "10",  "0",
                                       "20",  "0",
                                       "30",  "0",
                                       "3",   "XR",
                                       "1",   "sub/part.dxf",
                                       "0",   "ENDBLK",
                                       "5",   "41",
                                       "100", "AcDbEntity",
                                       "8",   "0",
                                       "100", "AcDbBlockEnd",
                                       "0",   "ENDSEC"});
  const std::string insert = lines({"0", "INSERT", "5", "50", "100", "AcDbEntity", "8", "0", "100",
                                    "AcDbBlockReference", "2", "XR", "10", "0", "20", "0", "30", "0"});
  const std::string entities = lines({"0", "SECTION", "2", "ENTITIES"});
  const std::string end = lines({"0", "ENDSEC", "0", "EOF"});
  apptest::writeFile(folder / "in/sub/part.dxf", head + entities + line("2F", "nan") + line("30", "0") + end);
  apptest::writeFile(folder / "in/both.dxf", head + xrefBlock + entities + line("2F", "nan") + insert + end);
  apptest::writeFile(folder / "in/part_only.dxf", head + xrefBlock + entities + line("2F", "0") + insert + end);
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures =
      apptest::convertFolder(folder, {"both", "part_only"}, log);
  EXPECT_EQ(pictures.at("both").warnings,
            "Warning: 2 entities with a value that is not a finite number are left out, the first LINE (handle 2F)\n")
      << log;
  EXPECT_EQ(pictures.at("part_only").warnings,
            "Warning: 1 entity with a value that is not a finite number is left out: LINE (handle 2F) of the "
            "referenced drawing \"" +
                folder / "in/sub/part.dxf" + "\"\n")
      << log;
}

// Repairs that once went without a word, each beside its control (the same drawing whole): an
// ellipse of ratio 0, left out (its control: the line alone); a hatch whose loop count says 2 and
// holds 1 loop, drawn (its control counts 1); a block multileader whose transform is one value short,
// and one whose block attribute lacks its text, each read as far as its groups go. Each is named,
// its picture that of its control, and the controls say nothing.
TEST(RepairReportLog, RepairsThatWentWithoutAWordAreNamed) {
  const std::string repairs = RASTOVA_FIXTURE_DIR "/app/repairs/";
  const std::string ellipse = apptest::readFile(repairs + "ellipse_ratio_0.dxf");
  const std::string hatch = apptest::readFile(repairs + "hatch_loop_count_2_of_1.dxf");
  const std::string mleader = apptest::readFile(repairs + "mleader_block_attribute_whole.dxf");
  const std::size_t ellipseAt = ellipse.find("  0\nELLIPSE\n");
  const std::size_t ellipseEnd = ellipse.find("  0\n", ellipseAt + 4);
  ASSERT_NE(ellipseEnd, std::string::npos);
  const std::string lineAlone = ellipse.substr(0, ellipseAt) + ellipse.substr(ellipseEnd);
  // The multileader's record ends where the line after it starts.
  const std::string mleaderEnd = "  0\nLINE\n  5\n8F\n";
  const std::string miscounted =
      "Warning: 1 record holds a count that its groups do not match and is read as far as they go: ";
  struct Case {
    const char* name;
    std::string text;
    const char* control;
    std::string warnings;
  };
  const std::vector<Case> cases = {
      {"ellipse_ratio_0", ellipse, "line_alone",
       "Warning: 1 record that could not be read is left out: ELLIPSE: Invalid input\n"},
      {"line_alone", lineAlone, "", ""},
      {"hatch_loop_count_2_of_1", hatch, "hatch_loop_count_1_of_1", miscounted + "HATCH (handle 2F)\n"},
      {"hatch_loop_count_1_of_1", replaced(hatch, "\n 91\n2\n", "\n 91\n1\n"), "", ""},
      {"mleader_block_attribute_short", replaced(mleader, " 47\n1.0\n", ""), "mleader_block_attribute_whole",
       miscounted + "MULTILEADER (handle 8E)\n"},
      {"mleader_block_attribute_whole", mleader, "", ""},
      {"mleader_attribute_without_text", replaced(mleader, mleaderEnd, "330\n0\n177\n1\n 44\n0.0\n" + mleaderEnd),
       "mleader_attribute_whole", miscounted + "MULTILEADER (handle 8E)\n"},
      {"mleader_attribute_whole", replaced(mleader, mleaderEnd, "330\n0\n177\n1\n 44\n0.0\n302\nA\n" + mleaderEnd), "",
       ""},
  };
  apptest::ScratchFolder folder;
  std::vector<std::string> names;
  for (const Case& c : cases) {
    apptest::writeFile(folder / ("in/" + std::string(c.name) + ".dxf"), c.text);
    names.push_back(c.name);
  }
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures =
      apptest::convertFolder(folder, names, log, apptest::FolderJob{160, 120});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const apptest::FolderPicture& picture = pictures.at(c.name);
    ASSERT_TRUE(picture.image) << log;
    EXPECT_EQ(picture.warnings, c.warnings);
    if (*c.control) {
      const apptest::FolderPicture& control = pictures.at(c.control);
      ASSERT_TRUE(control.image) << log;
      EXPECT_GT(control.inkedCount(), 100);
      EXPECT_LE(picture.differing(control), 3);
    }
  }
}

}  // namespace app_repair_report_log_test
