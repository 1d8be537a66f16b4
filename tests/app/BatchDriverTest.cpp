// The batch driver: the file list of a folder tree (with a symbolic link cycle), output names,
// failures of every kind kept to their drawing, honest success, and the drawing seam before the
// image devices exist.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/CFinishPage.h"
#include "app/CIMGOpenDwg.h"
#include "database/core/OdDbDatabase.h"
#include "platform/gdiplus/GpImage.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"
#include "tests/app/ProcessThreads.h"
#include "tests/app/AppTestFolder.h"
#include "tests/support/SharedDrawings.h"

namespace app_batch_driver_test {

namespace {

namespace fs = std::filesystem;

// A conversion chosen by the drawing's file name: "ok" writes its file, "claims" answers success
// without writing, "oderror", "stdexcept" and "int" throw, anything else fails; "lostN" reports N
// primitives the back end could not draw. The output names it is given, and the drawings whose
// settings were not all of its converter's, are kept by its converter.
struct ScriptRecord {
  std::mutex mutex;
  std::vector<std::string> outputNames;
  std::vector<std::string> otherSettings;
};

// An error whose text cannot be made (as when memory runs out while it is made): it throws past the
// drawing's own handling, out of its worker.
class UnspeakableContext : public OdErrorContext {
 public:
  OdString errorText() const override { throw std::runtime_error("the worker broke"); }
  OdResult resultCode() const override { return eInvalidInput; }
};

class ScriptedConversion : public DrawingConversion {
 public:
  ScriptedConversion(const ConverterSettings& settings, MyServices& services, const ConverterSettings& converters,
                     ScriptRecord& record)
      : DrawingConversion(settings, services), m_converters(converters), m_record(record) {}

  int convertOneDrawing(const std::string& drawingPath, std::string& outputName, std::string& failureText) override {
    {
      const std::lock_guard<std::mutex> lock(m_record.mutex);
      m_record.outputNames.push_back(outputName);
      if (!(settings() == m_converters)) m_record.otherSettings.push_back(drawingPath);
    }
    const std::string name = fs::path(drawingPath).stem().string();
    const std::size_t lost = name.find("lost");
    Report& report = reportOfThisDrawing();
    report.failedPrimitives = lost == std::string::npos ? 0 : name[lost + 4] - '0';
    report.firstPrimitiveFailure = report.failedPrimitives > 0 ? "Out of memory" : "";
    if (name.find("missingfont") != std::string::npos) services().locateSupportFile(OD_T("nofont.shx"), nullptr, 1);
    if (name.find("oderror") != std::string::npos) throw OdError(eInvalidInput);
    if (name.find("stdexcept") != std::string::npos) throw std::runtime_error("out of luck");
    if (name.find("int") != std::string::npos) throw 7;
    if (name.find("breaks") != std::string::npos)
      throw OdError(OdErrorContextPtr(OdRxObjectImpl<UnspeakableContext>::createObject()));
    if (name.find("claims") != std::string::npos) {
      outputName += ".png";
      return 1;
    }
    if (name.find("ok") != std::string::npos) {
      outputName += ".png";
      std::ofstream(outputName) << "picture";
      return 1;
    }
    failureText = "scripted failure";
    return 0;
  }

 private:
  const ConverterSettings& m_converters;
  ScriptRecord& m_record;
};

class ScriptedConverter : public CIMGOpenDwg {
 public:
  std::unique_ptr<DrawingConversion> makeConversion(const ConverterSettings& settings,
                                                    MyServices& services) const override {
    return std::make_unique<ScriptedConversion>(settings, services, *this, record);
  }
  std::vector<std::string>& outputNames() { return record.outputNames; }
  ThreadMaker batchThreadMaker() const override {
    if (threadsAllowed < 0) return {};
    return [this](std::function<void()> body) {
      if (threadsMade.load() >= threadsAllowed)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      ++threadsMade;
      return std::thread(std::move(body));
    };
  }

  mutable ScriptRecord record;
  // The threads a batch may make before the system refuses one; -1: as many as it asks for.
  int threadsAllowed = -1;
  mutable std::atomic<int> threadsMade{0};
};

class BatchDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One drawing after another: the lines come in list order, without their places.
    m_settings.BatchWorkers = 1;
    m_settings.OutPixWidth = 1168;
    m_settings.OutPixHeight = 826;
    m_settings.ConvertType = 0;
    m_settings.SubFolder = 1;
    m_settings.OutputFolder = m_folder / "out";
    fs::create_directories(m_settings.OutputFolder);
  }

  void touch(const std::string& relative) { apptest::writeFile(m_folder / relative, "x"); }

  apptest::ScratchFolder m_folder;
  ScriptedConverter m_settings;
  std::ostringstream m_log;
  std::ostringstream m_errors;
};

TEST_F(BatchDriverTest, FolderTreeWithLinkCycle) {
  touch("in/b.dxf");
  touch("in/a.dwg");
  touch("in/Z.DWG");
  touch("in/notes.txt");
  fs::create_directories(m_folder / "in/folder.dwg");
  touch("in/sub/c.dwg");
  touch("in/sub/deeper/d.dxf");
  // A link back up the tree and a second name for a folder: each folder is walked once.
  fs::create_directory_symlink(m_folder / "in", m_folder / "in/sub/loop");
  fs::create_directory_symlink(m_folder / "in/sub", m_folder / "in/sub2");
  fs::create_symlink(m_folder / "in/nowhere", m_folder / "in/dangling.dwg");
  m_settings.ConverFolder = m_folder / "in";
  m_settings.DWG = 1;
  m_settings.DXF = 1;

  CFinishPage page(m_settings, m_log, m_errors);
  page.buildFileList();
  const std::string in = m_folder / "in";
  const std::vector<std::string> expected = {in + "/Z.DWG", in + "/a.dwg", in + "/b.dxf", in + "/sub/c.dwg",
                                             in + "/sub/deeper/d.dxf"};
  EXPECT_EQ(page.fileList(), expected);
  EXPECT_FALSE(page.outcome().searchFailed);

  m_settings.SubFolder = 0;
  m_settings.DXF = 0;
  page.buildFileList();
  EXPECT_EQ(page.fileList(), (std::vector<std::string>{in + "/Z.DWG", in + "/a.dwg"}));

  m_settings.DWG = 0;
  page.buildFileList();
  EXPECT_TRUE(page.fileList().empty());
}

// Primitives lost in a drawing are counted and their first error named once, in that drawing's
// line only, whether the picture was written or not.
TEST_F(BatchDriverTest, LostPrimitivesAreNamedInTheirDrawingsLine) {
  for (const char* name : {"1ok-lost3", "2ok", "3fails-lost1", "4ok-lost1"}) touch(std::string("in/") + name + ".dwg");
  m_settings.ConverFolder = m_folder / "in";
  CFinishPage page(m_settings, m_log, m_errors);
  page.runBatchSilently();
  const std::string in = m_folder / "in/";
  const std::string out = m_folder / "out/";
  const std::string lines[] = {
      "Convert file " + in + "1ok-lost3.dwg => ... \tfile " + out +
          "1ok-lost3.png\t3 primitives could not be drawn: first error Out of memory\n",
      "Convert file " + in + "2ok.dwg => ... \tfile " + out + "2ok.png\n",
      "Convert file " + in + "3fails-lost1.dwg failed!\t1 primitive could not be drawn: first error Out of memory\n",
      "Convert file " + in + "4ok-lost1.dwg => ... \tfile " + out +
          "4ok-lost1.png\t1 primitive could not be drawn: first error Out of memory\n",
  };
  std::string expected;
  for (const std::string& line : lines) expected += line;
  EXPECT_EQ(m_log.str(), expected);
}

TEST_F(BatchDriverTest, FailuresStayWithTheirDrawing) {
  for (const char* name : {"1ok", "2oderror", "3stdexcept", "4int", "5claims", "6fails", "7ok-missingfont"})
    touch(std::string("in/") + name + ".dwg");
  m_settings.ConverFolder = m_folder / "in";
  CFinishPage page(m_settings, m_log, m_errors);
  const BatchOutcome outcome = page.runBatchSilently();
  EXPECT_EQ(outcome.converted, 2);
  EXPECT_EQ(outcome.failed, 5);
  EXPECT_FALSE(outcome.allConverted());

  const std::string in = m_folder / "in/";
  const std::string out = m_folder / "out/";
  const std::string log = m_log.str();
  EXPECT_NE(log.find("Convert file " + in + "1ok.dwg => ... \tfile " + out + "1ok.png\n"), std::string::npos) << log;
  for (const char* name : {"2oderror", "3stdexcept", "4int", "5claims", "6fails"})
    EXPECT_NE(log.find("Convert file " + in + name + ".dwg failed!\n"), std::string::npos) << name;
  // The fonts a drawing lacks come before its line.
  EXPECT_NE(log.find("Can not find font nofont.shx, in font path.\nConvert file " + in + "7ok-missingfont.dwg => ..."),
            std::string::npos)
      << log;
  // The missing fonts of one drawing are not those of the next.
  EXPECT_EQ(log.find("Can not find font"), log.rfind("Can not find font"));

  const std::string errors = m_errors.str();
  EXPECT_NE(errors.find("Invalid input"), std::string::npos) << errors;
  EXPECT_NE(errors.find("out of luck"), std::string::npos);
  EXPECT_NE(errors.find("5claims.png, which was not written"), std::string::npos);
  EXPECT_NE(errors.find("scripted failure"), std::string::npos);

  // Every drawing of a batch that converts them all: status success.
  fs::remove_all(m_folder / "in");
  touch("in/8ok.dwg");
  CFinishPage second(m_settings, m_log, m_errors);
  EXPECT_TRUE(second.runBatchSilently().allConverted());
}

// A name may hold any byte but "/": a line end in it would start a line that reads as another
// drawing's, an escape sequence would drive the terminal, and a byte of no UTF-8 character (a name
// in another encoding, "\xE4", or a surrogate's three bytes) would make the log no UTF-8 text. The
// log and the errors write them escaped; the characters of the name stay whole.
TEST_F(BatchDriverTest, ControlCharactersAndBytesOfNoCharacterInNamesAreWrittenEscaped) {
  touch("in/1ok\nConvert file fake.dxf => ... \tfile fake.png.dwg");
  touch("in/2fails\x1B[2J\x1B]0;owned\x07\xC2\x9B Pl\xE4ne \xED\xA0\x80 Pl\xC3\xA4ne \xF0\x9F\x8F\xA0.dwg");
  m_settings.ConverFolder = m_folder / "in";
  CFinishPage page(m_settings, m_log, m_errors);
  page.runBatchSilently();
  const std::string in = m_folder / "in/";
  const std::string out = m_folder / "out/";
  EXPECT_EQ(m_log.str(), "Convert file " + in +
                             "1ok\\nConvert file fake.dxf => ... \\tfile fake.png.dwg => ... \tfile " + out +
                             "1ok\\nConvert file fake.dxf => ... \\tfile fake.png.png\n" + "Convert file " + in +
                             "2fails\\x1B[2J\\x1B]0;owned\\x07\\u009B Pl\\xE4ne \\xED\\xA0\\x80 Pl\xC3\xA4ne "
                             "\xF0\x9F\x8F\xA0.dwg failed!\n");
  EXPECT_EQ(m_errors.str(), in + "2fails\\x1B[2J\\x1B]0;owned\\x07\\u009B Pl\\xE4ne \\xED\\xA0\\x80 Pl\xC3\xA4ne "
                                 "\xF0\x9F\x8F\xA0.dwg: scripted failure\n"
                                 "Conversion done: 1 drawing converted, 1 failed, 0 skipped.\n");
}

// The count line says what each of its numbers counts: drawings, or, with every layout a picture of
// its own, the layouts and then the drawings (those that gave none, those not reached, those
// skipped). Before, a stopped every-layout job said "0 layouts converted, 0 failed, 1 not
// converted", the last a drawing.
TEST(BatchCountLine, EachNumberSaysWhatItCounts) {
  struct Case {
    int converted, failed, failedDrawings, skipped, notConverted;
    bool layouts;
    const char* says;
  };
  const Case cases[] = {
      {3, 1, 0, 37, 0, false, "Conversion done: 3 drawings converted, 1 failed, 37 skipped."},
      {1, 0, 0, 0, 0, false, "Conversion done: 1 drawing converted, 0 failed, 0 skipped."},
      {1, 4, 0, 0, 35, false, "Conversion stopped: 1 drawing converted, 4 failed, 35 not converted, 0 skipped."},
      {5, 1, 1, 37, 0, true, "Conversion done: 5 layouts converted, 1 failed; 1 drawing failed, 37 skipped."},
      {1, 0, 2, 0, 0, true, "Conversion done: 1 layout converted, 0 failed; 2 drawings failed, 0 skipped."},
      {0, 0, 0, 0, 1, true,
       "Conversion stopped: 0 layouts converted, 0 failed; 0 drawings failed, 1 not converted, 0 skipped."},
  };
  for (const Case& c : cases) {
    BatchOutcome outcome;
    outcome.converted = c.converted;
    outcome.failed = c.failed;
    outcome.failedDrawings = c.failedDrawings;
    outcome.skipped = c.skipped;
    EXPECT_EQ(CFinishPage::summaryText(outcome, c.layouts, c.notConverted), c.says);
  }
}

TEST_F(BatchDriverTest, OutputNamesStayInTheOutputFolder) {
  // File names may hold "\" and dots: on Linux "\" is a byte of the name, which names the output
  // with the part before the extension.
  for (const char* name : {"a.b.dwg", "..dwg", "..\\..\\escape.dwg", "plain.dwg"}) touch(std::string("in/") + name);
  m_settings.ConverFolder = m_folder / "in";
  m_settings.OutputFolder = m_folder / "out  ";
  m_settings.OutputFileType = 1;
  CFinishPage page(m_settings, m_log, m_errors);
  page.runBatchSilently();
  const std::string out = m_folder / "out/";
  std::set<std::string> names(m_settings.outputNames().begin(), m_settings.outputNames().end());
  EXPECT_EQ(names, (std::set<std::string>{out + ".1168X826", out + "..\\..\\escape1168X826", out + "a.b1168X826",
                                          out + "plain1168X826"}));
  for (const std::string& name : m_settings.outputNames())
    EXPECT_EQ(fs::weakly_canonical(name).parent_path(), fs::weakly_canonical(m_folder / "out")) << name;
  EXPECT_EQ(page.postfix(), "1168X826");

  // One file on the command line: the output folder alone is the base; the conversion names it.
  m_settings.outputNames().clear();
  m_settings.ConvertType = 1;
  m_settings.ConverFolder = m_folder / "in/plain.dwg";
  m_settings.OutputFolder = out;
  page.runBatchSilently();
  EXPECT_EQ(m_settings.outputNames(), std::vector<std::string>{out});
}

// Inputs that map to one output name never overwrite each other: subfolders are mirrored under the
// output folder, a second input of one name keeps its extension, and its log line says so.
TEST_F(BatchDriverTest, EqualNamesNeverOverwrite) {
  for (const char* name :
       {"in/ok.dwg", "in/ok.dxf", "in/sub/ok.dwg", "in/sub/ok.dxf", "in/sub/deeper/ok.dwg", "in/ok.dxf.dwg"})
    touch(name);
  m_settings.ConverFolder = m_folder / "in";
  m_settings.DWG = 1;
  m_settings.DXF = 1;
  CFinishPage page(m_settings, m_log, m_errors);
  const BatchOutcome outcome = page.runBatchSilently();
  EXPECT_EQ(outcome.failed, 0) << m_errors.str();
  const std::string out = m_folder / "out/";
  // "ok.dxf.dwg" is listed with the DWG files and takes "ok.dxf" before "ok.dxf" asks for it.
  const std::set<std::string> expected = {out + "ok",     out + "ok.dxf",     out + "ok.dxf_2",
                                          out + "sub/ok", out + "sub/ok.dxf", out + "sub/deeper/ok"};
  EXPECT_EQ(std::set<std::string>(m_settings.outputNames().begin(), m_settings.outputNames().end()), expected);
  EXPECT_EQ(apptest::filesUnder(m_folder / "out").size(), expected.size());
  const std::string log = m_log.str();
  EXPECT_NE(log.find("sub/ok.dxf => ... \tfile " + out + "sub/ok.dxf.png\tnamed " + out + "sub/ok.dxf since " + out +
                     "sub/ok is written by another input of this batch\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("in/ok.dxf => ... \tfile " + out + "ok.dxf_2.png\tnamed " + out + "ok.dxf_2 since " + out + "ok "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\tfile " + out + "sub/deeper/ok.png\n"), std::string::npos) << log;
}

// How many drawings convert at once: the setting, bounded by the drawings; one where drawings of
// a batch share what they claim. A memory limit bounds each drawing's own work, so it changes nothing.
TEST_F(BatchDriverTest, WorkerCountFollowsTheSettingAndWhatTheDrawingsShare) {
  struct Case {
    int workers, spaceType, memoryLimit;
    std::size_t drawings;
    int expected;
  };
  const Case cases[] = {
      {3, 0, 0, 10, 3}, {3, 0, 0, 2, 2},    {3, 0, 0, 1, 1},  {1000, 0, 0, 1000, 64},
      {3, 4, 0, 10, 1}, {3, 0, 256, 10, 3}, {-5, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.workers << " " << c.spaceType << " " << c.memoryLimit << " " << c.drawings);
    CIMGOpenDwg settings;
    settings.BatchWorkers = c.workers;
    settings.SpaceType = c.spaceType;
    settings.MemoryLimitMB = c.memoryLimit;
    CFinishPage page(settings, m_log, m_errors);
    EXPECT_EQ(page.batchWorkerCount(c.drawings), c.expected);
  }
  // One per core the process may run on, never more than the drawings.
  CIMGOpenDwg settings;
  CFinishPage page(settings, m_log, m_errors);
  EXPECT_GE(page.batchWorkerCount(1000), 1);
  EXPECT_LE(page.batchWorkerCount(2), 2);
}

// A folder batch on several workers converts with conversions of the converter's own kind, made
// for each worker from the settings: every drawing once, each line led by the drawing's place.
TEST_F(BatchDriverTest, WorkersConvertWithConversionsOfTheConvertersKind) {
  for (const char* name : {"1ok", "2ok-lost2", "3fails", "4ok", "5ok"}) touch(std::string("in/") + name + ".dwg");
  m_settings.ConverFolder = m_folder / "in";
  m_settings.BatchWorkers = 3;
  // Settings the settings file does not carry reach the workers too.
  m_settings.offLayers = {"DIM", "hatch"};
  m_settings.setBackground(5, 0, 7.5);
  m_settings.penWidthTable[3] = 0.7;
  m_settings.commandLineMode = 1;
  CFinishPage page(m_settings, m_log, m_errors);
  const BatchOutcome outcome = page.runBatchSilently();
  EXPECT_EQ(outcome.converted, 4);
  EXPECT_EQ(outcome.failed, 1);
  const std::string in = m_folder / "in/";
  const std::string out = m_folder / "out/";
  EXPECT_EQ(std::set<std::string>(m_settings.outputNames().begin(), m_settings.outputNames().end()),
            (std::set<std::string>{out + "1ok", out + "2ok-lost2", out + "3fails", out + "4ok", out + "5ok"}));
  EXPECT_EQ(m_settings.outputNames().size(), 5u);
  EXPECT_TRUE(m_settings.record.otherSettings.empty());
  const std::string log = m_log.str();
  EXPECT_NE(log.find("[2/5] Convert file " + in + "2ok-lost2.dwg => ... \tfile " + out +
                     "2ok-lost2.png\t2 primitives could not be drawn: first error Out of memory\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[3/5] Convert file " + in + "3fails.dwg failed!\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[5/5] Convert file " + in + "5ok.dwg => ... \tfile " + out + "5ok.png\n"), std::string::npos)
      << log;
}

// A batch the system gives fewer threads than its workers ask for converts every drawing on those it
// has, and says once how many it asked for, how many it has and why.
TEST_F(BatchDriverTest, FewerWorkersThanAskedAreSaidOnceWithTheReason) {
  for (const char* name : {"1ok", "2ok", "3ok", "4ok", "5ok", "6ok"}) touch(std::string("in/") + name + ".dwg");
  m_settings.ConverFolder = m_folder / "in";
  m_settings.BatchWorkers = 4;
  const std::string reason = std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)).what();
  struct Case {
    int allowed;
    std::string says;
  };
  // The commit threads come after the workers: a refusal among them is no news.
  const Case cases[] = {{0, "4 workers asked, 1 made: " + reason + "\n"},
                        {2, "4 workers asked, 3 made: " + reason + "\n"},
                        {3, ""},
                        {-1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowed);
    m_settings.threadsAllowed = c.allowed;
    m_settings.threadsMade = 0;
    m_errors.str("");
    fs::remove_all(m_folder / "out");
    CFinishPage page(m_settings, m_log, m_errors);
    const BatchOutcome outcome = page.runBatchSilently();
    EXPECT_EQ(outcome.converted, 6);
    const std::string errors = m_errors.str();
    if (c.says.empty()) {
      EXPECT_EQ(errors.find("workers asked"), std::string::npos) << errors;
    } else {
      EXPECT_EQ(errors.find(c.says), 0u) << errors;
      EXPECT_EQ(errors.find("workers asked"), errors.rfind("workers asked")) << errors;
    }
  }
}

// A worker that throws past a drawing's own handling ends the batch in the middle: every thread of
// the batch is joined, each drawing it did not reach fails with a line, and the count line comes.
TEST_F(BatchDriverTest, AWorkerThatThrowsEndsTheBatchWithItsCountLine) {
  constexpr int kDrawings = 12;
  const auto nameOf = [](int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%02d%s.dwg", i, i == 4 ? "breaks" : "ok");
    return std::string(name);
  };
  for (int i = 1; i <= kDrawings; ++i) touch("in/" + nameOf(i));
  m_settings.ConverFolder = m_folder / "in";
  m_settings.BatchWorkers = 4;
  const std::size_t threadsBefore = apptest::threadsOfProcess();
  CFinishPage page(m_settings, m_log, m_errors);
  const BatchOutcome outcome = page.runBatchSilently();
  EXPECT_LE(apptest::threadsOfProcessSettled(threadsBefore), threadsBefore);
  EXPECT_EQ(outcome.converted + outcome.failed, kDrawings);
  EXPECT_GE(outcome.failed, 1);
  EXPECT_FALSE(outcome.allConverted());
  const std::string log = m_log.str();
  const std::string in = m_folder / "in/";
  for (int i = 1; i <= kDrawings; ++i) {
    const std::string name = nameOf(i);
    const std::string line = "] Convert file " + in + name;
    EXPECT_NE(log.find(line), std::string::npos) << name << "\n" << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << name;
  }
  EXPECT_NE(log.find("[4/12] Convert file " + in + "04breaks.dwg failed!\n"), std::string::npos) << log;
  const std::string errors = m_errors.str();
  EXPECT_NE(errors.find("The batch stopped: the worker broke\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find(CFinishPage::summaryText(outcome, false) + "\n"), std::string::npos) << errors;
}

// Workers take the largest drawings first, equal sizes in list order; what cannot be read (a
// missing file, a folder) comes last, as it fails at once.
TEST_F(BatchDriverTest, WorkersTakeTheLargestDrawingsFirst) {
  const std::pair<const char*, std::size_t> files[] = {{"a.dxf", 10},   {"b.dxf", 300}, {"c.dwg", 10},
                                                       {"d.dwg", 2000}, {"e.dxf", 0},   {"f.dxf", 300}};
  std::vector<std::string> drawings;
  for (const auto& [name, size] : files) {
    drawings.push_back(m_folder / (std::string("sizes/") + name));
    apptest::writeFile(drawings.back(), std::string(size, 'x'));
  }
  drawings.insert(drawings.begin() + 2, m_folder / "sizes/absent.dxf");
  drawings.push_back(m_folder / "sizes/folder.dwg");
  fs::create_directories(drawings.back());
  // a b absent c d e f folder
  const std::vector<std::size_t> expected = {4, 1, 6, 0, 3, 2, 5, 7};
  EXPECT_EQ(CFinishPage::batchSchedule(drawings), expected);
  EXPECT_TRUE(CFinishPage::batchSchedule({}).empty());
}

TEST_F(BatchDriverTest, SearchFailuresAreReported) {
  m_settings.ConverFolder = m_folder / "absent";
  CFinishPage page(m_settings, m_log, m_errors);
  const BatchOutcome outcome = page.runBatchSilently();
  EXPECT_TRUE(outcome.searchFailed);
  EXPECT_FALSE(outcome.allConverted());
  // One message: the folder's.
  const std::string done = "Conversion done: 0 drawings converted, 0 failed, 0 skipped.\n";
  EXPECT_EQ(m_errors.str(), "Get The folder failed! The input folder " + (m_folder / "absent") +
                                " does not exist: No such file or directory\n" + done);

  // A file named as the folder is said to be no folder, once.
  apptest::writeFile(m_folder / "plan.dwg", "a drawing, not a folder");
  m_settings.ConverFolder = m_folder / "plan.dwg";
  std::ostringstream errors, log;
  CFinishPage filePage(m_settings, log, errors);
  EXPECT_TRUE(filePage.runBatchSilently().searchFailed);
  EXPECT_EQ(errors.str(), "The input folder " + (m_folder / "plan.dwg") +
                              " is not a folder: a folder job (/D) converts the drawings of a folder; /F converts one "
                              "file\n" +
                              done);
}

// The reasons a drawing that does not open is given beyond the engine's text: the system's for a
// file that cannot be opened, and a format newer than this program reads (DWG and DXF).
TEST_F(BatchDriverTest, OpenFailuresSayWhy) {
  apptest::writeFile(m_folder / "new.dwg", std::string("AC1032") + std::string(200, '\0'));
  apptest::writeFile(m_folder / "new.dxf", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1032\n  0\nENDSEC\n");
  apptest::writeFile(m_folder / "old.dwg", std::string("AC1015") + std::string(200, '\0'));
  struct Case {
    const char* label;
    int code;
    std::string path;
    std::string note;
  };
  const Case cases[] = {
      {"missing", eCanTOpenFile, m_folder / "absent.dwg", ": No such file or directory"},
      {"newer DWG", eInvalidFileVersion, m_folder / "new.dwg",
       ": the drawing is of a newer format (AC1032) than this program reads (DWG and DXF of 2013 and older, up to "
       "AC1027)"},
      {"newer DXF", eInvalidFileVersion, m_folder / "new.dxf",
       ": the drawing is of a newer format (AC1032) than this program reads (DWG and DXF of 2013 and older, up to "
       "AC1027)"},
      {"a version this program reads", eInvalidFileVersion, m_folder / "old.dwg", ""},
      {"another error", eInvalidInput, m_folder / "new.dwg", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CFinishPage::openFailureNote(c.code, c.path), c.note) << c.label;
}

// A drawing that loads becomes a picture of the output size, named after the output base.
TEST(DrawingSeam, LoadedDrawingIsConverted) {
  const std::string drawing = corpus::drawingPath("2000_entities-2d.dxf");
  if (!fs::exists(drawing)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  apptest::ScratchFolder folder;
  CIMGOpenDwg settings;
  settings.startKit();
  settings.OutputType = 3;
  settings.OutPutPx = 1;
  settings.OutPixWidth = 64;
  settings.OutPixHeight = 48;
  // The batch's reference context, which the image device keeps its state in.
  settings.prepareMetafileDc();
  std::string output = folder / "r12";
  std::string failure;
  int converted = -1;
  try {
    converted = settings.convertOneDrawing(drawing, output, failure);
  } catch (...) {
    settings.closeMetafileDc();
    settings.stopKit();
    throw;
  }
  settings.closeMetafileDc();
  settings.stopKit();
  EXPECT_EQ(converted, 1) << failure;
  EXPECT_EQ(output, folder / "r12.png");
  std::unique_ptr<GpImage> picture = GpImage::load(output);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 64);
  EXPECT_EQ(picture->height(), 48);
}

// A drawing that fails to open normally is opened again through recovery; a file that no reader
// can make sense of keeps the first error.
TEST(DrawingSeam, DamagedDrawingsOpenThroughRecovery) {
  const std::string drawing = corpus::drawingPath("2000_Line.dwg");
  if (!fs::exists(drawing)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  apptest::ScratchFolder folder;
  const std::string damaged = folder / "damaged.dwg";
  apptest::writeFile(damaged, apptest::withFirstObjectCrcBroken(apptest::readFile(drawing)));
  const std::string garbage = folder / "garbage.dwg";
  apptest::writeFile(garbage, "AC1015 and nothing a drawing holds");
  CIMGOpenDwg settings;
  settings.startKit();
  bool recovered = false;
  OdResult garbageError = eOk;
  try {
    OdRxObjectPtr object = settings.openDrawing(damaged);
    OdDbDatabasePtr database = OdDbDatabasePtr(object.get());
    recovered = !database.isNull() && !database->idOfModelSpace().isNull();
  } catch (const OdError&) {
  }
  try {
    settings.openDrawing(garbage);
  } catch (const OdError& error) {
    garbageError = error.code();
  }
  settings.stopKit();
  EXPECT_TRUE(recovered);
  EXPECT_NE(garbageError, eOk);
}

// The listed layers are switched off by name without regard to case; the others keep their state.
TEST(DrawingSeam, ListedLayersSwitchedOff) {
  const std::string drawing = corpus::drawingPath("2000_entities-2d.dxf");
  if (!fs::exists(drawing)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  CIMGOpenDwg settings;
  settings.startKit();
  std::vector<std::pair<std::string, bool>> states;
  {
    OdRxObjectPtr object = settings.services.readDrawingFile(OdString(drawing.c_str()), false, false, 0x40, OdString());
    OdDbDatabasePtr database = OdDbDatabasePtr(object.get());
    ASSERT_FALSE(database.isNull());
    CIMGOpenDwg::switchOffListedLayers(database.get(), {});
    CIMGOpenDwg::switchOffListedLayers(database.get(), {"NoSuchLayer", "0"});
    OdDbObjectPtr tableObject = database->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead);
    OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(tableObject.get());
    for (const char* name : {"0"}) {
      OdDbObjectPtr record = table->lookupId(OdString(name)).fetchObjectOrThrow(OdDb::kForRead);
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(record.get());
      ASSERT_FALSE(layer.isNull()) << name;
      states.emplace_back(name, layer->isOff());
    }
  }
  settings.stopKit();
  EXPECT_EQ(states, (std::vector<std::pair<std::string, bool>>{{"0", true}}));
}

}  // namespace

}  // namespace app_batch_driver_test
