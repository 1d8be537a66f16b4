// Message boxes, pickers, menus, the shell and the wait cursor without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Shell.h"
#include "platform/ui/UserDraw.h"
#include "platform/ui/WaitCursor.h"
#include "tests/ui/UiTestSupport.h"

namespace ui_headless_services_test {

using namespace ui;

// The answer follows from the type flags alone: MB_DEFBUTTON2 or MB_DEFBUTTON3 picks the second or
// third button in the box's order, and without either the first is taken. For MB_YESNOCANCEL with
// MB_DEFBUTTON3 that is Cancel.
TEST(MessageBox, WithoutADisplayWritesTheTextAndAnswersTheDefaultButton) {
  ASSERT_FALSE(hasDisplay());
  struct Case {
    std::uint32_t type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // a box with one button answers it
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(messageBox(nullptr, "The path entered is not valid! Continue ?", "Rastova", c.type), c.answer)
        << std::hex << c.type;
    // Only the text and a line end are written; the caption does not appear.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "The path entered is not valid! Continue ?\n");
  }
}

TEST(MessageBox, TheApplicationBoxTakesStringResourcesAndADriverMayAnswer) {
  setStringResource(109, "No files to convert!");
  setApplicationName("Rastova");
  uitest::ScriptedDriver driver;
  std::string caption;
  driver.messageBox = [&caption](const std::string&, const std::string& title, std::uint32_t) {
    caption = title;
    // MB_YESNO alone would answer IDYES, so getting IDNO shows that the driver's reply was used.
    // The text is written to stderr all the same.
    return std::optional<int>(IDNO);
  };
  uitest::DriverScope scope(driver);
  testing::internal::CaptureStderr();
  EXPECT_EQ(appMessageBox(109, MB_YESNO), IDNO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "No files to convert!\n");
  EXPECT_EQ(caption, "Rastova");
  // String resources and the application name outlive the test, so both are put back for the tests
  // that follow.
  clearResources();
  setApplicationName("");
}

TEST(FileDialog, ReadsTheFilterAndAddsTheDefaultExtension) {
  // The filter alternates description and patterns, parted by "|" and ended by "||". Several
  // patterns for one entry are parted by ";", as in the drawings dialog below.
  FileDialog dialog(false, ".qcf", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Covert Configuration file (*.qcf)|*.qcf|All Files (*.*)|*.*||");
  ASSERT_EQ(dialog.filters().size(), 2u);
  EXPECT_EQ(dialog.filters()[0].description, "Covert Configuration file (*.qcf)");
  EXPECT_EQ(dialog.filters()[0].patterns, std::vector<std::string>{"*.qcf"});
  EXPECT_EQ(dialog.filters()[1].patterns, std::vector<std::string>{"*.*"});
  FileDialog drawings(true, ".dwg", "", OFN_HIDEREADONLY,
                      "AutoCAD Files (*.dwg;*.dxf;*.dwf)|*.dwg;*.dxf;*.dwf|(*.*)|*.*||");
  ASSERT_EQ(drawings.filters().size(), 2u);
  EXPECT_EQ(drawings.filters()[0].patterns, (std::vector<std::string>{"*.dwg", "*.dxf", "*.dwf"}));
  // The leading dot of ".dwg" is dropped when the extension is stored.
  EXPECT_EQ(drawings.defaultExt(), "dwg");

  // Without a display and a driver the dialog counts as dismissed.
  EXPECT_EQ(dialog.doModal(), IDCANCEL);
  EXPECT_TRUE(dialog.pathName().empty());

  uitest::ScriptedDriver driver;
  uitest::DriverScope scope(driver);
  // The extension is added only if the last path component has none: "settings.old" keeps its own,
  // while the dot in "dir.d" belongs to a folder and does not count.
  for (auto [chosen, path] : {std::pair{"/tmp/settings", "/tmp/settings.qcf"},
                              {"/tmp/settings.old", "/tmp/settings.old"},
                              {"/tmp/dir.d/settings", "/tmp/dir.d/settings.qcf"}}) {
    // The capture turns the literal into a std::string, so the handler returns an optional string
    // and not an optional pointer.
    driver.file = [chosen = std::string(chosen)](const FileDialog&) { return std::optional(chosen); };
    EXPECT_EQ(dialog.doModal(), IDOK);
    EXPECT_EQ(dialog.pathName(), path);
  }
}

// The browser first announces itself to the callback, then asks the driver for a path. An existing
// folder ends it with that path; any other goes to the callback, whose result decides whether the
// driver is asked again.
TEST(FolderBrowser, RunsTheCallbackProtocol) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  uitest::ScriptedDriver driver;
  std::vector<std::string> asked;
  std::vector<std::string> answers = {"/no/such/folder", folder.string()};
  // Hands out the queued answers one by one; an empty queue gives an empty optional, which counts
  // as cancelling.
  driver.folder = [&](const FolderBrowser& browser) {
    // Records the selection at each asking. The second is still "/start/here", so a refused path
    // does not replace it.
    asked.push_back(browser.selection());
    if (answers.empty()) return std::optional<std::string>();
    std::string next = answers.front();
    answers.erase(answers.begin());
    return std::optional(next);
  };
  uitest::DriverScope scope(driver);

  std::vector<std::pair<int, std::string>> events;
  int keepOpen = 1;
  BrowseInfo info;
  info.title = "Select the folder you want convert to:";
  info.flags = BIF_RETURNONLYFSDIRS;
  info.callback = [&](FolderBrowser& browser, int event, const std::string& path) {
    events.emplace_back(event, path);
    if (event == BFFM_INITIALIZED) browser.setSelection("/start/here");
    // keepOpen is captured by reference, so setting it to 0 later changes the outcome without a
    // new callback.
    return event == BFFM_VALIDATEFAILED ? keepOpen : 0;
  };
  // A typed path that is no folder goes to the callback; 1 keeps the browser open.
  EXPECT_EQ(browseForFolder(info), folder.string());
  EXPECT_EQ(asked, (std::vector<std::string>{"/start/here", "/start/here"}));
  // The accepted folder raises no event of its own, which leaves the start and the one refusal.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].first, BFFM_INITIALIZED);
  EXPECT_EQ(events[1], (std::pair<int, std::string>{BFFM_VALIDATEFAILED, "/no/such/folder"}));

  // 0 dismisses it.
  keepOpen = 0;
  // The second answer would succeed if asked for. As the browser closes after the first, it stays
  // queued and must be cleared before the cancelling case.
  answers = {"/no/such/folder", folder.string()};
  EXPECT_EQ(browseForFolder(info), std::nullopt);
  // Cancelled.
  answers.clear();
  EXPECT_EQ(browseForFolder(info), std::nullopt);
}

TEST(Menu, ThePopupSendsTheChosenCommandToItsOwner) {
  DialogTemplate t;
  t.cx = 50;
  t.cy = 20;
  setDialogResource(9301, t);
  Dialog owner(9301);
  ASSERT_TRUE(owner.create(nullptr));
  std::vector<int> commands;
  // Menu commands arrive with notification code 0, so the handlers are registered for that code.
  for (int id : {110, 108}) owner.onCommand(id, 0, [&commands, id] { commands.push_back(id); });

  Menu menu;
  EXPECT_TRUE(menu.appendItem(MF_STRING, 110, "&Help"));
  EXPECT_TRUE(menu.appendItem(MF_STRING, 108, "&About"));
  EXPECT_TRUE(menu.appendItem(MF_SEPARATOR, 0, ""));
  // An item needs a text; only the separator above may go without. The refused item is not
  // counted, which leaves three.
  EXPECT_FALSE(menu.appendItem(MF_STRING, 5, ""));
  ASSERT_EQ(menu.itemCount(), 3);
  EXPECT_EQ(menu.itemId(2), 0);
  // Positions count from zero, so 3 is past the end and gives -1, distinct from the separator's 0.
  EXPECT_EQ(menu.itemId(3), -1);

  EXPECT_FALSE(menu.trackPopup(TPM_LEFTBUTTON, 0, 0, owner));  // nobody to choose
  uitest::ScriptedDriver driver;
  // The driver answers with a command id, not a position: item 1 is "&About", so 108 is sent to
  // the owner.
  driver.menu = [](const Menu& m) { return m.itemId(1); };
  uitest::DriverScope scope(driver);
  EXPECT_TRUE(menu.trackPopup(TPM_LEFTBUTTON, 0, 0, owner));
  EXPECT_EQ(commands, std::vector<int>{108});
  owner.destroy();
  clearResources();
}

TEST(Shell, OpensThroughTheDriverAndRefusesOptionLikeTargets) {
  EXPECT_FALSE(shellOpen("mailto:info@example.com"));  // no display, no driver
  uitest::ScriptedDriver driver;
  std::vector<std::string> opened;
  driver.shell = [&opened](const std::string& target, const std::string& verb) {
    opened.push_back(verb + " " + target);
    return true;
  };
  uitest::DriverScope scope(driver);
  EXPECT_TRUE(shellOpen("mailto:info@example.com"));
  EXPECT_TRUE(shellOpen("/tmp/out", "explore"));
  // A target starting with a dash could be taken for an option by a program that opens it. This
  // one and the empty target are turned down before the driver is asked, so neither shows up in
  // the list below.
  EXPECT_FALSE(shellOpen("--help"));
  EXPECT_FALSE(shellOpen(""));
  // Without a verb argument the verb is "open".
  EXPECT_EQ(opened, (std::vector<std::string>{"open mailto:info@example.com", "explore /tmp/out"}));
}

TEST(WaitCursor, ShowsWhileItLivesAndNests) {
  sysColor(COLOR_WINDOW);  // starts the application, as any window would
  EXPECT_FALSE(WaitCursor::isShown());
  {
    WaitCursor outer;
    EXPECT_TRUE(WaitCursor::isShown());
    {
      WaitCursor inner;
      EXPECT_TRUE(WaitCursor::isShown());
    }
    // The inner cursor has ended here, but the outer one still lives, so the wait cursor stays
    // until the last of them goes.
    EXPECT_TRUE(WaitCursor::isShown());
  }
  EXPECT_FALSE(WaitCursor::isShown());
}

}  // namespace ui_headless_services_test
