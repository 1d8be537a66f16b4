// "Convert Now!" on the last page: a chosen file and a chosen folder are converted with a line in
// the log per drawing, the pictures are the bytes a command-line job makes with the settings file
// the wizard saved, the window repaints between drawings with the file it is on, and what keeps a
// drawing from its picture is said as the command line says it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "platform/gdi/GdiDC.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/Static.h"
#include "platform/ui/WaitCursor.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/wizard/WizardTestSupport.h"

namespace app_wizard_conversion_test {

namespace {

namespace fs = std::filesystem;
using wizardtest::RecordingDriver;
using wizardtest::Wizard;

const std::string kSample = std::string(RASTOVA_FIXTURE_DIR) + "/../../samples/house.dxf";

// Walks the wizard as a user does: input, a small PNG output, the output folder by the picker.
void fillPages(Wizard& w, const std::string& input, bool singleFile) {
  w.next();
  CInputFilePage& inputPage = w.sheet.inputFilePage();
  if (singleFile) inputPage.button(1013)->click();
  inputPage.button(1011)->click();  // DXF files too
  inputPage.edit(1017)->setText(input);
  w.next();
  w.next();
  COutFormatPage& format = w.sheet.outFormatPage();
  ASSERT_TRUE(wizardtest::pick(format, 1022, 3));
  format.button(1010)->click();
  format.edit(1020)->setText("160");
  format.edit(1021)->setText("120");
  w.nextUntil(6);
  w.sheet.outputFileNamePage().button(1018)->click();
  w.sheet.outputFileNamePage().button(1008)->click();
  w.next();
}

struct Job {
  int status = -1;
  std::string out, err;
};

Job commandLineJob(const std::vector<std::string>& arguments) {
  CRastovaApp app;
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  Job job;
  app.settings.startKit();
  app.runCommandLine(arguments, job.status);
  app.settings.stopKit();
  job.out = out.str();
  job.err = err.str();
  return job;
}

// Records the status line's text each time it is painted.
struct PaintRecorder : ui::WindowHandler {
  std::vector<std::string> texts;
  bool waitCursorSeen = false;
  // Whether the controls that leave the page or start a second batch could be used during a paint
  // (Cancel can: it stops the batch).
  std::function<bool()> leavable;
  bool leavableSeen = false;
  bool onPaint(ui::Window& window, GdiDC&) override {
    texts.push_back(window.text());
    if (texts.back().rfind("Converting", 0) == 0) {
      waitCursorSeen = waitCursorSeen || ui::WaitCursor::isShown();
      leavableSeen = leavableSeen || (leavable && leavable());
    }
    return false;
  }
};

}  // namespace

TEST(WizardConversionTest, FolderAndFileGiveTheCommandLinesPictures) {
  ASSERT_TRUE(fs::exists(kSample)) << kSample;
  apptest::ScratchFolder folder;
  const std::string input = folder / "in";
  fs::create_directories(input + "/sub");
  fs::copy_file(kSample, input + "/house.dxf");
  fs::copy_file(kSample, input + "/sub/annex.dxf");
  struct Case {
    const char* label;
    bool singleFile;
    std::string inputPath;
    std::vector<std::string> pictures;
  };
  const Case cases[] = {
      // The subfolder's drawing goes into the same subfolder of the output folder.
      {"folder", false, input, {"house.png", "sub/annex.png"}},
      {"one file", true, input + "/house.dxf", {"house.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string wizardOut = folder / (std::string(c.label) + " wizard");
    const std::string commandOut = folder / (std::string(c.label) + " command line");
    const std::string saved = folder / (std::string(c.label) + ".qcf");
    RecordingDriver driver;
    driver.folder = [&](const ui::FolderBrowser&) -> std::optional<std::string> {
      fs::create_directories(wizardOut);
      return wizardOut;
    };
    driver.answers = {ui::IDYES};
    driver.file = [&](const ui::FileDialog&) -> std::optional<std::string> { return saved; };
    uitest::DriverScope scope(driver);
    {
      Wizard w;
      w.settings.startKit();
      fillPages(w, c.inputPath, c.singleFile);
      ASSERT_EQ(w.sheet.currentIndex(), 7) << (driver.messages.empty() ? "" : driver.messages[0]);
      w.sheet.finishPage().button(1032)->click();
      const std::string log = w.sheet.finishPage().logText();
      w.settings.stopKit();
      for (const std::string& name : c.pictures) {
        const std::string drawing = name == "sub/annex.png" ? input + "/sub/annex.dxf" : input + "/house.dxf";
        EXPECT_NE(log.find("Convert file " + drawing + " => ...\r\n \tfile " + wizardOut + "/" + name),
                  std::string::npos)
            << log;
      }
      EXPECT_EQ(log.find("failed!"), std::string::npos) << log;
      EXPECT_EQ(w.sheet.finishPage().item(1035)->text(), "Conversion done: " + std::to_string(c.pictures.size()) +
                                                             (c.pictures.size() == 1 ? " drawing" : " drawings") +
                                                             " converted, 0 failed, 0 skipped.");
      w.sheet.button(CWizardSheet::kFinishId)->click();
      EXPECT_EQ(w.sheet.result(), CWizardSheet::kFinishId);
    }
    ASSERT_TRUE(fs::exists(saved));
    const Job job = commandLineJob({c.singleFile ? "/F" : "/D", c.inputPath, "/O", commandOut, "/C", saved});
    EXPECT_EQ(job.status, 0) << job.err;
    for (const std::string& name : c.pictures) {
      const std::string wizardPicture = wizardOut + "/" + name;
      const std::string commandPicture = commandOut + "/" + name;
      ASSERT_TRUE(fs::exists(wizardPicture)) << wizardPicture;
      ASSERT_TRUE(fs::exists(commandPicture)) << commandPicture;
      EXPECT_GT(fs::file_size(wizardPicture), 100u);
      EXPECT_TRUE(apptest::readFile(wizardPicture) == apptest::readFile(commandPicture)) << name;
    }
  }
}

TEST(WizardConversionTest, TheWindowRepaintsWithTheFileItIsOn) {
  ASSERT_TRUE(fs::exists(kSample)) << kSample;
  apptest::ScratchFolder folder;
  const std::string input = folder / "in";
  fs::create_directories(input);
  for (const char* name : {"a.dxf", "b.dxf", "c.dxf"}) fs::copy_file(kSample, input + "/" + name);
  apptest::writeFile(input + "/broken.dwg", "AC1015 and nothing a drawing holds");
  RecordingDriver driver;
  driver.folder = [&](const ui::FolderBrowser&) -> std::optional<std::string> {
    fs::create_directories(folder / "out");
    return folder / "out";
  };
  uitest::DriverScope scope(driver);
  Wizard w;
  w.settings.startKit();
  fillPages(w, input, false);
  ASSERT_EQ(w.sheet.currentIndex(), 7);
  w.sheet.show(true);
  PaintRecorder recorder;
  recorder.leavable = [&w] {
    return w.sheet.button(CWizardSheet::kBackId)->isEnabled() || w.sheet.button(CWizardSheet::kFinishId)->isEnabled() ||
           w.sheet.finishPage().button(1032)->isEnabled();
  };
  w.sheet.finishPage().item(1035)->setHandler(&recorder);
  w.sheet.finishPage().button(1032)->click();
  w.sheet.finishPage().item(1035)->setHandler(nullptr);
  w.settings.stopKit();
  const std::string log = w.sheet.finishPage().logText();
  int number = 0;
  for (const char* name : {"broken.dwg", "a.dxf", "b.dxf", "c.dxf"}) {
    const std::string status =
        "Converting " + input + "/" + name + ",please wait ... " + std::to_string(++number) + " of 4";
    EXPECT_NE(std::find(recorder.texts.begin(), recorder.texts.end(), status), recorder.texts.end()) << status;
  }
  EXPECT_TRUE(recorder.waitCursorSeen);
  // A drawing that fails has its line and its reason; the batch goes on.
  EXPECT_NE(log.find("Convert file " + input + "/broken.dwg failed!"), std::string::npos) << log;
  EXPECT_NE(log.find("\tfile " + folder / "out" + "/c.png"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(folder / "out/c.png"));
  // While it ran, nothing could leave the page or start a second batch; afterwards all can.
  EXPECT_FALSE(recorder.leavableSeen);
  EXPECT_TRUE(w.sheet.button(CWizardSheet::kBackId)->isEnabled());
  EXPECT_TRUE(w.sheet.finishPage().button(1032)->isEnabled());
  EXPECT_EQ(w.sheet.finishPage().item(1035)->text(), "Conversion done: 3 drawings converted, 1 failed, 0 skipped.");
}

// What keeps a drawing from its picture is said in the log as the command line says it: an input
// folder gone since Step 1, a link to a drawing outside the folder (which counts as failed), and
// an output folder that cannot be made since Step 6 (found before any drawing is drawn): the log
// ends with the counts all the same.
TEST(WizardConversionTest, WhatKeepsADrawingFromItsPictureIsSaid) {
  ASSERT_TRUE(fs::exists(kSample)) << kSample;
  apptest::ScratchFolder folder;
  const std::string input = folder / "in";
  fs::create_directories(input);
  fs::copy_file(kSample, input + "/house.dxf");
  fs::copy_file(kSample, folder / "far.dxf");
  fs::create_symlink(folder / "far.dxf", input + "/far.dxf");
  struct Case {
    const char* label;
    std::string output;
    bool inputGone;
    std::string said;
    std::string status;
  };
  const Case cases[] = {
      {"the input folder gone", folder / "out1", true,
       "Get The folder failed! The input folder " + input +
           " does not exist: No such file or directory\r\n"
           "No files to convert!",
       "Conversion done: 0 drawings converted, 0 failed, 0 skipped."},
      {"a link out of the input folder", folder / "out2", false,
       "The file " + input + "/far.dxf leads outside the input folder; it is not converted",
       "Conversion done: 1 drawing converted, 1 failed, 0 skipped."},
      {"an output folder whose parent went", folder / "gone/out", false,
       "The output folder " + (folder / "gone/out") +
           "/ cannot be used: No such file or directory\r\n"
           "Conversion done: 0 drawings converted, 1 failed, 0 skipped.",
       "Nothing converted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingDriver driver;
    uitest::DriverScope scope(driver);
    Wizard w;
    w.settings.startKit();
    w.settings.ConverFolder = input;
    w.settings.SubFolder = 0;
    w.settings.DXF = 1;
    w.settings.OutputFolder = c.output;
    w.settings.setOutputFormat(2, 3, 100, 297.0, 210.0, 1, 160, 120);
    fs::create_directories(folder / "gone");
    w.nextUntil(7);
    ASSERT_EQ(w.sheet.currentIndex(), 7) << (driver.messages.empty() ? "" : driver.messages[0]);
    fs::remove_all(folder / "gone");
    if (c.inputGone) fs::rename(input, folder / "moved");
    w.sheet.finishPage().button(1032)->click();
    if (c.inputGone) fs::rename(folder / "moved", input);
    w.settings.stopKit();
    const std::string log = w.sheet.finishPage().logText();
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    EXPECT_EQ(w.sheet.finishPage().item(1035)->text(), c.status) << log;
    // The log's last line is the counts, as the command line's is.
    EXPECT_EQ(log.substr(log.rfind("\r\n") + 2).rfind("Conversion done: ", 0), 0u) << log;
  }
}

}  // namespace app_wizard_conversion_test
