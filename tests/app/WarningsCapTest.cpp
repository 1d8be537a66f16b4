// A drawing's warnings, and its lists of referenced files not found and not drawn, stop at their
// bound: what is listed is each text once, and the last line or name says how many more there were,
// each of them counted once too.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/CFinishPage.h"
#include "app/MyServices.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
#include "tests/app/FolderJobPictures.h"

namespace app_warnings_cap_test {

namespace {

constexpr int kMore = 6;
const int kRecords = static_cast<int>(MyServices::kMaxWarnings) + kMore;

std::string lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "\n";
  return text;
}

const std::string kLine =
    lines({"0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "10", "21", "10", "31", "0"});

}  // namespace

// Seventy pages of a DWF package whose graphics the package lacks, each warned of: sixty-four are
// listed, and the last line says that six more were.
TEST(WarningsCap, TheLastWarningLineSaysHowManyMoreThereWere) {
  apptest::ScratchFolder folder;
  const std::string package = folder / "pages.dwf";
  apptest::writeFile(package, apptest::readFile(RASTOVA_FIXTURE_DIR "/dwf/dwf_70_pages_without_graphics.dwf"));
  apptest::writeFile(folder / "pages.qcf",
                     "Begin InPutAreaPage\nSpaceType :4\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType "
                     ":3\nOutPutPx :1\nOutPixWidth :64\nOutPixHeight :48\nEnd OutputFormatSetPage\n");
  const apptest::JobResult job = apptest::convertFile(package, folder / "out", folder / "pages.qcf");
  EXPECT_EQ(job.status, 0) << job.out << job.err;
  std::istringstream out(job.out);
  std::vector<std::string> listed;
  for (std::string line; std::getline(out, line);)
    if (line.rfind("Warning: ", 0) == 0) listed.push_back(line);
  ASSERT_EQ(listed.size(), MyServices::kMaxWarnings + 1) << job.out;
  for (std::size_t i = 0; i + 1 < listed.size(); ++i)
    EXPECT_EQ(listed[i].rfind("Warning: The page \"Page ", 0), 0u) << listed[i];
  EXPECT_EQ(listed.back(), "Warning: 6 more warnings are not listed");
}

// Seventy named views whose twist no view can turn by: one repair of the kind, which counts them all.
TEST(WarningsCap, RepairsOfOneKindAreOneWarningWhateverTheirCount) {
  std::string views;
  for (int i = 0; i < kRecords; ++i) {
    views += "0\nVIEW\n5\n";
    views += std::to_string(100 + i);
    views += "\n100\nAcDbSymbolTableRecord\n100\nAcDbViewTableRecord\n2\nV";
    views += std::to_string(i);
    views += "\n70\n0\n40\n12\n10\n5\n20\n5\n41\n16\n50\n1e300\n";
  }
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "in/views.dxf",
                     "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n0\nSECTION\n2\n"
                     "TABLES\n0\nTABLE\n2\nVIEW\n70\n0\n" +
                         views + "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + kLine + "0\nENDSEC\n0\nEOF\n");
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures = apptest::convertFolder(folder, {"views"}, log);
  ASSERT_TRUE(pictures.at("views").image) << log;
  EXPECT_EQ(pictures.at("views").warnings,
            "Warning: 70 records hold values they may not take, which are repaired, the first VIEW \"V0\" (handle "
            "100): takes the plan view for its twist 1e+300 degrees\n");
}

// Seventy references to drawings that are not there: the drawing's line names sixty-four of them and
// says that six more were not found.
TEST(WarningsCap, TheListOfFilesNotFoundSaysHowManyMoreThereWere) {
  std::string blocks, inserts;
  for (int i = 0; i < kRecords; ++i) {
    const std::string name = "XR" + std::to_string(i);
    blocks += "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n4\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n1\nmissing_";
    blocks += std::to_string(i);
    blocks += ".dwg\n0\nENDBLK\n8\n0\n";
    inserts += "0\nINSERT\n8\n0\n2\n" + name + "\n10\n0\n20\n0\n30\n0\n";
  }
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "in/references.dxf", "0\nSECTION\n2\nBLOCKS\n" + blocks +
                                                       "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + inserts + kLine +
                                                       "0\nENDSEC\n0\nEOF\n");
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures = apptest::convertFolder(folder, {"references"}, log);
  ASSERT_TRUE(pictures.at("references").image) << log;
  const std::size_t from = log.find("\tnot found: ");
  ASSERT_NE(from, std::string::npos) << log;
  const std::string note = log.substr(from, log.find('\n', from) - from);
  int named = 0;
  for (std::size_t at = note.find("referenced drawing missing_"); at != std::string::npos;
       at = note.find("referenced drawing missing_", at + 1))
    ++named;
  EXPECT_EQ(named, static_cast<int>(MyServices::kMaxWarnings)) << note;
  EXPECT_TRUE(note.ends_with(", and 6 more")) << note;
}

// The bound of each list: a text given again counts once, listed or past the list; the note of the
// log line says how many more of each list there were, and a list that was not cut says nothing more.
TEST(WarningsCap, EachListCountsWhatItCannotListOnce) {
  MyServices::CappedTexts texts;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kRecords; ++i) texts.add("image " + std::to_string(i) + ".png (it does not decode)");
  EXPECT_EQ(texts.texts().size(), MyServices::kMaxWarnings);
  EXPECT_EQ(texts.more(), static_cast<std::uint64_t>(kMore));
  EXPECT_EQ(CFinishPage::missingReferencesNote({"image a.png"}, {"image b.png (why)"}, 0, 3),
            "\tnot found: image a.png\tnot drawn: image b.png (why), and 3 more");
  EXPECT_EQ(CFinishPage::missingReferencesNote({"image a.png", "image c.png"}, {}, 2, 0),
            "\tnot found: image a.png, image c.png, and 2 more");
  EXPECT_EQ(CFinishPage::moreWarningsText(1), "1 more warning is not listed");
  texts.clear();
  EXPECT_TRUE(texts.texts().empty());
  EXPECT_EQ(texts.more(), 0u);
}

}  // namespace app_warnings_cap_test
