// The pages show the settings each time they become current and write them back when the last
// page collects them; the output format page keeps its values consistent while they are edited.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/ListView.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/wizard/WizardTestSupport.h"

namespace app_wizard_pages_test {

namespace {

using wizardtest::RecordingDriver;
using wizardtest::Wizard;

std::string comboText(ui::ComboBox* combo) { return combo ? combo->itemText(combo->curSel()) : "<none>"; }

}  // namespace

// A settings file read on the welcome page is what every page shows, and storing the pages
// gives back the same settings, the same file.
TEST(WizardPagesTest, PagesShowTheSettingsAndStoreThemBack) {
  apptest::ScratchFolder folder;
  const std::string file = folder / "in.qcf";
  std::string pens;
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 16; ++column) pens += row == 0 && column == 3 ? "0.350000," : "0.250000,";
    pens += "\n";
  }
  apptest::writeFile(file, "Begin InPutPage\nConvertType :0\nSubFolder :0\nConverFolder :" + folder.path() +
                               "\nDWG :1\nDXF :1\nDWF :1\nEnd InPutPage\nBegin InPutAreaPage\nAreaType :1\n"
                               "SpaceType :3\nSpaceName :Sheet A\nArc Quality :20\nBoundary Quality :30\n"
                               "End InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :3\nDPI :200\n"
                               "AreaWidth :100.0000\nAreaHeight :50.0000\nBackMode :0\nBackColor :5\nOutOptions :0\n"
                               "OutPutPx :0\nEnd OutputFormatSetPage\nBegin PenWidthPage\nUse Default Width:1\n" +
                               pens +
                               "End PenWidthPage\nBegin FontPathPage\nUse True Type:0\n/fonts/a/\n/fonts/b/\n"
                               "End FontPathPage\nBegin OutputFileNamePage\nOutputFolder :" +
                               folder.path() + "/out\nOutputFileType :0\nEnd OutputFileNamePage\n");
  RecordingDriver driver;
  driver.file = [&](const ui::FileDialog&) -> std::optional<std::string> { return file; };
  uitest::DriverScope scope(driver);
  Wizard w;
  // The input page is seen before the file is read: it shows the file's values next time.
  w.settings.ConverFolder = wizardtest::kThereFolder;
  w.next();
  EXPECT_EQ(w.sheet.inputFilePage().edit(1017)->text(), wizardtest::kThereFolder);
  w.sheet.onBack();
  w.sheet.welcomePage().button(1004)->click();
  w.nextUntil(7);
  ASSERT_EQ(w.sheet.currentIndex(), 7) << (driver.messages.empty() ? "" : driver.messages[0]);

  CInputFilePage& input = w.sheet.inputFilePage();
  EXPECT_EQ(input.edit(1017)->text(), folder.path());
  EXPECT_EQ(input.button(1015)->check(), ui::BST_UNCHECKED);
  EXPECT_EQ(input.button(1012)->check(), ui::BST_CHECKED);
  CInputAreaPage& area = w.sheet.inputAreaPage();
  EXPECT_EQ(comboText(area.comboBox(1042)), "Last saved view");
  EXPECT_EQ(comboText(area.comboBox(1067)), "Output by Layout Name");
  EXPECT_EQ(area.edit(1037)->text(), "Sheet A");
  COutFormatPage& format = w.sheet.outFormatPage();
  EXPECT_EQ(comboText(format.comboBox(1022)), "PNG (*.png)");
  EXPECT_EQ(format.edit(1030)->text(), "200");
  // A layout other than the model space shows the white background.
  EXPECT_EQ(comboText(format.comboBox(1019)), "White");
  EXPECT_EQ(format.edit(1020)->text(), std::to_string(CIMGOpenDwg::truncatedPixels(100 * (200 / 25.416666667))));
  CPenSettingPage& pens_ = w.sheet.penSettingPage();
  EXPECT_EQ(pens_.listView(1025)->itemText(3, 1), "0.35");
  EXPECT_EQ(pens_.listView(1025)->itemText(4, 1), "0.25");
  EXPECT_EQ(pens_.listView(1025)->itemText(0, 0), "Black");
  EXPECT_EQ(pens_.listView(1025)->itemText(200, 0), "200");
  EXPECT_FALSE(pens_.listView(1025)->isEnabled());
  EXPECT_EQ(pens_.button(1010)->check(), ui::BST_CHECKED);
  CFontSettingPage& fonts = w.sheet.fontSettingPage();
  ASSERT_EQ(fonts.listView(1029)->itemCount(), 2);
  EXPECT_EQ(fonts.listView(1029)->itemText(1, 0), "/fonts/b/");
  EXPECT_EQ(w.sheet.outputFileNamePage().edit(1003)->text(), folder.path() + "/out");
  EXPECT_EQ(w.sheet.outputFileNamePage().button(1008)->check(), ui::BST_CHECKED);

  // Storing changes nothing the pages were not changed in.
  const std::string before = folder / "before.qcf";
  const std::string after = folder / "after.qcf";
  ASSERT_TRUE(w.settings.writeSettingsFile(before));
  w.sheet.storeAllPages();
  ASSERT_TRUE(w.settings.writeSettingsFile(after));
  EXPECT_EQ(apptest::readFile(after), apptest::readFile(before));

  // Changes on the pages reach the settings when they are stored.
  input.button(1015)->click();
  for (int page = 7; page > 2; --page) w.sheet.onBack();
  ASSERT_TRUE(wizardtest::pick(area, 1042, 2));
  w.nextUntil(7);
  pens_.listView(1025)->setItemText(7, 1, "1.5");
  fonts.listView(1029)->setItemSelected(0, true);
  fonts.button(1028)->click();
  w.sheet.outputFileNamePage().button(1009)->click();
  w.sheet.storeAllPages();
  EXPECT_EQ(w.settings.SubFolder, 1);
  EXPECT_EQ(w.settings.AreaType, 2);
  EXPECT_DOUBLE_EQ(w.settings.penWidth(7), 1.5);
  EXPECT_EQ(w.settings.shxFontFolders(), std::vector<std::string>{"/fonts/b/"});
  EXPECT_EQ(w.settings.OutputFileType, 1);
}

TEST(WizardPagesTest, OutputFormatPageRules) {
  RecordingDriver driver;
  uitest::DriverScope scope(driver);
  Wizard w;
  // The settings as a fresh program has them, with the page's own size.
  w.settings.setOutputFormat(2, 2, 100, 297.0, 210.0, 0, 0, 0);
  w.settings.ConverFolder = wizardtest::kThereFolder;
  w.nextUntil(3);
  COutFormatPage& page = w.sheet.outFormatPage();
  ui::ComboBox* format = page.comboBox(1022);
  ui::ComboBox* options = page.comboBox(1002);
  ui::ComboBox* depth = page.comboBox(1005);
  ui::ComboBox* background = page.comboBox(1019);
  EXPECT_EQ(comboText(format), "GIF (*.gif)--Recommended");
  EXPECT_EQ(page.edit(1030)->text(), "100");
  EXPECT_EQ(page.edit(1003)->text(), "297");
  EXPECT_EQ(page.edit(1020)->text(), "1168");
  EXPECT_EQ(page.edit(1021)->text(), "826");
  EXPECT_EQ(comboText(options), "CCITT Group 3 (1d) FAX");
  EXPECT_FALSE(options->isEnabled());
  EXPECT_EQ(comboText(depth), "256 Colors/True Colors");
  EXPECT_EQ(comboText(background), "Black");
  ASSERT_EQ(background->count(), 256);
  EXPECT_EQ(background->itemText(8), " 8 ");
  EXPECT_EQ(background->itemText(255), " 255 ");

  // Cut toward zero, never rounded.
  page.edit(1030)->setText("300");
  EXPECT_EQ(page.edit(1020)->text(), "3505");
  EXPECT_EQ(page.edit(1021)->text(), "2478");

  struct Rule {
    int control, index;
    const char* background;
    bool backgroundEnabled, optionsEnabled, depthEnabled;
    const char* depth;
  };
  const Rule rules[] = {
      {1022, 5, "White", false, false, true, "256 Colors/True Colors"},  // WMF
      {1022, 0, "White", true, false, true, "256 Colors/True Colors"},  // BMP frees the background
      {1022, 4, "White", true, true, true, "256 Colors/True Colors"},  // TIFF with LZW... no: option 2
      {1002, 1, "White", false, true, false, "White/Black"},  // CCITT Group 4
      // LZW frees them, and gives back the depth the user had before Group 4 took it.
      {1002, 0, "White", true, true, true, "256 Colors/True Colors"},
      {1002, 2, "White", false, true, false, "White/Black"},  // CCITT Group 3
      {1002, 4, "White", true, true, true, "256 Colors/True Colors"},  // PackBits holds every depth
      {1002, 3, "White", false, true, false, "White/Black"},  // modified Huffman
      {1022, 3, "White", true, false, true, "256 Colors/True Colors"},  // PNG frees them as well
      {1022, 4, "White", false, true, false, "White/Black"},  // TIFF again, modified Huffman
  };
  // TIFF comes with the option shown (Group 3), which is one bit per pixel too.
  options->setCurSel(0);
  for (const Rule& rule : rules) {
    SCOPED_TRACE(std::to_string(rule.control) + " -> " + std::to_string(rule.index));
    ASSERT_TRUE(wizardtest::pick(page, rule.control, rule.index));
    EXPECT_EQ(comboText(background), rule.background);
    EXPECT_EQ(background->isEnabled(), rule.backgroundEnabled);
    EXPECT_EQ(options->isEnabled(), rule.optionsEnabled);
    EXPECT_EQ(depth->isEnabled(), rule.depthEnabled);
    EXPECT_EQ(comboText(depth), rule.depth);
  }

  // Group 4 stored and the page shown again: the same rule as the user's change.
  ASSERT_TRUE(wizardtest::pick(page, 1002, 1));
  EXPECT_EQ(w.next(), 4);
  EXPECT_EQ(w.settings.OutOptions, 1);
  EXPECT_EQ(w.settings.BackMode, 2);
  EXPECT_EQ(w.settings.BackColor, 7);
  w.sheet.onBack();
  EXPECT_EQ(comboText(depth), "White/Black");
  EXPECT_FALSE(depth->isEnabled());

  // Pixel mode: the millimetres and DPI are read-only and the typed pixels are stored as typed.
  page.button(1010)->click();
  EXPECT_TRUE(page.edit(1030)->isReadOnly());
  EXPECT_FALSE(page.edit(1020)->isReadOnly());
  page.edit(1020)->setText("640");
  page.edit(1021)->setText("480");
  EXPECT_EQ(w.next(), 4);
  EXPECT_EQ(w.settings.OutPixWidth, 640);
  EXPECT_EQ(w.settings.OutPixHeight, 480);
  w.sheet.onBack();
  EXPECT_EQ(page.edit(1020)->text(), "640");
  // Off again: the pixels follow the millimetres.
  page.button(1010)->click();
  EXPECT_EQ(page.edit(1020)->text(), "3505");
}

TEST(WizardPagesTest, PenWidthsFollowTheListAndTheWidthBox) {
  RecordingDriver driver;
  uitest::DriverScope scope(driver);
  Wizard w;
  w.settings.ConverFolder = wizardtest::kThereFolder;
  w.nextUntil(4);
  CPenSettingPage& page = w.sheet.penSettingPage();
  ui::ListView* list = page.listView(1025);
  ui::ComboBox* width = page.comboBox(1005);
  ASSERT_EQ(list->itemCount(), 256);
  ASSERT_EQ(width->count(), 15);
  for (int row : {3, 5, 9}) list->setItemSelected(row, true);
  EXPECT_EQ(page.swatch().colorIndex(), 3);
  EXPECT_EQ(width->text(), "0.02");
  ASSERT_TRUE(wizardtest::pick(page, 1005, 3));  // "0.35"
  for (int row : {3, 5, 9}) EXPECT_EQ(list->itemText(row, 1), "0.35") << row;
  // A width typed goes to every selected row too.
  width->setText("0.3");
  page.button(1023)->click();
  for (int row : {3, 5, 9}) EXPECT_EQ(list->itemText(row, 1), "0.3") << row;
  EXPECT_EQ(list->itemText(4, 1), "0.02");
  // The empty item is no width: the rows keep theirs.
  ASSERT_TRUE(wizardtest::pick(page, 1005, 14));
  EXPECT_EQ(list->itemText(3, 1), "0.3");
  EXPECT_EQ(list->itemText(9, 1), "0.3");
  page.button(1010)->click();
  EXPECT_FALSE(list->isEnabled());
  page.storeSettings();
  EXPECT_DOUBLE_EQ(w.settings.penWidth(3), 0.3);
  EXPECT_DOUBLE_EQ(w.settings.penWidth(4), 0.02);
  EXPECT_EQ(w.settings.UseDefaultWidth, 1);
}

// A width is a whole decimal number of millimetres written with digits and a point, as the settings
// file takes it; a comma, a sign, an exponent, hex, a unit or a word makes none (-1 here).
TEST(WizardPagesTest, WidthTextsAreWholeDecimalNumbers) {
  const std::pair<const char*, double> cases[] = {
      {"0.35", 0.35}, {" 1.5\t", 1.5}, {"2e1", -1},  {".5", 0.5},   {"3.", 3.0},   {"0", 0.0},    {"0,5", -1},
      {"abc", -1},    {"1.5mm", -1},   {"", -1},     {".", -1},     {"-0.5", -1},  {"+1.25", -1}, {"2e", -1},
      {"inf", -1},    {"nan", -1},     {"0x10", -1}, {"1e999", -1}, {"1 000", -1}, {"1.2.3", -1}};
  for (const auto& [text, value] : cases) {
    double width = -1;
    EXPECT_EQ(CPenSettingPage::widthOfText(text, width), value >= 0) << text;
    EXPECT_DOUBLE_EQ(width, value) << text;
  }
}

TEST(WizardPagesTest, FontFoldersAreAddedOnTopOnceAndRemovedBySelection) {
  apptest::ScratchFolder folder;
  RecordingDriver driver;
  std::vector<std::string> chosen = {folder.path(), folder.path(), "/"};
  driver.folder = [&](const ui::FolderBrowser& browser) -> std::optional<std::string> {
    EXPECT_EQ(browser.title(), "SHX fonts directories");
    if (chosen.empty()) return std::nullopt;
    std::string next = chosen.front();
    chosen.erase(chosen.begin());
    return next;
  };
  uitest::DriverScope scope(driver);
  Wizard w;
  w.settings.ConverFolder = wizardtest::kThereFolder;
  w.nextUntil(5);
  CFontSettingPage& page = w.sheet.fontSettingPage();
  ui::ListView* list = page.listView(1029);
  for (int i = 0; i < 4; ++i) page.button(1027)->click();  // the last one is cancelled
  // The folder added twice is listed once, and selected the second time.
  ASSERT_EQ(list->itemCount(), 2);
  EXPECT_EQ(list->itemText(0, 0), "/");
  EXPECT_EQ(list->itemText(1, 0), folder.path() + "/");
  EXPECT_EQ(list->nextSelected(-1), 1);
  list->setItemSelected(1, false);
  page.button(1028)->click();  // nothing selected
  EXPECT_EQ(list->itemCount(), 2);
  list->setItemSelected(0, true);
  page.button(1028)->click();
  ASSERT_EQ(list->itemCount(), 1);
  // Leaving and coming back, by Back or by Next, shows the list as it was left.
  w.sheet.onBack();
  w.next();
  ASSERT_EQ(list->itemCount(), 1);
  EXPECT_EQ(list->itemText(0, 0), folder.path() + "/");
  w.next();
  w.sheet.onBack();
  EXPECT_EQ(list->itemCount(), 1);
}

}  // namespace app_wizard_pages_test

namespace app_wizard_pages_test {

namespace {

using wizardtest::RecordingDriver;
using wizardtest::Wizard;

// A user's edits on one page, and what the page and the settings hold afterwards.
struct Edit {
  const char* label;
  int page;
  std::function<void(Wizard&)> edit;
  std::function<void(Wizard&)> check;
};

}  // namespace

// What the user typed or chose on a page is kept when the page is left by Back as by Next: the page
// shows it again and the settings (and so the conversion and the settings file) hold it.
TEST(WizardPagesTest, APageKeepsItsValuesWhenLeftEitherWay) {
  const Edit edits[] = {
      {"input path and type", 1,
       [](Wizard& w) {
         w.sheet.inputFilePage().edit(1017)->setText(wizardtest::kThereFolder + "/app");
         w.sheet.inputFilePage().button(1011)->click();
       },
       [](Wizard& w) {
         EXPECT_EQ(w.sheet.inputFilePage().edit(1017)->text(), wizardtest::kThereFolder + "/app");
         EXPECT_EQ(w.sheet.inputFilePage().button(1011)->check(), ui::BST_CHECKED);
         EXPECT_EQ(w.settings.ConverFolder, wizardtest::kThereFolder + "/app");
         EXPECT_EQ(w.settings.DXF, 1);
       }},
      {"layout by name", 2,
       [](Wizard& w) {
         ASSERT_TRUE(wizardtest::pick(w.sheet.inputAreaPage(), 1067, 3));
         w.sheet.inputAreaPage().edit(1037)->setText("Plan A");
       },
       [](Wizard& w) {
         EXPECT_EQ(comboText(w.sheet.inputAreaPage().comboBox(1067)), "Output by Layout Name");
         EXPECT_EQ(w.sheet.inputAreaPage().edit(1037)->text(), "Plan A");
         EXPECT_EQ(w.settings.SpaceType, 3);
         EXPECT_EQ(w.settings.SpaceName, "Plan A");
       }},
      {"output type and width", 3,
       [](Wizard& w) {
         ASSERT_TRUE(wizardtest::pick(w.sheet.outFormatPage(), 1022, 3));
         w.sheet.outFormatPage().edit(1003)->setText("150");
       },
       [](Wizard& w) {
         EXPECT_EQ(comboText(w.sheet.outFormatPage().comboBox(1022)), "PNG (*.png)");
         EXPECT_EQ(w.sheet.outFormatPage().edit(1003)->text(), "150");
         EXPECT_EQ(w.settings.OutputType, 3);
         EXPECT_DOUBLE_EQ(w.settings.AreaWidth, 150.0);
         EXPECT_EQ(w.settings.OutPixWidth, 590);
       }},
      {"a pen width", 4,
       [](Wizard& w) {
         CPenSettingPage& pens = w.sheet.penSettingPage();
         pens.listView(1025)->setItemSelected(3, true);
         pens.comboBox(1005)->setText("0.7");
         pens.button(1023)->click();
       },
       [](Wizard& w) {
         EXPECT_EQ(w.sheet.penSettingPage().listView(1025)->itemText(3, 1), "0.70");
         EXPECT_DOUBLE_EQ(w.settings.penWidth(3), 0.7);
       }},
      {"output folder and postfix", 6,
       [](Wizard& w) {
         w.sheet.outputFileNamePage().edit(1003)->setText(wizardtest::kThereFolder + "/pictures");
         w.sheet.outputFileNamePage().button(1009)->click();
       },
       [](Wizard& w) {
         EXPECT_EQ(w.sheet.outputFileNamePage().edit(1003)->text(), wizardtest::kThereFolder + "/pictures");
         EXPECT_EQ(w.sheet.outputFileNamePage().button(1009)->check(), ui::BST_CHECKED);
         EXPECT_EQ(w.settings.OutputFolder, wizardtest::kThereFolder + "/pictures");
         EXPECT_EQ(w.settings.OutputFileType, 1);
       }},
  };
  for (const Edit& e : edits) {
    for (const bool back : {true, false}) {
      SCOPED_TRACE(std::string(e.label) + (back ? ", Back" : ", Next"));
      RecordingDriver driver;
      uitest::DriverScope scope(driver);
      Wizard w;
      w.settings.ConverFolder = wizardtest::kThereFolder;
      w.settings.OutputFolder = "/out";
      w.settings.OutputFileType = 0;
      w.nextUntil(e.page);
      ASSERT_EQ(w.sheet.currentIndex(), e.page);
      e.edit(w);
      if (back) {
        w.sheet.onBack();
        ASSERT_EQ(w.sheet.currentIndex(), e.page - 1);
        w.next();
      } else {
        w.next();
        ASSERT_EQ(w.sheet.currentIndex(), e.page + 1);
        w.sheet.onBack();
      }
      ASSERT_EQ(w.sheet.currentIndex(), e.page);
      e.check(w);
      EXPECT_TRUE(driver.messages.empty()) << driver.messages.front();
    }
  }
}

// Back or Next with a value the page refuses keeps the page, with the framework's range message.
TEST(WizardPagesTest, BackWithARefusedValueStays) {
  RecordingDriver driver;
  uitest::DriverScope scope(driver);
  Wizard w;
  w.settings.ConverFolder = wizardtest::kThereFolder;
  w.nextUntil(3);
  w.sheet.outFormatPage().edit(1030)->setText("0");
  driver.messages.clear();
  w.sheet.onBack();
  EXPECT_EQ(w.sheet.currentIndex(), 3);
  ASSERT_FALSE(driver.messages.empty());
  EXPECT_EQ(w.settings.DPI, 100);
  driver.messages.clear();
  EXPECT_EQ(w.next(), 3);
  ASSERT_EQ(driver.messages.size(), 1u);
  EXPECT_EQ(driver.messages[0], "Enter a whole number from 1 to 20000.");
  EXPECT_EQ(w.settings.DPI, 100);
}

// The output folder can be typed; in the folder picker a typed path that is no folder yet, confirmed
// with Yes, is what the field gets (the conversion makes it); No keeps the picker open.
TEST(WizardPagesTest, TheOutputFolderIsTypedOrConfirmedInThePicker) {
  apptest::ScratchFolder folder;
  const std::string missing = folder / "pictures";
  struct Case {
    const char* label;
    int answer;
    std::string field;
    int asked;
  };
  const Case cases[] = {
      {"Yes takes the typed path", ui::IDYES, missing, 1},
      {"No asks again, then cancelled", ui::IDNO, folder / "typed", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingDriver driver;
    driver.answers = {c.answer};
    int asked = 0;
    std::string startedAt;
    driver.folder = [&](const ui::FolderBrowser& browser) -> std::optional<std::string> {
      EXPECT_EQ(browser.title(), "Output directories:");
      startedAt = browser.selection();
      return ++asked == 1 ? std::optional<std::string>(missing) : std::nullopt;
    };
    uitest::DriverScope scope(driver);
    Wizard w;
    w.settings.ConverFolder = wizardtest::kThereFolder;
    w.nextUntil(6);
    COutputFileNamePage& page = w.sheet.outputFileNamePage();
    EXPECT_FALSE(page.edit(1003)->isReadOnly());
    page.edit(1003)->setText(folder / "typed");
    page.button(1018)->click();
    // The picker opens where the typed folder leads: the folder above it, which exists.
    EXPECT_EQ(startedAt, folder.path());
    EXPECT_EQ(asked, c.asked);
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(driver.messages[0], "The path entered is not valid! Continue ?");
    EXPECT_EQ(page.edit(1003)->text(), c.field);
    EXPECT_EQ(w.next(), 7);
    EXPECT_EQ(w.settings.OutputFolder, c.field);
  }
}

// Each file dialog and picker opens in the folder of the field it fills, and the drawing dialog
// lists every kind of drawing the converter reads.
TEST(WizardPagesTest, DialogsOpenInTheFolderOfTheirField) {
  apptest::ScratchFolder folder;
  std::filesystem::create_directories(folder / "plans");
  std::filesystem::create_directories(folder / "fonts");
  apptest::writeFile(folder / "plans/house.dwg", "AC1015");
  RecordingDriver driver;
  std::vector<std::string> fileDialogs;
  std::vector<std::string> patterns;
  driver.file = [&](const ui::FileDialog& dialog) -> std::optional<std::string> {
    fileDialogs.push_back(dialog.initialFolder());
    if (dialog.defaultExt() == "dwg")
      for (const std::string& pattern : dialog.filters().front().patterns) patterns.push_back(pattern);
    return std::nullopt;
  };
  std::vector<std::string> pickers;
  driver.folder = [&](const ui::FolderBrowser& browser) -> std::optional<std::string> {
    pickers.push_back(browser.selection());
    return std::nullopt;
  };
  uitest::DriverScope scope(driver);
  Wizard w;
  w.sheet.welcomePage().edit(1003)->setText(folder / "plans/mine.qcf");
  w.sheet.welcomePage().button(1004)->click();
  w.settings.ConverFolder = folder / "plans/house.dwg";
  w.next();
  CInputFilePage& input = w.sheet.inputFilePage();
  input.button(1018)->click();  // a folder job: the picker
  input.button(1013)->click();
  input.button(1018)->click();  // one drawing: the file dialog
  w.nextUntil(5);
  w.sheet.fontSettingPage().listView(1029)->insertItem(0, folder / "fonts/");
  w.sheet.fontSettingPage().button(1027)->click();
  EXPECT_EQ(fileDialogs, (std::vector<std::string>{folder / "plans", folder / "plans"}));
  EXPECT_EQ(pickers, (std::vector<std::string>{folder / "plans", folder / "fonts/"}));
  EXPECT_EQ(patterns, (std::vector<std::string>{"*.dwg", "*.dxf", "*.dwf", "*.dwfx", "*.w2d"}));
}

// A width the list cannot show in two decimals is shown whole, and stays as it was.
TEST(WizardPagesTest, APenWidthWithMoreDecimalsIsKept) {
  RecordingDriver driver;
  uitest::DriverScope scope(driver);
  Wizard w;
  w.settings.ConverFolder = wizardtest::kThereFolder;
  w.settings.setPenWidth(7, 0.125);
  w.settings.setPenWidth(8, 0.35);
  w.nextUntil(4);
  ui::ListView* list = w.sheet.penSettingPage().listView(1025);
  EXPECT_EQ(list->itemText(7, 1), "0.125");
  EXPECT_EQ(list->itemText(8, 1), "0.35");
  w.next();
  EXPECT_DOUBLE_EQ(w.settings.penWidth(7), 0.125);
  EXPECT_DOUBLE_EQ(w.settings.penWidth(8), 0.35);
}

}  // namespace app_wizard_pages_test
