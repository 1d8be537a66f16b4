// The program's wizard: the order of its pages, what Back, Next, Finish and Cancel do on them, the
// messages that keep a page on view, and the prompt to save the settings when it closes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/wizard/WizardResources.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Resources.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/wizard/WizardTestSupport.h"

namespace app_wizard_sheet_test {

namespace {

using wizardtest::buttons;
using wizardtest::RecordingDriver;
using wizardtest::Wizard;

// Fills the pages that need a value to move on.
void fillRequired(Wizard& w, const std::string& input, const std::string& output) {
  w.settings.ConverFolder = input;
  w.settings.OutputFolder = output;
}

}  // namespace

TEST(WizardSheetExTest, PagesInOrderWithTheirStepTexts) {
  RecordingDriver driver;
  uitest::DriverScope scope(driver);
  Wizard w;
  // An output folder that Step 6 takes: its parent is there.
  fillRequired(w, wizardtest::kThereFolder, wizardtest::kThereFolder + "/no-such-out");
  struct Step {
    int resource;
    const char* caption;
    const char* buttons;
  };
  const Step steps[] = {
      {142, "", "bN-C"},
      {136, "Input Files (Setp 1/7)", "BN-C"},
      {137, "Input options (Step 2/7)", "BN-C"},
      {138, "Output Options (Step 3/7)", "BN-C"},
      {139, "Pen Width (Setp 4/7)", "BN-C"},
      {141, "Font Path (Step 5/7)", "BN-C"},
      {140, "Output Folder (Step 6/7)", "BN-C"},
      {143, "Build (Step 7/7)", "B-fC"},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    if (i > 0) {
      ASSERT_EQ(w.next(), static_cast<int>(i)) << driver.messages.size() << " messages";
    }
    CWizardPage* page = w.sheet.currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->resourceId(), steps[i].resource);
    EXPECT_EQ(page->stepCaption(), steps[i].caption);
    EXPECT_EQ(page->hasCaptionBand(), i > 0 ? 1 : 0);
    EXPECT_EQ(page->captionBitmap(), i > 0 ? 225 : 0);
    EXPECT_EQ(buttons(w.sheet), steps[i].buttons) << "on page " << steps[i].resource;
  }
  EXPECT_TRUE(driver.messages.empty());
  EXPECT_EQ(w.settings.finishPageReached, 1);
  // Back from the last page shows Next again; back to the first disables Back.
  w.sheet.onBack();
  EXPECT_EQ(buttons(w.sheet), "BN-C");
  for (int i = 0; i < 6; ++i) w.sheet.onBack();
  EXPECT_EQ(w.sheet.currentIndex(), 0);
  EXPECT_EQ(buttons(w.sheet), "bN-C");
  // The Help button's menu, in its order.
  const ui::Menu& menu = w.sheet.helpButton().menu();
  ASSERT_EQ(menu.itemCount(), 3);
  EXPECT_EQ(menu.itemId(0), 110);
  EXPECT_EQ(menu.itemText(0), "&Help");
  EXPECT_EQ(menu.itemId(1), 108);
  EXPECT_EQ(menu.itemText(1), "&About");
  EXPECT_EQ(menu.itemFlags(2) & ui::MF_SEPARATOR, ui::MF_SEPARATOR);
}

// Under a French locale the pages' reminders and the pen column are the converter's French ones;
// the first locale variable set decides.
TEST(WizardSheetExTest, TheMessagesInFrench) {
  wizres::registerWizardResources();
  wizres::registerStringTable(true);
  EXPECT_EQ(ui::loadString(wizres::kLayoutNameEmptyText),
            "Veuillez pr\xC3\xA9"
            "ciser un nom de pr\xC3\xA9sentation !");
  EXPECT_EQ(ui::loadString(wizres::kNoInputPathText),
            "Veuillez presser\\\"Parcourir\\\" et s\xC3\xA9lectionner un fichier/dossier \xC3\xA0 convertir ! ");
  EXPECT_EQ(ui::loadString(wizres::kPenColorText), "Couleur de plume");
  EXPECT_EQ(ui::loadString(wizres::kConvertFileText), "Convert file");
  wizres::registerStringTable(false);
  EXPECT_EQ(ui::loadString(wizres::kPenColorText), "Pen Color");

  struct Locale {
    const char* all;
    const char* messages;
    const char* lang;
    bool french;
  };
  const Locale locales[] = {{"", "", "fr_FR.UTF-8", true},
                            {"", "en_GB.UTF-8", "fr_FR.UTF-8", false},
                            {"fr_CA", "en_GB.UTF-8", "", true},
                            {"", "", "", false},
                            {"C", "", "fr_FR", false}};
  const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
  const std::string kept[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const Locale& locale : locales) {
    const char* values[3] = {locale.all, locale.messages, locale.lang};
    for (int i = 0; i < 3; ++i) ::setenv(names[i], values[i], 1);
    EXPECT_EQ(wizres::frenchMessages(), locale.french) << locale.all << "|" << locale.messages << "|" << locale.lang;
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i])
      ::setenv(names[i], kept[i].c_str(), 1);
    else
      ::unsetenv(names[i]);
  }
}

TEST(WizardSheetExTest, PagesStayWithTheirMessage) {
  struct Case {
    const char* label;
    int page;
    std::function<void(Wizard&)> setUp;
    std::string message;
  };
  const Case cases[] = {
      {"open a settings file without one", 0, [](Wizard& w) { w.sheet.welcomePage().button(1002)->click(); },
       "Please press \\\"Browse\\\" to select a convert configuration file(*.qcf) first!"},
      {"no input path", 1, [](Wizard&) {}, "Please press \\\"Browse\\\" to select a file/folder to be converted!"},
      // A path that leads nowhere is said here, as an empty one is, not after the batch found it.
      {"an input folder that is not there", 1,
       [](Wizard& w) { w.sheet.inputFilePage().edit(1017)->setText("/nowhere/drawings "); },
       "The input folder /nowhere/drawings does not exist: No such file or directory."},
      {"an input file that is not there", 1,
       [](Wizard& w) {
         w.sheet.inputFilePage().button(1013)->click();
         w.sheet.inputFilePage().edit(1017)->setText(wizardtest::kThereFolder + "/plan.dwg");
       },
       "The input file " + wizardtest::kThereFolder + "/plan.dwg does not exist: No such file or directory."},
      {"an input file below a file", 1,
       [](Wizard& w) {
         w.sheet.inputFilePage().button(1013)->click();
         w.sheet.inputFilePage().edit(1017)->setText(wizardtest::kThereFolder + "/../CMakeLists.txt/plan.dwg");
       },
       "The input file " + wizardtest::kThereFolder + "/../CMakeLists.txt/plan.dwg does not exist: Not a directory."},
      {"layout by name without a name", 2,
       [](Wizard& w) { ASSERT_TRUE(wizardtest::pick(w.sheet.inputAreaPage(), 1067, 3)); },
       "The layout name is empty !"},
      {"no output folder", 6, [](Wizard&) {}, "Please press \\\"Browse\\\" to select a output folder !"},
      // What Convert Now would refuse is refused on Next, in its words.
      {"a file named for a folder job", 1,
       [](Wizard& w) { w.sheet.inputFilePage().edit(1017)->setText(wizardtest::kThereFolder + "/../CMakeLists.txt"); },
       "The path " + wizardtest::kThereFolder +
           "/../CMakeLists.txt is a file, not a folder. Tick \"I only want to convert a single file\" to "
           "convert this file, or choose a folder of drawings."},
      {"a folder named for a single file", 1,
       [](Wizard& w) {
         w.sheet.inputFilePage().button(1013)->click();
         w.sheet.inputFilePage().edit(1017)->setText(wizardtest::kThereFolder);
       },
       "The path " + wizardtest::kThereFolder +
           " is a folder, not a file. Untick \"I only want to convert a single file\" to convert the drawings "
           "in this folder, or choose one drawing."},
      {"a side over the formats' limit", 3,
       [](Wizard& w) {
         w.sheet.outFormatPage().button(1010)->click();
         w.sheet.outFormatPage().edit(1020)->setText("70000");
       },
       "The output format gives no picture: the output size 70000 x 826 pixels has a side over 65500 pixels."},
      {"an output folder whose parent is missing", 6,
       [](Wizard& w) { w.sheet.outputFileNamePage().edit(1003)->setText("/nowhere/out"); },
       "The output folder /nowhere/out/ cannot be used: No such file or directory."},
      {"an output folder below a file", 6,
       [](Wizard& w) {
         w.sheet.outputFileNamePage().edit(1003)->setText(wizardtest::kThereFolder + "/../CMakeLists.txt/out");
       },
       "The output folder " + wizardtest::kThereFolder + "/../CMakeLists.txt/out/ cannot be used: Not a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingDriver driver;
    uitest::DriverScope scope(driver);
    Wizard w;
    // Every page before the one under test can be left.
    w.settings.ConverFolder = c.page == 1 ? "" : wizardtest::kThereFolder;
    w.settings.OutputFolder = "";
    w.nextUntil(c.page);
    ASSERT_EQ(w.sheet.currentIndex(), c.page);
    c.setUp(w);
    const std::string before = buttons(w.sheet);
    EXPECT_EQ(w.next(), c.page);
    EXPECT_EQ(buttons(w.sheet), before);
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(driver.messages[0], c.message);
  }
}

TEST(WizardSheetExTest, LayoutNameBoxFollowsTheLayoutChoice) {
  RecordingDriver driver;
  uitest::DriverScope scope(driver);
  Wizard w;
  w.settings.ConverFolder = wizardtest::kThereFolder;
  w.nextUntil(2);
  CInputAreaPage& area = w.sheet.inputAreaPage();
  EXPECT_FALSE(area.item(1037)->isEnabled());
  for (int choice : {3, 1, 3}) {
    ASSERT_TRUE(wizardtest::pick(area, 1067, choice));
    EXPECT_EQ(area.item(1037)->isEnabled(), choice == 3);
    EXPECT_EQ(area.item(1038)->isEnabled(), choice == 3);
  }
  area.edit(1037)->setText("Layout1");
  EXPECT_EQ(w.next(), 3);
  EXPECT_TRUE(driver.messages.empty());
}

// A chosen file is read at once; a typed one when the user goes on (its warnings in one box, a
// refused one keeping the page); a typed name of no file yet is only where the settings will go.
TEST(WizardSheetExTest, WelcomeBrowseAndTypedPathsReadTheFile) {
  apptest::ScratchFolder folder;
  const std::string file = folder / "chosen.qcf";
  apptest::writeFile(file, "Begin InPutPage\nConvertType :1\nConverFolder :/drawings/one.dwg\nEnd InPutPage\n");
  RecordingDriver driver;
  driver.file = [&](const ui::FileDialog& dialog) -> std::optional<std::string> {
    EXPECT_TRUE(dialog.isOpenDialog());
    EXPECT_EQ(dialog.defaultExt(), "qcf");
    return file;
  };
  uitest::DriverScope scope(driver);
  {
    Wizard w;
    w.sheet.welcomePage().button(1004)->click();
    EXPECT_EQ(w.sheet.welcomePage().settingsFilePath, file);
    EXPECT_EQ(w.settings.ConverFolder, "/drawings/one.dwg");
    EXPECT_EQ(w.next(), 1);
    CInputFilePage& input = w.sheet.inputFilePage();
    EXPECT_EQ(input.edit(1017)->text(), "/drawings/one.dwg");
    EXPECT_EQ(input.button(1013)->check(), ui::BST_CHECKED);
    for (int id : {1015, 1010, 1011, 1012}) EXPECT_FALSE(input.item(id)->isEnabled()) << id;
  }
  // A file to open that is not there is said on Next: No stays, Yes starts a new file of that name.
  {
    Wizard w;
    w.sheet.welcomePage().button(1002)->click();
    w.sheet.welcomePage().edit(1003)->setText(folder / "typed.qfc");
    driver.answers = {ui::IDNO, ui::IDYES};
    EXPECT_EQ(w.next(), 0);
    EXPECT_EQ(w.next(), 1);
    ASSERT_EQ(driver.messages.size(), 2u);
    EXPECT_EQ(driver.messages[0], "The settings file " + (folder / "typed.qfc") + " does not exist.\n\n" +
                                      CWelcomePage::kMissingFileQuestion);
    EXPECT_EQ(w.sheet.welcomePage().settingsFilePath, folder / "typed.qfc");
    EXPECT_EQ(w.settings.ConverFolder, "");
    // Asked once for that name.
    w.sheet.onBack();
    EXPECT_EQ(w.next(), 1);
    EXPECT_EQ(driver.messages.size(), 2u);
    driver.messages.clear();
  }
  // A new configuration under a name of no file yet is not asked about.
  {
    Wizard w;
    w.sheet.welcomePage().edit(1003)->setText(folder / "new.qcf");
    EXPECT_EQ(w.next(), 1);
    EXPECT_TRUE(driver.messages.empty());
  }
  const std::string warned = folder / "warned.qcf";
  apptest::writeFile(warned, "Begin InPutPage\nConverFolder :/typed/in\nDWG :yes\nDXFF :1\nEnd InPutPage\n");
  const std::string refused = folder / "refused.qcf";
  apptest::writeFile(refused, "Begin OutputFormatSetPage\nOutputType :12\nEnd OutputFormatSetPage\n");
  {
    Wizard w;
    w.sheet.welcomePage().edit(1003)->setText(warned);
    EXPECT_EQ(w.next(), 1);
    EXPECT_EQ(w.settings.ConverFolder, "/typed/in");
    EXPECT_EQ(w.sheet.inputFilePage().edit(1017)->text(), "/typed/in");
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(driver.messages[0], "Some lines of the settings file " + warned + " were not used:\n" + warned +
                                      ":3: DWG: \"yes\" is not a whole number; the value is ignored\n" + warned +
                                      ":4: unknown key \"DXFF\" in section InPutPage; the line is ignored");
  }
  driver.messages.clear();
  // Lines that are used with a warning (a key's last line of two, a memory limit below the least)
  // are listed under their own heading, apart from those not used; each kind alone is headed so.
  const std::string noted = folder / "noted.qcf";
  apptest::writeFile(noted,
                     "Begin InPutPage\nDWG :1\nDXFF :1\nDWG :0\nEnd InPutPage\nBegin OutputFormatSetPage\n"
                     "MemoryLimitMB :1\nEnd OutputFormatSetPage\n");
  const std::string usedOnly = folder / "used.qcf";
  apptest::writeFile(usedOnly, "Begin InPutPage\nDWG :1\n\nDWG :0\nEnd InPutPage\n");
  const std::string twice = ":4: DWG is given on lines 2 and 4; the value of line 4 is used";
  const struct {
    std::string file;
    std::string message;
  } headed[] = {
      {noted, "Some lines of the settings file " + noted + " were not used:\n" + noted +
                  ":3: unknown key \"DXFF\" in section InPutPage; the line is ignored\n\nSome lines of the settings "
                  "file " +
                  noted + " were used, with a warning:\n" + noted + twice + "\n" + noted +
                  ":7: MemoryLimitMB 1 is below 8 MB: most drawings need more for their work and will fail for "
                  "memory"},
      {usedOnly, "Some lines of the settings file " + usedOnly + " were used, with a warning:\n" + usedOnly + twice},
  };
  for (const auto& c : headed) {
    SCOPED_TRACE(c.file);
    Wizard w;
    w.sheet.welcomePage().edit(1003)->setText(c.file);
    EXPECT_EQ(w.next(), 1);
    EXPECT_EQ(w.settings.DWG, 0);
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(driver.messages[0], c.message);
    driver.messages.clear();
  }
  {
    Wizard w;
    w.sheet.welcomePage().edit(1003)->setText(refused);
    EXPECT_EQ(w.next(), 0);
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_NE(driver.messages[0].find("OutputType 12 lies outside 0 to 6"), std::string::npos) << driver.messages[0];
    EXPECT_EQ(w.settings.OutputType, 2);
  }
}

// The save prompt: only once the last page was shown; silent with a file from the welcome page.
TEST(WizardSheetExTest, SavePromptOnFinishCancelAndClose) {
  apptest::ScratchFolder folder;
  struct Case {
    const char* label;
    bool reachLast;
    bool openedFile;
    int answer;  // to "Save the configuration file?"
    bool chooseFile;  // in the save dialog
    bool closes;
    bool written;
    int prompts;
  };
  const Case cases[] = {
      {"last page never shown", false, false, ui::IDYES, true, true, false, 0},
      {"cancel keeps it open", true, false, ui::IDCANCEL, true, false, false, 1},
      {"no closes without writing", true, false, ui::IDNO, true, true, false, 1},
      {"yes and a file writes it", true, false, ui::IDYES, true, true, true, 1},
      {"yes and the dialog dismissed keeps it open", true, false, ui::IDYES, false, false, false, 1},
      {"a file opened at the start is rewritten silently", true, true, ui::IDCANCEL, false, true, true, 0},
      // Named on the welcome page when there was no such file; one there now was never read.
      {"a file that appeared since is asked about", true, true, ui::IDNO, false, true, false, 1},
  };
  for (const Case& c : cases) {
    for (int how = 0; how < 2; ++how) {  // Cancel, then closing the window
      SCOPED_TRACE(std::string(c.label) + (how == 0 ? " (Cancel)" : " (close)"));
      const std::string target = folder / (std::string("saved") + std::to_string(how) + c.label + ".qcf");
      RecordingDriver driver;
      driver.answers = {c.answer};
      driver.file = [&](const ui::FileDialog& dialog) -> std::optional<std::string> {
        EXPECT_FALSE(dialog.isOpenDialog());
        if (!c.chooseFile) return std::nullopt;
        return target;
      };
      uitest::DriverScope scope(driver);
      Wizard w;
      const bool appears = std::string(c.label).find("appeared") != std::string::npos;
      if (c.openedFile) {
        apptest::writeFile(target, "Begin InPutPage\nEnd InPutPage\n");
        w.sheet.welcomePage().edit(1003)->setText(target);
        std::filesystem::remove(target);
      }
      w.settings.ConverFolder = wizardtest::kThereFolder;
      w.settings.OutputFolder = folder.path();
      if (c.reachLast) w.nextUntil(7);
      if (appears) apptest::writeFile(target, "someone else's");
      if (how == 0)
        w.sheet.button(ui::IDCANCEL)->click();
      else
        w.sheet.sendCommand(ui::IDCANCEL);
      EXPECT_EQ(w.sheet.result() == ui::IDCANCEL, c.closes);
      EXPECT_EQ(std::filesystem::exists(target), c.written || appears);
      if (appears) {
        EXPECT_EQ(apptest::readFile(target), "someone else's");
      }
      EXPECT_EQ(static_cast<int>(driver.messages.size()), c.prompts);
      if (c.prompts) {
        EXPECT_EQ(driver.messages[0], "Save the configuration file?");
      }
    }
  }
}

// A settings file that can be read but not written (a colleague's, on a read-only share; here its
// folder has become a file, which stops root too) does not trap the wizard: Finish, Cancel and
// Escape (or closing the window) ask what to do, and each answer is a way on.
TEST(WizardSheetExTest, ASettingsFileThatCannotBeWrittenAsksWhatToDo) {
  apptest::ScratchFolder folder;
  const std::string shared = folder / "share";
  const std::string path = shared + "/team.qcf";
  const std::string other = folder / "mine.qcf";
  const std::string original = "Begin InPutPage\nConverFolder :" + wizardtest::kThereFolder + "\nEnd InPutPage\n";
  struct Case {
    const char* label;
    std::vector<int> answers;  // to each question, in turn
    std::vector<std::string> chosen;  // in each save dialog, in turn ("" dismisses it)
    int closeTries;  // presses until the wizard closes (or gives up, staying open)
    bool closes;
    bool savedElsewhere;
    int questions;
  };
  const Case cases[] = {
      {"No closes without saving", {ui::IDNO}, {}, 1, true, false, 1},
      {"Cancel goes back, and the next press asks again", {ui::IDCANCEL, ui::IDNO}, {}, 2, true, false, 2},
      {"Yes saves under another name", {ui::IDYES}, {other}, 1, true, true, 1},
      {"Yes and the dialog dismissed goes back", {ui::IDYES}, {""}, 1, false, false, 1},
      {"another unwritable name asks again", {ui::IDYES, ui::IDNO}, {folder / "share/again.qcf"}, 1, true, false, 2},
  };
  for (const Case& c : cases) {
    for (const char* how : {"Finish", "Cancel", "Escape"}) {
      SCOPED_TRACE(std::string(c.label) + " (" + how + ")");
      std::filesystem::remove_all(shared);
      std::filesystem::remove_all(folder / "moved");
      std::filesystem::remove(other);
      apptest::writeFile(path, original);
      RecordingDriver driver;
      driver.answers = c.answers;
      std::vector<std::string> chosen = c.chosen;
      std::vector<std::string> proposed;
      driver.file = [&](const ui::FileDialog& dialog) -> std::optional<std::string> {
        if (dialog.isOpenDialog()) return path;
        proposed.push_back(dialog.fileName());
        if (chosen.empty()) return std::nullopt;
        const std::string next = chosen.front();
        chosen.erase(chosen.begin());
        if (next.empty()) return std::nullopt;
        return next;
      };
      uitest::DriverScope scope(driver);
      Wizard w;
      w.sheet.welcomePage().button(1004)->click();
      w.settings.OutputFolder = folder / "out";
      w.nextUntil(7);
      ASSERT_EQ(w.sheet.currentIndex(), 7);
      // The folder becomes a file: the settings file was read and cannot be written.
      std::filesystem::rename(shared, folder / "moved");
      apptest::writeFile(shared, "a file now");
      for (int press = 0; press < c.closeTries && w.sheet.result() == -1; ++press) {
        if (std::string(how) == "Finish")
          w.sheet.onFinishCommand();
        else if (std::string(how) == "Cancel")
          w.sheet.button(ui::IDCANCEL)->click();
        else
          w.sheet.sendCommand(ui::IDCANCEL);
      }
      EXPECT_EQ(w.sheet.result() != -1, c.closes);
      if (c.closes) {
        EXPECT_EQ(w.sheet.result(), std::string(how) == "Finish" ? CWizardSheet::kFinishId : ui::IDCANCEL);
      }
      ASSERT_EQ(static_cast<int>(driver.messages.size()), c.questions);
      EXPECT_EQ(driver.messages[0].rfind("The settings could not be written to " + path + ": Not a directory.\n\n", 0),
                0u)
          << driver.messages[0];
      EXPECT_NE(driver.messages[0].find(CWizardSheetEx::kUnwritableQuestion), std::string::npos);
      if (!c.chosen.empty()) {
        ASSERT_FALSE(proposed.empty());
        EXPECT_EQ(proposed[0], "team.qcf");
      }
      EXPECT_EQ(std::filesystem::exists(other), c.savedElsewhere);
      if (c.savedElsewhere) {
        EXPECT_NE(apptest::readFile(other).find("OutputFolder :" + (folder / "out")), std::string::npos);
      }
      // The file read is left as it was.
      EXPECT_EQ(apptest::readFile(folder / "moved/team.qcf"), original);
    }
  }
}

TEST(WizardSheetExTest, FinishIsEnabledByABatchAndAsksBeforeClosing) {
  apptest::ScratchFolder folder;
  RecordingDriver driver;
  driver.answers = {ui::IDNO, ui::IDYES, ui::IDNO};
  uitest::DriverScope scope(driver);
  Wizard w;
  w.settings.ConvertType = 0;
  w.settings.ConverFolder = folder / "empty";
  std::filesystem::create_directories(folder / "empty");
  // A drawing of a type the settings leave out: Step 1 asks whether that is meant (No stays, Yes
  // goes on), and the log says which key leaves it out.
  apptest::writeFile(folder / "empty/plan.dxf", "0\nEOF\n");
  w.settings.DXF = 0;
  w.settings.OutputFolder = folder / "out";
  w.nextUntil(1);
  EXPECT_EQ(w.next(), 1);
  w.nextUntil(7);
  ASSERT_EQ(driver.messages.size(), 2u);
  EXPECT_EQ(driver.messages[0], "The folder " + (folder / "empty") +
                                    " and its subfolders hold no drawing of the ticked types (DWG Files): it holds 1 "
                                    "DXF file.\n\n" +
                                    CInputFilePage::kNoDrawingsQuestion);
  EXPECT_EQ(driver.messages[1], driver.messages[0]);
  driver.messages.clear();
  EXPECT_EQ(buttons(w.sheet), "B-fC");
  w.sheet.finishPage().button(1032)->click();
  EXPECT_EQ(buttons(w.sheet), "B-FC");
  EXPECT_NE(w.sheet.finishPage().logText().find("No files to convert!"), std::string::npos);
  EXPECT_NE(w.sheet.finishPage().logText().find("1 DXF file skipped: DXF Files is not ticked"), std::string::npos)
      << w.sheet.finishPage().logText();
  EXPECT_EQ(w.sheet.finishPage().item(1035)->text(), "Conversion done: 0 drawings converted, 0 failed, 1 skipped.");
  w.sheet.button(CWizardSheet::kFinishId)->click();
  EXPECT_EQ(w.sheet.result(), CWizardSheet::kFinishId);
  ASSERT_EQ(driver.messages.size(), 1u);
  EXPECT_EQ(driver.messages[0], "Save the configuration file?");
}

// The annotated sample opened on the welcome page: a session that changes nothing leaves it as it
// was; one that types another output folder changes that line alone, and its notes and the limits
// no page shows stay.
TEST(WizardSheetExTest, TheOpenedFileIsRewrittenKeepingWhatItHeld) {
  apptest::ScratchFolder folder;
  const std::string path = folder / "annotated.qcf";
  std::string sample = apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/../../samples/annotated.qcf");
  // Its drawings' folder made one that is there, so that the input page moves on, and its pictures'
  // one that can be made.
  sample.replace(sample.find("ConverFolder :/home/me/drawings"), 31, "ConverFolder :" + wizardtest::kThereFolder);
  sample.replace(sample.find("OutputFolder :/home/me/pictures/"), 32, "OutputFolder :" + (folder / "pictures/"));
  apptest::writeFile(path, sample);
  RecordingDriver driver;
  driver.file = [&](const ui::FileDialog&) -> std::optional<std::string> { return path; };
  uitest::DriverScope scope(driver);
  for (const bool typeFolder : {false, true}) {
    SCOPED_TRACE(typeFolder ? "a folder typed" : "nothing changed");
    Wizard w;
    w.sheet.welcomePage().button(1004)->click();
    w.nextUntil(6);
    if (typeFolder) w.sheet.outputFileNamePage().edit(1003)->setText(folder / "srv/");
    w.next();
    ASSERT_EQ(w.sheet.currentIndex(), 7);
    w.sheet.button(ui::IDCANCEL)->click();
    EXPECT_EQ(w.sheet.result(), ui::IDCANCEL);
    EXPECT_TRUE(driver.messages.empty()) << driver.messages.front();
    std::string expected = sample;
    if (typeFolder) {
      const std::string was = "OutputFolder :" + (folder / "pictures/");
      expected.replace(expected.find(was), was.size(), "OutputFolder :" + (folder / "srv/"));
    }
    EXPECT_EQ(apptest::readFile(path), expected);
  }
}

// "Open Output Folder" shows the folder, or says why it cannot.
TEST(WizardSheetExTest, OpenOutputFolderSaysWhenItCannot) {
  apptest::ScratchFolder folder;
  struct Case {
    const char* label;
    std::string outputFolder;
    bool opener;
    const char* said;  // null: opened, nothing said
  };
  const Case cases[] = {
      {"opened", folder.path(), true, nullptr},
      {"no opener", folder.path(), false, "could not be opened: no program to show it was started"},
      {"not made yet", folder / "later", true, "does not exist yet: it is made when the drawings are converted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingDriver driver;
    std::vector<std::string> opened;
    driver.shell = [&](const std::string& target, const std::string& verb) {
      EXPECT_EQ(verb, "explore");
      opened.push_back(target);
      return c.opener;
    };
    uitest::DriverScope scope(driver);
    Wizard w;
    fillRequired(w, wizardtest::kThereFolder, c.outputFolder);
    w.nextUntil(7);
    w.sheet.finishPage().button(1034)->click();
    if (!c.said) {
      EXPECT_TRUE(driver.messages.empty());
      EXPECT_EQ(opened, std::vector<std::string>{c.outputFolder});
      continue;
    }
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_NE(driver.messages[0].find(c.said), std::string::npos) << driver.messages[0];
  }
}

// Help opens the help page (beside the program, or installed) with the desktop's opener: it
// explains each page of the wizard and every settings key, and leads to the example settings file beside it. A page
// that is missing or that nothing opens is said so in a message box.
TEST(WizardSheetExTest, HelpOpensThePageOrSaysWhyNot) {
  const std::string page = std::string(RASTOVA_PROGRAM_FOLDER) + "/rastova.html";
  ASSERT_TRUE(std::filesystem::exists(page)) << page;
  const std::string html = apptest::readFile(page);
  EXPECT_EQ(html.find("make run"), std::string::npos);
  for (const char* part :
       {"<h3>Welcome</h3>", "<h3>Step 1: Input Files</h3>", "<h3>Step 2: Input options</h3>",
        "<h3>Step 3: Output Options</h3>", "<h3>Step 4: Pen Width</h3>", "<h3>Step 5: Font Path</h3>",
        "<h3>Step 6: Output Folder</h3>", "<h3>Step 7: Build</h3>", "<h2>The settings file</h2>",
        "<code>OutPixWidth</code>", "<td><code>ConverFolder</code></td>", "<code>MemoryLimitMB</code>",
        "<a href=\"example.qcf\">"})
    EXPECT_NE(html.find(part), std::string::npos) << part;
  EXPECT_TRUE(std::filesystem::exists(std::string(RASTOVA_PROGRAM_FOLDER) + "/example.qcf"));
  struct Case {
    const char* label;
    std::string page;
    bool opener;
    const char* said;  // null: opened, nothing said
  };
  const Case cases[] = {
      {"opened", page, true, nullptr},
      {"no opener", page, false, "could not be opened"},
      {"missing", "/nonexistent/rastova.html", true, "The help page /nonexistent/rastova.html was not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingDriver driver;
    std::vector<std::string> opened;
    driver.shell = [&](const std::string& target, const std::string& verb) {
      EXPECT_EQ(verb, "open");
      opened.push_back(target);
      return c.opener;
    };
    uitest::DriverScope scope(driver);
    Wizard w;
    w.sheet.openHelpPage(c.page);
    if (!c.said) {
      EXPECT_TRUE(driver.messages.empty());
      EXPECT_EQ(opened, std::vector<std::string>{page});
      continue;
    }
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_NE(driver.messages[0].find(c.said), std::string::npos) << driver.messages[0];
  }
}

}  // namespace app_wizard_sheet_test
