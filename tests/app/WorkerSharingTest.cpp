// Workers share the run time: drawings loaded side by side whose class records load a module (the
// first R2000+ DXF of a folder job names "ObjectDBX Classes") read the class dictionary while that
// module registers its classes, and each worker's picture is the one a single worker draws. Built
// with ThreadSanitizer, these tests and the converter they run find a race or a lock-order
// inversion there as a report (and the run's failure).

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/CFinishPage.h"
#include "app/CIMGOpenDwg.h"
#include "dynblocks/graph/TD_DynBlocksModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/RxInit.h"
#include "runtime/strings/OdString.h"
#include "tests/app/AppTestFolder.h"

namespace app_worker_sharing_test {

namespace {

namespace fs = std::filesystem;

constexpr int kDrawings = 32, kWorkers = 16;
const std::string kDrawing = RASTOVA_FIXTURE_DIR "/app/threads/r2013_line_circle.dxf";

// A folder of copies of the R2013 drawing of a line and a circle, model space.
void writeFolder(const std::string& folder) {
  const std::string bytes = apptest::readFile(kDrawing);
  for (int i = 0; i < kDrawings; ++i) apptest::writeFile(folder + "/d" + std::to_string(100 + i) + ".dxf", bytes);
}

// And copies of drawings of texts, TrueType and SHX, whose fonts the workers read side by side.
constexpr int kTextCopies = 4;
void addTexts(const std::string& folder) {
  for (const char* name : {"mtext_ttb_arial", "big_font_texts_r2000"}) {
    const std::string bytes = apptest::readFile(RASTOVA_FIXTURE_DIR "/text/" + std::string(name) + ".dxf");
    for (int i = 0; i < kTextCopies; ++i) apptest::writeFile(folder + "/" + name + std::to_string(i) + ".dxf", bytes);
  }
}

TEST(WorkerSharing, DrawingsWhoseClassesLoadAModuleLoadSideBySide) {
  apptest::ScratchFolder folder;
  writeFolder(folder / "in");
  addTexts(folder / "in");
  CIMGOpenDwg settings;
  settings.startKit();
  // Not loaded yet: the first drawings of the batch load it while the others read the classes.
  ASSERT_TRUE(dynamicLinker()->moduleByName(OdString(kDynBlocksClassApplication)).isNull());
  settings.SpaceType = 0;
  settings.AreaType = 0;
  settings.ConvertType = 0;
  settings.setBackground(7, 0, CIMGOpenDwg::pixelsPerMmOfDpi(100));
  settings.setOutputFormat(0, 3, 100, 297.0, 210.0, 1, 160, 120);
  settings.ConverFolder = folder / "in";
  settings.DXF = 1;
  settings.prepareMetafileDc();
  std::map<std::string, std::string> pictures[2];
  const int workers[2] = {kWorkers, 1};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(workers[k]);
    settings.BatchWorkers = workers[k];
    settings.OutputFolder = folder / ("out" + std::to_string(k));
    fs::create_directories(settings.OutputFolder);
    std::ostringstream log, errors;
    BatchOutcome outcome;
    {
      CFinishPage page(settings, log, errors);
      outcome = page.runBatchSilently();
    }
    EXPECT_EQ(outcome.converted, kDrawings + 2 * kTextCopies) << log.str() << errors.str();
    EXPECT_EQ(outcome.failed, 0);
    for (const std::string& file : apptest::filesUnder(settings.OutputFolder))
      pictures[k][file] = apptest::readFile(settings.OutputFolder + "/" + file);
    ASSERT_EQ(pictures[k].size(), std::size_t(kDrawings + 2 * kTextCopies));
  }
  EXPECT_FALSE(dynamicLinker()->moduleByName(OdString(kDynBlocksClassApplication)).isNull());
  // The pictures of sixteen workers are those of one, and the copies of a drawing alike.
  EXPECT_TRUE(pictures[0] == pictures[1]);
  for (const auto& [file, picture] : pictures[0]) {
    const std::string first = file[0] == 'd' ? "d100.png" : file.substr(0, file.size() - 5) + "0.png";
    EXPECT_TRUE(picture == pictures[0][first]) << file;
  }
  settings.stopKit();
}

// The converter's folder job on sixteen workers says its count and nothing else on standard error:
// a sanitizer's report would stand there.
TEST(WorkerSharing, AFolderJobOnSixteenWorkersSaysOnlyItsCount) {
  apptest::ScratchFolder folder;
  writeFolder(folder / "in");
  apptest::writeFile(folder / "job.qcf",
                     "Begin InPutPage\nDXF :1\nEnd InPutPage\nBegin InPutAreaPage\nSpaceType :0\nAreaType :0\n"
                     "End InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :3\nOutPutPx :1\nOutPixWidth :160\n"
                     "OutPixHeight :120\nBatchWorkers :" +
                         std::to_string(kWorkers) + "\nEnd OutputFormatSetPage\n");
  const std::string command = "'" + std::string(RASTOVA_CONVERTER) + "' /D '" + folder / "in" + "' /O '" +
                              folder / "out" + "' /C '" + folder / "job.qcf" + "' > '" + folder / "log.txt" + "' 2> '" +
                              folder / "err.txt" + "'";
  const int status = std::system(command.c_str());
  const std::string err = apptest::readFile(folder / "err.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << err;
  EXPECT_EQ(err, "Conversion done: 32 drawings converted, 0 failed, 0 skipped.\n");
  EXPECT_EQ(apptest::filesUnder(folder / "out").size(), std::size_t(kDrawings));
}

}  // namespace

}  // namespace app_worker_sharing_test
