// The wizard at a display (run under Xvfb by the test app_wizard.user_at_a_display; skipped
// elsewhere), driven as a user drives it: clicks on its buttons, keys typed into its boxes, and
// answers to the message boxes and dialogs that come up. A typed settings path is read with its
// warnings shown; one that cannot be written back lets the user leave; a batch of 40 drawings,
// some failing, shows its count, follows its log, sums up and stops on Cancel; protected drawings
// open once their password is typed into the dialog.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtGui/QPalette>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppText.h"
#include "app/wizard/CWizardDialogs.h"
#include "app/wizard/WizardResources.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Static.h"
#include "platform/ui/QtBridge.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/ProtectedDrawings.h"
#include "tests/app/wizard/UserInput.h"
#include "tests/app/wizard/WizardTestSupport.h"

namespace app_wizard_user_test {

namespace {

namespace fs = std::filesystem;
using usertest::click;
using usertest::Modal;
using usertest::ModalAnswers;

std::string settingsText(const std::string& input, const std::string& output, const std::string& extra = "") {
  return "Begin InPutPage\nConvertType :0\nSubFolder :0\nConverFolder :" + input + "\nDWG :1\nDXF :1\nEnd InPutPage\n" +
         extra +
         "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\nOutPutPx :1\nOutPixWidth :160\n"
         "OutPixHeight :120\nEnd OutputFormatSetPage\nBegin OutputFileNamePage\nOutputFolder :" +
         output + "\nOutputFileType :0\nEnd OutputFileNamePage\n";
}

class WizardUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!usertest::atDisplay()) GTEST_SKIP() << "runs at a display of its own (app_wizard.user_at_a_display)";
    wizard = std::make_unique<wizardtest::Wizard>();
    wizard->settings.startKit();
    wizard->sheet.show(true);
    usertest::settle();
  }
  void TearDown() override {
    if (!wizard) return;
    MyServices::setPasswordPrompt(nullptr);
    wizard->settings.stopKit();
    wizard.reset();
  }
  CWizardSheetEx& sheet() { return wizard->sheet; }
  std::string status() { return sheet().finishPage().item(1035)->text(); }
  // Next pressed with the mouse until the page of that index is on view.
  void nextUntil(int index) {
    for (int guard = 0; guard < 8 && sheet().currentIndex() < index; ++guard) {
      click(sheet().button(CWizardSheet::kNextId));
      usertest::settle(20);
    }
    ASSERT_EQ(sheet().currentIndex(), index);
  }
  std::vector<std::string> pictures() { return apptest::filesUnder(folder / "out"); }
  // A wizard started anew, on its first page.
  void restart() {
    if (wizard) wizard->settings.stopKit();
    wizard.reset();
    wizard = std::make_unique<wizardtest::Wizard>();
    wizard->settings.startKit();
    wizard->sheet.show(true);
    usertest::settle();
  }

  apptest::ScratchFolder folder;
  std::unique_ptr<wizardtest::Wizard> wizard;
};

}  // namespace

// The user types the path of an existing settings file and goes on: it is read, its warnings come
// in one box with file, line and reason, the pages show its values, and Finish writes back to it.
TEST_F(WizardUser, ATypedSettingsPathIsReadWithItsWarnings) {
  fs::create_directories(folder / "in");
  fs::copy_file(apptest::kHouseDrawing, folder / "in/house.dxf");
  const std::string path = folder / "typed.qcf";
  apptest::writeFile(path, settingsText(folder / "in", folder / "out",
                                        "Begin InPutAreaPage\nSpaceTyp :1\nAreaType :zoom\nEnd InPutAreaPage\n"));
  ModalAnswers answers({[](const Modal& box) { box.pressEnter(); }});
  click(sheet().welcomePage().button(1002));
  usertest::typeInto(sheet().welcomePage().edit(1003), path);
  click(sheet().button(CWizardSheet::kNextId));
  usertest::settle();
  ASSERT_EQ(answers.seen().size(), 1u);
  const std::string& warned = answers.seen()[0].text;
  EXPECT_NE(warned.find("Some lines of the settings file " + path + " were not used"), std::string::npos) << warned;
  EXPECT_NE(warned.find(path + ":9: unknown key \"SpaceTyp\""), std::string::npos) << warned;
  EXPECT_NE(warned.find(path + ":10: AreaType: \"zoom\" is not a whole number"), std::string::npos) << warned;
  ASSERT_EQ(sheet().currentIndex(), 1);
  EXPECT_EQ(sheet().inputFilePage().edit(1017)->text(), folder / "in");
  nextUntil(7);
  EXPECT_EQ(sheet().outputFileNamePage().edit(1003)->text(), folder / "out");
  click(sheet().finishPage().button(1032));
  usertest::settle();
  EXPECT_EQ(status(), "Conversion done: 1 drawing converted, 0 failed, 0 skipped.");
  EXPECT_EQ(pictures(), std::vector<std::string>{"house.png"});
  // The file read is the file written, without a question; the wizard closes.
  click(sheet().button(CWizardSheet::kFinishId));
  usertest::settle();
  EXPECT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(sheet().result(), CWizardSheet::kFinishId);
  const std::string written = apptest::readFile(path);
  EXPECT_NE(written.find("ConverFolder :" + (folder / "in")), std::string::npos) << written;
  // The line it did not know stays in the file, where it was.
  EXPECT_NE(written.find("Begin InPutAreaPage\nSpaceTyp :1\n"), std::string::npos) << written;
}

// The user opens the annotated sample, types another output folder, goes Back and on again, and
// cancels at the end: the folder typed is kept through Back, and the file is rewritten with that
// one line changed, its notes and limits kept.
TEST_F(WizardUser, TheOpenedFileKeepsItsNotesAndTheFolderTyped) {
  const std::string path = folder / "annotated.qcf";
  std::string sample = apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/../../samples/annotated.qcf");
  // Its drawings' folder made one that is there, so that the input page moves on.
  sample.replace(sample.find("ConverFolder :/home/me/drawings"), 31, "ConverFolder :" + wizardtest::kThereFolder);
  apptest::writeFile(path, sample);
  click(sheet().welcomePage().button(1002));
  usertest::typeInto(sheet().welcomePage().edit(1003), path);
  nextUntil(6);
  const std::string typed = folder / "pictures";
  usertest::typeInto(sheet().outputFileNamePage().edit(1003), typed);
  click(sheet().button(CWizardSheet::kBackId));
  usertest::settle(20);
  ASSERT_EQ(sheet().currentIndex(), 5);
  nextUntil(6);
  EXPECT_EQ(sheet().outputFileNamePage().edit(1003)->text(), typed);
  nextUntil(7);
  ModalAnswers answers;
  click(sheet().button(ui::IDCANCEL));
  usertest::settle();
  EXPECT_TRUE(answers.seen().empty());
  EXPECT_EQ(sheet().result(), ui::IDCANCEL);
  sample.replace(sample.find("OutputFolder :/home/me/pictures/"), 32, "OutputFolder :" + typed);
  EXPECT_EQ(apptest::readFile(path), sample);
}

// A settings file that was read but cannot be written (its folder has become a file, which stops
// root as a read-only share stops everyone) does not trap the user: Cancel asks what to do, and
// "Cancel" in the question, or Escape, goes back; Escape on the wizard asks again, and "Yes" saves
// under the name typed into the file dialog and closes.
TEST_F(WizardUser, ASettingsFileThatCannotBeWrittenDoesNotTrapTheUser) {
  const std::string path = folder / "share/team.qcf";
  fs::create_directories(folder / "in");
  // A note, a line no reader knows and a section at its defaults: the other name gets them too.
  const std::string original =
      "The team's settings\n" + settingsText(folder / "in", folder / "out",
                                             "Begin InPutAreaPage\nAreaType :0\nColour :blue\nEnd InPutAreaPage\n"
                                             "Begin PenWidthPage\nUse Default Width:0\nEnd PenWidthPage\n");
  apptest::writeFile(path, original);
  click(sheet().welcomePage().button(1002));
  usertest::typeInto(sheet().welcomePage().edit(1003), path);
  {
    // The line no reader knows is warned of when the file is read.
    ModalAnswers warned({[](const Modal& box) { box.pressEnter(); }});
    nextUntil(7);
    ASSERT_EQ(warned.seen().size(), 1u);
  }
  fs::rename(folder / "share", folder / "moved");
  apptest::writeFile(folder / "share", "a file now");
  const std::string mine = folder / "mine.qcf";
  ModalAnswers answers({[](const Modal& box) { box.clickButton("Cancel"); },
                        [](const Modal& box) { box.pressEscape(); }, [](const Modal& box) { box.clickButton("Yes"); },
                        [this](const Modal& dialog) {
                          // The dialog opens where the settings file was (the nearest folder there),
                          // not in the last picker's folder.
                          auto* files = qobject_cast<QFileDialog*>(dialog.widget);
                          EXPECT_TRUE(files &&
                                      fs::path(files->directory().absolutePath().toStdString()) == folder.path());
                          // The dialog lists its folder first; a name typed before that is lost.
                          usertest::settle(300);
                          dialog.typeAndEnter("mine.qcf");
                        }});
  click(sheet().button(ui::IDCANCEL));
  usertest::settle();
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text.rfind("The settings could not be written to " + path + ": Not a directory.", 0), 0u)
      << answers.seen()[0].text;
  EXPECT_TRUE(sheet().isVisible());
  usertest::pressEscape(sheet().button(ui::IDCANCEL));
  usertest::settle();
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_TRUE(sheet().isVisible());
  usertest::pressEscape(sheet().button(ui::IDCANCEL));
  usertest::settle(200);
  ASSERT_EQ(answers.seen().size(), 4u);
  EXPECT_EQ(sheet().result(), ui::IDCANCEL);
  // What the file read would have been written as: nothing changed, so the same lines.
  EXPECT_EQ(apptest::readFile(mine), original);
  EXPECT_EQ(apptest::readFile(folder / "moved/team.qcf"), original);
}

// A template made read-only (chmod a-w) in a folder the user can write, with a second name: the
// user opens it, changes values of their own and leaves. The wizard says it cannot be written and
// asks; Yes opens Save As in the template's folder, and the copy gets the template's notes and the
// values given, while the template, its inode and its other name keep their text.
TEST_F(WizardUser, AReadOnlyTemplateIsKeptAndItsCopySavedWhereItIs) {
  fs::create_directories(folder / "in");
  fs::copy_file(apptest::kHouseDrawing, folder / "in/house.dxf");
  const std::string path = folder / "template.qcf";
  const std::string original =
      "Our office's template: ask before changing it.\n" +
      settingsText(folder / "in", folder / "out", "Begin InPutAreaPage\nAreaType :2\nEnd InPutAreaPage\n");
  apptest::writeFile(path, original);
  fs::create_hard_link(path, folder / "template-link.qcf");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  struct stat was {};
  ASSERT_EQ(::stat(path.c_str(), &was), 0);
  click(sheet().welcomePage().button(1002));
  usertest::typeInto(sheet().welcomePage().edit(1003), path);
  nextUntil(3);
  usertest::typeInto(sheet().outFormatPage().edit(1020), "320");
  nextUntil(7);
  ModalAnswers answers({[](const Modal& box) { box.clickButton("Yes"); },
                        [this](const Modal& dialog) {
                          auto* files = qobject_cast<QFileDialog*>(dialog.widget);
                          EXPECT_TRUE(files && files->directory().absolutePath().toStdString() == folder.path());
                          usertest::settle(300);
                          dialog.typeAndEnter("mine.qcf");
                        }});
  click(sheet().button(ui::IDCANCEL));
  usertest::settle(200);
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_EQ(answers.seen()[0].text, "The settings cannot be written to " + path +
                                        ": the file is read-only (it has no write permission for you).\n\n" +
                                        CWizardSheetEx::kUnwritableQuestion);
  EXPECT_EQ(sheet().result(), ui::IDCANCEL);
  struct stat now {};
  ASSERT_EQ(::stat(path.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(now.st_mode, was.st_mode);
  EXPECT_EQ(apptest::readFile(path), original);
  EXPECT_EQ(apptest::readFile(folder / "template-link.qcf"), original);
  const std::string copy = apptest::readFile(folder / "mine.qcf");
  EXPECT_EQ(copy.rfind("Our office's template: ask before changing it.\n", 0), 0u) << copy;
  CIMGOpenDwg back;
  std::string message;
  ASSERT_TRUE(back.readSettingsFile(folder / "mine.qcf", message)) << message;
  EXPECT_TRUE(back.settingsWarnings.empty()) << back.settingsWarnings.front();
  EXPECT_EQ(back.OutPixWidth, 320);
  EXPECT_EQ(back.OutPixHeight, 120);
  EXPECT_EQ(back.AreaType, 2);
}

// A path typed with a leading "~" is in the home folder, on the welcome page, in Step 1 and in Step
// 6, as a shell takes it; after the welcome page the typing goes into Step 1's path box.
TEST_F(WizardUser, APathTypedWithATildeIsInTheHomeFolder) {
  fs::create_directories(folder / "in");
  fs::copy_file(apptest::kHouseDrawing, folder / "in/house.dxf");
  const char* home = std::getenv("HOME");
  const std::string oldHome = home ? home : "";
  setenv("HOME", folder.path().c_str(), 1);
  ModalAnswers answers({[](const Modal& box) { box.clickButton("Yes"); }});
  click(sheet().welcomePage().button(1002));
  usertest::typeInto(sheet().welcomePage().edit(1003), "~/mine.qcf");
  click(sheet().button(CWizardSheet::kNextId));
  usertest::settle();
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text,
            "The settings file " + (folder / "mine.qcf") + " does not exist.\n\n" + CWelcomePage::kMissingFileQuestion);
  ASSERT_EQ(sheet().currentIndex(), 1);
  EXPECT_EQ(sheet().welcomePage().edit(1003)->text(), folder / "mine.qcf");
  EXPECT_EQ(QApplication::focusWidget(), sheet().inputFilePage().edit(1017)->impl()->widget.data());
  usertest::typeInto(sheet().inputFilePage().edit(1017), "~/in");
  click(sheet().inputFilePage().button(1011));
  nextUntil(2);
  EXPECT_EQ(wizard->settings.ConverFolder, folder / "in");
  nextUntil(6);
  usertest::typeInto(sheet().outputFileNamePage().edit(1003), "~/out");
  nextUntil(7);
  EXPECT_EQ(wizard->settings.OutputFolder, folder / "out");
  click(sheet().button(ui::IDCANCEL));
  usertest::settle();
  EXPECT_EQ(answers.seen().size(), 1u);
  setenv("HOME", oldHome.c_str(), 1);
  CIMGOpenDwg back;
  std::string message;
  ASSERT_TRUE(back.readSettingsFile(folder / "mine.qcf", message)) << message;
  EXPECT_EQ(back.ConverFolder, folder / "in");
  EXPECT_EQ(back.OutputFolder, folder / "out");
}

// A folder whose drawings are all of types left unticked is said on Next, with what it holds; No
// stays, ticking the type goes on.
TEST_F(WizardUser, AFolderOfUntickedTypesIsSaidOnNext) {
  fs::create_directories(folder / "in/sub");
  fs::copy_file(apptest::kHouseDrawing, folder / "in/house.dxf");
  fs::copy_file(apptest::kHouseDrawing, folder / "in/sub/house.dxf");
  ModalAnswers answers({[](const Modal& box) { box.clickButton("No"); }});
  click(sheet().button(CWizardSheet::kNextId));
  usertest::settle();
  usertest::typeInto(sheet().inputFilePage().edit(1017), folder / "in");
  click(sheet().button(CWizardSheet::kNextId));
  usertest::settle();
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text, "The folder " + (folder / "in") +
                                        " and its subfolders hold no drawing of the ticked types (DWG Files): it "
                                        "holds 2 DXF files.\n\n" +
                                        CInputFilePage::kNoDrawingsQuestion);
  EXPECT_EQ(sheet().currentIndex(), 1);
  click(sheet().inputFilePage().button(1011));
  nextUntil(2);
  EXPECT_EQ(answers.seen().size(), 1u);
}

// The width list is walked with the keys from a row whose width is none of its items (0.02 of a
// new file): Alt+Down, Down and Return take the next width. A width typed and Modify go to every
// selected row, as an item does; a negative one is said to be one.
TEST_F(WizardUser, TheWidthListIsWalkedWithTheKeysAndATypedWidthGoesToEveryRow) {
  fs::create_directories(folder / "in");
  wizard->settings.ConverFolder = folder / "in";
  nextUntil(4);
  CPenSettingPage& page = sheet().penSettingPage();
  ui::ListView* list = page.listView(1025);
  ui::ComboBox* width = page.comboBox(1005);
  usertest::clickRow(list, 0);
  EXPECT_EQ(width->text(), "0.02");
  auto* combo = qobject_cast<QComboBox*>(width->impl()->widget.data());
  ASSERT_NE(combo, nullptr);
  combo->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
  usertest::settle();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  QWidget* view = combo->view();
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);
  usertest::settle();
  EXPECT_EQ(list->itemText(0, 1), "0.18");
  usertest::clickRow(list, 1);
  list->setItemSelected(2, true);
  list->setItemSelected(3, true);
  usertest::typeInto(width, "0.6");
  click(page.button(1023));
  usertest::settle();
  for (int row : {1, 2, 3}) EXPECT_EQ(list->itemText(row, 1), "0.6") << row;
  EXPECT_EQ(list->itemText(4, 1), "0.02");
  ModalAnswers answers({[](const Modal& box) { box.pressEnter(); }});
  usertest::typeInto(width, "-0.3");
  click(page.button(1023));
  usertest::settle();
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text, "-0.3 is not a width: a pen width is not negative.");
  EXPECT_EQ(list->itemText(1, 1), "0.6");
}

// Step 3's boxes that take no typing look so: drawn on the dialog's face, not as a box to type in;
// a number too large for one is said to be that.
TEST_F(WizardUser, Step3ShowsWhichBoxesTakeTyping) {
  fs::create_directories(folder / "in");
  wizard->settings.ConverFolder = folder / "in";
  nextUntil(3);
  COutFormatPage& format = sheet().outFormatPage();
  const auto base = [&format](int id) {
    QWidget* widget = format.edit(id)->impl()->widget.data();
    return widget->palette().color(QPalette::Active, QPalette::Base);
  };
  const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Window);
  const QColor typing = QApplication::palette().color(QPalette::Active, QPalette::Base);
  ASSERT_NE(face, typing);
  EXPECT_TRUE(format.edit(1020)->isReadOnly());
  EXPECT_EQ(base(1020), face);
  EXPECT_EQ(base(1021), face);
  EXPECT_EQ(base(1030), typing);
  click(format.button(1010));
  usertest::settle();
  EXPECT_EQ(base(1020), typing);
  EXPECT_EQ(base(1030), face);
  click(format.button(1010));
  // Pasted whole: the page checks each change of its boxes at once.
  ModalAnswers answers({[](const Modal& box) { box.pressEnter(); }});
  auto* dpi = qobject_cast<QLineEdit*>(format.edit(1030)->impl()->widget.data());
  ASSERT_NE(dpi, nullptr);
  dpi->selectAll();
  dpi->insert(QStringLiteral("2147483648"));
  usertest::settle();
  ASSERT_GE(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text, "2147483648 is too large for a whole number: enter one of at most 2147483647.");
  EXPECT_EQ(sheet().currentIndex(), 3);
}

// A drawing under a folder longer than the status line: the line keeps the drawing's name and its
// count, the folders give way; the log shows its lines from their start while the batch runs.
TEST_F(WizardUser, TheStatusLineKeepsTheNameAndCountUnderALongFolder) {
  const std::string deep = folder / ("in/" + std::string(120, 'f') + "/" + std::string(120, 'g'));
  fs::create_directories(deep);
  fs::copy_file(apptest::kHouseDrawing, deep + "/house.dxf");
  const std::string path = folder / "long.qcf";
  apptest::writeFile(path, settingsText(folder / "in", folder / "out"));
  std::string message;
  ASSERT_TRUE(wizard->settings.readSettingsFile(path, message)) << message;
  wizard->settings.SubFolder = 1;
  nextUntil(7);
  auto* label = qobject_cast<QLabel*>(sheet().finishPage().item(1035)->impl()->widget.data());
  ASSERT_NE(label, nullptr);
  std::vector<std::string> shown;
  bool scrolledRight = false;
  ModalAnswers answers;
  answers.whileIdle([&] {
    if (status().find("Converting") != std::string::npos &&
        (shown.empty() || shown.back() != label->text().toStdString()))
      shown.push_back(label->text().toStdString());
    auto* log = qobject_cast<QPlainTextEdit*>(sheet().finishPage().edit(1012)->impl()->widget.data());
    if (log && log->horizontalScrollBar()->value() != log->horizontalScrollBar()->minimum()) scrolledRight = true;
  });
  click(sheet().finishPage().button(1032));
  usertest::settle();
  EXPECT_EQ(status(), "Conversion done: 1 drawing converted, 0 failed, 0 skipped.");
  ASSERT_FALSE(shown.empty());
  for (const std::string& text : shown) {
    EXPECT_NE(text.find("house.dxf,please wait ... 1 of 1"), std::string::npos) << text;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(QString::fromStdString(text)), label->width()) << text;
  }
  EXPECT_FALSE(scrolledRight);
}

// Forty drawings, four of them broken: the status line counts, the log keeps its latest line in
// view, the end says how many converted and failed; Cancel during a second batch stops it after the
// drawing in hand, and the wizard stays open.
TEST_F(WizardUser, ABatchOfFortyIsFollowedSummedUpAndStopped) {
  fs::create_directories(folder / "in");
  for (int i = 0; i < 36; ++i)
    fs::copy_file(apptest::kHouseDrawing, folder / ("in/house" + std::to_string(100 + i) + ".dxf"));
  for (int i = 0; i < 4; ++i) apptest::writeFile(folder / ("in/broken" + std::to_string(i) + ".dwg"), "AC1015 nothing");
  ASSERT_EQ(apptest::filesUnder(folder / "in").size(), 40u);
  std::string message;
  const std::string path = folder / "batch.qcf";
  apptest::writeFile(path, settingsText(folder / "in", folder / "out"));
  ASSERT_TRUE(wizard->settings.readSettingsFile(path, message)) << message;
  nextUntil(7);

  std::vector<std::string> statuses;
  ModalAnswers answers;
  answers.whileIdle([&] {
    const std::string now = status();
    if (statuses.empty() || statuses.back() != now) statuses.push_back(now);
  });
  click(sheet().finishPage().button(1032));
  usertest::settle();
  EXPECT_EQ(status(), "Conversion done: 36 drawings converted, 4 failed, 0 skipped.");
  EXPECT_EQ(pictures().size(), 36u);
  int counted = 0;
  for (const std::string& s : statuses) counted += s.find(" of 40") != std::string::npos;
  EXPECT_GE(counted, 20) << statuses.size();
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(),
                          [](const std::string& s) { return s.find("... 40 of 40") != std::string::npos; }));
  ui::Edit* log = sheet().finishPage().edit(1012);
  EXPECT_NE(log->text().find("broken2.dwg failed!"), std::string::npos);
  EXPECT_EQ(log->text().substr(log->text().rfind("\r\n") + 2),
            "Conversion done: 36 drawings converted, 4 failed, 0 skipped.");
  // The last line is in view, not the first.
  EXPECT_GT(log->firstVisibleLine(), 30) << log->lineCount();
  EXPECT_TRUE(answers.seen().empty());

  fs::remove_all(folder / "out");
  bool cancelled = false;
  answers.whileIdle([&] {
    if (!cancelled && status().find("... 5 of 40") != std::string::npos) {
      cancelled = true;
      click(sheet().button(ui::IDCANCEL));
    }
  });
  click(sheet().finishPage().button(1032));
  usertest::settle();
  EXPECT_TRUE(cancelled);
  // The four broken drawings come first (DWG before DXF); Cancel during the fifth stops after it.
  EXPECT_EQ(status(), "Conversion stopped: 1 drawing converted, 4 failed, 35 not converted, 0 skipped.");
  EXPECT_EQ(pictures(), std::vector<std::string>{"house100.png"});
  // Stopping the batch is not closing the wizard: nothing was asked, it is open, Finish can end it.
  EXPECT_TRUE(answers.seen().empty());
  EXPECT_TRUE(sheet().isVisible());
  EXPECT_TRUE(sheet().button(CWizardSheet::kFinishId)->isEnabled());
}

// Drawings the engine wrote with a password (DWG R2004 to R2013, mixed case and beyond ASCII)
// open once it is typed into the dialog; after a wrong one the dialog comes again and says so;
// Cancel fails that drawing alone. No password reaches the log. Each has a password of its own: one
// typed for a drawing is tried first for the others of the batch, and would open them unasked.
TEST_F(WizardUser, ProtectedDrawingsOpenWhenThePasswordIsTyped) {
  std::vector<std::pair<std::string, std::string>> drawings;
  for (const apptest::ProtectedVersion& v : apptest::kProtectedVersions)
    for (const auto& [tag, common] :
         {std::pair{"intl", apptest::kNonAsciiPassword}, std::pair{"mixed", apptest::kMixedCasePassword}}) {
      const std::string path = folder / (std::string("in/") + tag + "_" + v.name + ".dwg");
      const std::string secret = std::string(common) + "-" + v.name;
      ASSERT_EQ(apptest::writeProtectedHouse(wizard->settings, path, v.version, secret), "");
      drawings.emplace_back(path, secret);
    }
  std::string message;
  const std::string path = folder / "secret.qcf";
  apptest::writeFile(path, settingsText(folder / "in", folder / "out"));
  ASSERT_TRUE(wizard->settings.readSettingsFile(path, message)) << message;
  MyServices::setPasswordPrompt(&askPasswordWithDialog);
  nextUntil(7);

  const std::string cancelledOne = folder / "in/mixed_R2007.dwg";
  const std::string retriedOne = folder / "in/intl_R2010.dwg";
  ModalAnswers answers;
  std::vector<std::string> prompts;
  // Each dialog is answered by the drawing it names.
  std::function<void(const Modal&)> answer = [&](const Modal& dialog) {
    prompts.push_back(dialog.labels);
    answers.add(answer);
    for (const auto& [drawing, secret] : drawings) {
      if (dialog.labels.find(drawing) == std::string::npos) continue;
      if (drawing == cancelledOne) {
        dialog.clickButton("Cancel");
      } else if (drawing == retriedOne && dialog.labels.find("incorrect") == std::string::npos) {
        dialog.typeAndEnter("wrong " + secret);
      } else {
        dialog.typeAndEnter(secret);
      }
      return;
    }
    dialog.clickButton("Cancel");
  };
  answers.add(answer);
  click(sheet().finishPage().button(1032));
  usertest::settle();
  EXPECT_EQ(status(), "Conversion done: 7 drawings converted, 1 failed, 0 skipped.");
  EXPECT_EQ(prompts.size(), drawings.size() + 1);
  const auto retried = std::count_if(prompts.begin(), prompts.end(), [&](const std::string& p) {
    return p.find(retriedOne) != std::string::npos && p.find(CPasswordDlg::kWrongPasswordText) != std::string::npos;
  });
  EXPECT_EQ(retried, 1);
  const std::string log = sheet().finishPage().logText();
  for (const auto& [drawing, secret] : drawings) {
    SCOPED_TRACE(drawing);
    const std::string picture = folder / ("out/" + fs::path(drawing).stem().string() + ".png");
    EXPECT_EQ(fs::exists(picture), drawing != cancelledOne);
    EXPECT_EQ(log.find(secret), std::string::npos);
  }
  EXPECT_NE(log.find("Convert file " + cancelledOne + " failed!"), std::string::npos) << log;
  EXPECT_NE(log.find(cancelledOne + ": the drawing is password-protected, and no password was given"),
            std::string::npos)
      << log;
}

// The user picks Red, Yellow and Green in turn and gives each a width from the drop-down list: the
// list closes before it selects (as Qt's does), and each width lands on its own row at once, on the
// page and in the file written at the end. A list opened and dismissed changes nothing; a width
// typed and Modify sets the row picked.
TEST_F(WizardUser, EachPenWidthChosenLandsOnItsOwnRow) {
  fs::create_directories(folder / "in");
  const std::string path = folder / "pens.qcf";
  usertest::typeInto(sheet().welcomePage().edit(1003), path);
  wizard->settings.ConverFolder = folder / "in";
  wizard->settings.OutputFolder = folder / "out";
  nextUntil(4);
  CPenSettingPage& page = sheet().penSettingPage();
  ui::ListView* list = page.listView(1025);
  ui::ComboBox* width = page.comboBox(1005);
  const std::pair<int, const char*> choices[] = {{1, "0.5"}, {2, "0.7"}, {3, "0.9"}};
  for (const auto& [row, text] : choices) {
    usertest::clickRow(list, row);
    EXPECT_EQ(page.swatch().colorIndex(), row);
    ASSERT_TRUE(usertest::chooseFromList(width, text)) << text;
    EXPECT_EQ(list->itemText(row, 1), text) << "row " << row;
  }
  EXPECT_EQ(list->itemText(0, 1), "0.02");
  EXPECT_EQ(list->itemText(1, 1), "0.5");
  EXPECT_EQ(list->itemText(2, 1), "0.7");
  EXPECT_EQ(list->itemText(3, 1), "0.9");
  usertest::clickRow(list, 4);
  ASSERT_TRUE(usertest::openAndDismissList(width));
  EXPECT_EQ(list->itemText(4, 1), "0.02");
  EXPECT_EQ(list->itemText(3, 1), "0.9");
  usertest::typeInto(width, "0.45");
  click(page.button(1023));
  usertest::settle();
  EXPECT_EQ(list->itemText(4, 1), "0.45");
  nextUntil(7);
  ModalAnswers answers;
  click(sheet().button(ui::IDCANCEL));
  usertest::settle();
  EXPECT_TRUE(answers.seen().empty());
  ASSERT_EQ(sheet().result(), ui::IDCANCEL);
  const std::string written = apptest::readFile(path);
  EXPECT_NE(written.find("Use Default Width:0\n0.020000,0.500000,0.700000,0.900000,0.450000,0.020000,"),
            std::string::npos)
      << written;
  CIMGOpenDwg back;
  std::string message;
  ASSERT_TRUE(back.readSettingsFile(path, message)) << message;
  EXPECT_DOUBLE_EQ(back.penWidth(1), 0.5);
  EXPECT_DOUBLE_EQ(back.penWidth(2), 0.7);
  EXPECT_DOUBLE_EQ(back.penWidth(3), 0.9);
  EXPECT_DOUBLE_EQ(back.penWidth(4), 0.45);
}

// Step 1 says on Next, in its own words, that a drawing was named with "I only want to convert a
// single file" unticked, or a folder with it ticked; ticked as it should be, it goes on.
TEST_F(WizardUser, TheInputPageSaysAFileIsNoFolderAndAFolderNoFile) {
  fs::create_directories(folder / "in");
  const std::string drawing = folder / "in/house.dxf";
  fs::copy_file(apptest::kHouseDrawing, drawing);
  nextUntil(1);
  CInputFilePage& page = sheet().inputFilePage();
  ModalAnswers answers;
  usertest::typeInto(page.edit(1017), drawing);
  click(sheet().button(CWizardSheet::kNextId));
  usertest::settle();
  EXPECT_EQ(sheet().currentIndex(), 1);
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text, "The path " + drawing +
                                        " is a file, not a folder. Tick \"I only want to convert a single file\" "
                                        "to convert this file, or choose a folder of drawings.");
  click(page.button(1013));
  nextUntil(2);
  click(sheet().button(CWizardSheet::kBackId));
  usertest::settle();
  usertest::typeInto(page.edit(1017), folder / "in");
  click(sheet().button(CWizardSheet::kNextId));
  usertest::settle();
  EXPECT_EQ(sheet().currentIndex(), 1);
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_EQ(answers.seen()[1].text, "The path " + (folder / "in") +
                                        " is a folder, not a file. Untick \"I only want to convert a single "
                                        "file\" to convert the drawings in this folder, or choose one drawing.");
  click(page.button(1013));
  // The folder's drawing is a DXF file: the type is ticked too.
  click(page.button(1011));
  nextUntil(2);
  EXPECT_EQ(wizard->settings.ConvertType, 0);
  EXPECT_EQ(wizard->settings.ConverFolder, folder / "in");
}

// Step 3 refuses on Next a side the picture formats cannot hold and Step 6 a folder that cannot be
// made, each in the words Convert Now uses. An output folder whose parent went after Step 6 is
// refused by Convert Now, and the log ends with the counts, as the command line's does. The log
// is the batch's: keys typed into it change nothing.
TEST_F(WizardUser, PagesRefuseOnNextWhatConvertNowWouldRefuse) {
  fs::create_directories(folder / "in");
  fs::copy_file(apptest::kHouseDrawing, folder / "in/house.dxf");
  wizard->settings.ConverFolder = folder / "in";
  wizard->settings.DXF = 1;
  nextUntil(3);
  COutFormatPage& format = sheet().outFormatPage();
  ModalAnswers answers;
  click(format.button(1010));
  usertest::typeInto(format.edit(1020), "70000");
  click(sheet().button(CWizardSheet::kNextId));
  usertest::settle();
  EXPECT_EQ(sheet().currentIndex(), 3);
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text, "The output format gives no picture: the output size 70000 x " +
                                        format.edit(1021)->text() + " pixels has a side over 65500 pixels.");
  usertest::typeInto(format.edit(1020), "1600");
  nextUntil(6);
  COutputFileNamePage& output = sheet().outputFileNamePage();
  usertest::typeInto(output.edit(1003), folder / "nowhere/out");
  click(sheet().button(CWizardSheet::kNextId));
  usertest::settle();
  EXPECT_EQ(sheet().currentIndex(), 6);
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_EQ(answers.seen()[1].text,
            "The output folder " + (folder / "nowhere/out") + "/ cannot be used: No such file or directory.");
  fs::create_directories(folder / "pictures");
  usertest::typeInto(output.edit(1003), folder / "pictures/out");
  nextUntil(7);
  fs::remove_all(folder / "pictures");
  click(sheet().finishPage().button(1032));
  usertest::settle();
  EXPECT_EQ(status(), "Nothing converted.");
  ui::Edit* log = sheet().finishPage().edit(1012);
  const std::string text = log->text();
  EXPECT_NE(text.find("The output folder " + (folder / "pictures/out") +
                      "/ cannot be used: No such file or directory\r\n"
                      "Conversion done: 0 drawings converted, 0 failed, 0 skipped."),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.rfind("\r\n") + 2), "Conversion done: 0 drawings converted, 0 failed, 0 skipped.");
  click(log);
  usertest::typeInto(log, "typed");
  QTest::keyClick(log->impl()->widget.data(), Qt::Key_Backspace);
  usertest::settle();
  EXPECT_EQ(log->text(), text);
  EXPECT_EQ(answers.seen().size(), 2u);
  EXPECT_FALSE(fs::exists(folder / "pictures"));
}

// "Open an existing configuration file" with a name mistyped (m5.qfc for m5.qcf) is said on Next:
// No keeps the page, and the name typed right is read; the end writes that file and makes none of
// the mistyped name. Yes starts a new file of the name typed, which the end writes.
TEST_F(WizardUser, AMistypedSettingsFileIsSaidOnNext) {
  fs::create_directories(folder / "in");
  const std::string right = folder / "m5.qcf";
  const std::string wrong = folder / "m5.qfc";
  apptest::writeFile(right, settingsText(folder / "in", folder / "out"));
  for (const bool startNew : {false, true}) {
    SCOPED_TRACE(startNew ? "Yes: a new file" : "No: typed again");
    if (startNew) {
      wizard.reset();
      wizard = std::make_unique<wizardtest::Wizard>();
      wizard->settings.startKit();
      wizard->sheet.show(true);
      usertest::settle();
    }
    click(sheet().welcomePage().button(1002));
    usertest::typeInto(sheet().welcomePage().edit(1003), wrong);
    ModalAnswers answers({[startNew](const Modal& box) { box.clickButton(startNew ? "Yes" : "No"); }});
    click(sheet().button(CWizardSheet::kNextId));
    usertest::settle();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text,
              "The settings file " + wrong + " does not exist.\n\n" + CWelcomePage::kMissingFileQuestion);
    if (startNew) {
      ASSERT_EQ(sheet().currentIndex(), 1);
      usertest::typeInto(sheet().inputFilePage().edit(1017), folder / "in");
      nextUntil(6);
      usertest::typeInto(sheet().outputFileNamePage().edit(1003), folder / "new-out");
    } else {
      ASSERT_EQ(sheet().currentIndex(), 0);
      usertest::typeInto(sheet().welcomePage().edit(1003), right);
      nextUntil(1);
      EXPECT_EQ(sheet().inputFilePage().edit(1017)->text(), folder / "in");
    }
    nextUntil(7);
    click(sheet().button(ui::IDCANCEL));
    usertest::settle();
    EXPECT_EQ(answers.seen().size(), 1u);
    ASSERT_EQ(sheet().result(), ui::IDCANCEL);
    EXPECT_EQ(fs::exists(wrong), startNew);
    if (startNew) {
      EXPECT_NE(apptest::readFile(wrong).find("OutputFolder :" + (folder / "new-out")), std::string::npos);
    }
    EXPECT_EQ(apptest::readFile(right), settingsText(folder / "in", folder / "out"));
  }
}

// The window made larger, as a window manager's maximize makes it (some offer one whatever a
// window asks): it grows, its pages and buttons keep their size and places among themselves in the
// middle of it, and they go back with it.
TEST_F(WizardUser, TheWindowMaximizedKeepsThePagesInItsMiddle) {
  QWidget* window = sheet().impl()->widget.data();
  ASSERT_NE(window, nullptr);
  const QSize size = window->size();
  EXPECT_EQ(window->minimumSize(), size);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  wizard->settings.ConverFolder = folder.path();
  nextUntil(1);
  QWidget* next = sheet().button(CWizardSheet::kNextId)->impl()->widget.data();
  QWidget* page = sheet().inputFilePage().impl()->widget.data();
  const QPoint nextAt = next->pos();
  const QPoint pageAt = page->pos();
  window->resize(size.width() + 400, size.height() + 300);
  usertest::settle(100);
  ASSERT_EQ(window->size(), QSize(size.width() + 400, size.height() + 300));
  EXPECT_EQ(next->pos(), nextAt + QPoint(200, 150));
  EXPECT_EQ(page->pos(), pageAt + QPoint(200, 150));
  // A page shown now takes its place in the middle as well.
  nextUntil(2);
  EXPECT_EQ(sheet().inputAreaPage().impl()->widget->pos(), pageAt + QPoint(200, 150));
  click(sheet().button(CWizardSheet::kBackId));
  usertest::settle();
  window->resize(size);
  usertest::settle(100);
  EXPECT_EQ(next->pos(), nextAt);
  EXPECT_EQ(page->pos(), pageAt);
}

// A picture, notes and a drawing opened by mistake on Welcome, typed or chosen with Browse, are
// refused in the page's words and the page stays; the user goes on with a new configuration, and
// leaving from the Build page writes none of them. An empty file is a new settings file: it is
// written at the end without a question.
TEST_F(WizardUser, AFileThatHoldsNoSettingsIsRefusedAndNeverWritten) {
  fs::create_directories(folder / "in");
  const std::string picture = "\x89PNG\r\n\x1A\n" + std::string(4, '\0') + "\rIHDR" + std::string(600, '\x07') + "\n";
  const struct {
    std::string path;
    std::string bytes;
    std::string reason;
  } files[] = {
      {folder / "plan.png", picture, "it holds binary data, not a settings file"},
      {folder / "notes.txt", "Ask Ann for the new drawings.\nPictures as PNG.\n",
       "it holds text but no section of the settings (no line such as \"Begin InPutPage\"), not a settings file"},
      {folder / "house.qcf", apptest::readFile(apptest::kHouseDrawing), "it is a DXF drawing, not a settings file"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.path);
    apptest::writeFile(file.path, file.bytes);
    restart();
    const std::string refused = "The settings file " + file.path + " is refused: " + file.reason + ".";
    ModalAnswers answers({[](const Modal& box) { box.pressEnter(); },
                          [&file](const Modal& dialog) {
                            // The dialog opens in the folder of the path typed: every file shown, the
                            // file is taken by its name.
                            dialog.chooseItem("All Files (*.*)");
                            dialog.typeAndEnter(fs::path(file.path).filename().string());
                          },
                          [](const Modal& box) { box.pressEnter(); }});
    click(sheet().welcomePage().button(1002));
    usertest::typeInto(sheet().welcomePage().edit(1003), file.path);
    click(sheet().button(CWizardSheet::kNextId));
    usertest::settle();
    ASSERT_GE(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text, refused);
    ASSERT_EQ(sheet().currentIndex(), 0);
    // Chosen with Browse, it is refused at once.
    click(sheet().welcomePage().button(1004));
    usertest::settle(200);
    ASSERT_EQ(answers.seen().size(), 3u);
    EXPECT_EQ(answers.seen()[2].text, refused);
    // A new configuration instead, to the Build page, and Cancel with No to the question.
    usertest::typeInto(sheet().welcomePage().edit(1003), "");
    click(sheet().welcomePage().button(1001));
    wizard->settings.ConverFolder = folder / "in";
    wizard->settings.OutputFolder = folder / "out";
    answers.add([](const Modal& box) { box.clickButton("No"); });
    nextUntil(7);
    click(sheet().button(ui::IDCANCEL));
    usertest::settle();
    ASSERT_EQ(answers.seen().size(), 4u);
    EXPECT_EQ(answers.seen()[3].text, "Save the configuration file?");
    EXPECT_EQ(sheet().result(), ui::IDCANCEL);
    EXPECT_EQ(apptest::readFile(file.path), file.bytes);
  }
  const std::string empty = folder / "empty.qcf";
  apptest::writeFile(empty, "");
  restart();
  ModalAnswers answers;
  click(sheet().welcomePage().button(1002));
  usertest::typeInto(sheet().welcomePage().edit(1003), empty);
  wizard->settings.ConverFolder = folder / "in";
  wizard->settings.OutputFolder = folder / "out";
  nextUntil(7);
  click(sheet().button(ui::IDCANCEL));
  usertest::settle();
  EXPECT_TRUE(answers.seen().empty());
  EXPECT_EQ(sheet().result(), ui::IDCANCEL);
  EXPECT_NE(apptest::readFile(empty).find("Begin OutputFormatSetPage\nOutputType :2\nDPI :100\n"), std::string::npos);
}

// A width written with a comma, or a word, is refused by Modify, by Enter in the box and by Next in
// the page's words, and the row keeps its width; Enter applies a width and the page stays; the
// list's empty item changes no row. The file written at the end holds the widths given.
TEST_F(WizardUser, APenWidthThatIsNoneIsRefusedAndEnterAppliesOne) {
  fs::create_directories(folder / "in");
  const std::string path = folder / "pens.qcf";
  usertest::typeInto(sheet().welcomePage().edit(1003), path);
  wizard->settings.ConverFolder = folder / "in";
  wizard->settings.OutputFolder = folder / "out";
  nextUntil(4);
  CPenSettingPage& page = sheet().penSettingPage();
  ui::ListView* list = page.listView(1025);
  ui::ComboBox* width = page.comboBox(1005);
  ModalAnswers answers;
  usertest::clickRow(list, 1);
  usertest::typeInto(width, "0,5");
  answers.add([](const Modal& box) { box.pressEnter(); });
  click(page.button(1023));
  usertest::settle();
  usertest::typeInto(width, "abc");
  answers.add([](const Modal& box) { box.pressEnter(); });
  usertest::pressEnterIn(width);
  usertest::settle();
  answers.add([](const Modal& box) { box.pressEnter(); });
  click(sheet().button(CWizardSheet::kNextId));
  usertest::settle();
  ASSERT_EQ(answers.seen().size(), 3u);
  EXPECT_EQ(answers.seen()[0].text, "0,5 is not a width: write it with a point, in millimetres (such as 0.35).");
  EXPECT_EQ(answers.seen()[1].text, "abc is not a width: write it with a point, in millimetres (such as 0.35).");
  EXPECT_EQ(answers.seen()[2].text, answers.seen()[1].text);
  EXPECT_EQ(sheet().currentIndex(), 4);
  EXPECT_EQ(list->itemText(1, 1), "0.02");
  usertest::typeInto(width, "0.45");
  usertest::pressEnterIn(width);
  usertest::settle();
  EXPECT_EQ(sheet().currentIndex(), 4);
  EXPECT_EQ(list->itemText(1, 1), "0.45");
  usertest::clickRow(list, 2);
  ASSERT_TRUE(usertest::chooseFromList(width, ""));
  EXPECT_EQ(list->itemText(2, 1), "0.02");
  EXPECT_EQ(answers.seen().size(), 3u);
  nextUntil(7);
  click(sheet().button(ui::IDCANCEL));
  usertest::settle();
  ASSERT_EQ(sheet().result(), ui::IDCANCEL);
  const std::string written = apptest::readFile(path);
  EXPECT_NE(written.find("Use Default Width:0\n0.020000,0.450000,0.020000,"), std::string::npos) << written;
}

// Escape leaves the wizard as Cancel does wherever the focus is: a radio button, a text box, a
// button, a check box, a list, a combo box of a page; on the Build page it saves into the file
// opened, as Cancel does.
TEST_F(WizardUser, EscapeLeavesTheWizardFromAnyFocus) {
  fs::create_directories(folder / "in");
  const std::string path = folder / "escape.qcf";
  const std::pair<int, std::function<ui::Window*()>> focuses[] = {
      {0, [this] { return sheet().welcomePage().button(1001); }},
      {0, [this] { return sheet().welcomePage().edit(1003); }},
      {0, [this] { return sheet().welcomePage().button(1004); }},
      {1, [this] { return sheet().inputFilePage().edit(1017); }},
      {1, [this] { return sheet().inputFilePage().button(1013); }},
      {2, [this] { return sheet().inputAreaPage().comboBox(1067); }},
      {4, [this] { return sheet().penSettingPage().listView(1025); }},
      {4, [this] { return sheet().penSettingPage().comboBox(1005); }},
      {6, [this] { return sheet().outputFileNamePage().button(1008); }},
      {7, [this] { return sheet().finishPage().edit(1012); }},
  };
  for (const auto& [index, focus] : focuses) {
    SCOPED_TRACE(testing::Message() << "page " << index);
    restart();
    usertest::typeInto(sheet().welcomePage().edit(1003), path);
    wizard->settings.ConverFolder = folder / "in";
    wizard->settings.OutputFolder = folder / "out";
    if (index > 0) nextUntil(index);
    ModalAnswers answers;
    ASSERT_NE(focus(), nullptr);
    SCOPED_TRACE(testing::Message() << "control " << focus()->controlId());
    usertest::pressEscapeIn(focus());
    usertest::settle();
    EXPECT_TRUE(answers.seen().empty());
    EXPECT_EQ(sheet().result(), ui::IDCANCEL);
    EXPECT_EQ(fs::exists(path), index == 7);
    ASSERT_FALSE(sheet().isVisible());
  }
}

// A folder added twice on Step 5 is listed once, and selected. The folder dialog opens at the folder
// on top of the list: the first time the user goes into its subfolder, the second time takes the
// folder it opens at, the one added before.
TEST_F(WizardUser, AFontFolderAddedTwiceIsListedOnce) {
  fs::create_directories(folder / "in");
  fs::create_directories(folder / "shx");
  wizard->settings.ConverFolder = folder / "in";
  wizard->settings.setShxFontFolders({folder.path() + "/"});
  nextUntil(5);
  CFontSettingPage& page = sheet().fontSettingPage();
  ModalAnswers answers({[](const Modal& dialog) {
                          dialog.type("shx");
                          dialog.clickButton("Choose");
                        },
                        [](const Modal& dialog) { dialog.clickButton("Choose"); }});
  click(page.button(1027));
  usertest::settle(200);
  click(page.button(1027));
  usertest::settle(200);
  ASSERT_EQ(answers.seen().size(), 2u);
  ui::ListView* list = page.listView(1029);
  ASSERT_EQ(list->itemCount(), 2);
  EXPECT_EQ(list->itemText(0, 0), folder / "shx/");
  EXPECT_EQ(list->itemText(1, 0), folder.path() + "/");
  EXPECT_EQ(list->nextSelected(-1), 0);
  EXPECT_EQ(list->nextSelected(0), -1);
}

// Each Convert Now's lines stand apart from the last one's in the log.
TEST_F(WizardUser, TheLogSetsEachConvertNowApart) {
  fs::create_directories(folder / "in");
  fs::copy_file(apptest::kHouseDrawing, folder / "in/house.dxf");
  std::string message;
  const std::string path = folder / "twice.qcf";
  apptest::writeFile(path, settingsText(folder / "in", folder / "out"));
  ASSERT_TRUE(wizard->settings.readSettingsFile(path, message)) << message;
  nextUntil(7);
  click(sheet().finishPage().button(1032));
  usertest::settle();
  const std::string first = sheet().finishPage().edit(1012)->text();
  click(sheet().finishPage().button(1032));
  usertest::settle();
  const std::string both = sheet().finishPage().edit(1012)->text();
  const std::string summary = "Conversion done: 1 drawing converted, 0 failed, 0 skipped.";
  EXPECT_EQ(first.substr(first.size() - summary.size()), summary) << first;
  ASSERT_EQ(both.rfind(first, 0), 0u) << both;
  EXPECT_EQ(both.substr(first.size(), 5), "\r\n\r\nC") << both;
  EXPECT_EQ(both.find("\r\n\r\n\r\n"), std::string::npos) << both;
}

// The password dialog shows a long file name whole: it wraps inside the prompt, which grows, and
// the dialog with it, so that nothing of the name is cut and the box and buttons stay below it.
TEST_F(WizardUser, ThePasswordDialogShowsALongFileNameWhole) {
  const std::string name = "harbour_extension_quay_wall_sections_and_elevations_sheet_12_revision_C_2024_03_18.dwg";
  ASSERT_EQ(name.size(), 86u);
  for (const bool wrongBefore : {false, true}) {
    SCOPED_TRACE(wrongBefore ? "after a wrong password" : "asked first");
    bool fits = false;
    std::string shown;
    ModalAnswers answers({[&](const Modal& dialog) {
      const auto* prompt = [&dialog]() -> QLabel* {
        for (QLabel* label : dialog.widget->findChildren<QLabel*>())
          if (QString(label->text()).remove(QChar(0x200B)).contains(QStringLiteral(".dwg"))) return label;
        return nullptr;
      }();
      auto* edit = dialog.widget->findChild<QLineEdit*>();
      if (prompt && edit) {
        shown = prompt->text().remove(QChar(0x200B)).toStdString();
        const QRect needed =
            prompt->fontMetrics().boundingRect(QRect(0, 0, prompt->width(), 100000), Qt::TextWordWrap, prompt->text());
        fits = needed.width() <= prompt->width() && needed.height() <= prompt->height() &&
               prompt->geometry().bottom() < edit->geometry().top() && dialog.widget->rect().contains(edit->geometry());
        for (QAbstractButton* button : dialog.widget->findChildren<QAbstractButton*>())
          fits = fits && dialog.widget->rect().contains(button->geometry()) &&
                 button->geometry().top() > edit->geometry().bottom();
      }
      dialog.clickButton("Cancel");
    }});
    OdString password;
    askPasswordWithDialog(wideText("/srv/" + name), wrongBefore, password);
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_NE(shown.find(name), std::string::npos) << shown;
    EXPECT_TRUE(fits) << shown;
  }
}

}  // namespace app_wizard_user_test

extern "C" int rastovaAskPassword(const OdString& drawingName, bool wrongBefore, OdString& password);

namespace app_wizard_user_test {

// The entry a command-line job at a display asks through: the same dialog, what is typed as typed.
TEST(WizardUserCommandLine, TheModulesPromptIsThePasswordDialog) {
  if (!usertest::atDisplay()) GTEST_SKIP() << "runs at a display of its own (app_wizard.user_at_a_display)";
  usertest::ModalAnswers answers(
      {[](const usertest::Modal& dialog) { dialog.typeAndEnter(apptest::kNonAsciiPassword); },
       [](const usertest::Modal& dialog) { dialog.clickButton("Cancel"); }});
  OdString password;
  EXPECT_EQ(rastovaAskPassword(OD_T("/plans/secret.dwg"), false, password),
            static_cast<int>(MyServices::PromptAnswer::kGiven));
  EXPECT_EQ(narrowText(password), apptest::kNonAsciiPassword);
  EXPECT_EQ(rastovaAskPassword(OD_T("/plans/secret.dwg"), true, password),
            static_cast<int>(MyServices::PromptAnswer::kCancelled));
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_NE(answers.seen()[0].labels.find("/plans/secret.dwg"), std::string::npos);
  EXPECT_EQ(answers.seen()[0].labels.find("incorrect"), std::string::npos);
  EXPECT_NE(answers.seen()[1].labels.find(CPasswordDlg::kWrongPasswordText), std::string::npos);
}

}  // namespace app_wizard_user_test

namespace app_wizard_user_test {

// On a screen scaled twice (QT_SCALE_FACTOR=2, the test app_wizard.user_at_a_scaled_display) the
// Help button's label is drawn once, at the screen's resolution: not its one-pixel-a-unit picture
// doubled, whose smoothed edges read as a second label beside the first.
TEST(WizardScaled, TheHelpLabelIsDrawnOnceAtTheScreensResolution) {
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  if (!usertest::atDisplay() || !scale || std::string(scale) != "2")
    GTEST_SKIP() << "runs at a display scaled twice (app_wizard.user_at_a_scaled_display)";
  wizardtest::Wizard w;
  w.sheet.show(true);
  usertest::settle(200);
  QWidget* help = w.sheet.button(wizres::kHelpButton)->impl()->widget.data();
  ASSERT_NE(help, nullptr);
  const QImage shot = help->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.width(), 2 * help->width());
  // The label lies between the question mark and the arrow: some pixel there differs from its
  // neighbour in the same pair of columns, which a doubled picture never does.
  int dark = 0;
  int unpaired = 0;
  for (int y = shot.height() / 4; y < shot.height() * 3 / 4; ++y)
    for (int x = shot.width() * 2 / 5; x + 1 < shot.width() * 7 / 10; x += 2) {
      const QRgb a = shot.pixel(x, y);
      const QRgb b = shot.pixel(x + 1, y);
      dark += qGray(a) < 100;
      unpaired += a != b;
    }
  EXPECT_GT(dark, 20);
  EXPECT_GT(unpaired, 20);
}

}  // namespace app_wizard_user_test
