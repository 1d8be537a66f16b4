// Conversions share nothing of their own: two drawings with different settings, converted side by
// side in two threads of one process, give the same files as converted one after the other; a
// folder batch on several workers gives the files, log and outcome of one worker; and the
// program's one static module table makes every module it names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppText.h"
#include "app/CFinishPage.h"
#include "app/CIMGOpenDwg.h"
#include "app/OdEngineModules.h"
#include "runtime/errors/OdError.h"
#include "gi/interfaces/OdGiModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"
#include "tests/app/AppTestFolder.h"

namespace app_conversion_threads_test {

namespace {

namespace fs = std::filesystem;

struct Job {
  const char* drawing;  // under the shared drawings
  int outputType;  // 0 BMP, 2 GIF, 3 PNG, 5 WMF
  int backColor, backMode;
  int width, height;
  double penWidth;  // millimetres, every index
};

// Settings of a command-line job: pixel size given, zoom to extents, model space.
void applyJob(CIMGOpenDwg& settings, const Job& job) {
  settings.SpaceType = 0;
  settings.AreaType = 0;
  settings.ConvertType = 0;
  settings.setBackground(job.backColor, job.backMode, CIMGOpenDwg::pixelsPerMmOfDpi(100));
  settings.setOutputFormat(0, job.outputType, 100, 297.0, 210.0, 1, job.width, job.height);
  settings.penWidthTable.fill(job.penWidth);
  settings.prepareMetafileDc();
}

std::string convert(CIMGOpenDwg& settings, const std::string& drawing, const std::string& base) {
  std::string output = base, failure;
  const int converted = settings.convertOneDrawing(drawing, output, failure);
  return converted ? output : "failed: " + failure;
}

class ConversionThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_kit.startKit();
    // The graphics module stays loaded between the conversions, as in a batch.
    loadGiModule();
  }
  void TearDown() override {
    releaseGiModule();
    m_kit.stopKit();
  }
  CIMGOpenDwg m_kit;
  apptest::ScratchFolder m_folder;
};

TEST_F(ConversionThreadsTest, SideBySideGivesTheSameFilesAsOneAfterTheOther) {
  const Job jobs[2] = {
      {"drawings/2000_entities-2d.dxf", 3, 7, 0, 320, 240, 0.02},
      {"incoming/drawings/qcad_examples_lineweights.dxf", 0, 0, 2, 200, 150, 0.5},
  };
  std::string drawings[2];
  for (int i = 0; i < 2; ++i) {
    drawings[i] = std::string(RASTOVA_TESTDATA_DIR) + "/" + jobs[i].drawing;
    if (!fs::exists(drawings[i])) GTEST_SKIP() << "no test drawing " << drawings[i];
  }
  CIMGOpenDwg settings[2];
  for (int i = 0; i < 2; ++i) applyJob(settings[i], jobs[i]);

  std::string alone[2];
  for (int i = 0; i < 2; ++i) alone[i] = convert(settings[i], drawings[i], m_folder / ("alone" + std::to_string(i)));
  for (const std::string& output : alone) ASSERT_EQ(output.rfind("failed", 0), std::string::npos) << output;

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::string together[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
      threads[i] = std::thread([&, i] {
        together[i] = convert(settings[i], drawings[i],
                              m_folder / ("together" + std::to_string(round) + "_" + std::to_string(i)));
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(together[i].rfind("failed", 0), std::string::npos) << together[i];
      EXPECT_EQ(apptest::readFile(together[i]), apptest::readFile(alone[i])) << jobs[i].drawing;
    }
  }
}

// One converter drawing one picture after another (the canvas kept between them, resized when the
// size changes) writes the files that fresh converters write.
TEST_F(ConversionThreadsTest, AConverterKeepsNothingOfTheDrawingBefore) {
  const Job jobs[] = {
      {"drawings/2000_entities-2d.dxf", 3, 7, 0, 320, 240, 0.02},
      {"drawings/2000_circle.dwg", 3, 0, 0, 320, 240, 0.5},
      {"drawings/2000_Text.dwg", 0, 7, 2, 200, 150, 0.25},
      {"drawings/2000_entities-2d.dxf", 3, 7, 0, 320, 240, 0.02},
  };
  CIMGOpenDwg kept;
  for (std::size_t i = 0; i < std::size(jobs); ++i) {
    SCOPED_TRACE(i);
    const std::string drawing = std::string(RASTOVA_TESTDATA_DIR) + "/" + jobs[i].drawing;
    if (!fs::exists(drawing)) GTEST_SKIP() << "no test drawing " << drawing;
    CIMGOpenDwg fresh;
    applyJob(fresh, jobs[i]);
    applyJob(kept, jobs[i]);
    const std::string expected = convert(fresh, drawing, m_folder / ("fresh" + std::to_string(i)));
    const std::string written = convert(kept, drawing, m_folder / ("kept" + std::to_string(i)));
    ASSERT_EQ(written.rfind("failed", 0), std::string::npos) << written;
    EXPECT_EQ(apptest::readFile(written), apptest::readFile(expected));
  }
}

struct BatchRun {
  std::string log, errors;
  BatchOutcome outcome;
};

// A folder batch of the settings with the given worker count into its own output folder; the
// folder's name is taken out of the texts so that runs compare.
BatchRun runFolderBatch(CIMGOpenDwg& settings, int workers, const std::string& outputFolder) {
  settings.BatchWorkers = workers;
  settings.OutputFolder = outputFolder;
  fs::create_directories(outputFolder);
  std::ostringstream log, errors;
  CFinishPage page(settings, log, errors);
  BatchRun run;
  run.outcome = page.runBatchSilently();
  run.log = log.str();
  run.errors = errors.str();
  for (std::string* text : {&run.log, &run.errors})
    for (std::size_t at = text->find(outputFolder); at != std::string::npos; at = text->find(outputFolder, at))
      text->replace(at, outputFolder.size(), "OUT");
  return run;
}

// Drawings of both kinds, two of one name, one in a subfolder and one that is no drawing: every
// worker count gives the same pictures byte for byte, the same lines (in list order once sorted by
// the places that lead them) and the same outcome as one worker.
TEST_F(ConversionThreadsTest, FolderBatchOnWorkersGivesTheFilesAndLogOfOneWorker) {
  const std::pair<const char*, const char*> inputs[] = {
      {"drawings/2000_Leader.dwg", "2000_Leader.dwg"},     {"drawings/2000_Leader.dxf", "2000_Leader.dxf"},
      {"drawings/2000_Text.dwg", "2000_Text.dwg"},         {"drawings/2000_circle.dwg", "2000_circle.dwg"},
      {"drawings/2004_HatchG.dwg", "sub/2004_HatchG.dwg"}, {"drawings/2000_entities-2d.dxf", "sub/deeper/e.dxf"},
      {"drawings/2000_Spline.dwg", "sub/2000_Spline.dwg"},
  };
  for (const auto& [source, target] : inputs) {
    const std::string path = std::string(RASTOVA_TESTDATA_DIR) + "/" + source;
    if (!fs::exists(path)) GTEST_SKIP() << "no test drawing " << path;
    apptest::writeFile(m_folder / (std::string("in/") + target), apptest::readFile(path));
  }
  apptest::writeFile(m_folder / "in/broken.dwg", "AC1015 and then nothing a drawing holds");

  CIMGOpenDwg settings;
  applyJob(settings, {"", 3, 7, 0, 320, 240, 0.25});
  settings.ConverFolder = m_folder / "in";
  settings.DWG = 1;
  settings.DXF = 1;
  settings.SubFolder = 1;

  const BatchRun alone = runFolderBatch(settings, 1, m_folder / "out1");
  ASSERT_GE(alone.outcome.converted, 6) << alone.log << alone.errors;
  EXPECT_EQ(alone.outcome.failed, 1) << alone.log;
  std::vector<std::string> files = apptest::filesUnder(m_folder / "out1");
  std::sort(files.begin(), files.end());
  for (const int workers : {2, 5, 64}) {
    SCOPED_TRACE(workers);
    const std::string folder = m_folder / ("out" + std::to_string(workers));
    const BatchRun together = runFolderBatch(settings, workers, folder);
    EXPECT_EQ(apptest::inListOrder(together.log), alone.log);
    EXPECT_EQ(apptest::sortedLines(together.errors), apptest::sortedLines(alone.errors));
    EXPECT_EQ(together.outcome.converted, alone.outcome.converted);
    EXPECT_EQ(together.outcome.failed, alone.outcome.failed);
    std::vector<std::string> written = apptest::filesUnder(folder);
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, files);
    for (const std::string& file : files)
      EXPECT_EQ(apptest::readFile(folder + "/" + file), apptest::readFile(m_folder / ("out1/" + file))) << file;
  }
  // The caches the batches before filled change no line: a font missing in a drawing is named in
  // that drawing's line, whichever drawing looked for it first.
  EXPECT_EQ(runFolderBatch(settings, 1, m_folder / "again").log, alone.log);
  // A drawing whose text is all TrueType lacks no font; the SHX one lacks its fonts in any batch.
  // The fonts a drawing lacks come before its line.
  // Its line names the picture it refers to that is not there.
  EXPECT_NE(alone.log.find("OUT/2000_Leader.png\tnot found: image /Users/rurban/Pictures/your name.jpeg\nConvert file"),
            std::string::npos)
      << alone.log;
  EXPECT_NE(alone.log.find(" in font path.\nConvert file " + (m_folder / "in/sub/deeper/e.dxf")), std::string::npos)
      << alone.log;
}

// A batch's standard output is its drawings' lines, those of one worker however many convert side
// by side (sorted by their places); the meters of the loads (the progress of a DWF import) print
// nothing there.
TEST_F(ConversionThreadsTest, TheOutputIsTheDrawingsLinesAlone) {
  const std::pair<const char*, const char*> inputs[] = {
      {"drawings/2000_Leader.dwg", "a.dwg"}, {"drawings/2000_Text.dwg", "b.dwg"},
      {"drawings/2000_circle.dwg", "c.dwg"}, {"drawings/ezdxf_underlay.dwf", "d.dwf"},
      {"drawings/2000_Spline.dwg", "e.dwg"},
  };
  for (const auto& [source, target] : inputs) {
    const std::string path = std::string(RASTOVA_TESTDATA_DIR) + "/" + source;
    if (!fs::exists(path)) GTEST_SKIP() << "no test drawing " << path;
    apptest::writeFile(m_folder / (std::string("in/") + target), apptest::readFile(path));
  }
  CIMGOpenDwg settings;
  applyJob(settings, {"", 3, 7, 0, 160, 120, 0.25});
  settings.ConverFolder = m_folder / "in";
  settings.DWG = 1;
  settings.DWF = 1;
  std::string printed[2];
  const int workerCounts[2] = {1, 4};
  for (int k = 0; k < 2; ++k) {
    settings.BatchWorkers = workerCounts[k];
    settings.OutputFolder = m_folder / ("out" + std::to_string(k));
    fs::create_directories(settings.OutputFolder);
    std::ostringstream errors;
    testing::internal::CaptureStdout();
    {
      CFinishPage page(settings, std::cout, errors);
      page.runBatchSilently();
      std::cout.flush();
    }
    printed[k] = testing::internal::GetCapturedStdout();
    for (std::size_t at = printed[k].find(settings.OutputFolder); at != std::string::npos;
         at = printed[k].find(settings.OutputFolder, at))
      printed[k].replace(at, settings.OutputFolder.size(), "OUT");
  }
  for (const char* noise : {"Progress: ", "Meter Limit", "------- Started", "------- Stopped"})
    EXPECT_EQ(printed[0].find(noise), std::string::npos) << printed[0];
  EXPECT_NE(printed[0].find("OUT/d.png"), std::string::npos) << printed[0];
  EXPECT_EQ(apptest::inListOrder(printed[1]), printed[0]);
}

// Drawings converted side by side take and give back the graphics module, each for itself: one
// giving it back last must not drop it under another that is taking it.
TEST(ConversionThreadsGiModule, TakenAndGivenBackSideBySide) {
  CIMGOpenDwg kit;
  kit.startKit();
  std::vector<std::thread> workers;
  std::vector<int> failures(8, 0);
  for (std::size_t w = 0; w < failures.size(); ++w)
    workers.emplace_back([&failures, w] {
      for (int round = 0; round < 300; ++round) {
        try {
          loadGiModule();
          if (!currentGiModule()) ++failures[w];
          releaseGiModule();
        } catch (const OdError&) {
          ++failures[w];
        }
      }
    });
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failures, std::vector<int>(failures.size(), 0));
  EXPECT_EQ(currentGiModule(), nullptr) << "given back by all, the module is dropped";
  kit.stopKit();
}

// Every name of the table makes its module, each name once; the converter's device module is
// among them.
TEST_F(ConversionThreadsTest, TheStaticModuleTableMakesEveryModuleItNames) {
  std::set<std::string> names;
  for (const OdRxStaticModuleEntry* entry = engineStaticModules(); entry->moduleName; ++entry) {
    const OdString name(entry->moduleName);
    SCOPED_TRACE(narrowText(name));
    EXPECT_TRUE(names.insert(narrowText(name)).second);
    EXPECT_FALSE(dynamicLinker()->findOrLoadModule(name, true).isNull());
  }
  EXPECT_EQ(names.count("WinGDIIMG"), 1u);
  EXPECT_EQ(names.count("TD_Db.dll"), 1u);
}

// The converter's twenty-two modules stand in the table in the converter's order, each made by its
// own entry function, so that a drawing's class record naming one of them finds it.
TEST_F(ConversionThreadsTest, TheConverterModulesStandInTheirOrder) {
  const std::vector<std::string> converterModules = {"AutoSurfServices", "DA_RazErezudir",
                                                     "TD_RasterExport",  "OdOleItemHandler",
                                                     "WinGDI.txv",       "WinBitmap.txv",
                                                     "RxRasterServices", "ModelerGeometry",
                                                     "GripPoints",       "PlotSettingsValidator",
                                                     "RE_Doz7Ururiz",    "PlotStyleServices",
                                                     "TD_DynBlocks",     "RasterProcessor",
                                                     "ExDynamicBlocks",  "RecomputeDimBlock",
                                                     "OdCurveFunctions", "VO_Vid",
                                                     "ExFieldEvaluator", "AcIdViewObj",
                                                     "WinGDIIMG",        "AeciIb"};
  std::vector<std::string> inTable;
  for (const OdRxStaticModuleEntry* entry = engineStaticModules(); entry->moduleName; ++entry) {
    const std::string name = narrowText(OdString(entry->moduleName));
    if (std::find(converterModules.begin(), converterModules.end(), name) != converterModules.end())
      inTable.push_back(name);
  }
  EXPECT_EQ(inTable, converterModules);
  for (const char* name : {"ExFieldEvaluator", "AcIdViewObj", "AeciIb"}) {
    SCOPED_TRACE(name);
    const OdRxModulePtr module = dynamicLinker()->findOrLoadModule(OdString(wideText(name)), true);
    EXPECT_FALSE(module.isNull());
  }
}

}  // namespace

}  // namespace app_conversion_threads_test
