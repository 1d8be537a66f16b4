// Keys typed into dialogs and pages, through Qt's test library (the only Qt the tests see).

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CWizardPage.h"
#include "platform/ui/CWizardSheet.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Resources.h"

namespace ui_keyboard_test {

using namespace ui;

namespace {

// The edit ids are page-local: both pages are built from one template, so an edit has to be looked
// up through its page, as in sheet.first.edit(kPageEdit).
constexpr int kSheetId = 9501, kPageId = 9502, kPageEdit = 1003, kPassword = 1064;

void registerTemplates() {
  DialogTemplate sheet;
  sheet.cx = 300;
  sheet.cy = 190;
  // Next is the default button, the one Enter presses when a page lets the key through. Finish
  // takes up the same rectangle, so the two are meant to be shown one at a time.
  sheet.defPushButton("Next", CWizardSheet::kNextId, 190, 170, 50, 13);
  sheet.pushButton("Finish", CWizardSheet::kFinishId, 190, 170, 50, 13);
  sheet.pushButton("Back", CWizardSheet::kBackId, 140, 170, 50, 13);
  sheet.pushButton("Cancel", IDCANCEL, 245, 170, 50, 13);
  // The label marks the area for the pages and is made hidden; Sheet::onInitDialog passes its id,
  // 1065, to setPlaceholderId.
  sheet.ltext("", 1065, 0, 0, 300, 160).style &= ~WS_VISIBLE;
  setDialogResource(kSheetId, sheet);
  DialogTemplate page;
  page.cx = 300;
  page.cy = 100;
  page.editText(kPageEdit, 10, 10, 100, 12);
  page.editText(kPassword, 10, 30, 100, 12, ES_PASSWORD | ES_UPPERCASE | ES_AUTOHSCROLL);
  setDialogResource(kPageId, page);
  setDialogResource(kPageId + 1, page);
}

class Page : public CWizardPage {
 public:
  explicit Page(int id) : CWizardPage(id) {}
  int helps = 0;
  int enters = 0;

 protected:
  // The answer says whether the key is used up: false from the first page lets F1 go on to
  // Sheet::onHelp, true from the second stops it there.
  bool onHelp() override {
    ++helps;
    return resourceId() == kPageId + 1;  // the second page keeps its help to itself
  }
  // Enter in the second edit is the page's own.
  bool onEnterKey(Window& control) override {
    if (control.controlId() != kPassword) return false;
    ++enters;
    return true;
  }
};

class Sheet : public CWizardSheet {
 public:
  Sheet() : CWizardSheet(kSheetId) {
    // The pages are members, so they are already constructed when the constructor body hands out
    // their addresses.
    addPage(&first, kPageId);
    addPage(&second, kPageId + 1);
  }
  // Destroying the window here, in the destructor body, means the page objects still exist while
  // it goes; members are destroyed only after the body has run.
  ~Sheet() override { destroy(); }
  Page first{kPageId}, second{kPageId + 1};
  int helps = 0;

 protected:
  bool onInitDialog() override {
    // The placeholder has to be known before the base class sets the sheet up.
    setPlaceholderId(1065);
    return CWizardSheet::onInitDialog();
  }
  bool onHelp() override {
    ++helps;
    return true;
  }
};

// The key goes to whichever widget Qt says has the focus, so the focus change must be processed
// and checked first. A failed ASSERT_TRUE leaves only this helper, not the calling test.
void typeInto(Window& window, Qt::Key key) {
  window.setFocus();
  processPendingEvents();
  ASSERT_TRUE(window.hasFocus());
  QTest::keyClick(QApplication::focusWidget(), key);
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTemplates();
    ASSERT_TRUE(sheet.create(nullptr));
    sheet.show(true);
    processPendingEvents();
  }
  void TearDown() override {
    sheet.destroy();
    clearResources();
    processPendingEvents();
  }
  Sheet sheet;
};

}  // namespace

TEST_F(KeyboardTest, EnterInAPagePressesTheSheetsDefaultButtonUnlessThePageTakesIt) {
  // The password edit comes first because its Enter leaves the sheet on page 0. Enter in the other
  // edit is declined by onEnterKey, so Next is pressed and the index becomes 1 while enters stays
  // at 1.
  typeInto(*sheet.first.edit(kPassword), Qt::Key_Return);
  EXPECT_EQ(sheet.first.enters, 1);
  EXPECT_EQ(sheet.currentIndex(), 0);
  typeInto(*sheet.first.edit(kPageEdit), Qt::Key_Return);
  EXPECT_EQ(sheet.first.enters, 1);
  EXPECT_EQ(sheet.currentIndex(), 1);
  EXPECT_TRUE(sheet.first.exists());
}

// Escape cancels the sheet wherever the focus is, in a page as on the sheet's own buttons.
TEST_F(KeyboardTest, EscapeInAPageOrOnTheSheetCancelsIt) {
  int cancels = 0;
  // The handler only counts, and the sheet must still be up after the first Escape for its Cancel
  // button to take the second.
  sheet.onCommand(IDCANCEL, BN_CLICKED, [&cancels] { ++cancels; });
  typeInto(*sheet.first.edit(kPageEdit), Qt::Key_Escape);
  EXPECT_EQ(cancels, 1);
  typeInto(*sheet.button(IDCANCEL), Qt::Key_Escape);
  EXPECT_EQ(cancels, 2);
}

TEST_F(KeyboardTest, F1GoesToThePageAndOnToTheSheetUnlessThePageTakesIt) {
  typeInto(*sheet.first.edit(kPageEdit), Qt::Key_F1);
  EXPECT_EQ(sheet.first.helps, 1);
  EXPECT_EQ(sheet.helps, 1);
  sheet.onNext();
  typeInto(*sheet.second.edit(kPageEdit), Qt::Key_F1);
  EXPECT_EQ(sheet.second.helps, 1);
  // Still 1 from the first page's F1: the second page answered true, so the sheet was not asked
  // again.
  EXPECT_EQ(sheet.helps, 1);
}

TEST_F(KeyboardTest, AnUpperCaseEditTurnsTypedLettersIntoCapitals) {
  Edit& password = *sheet.first.edit(kPassword);
  password.setFocus();
  processPendingEvents();
  ASSERT_TRUE(password.hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), "secret9x");
  EXPECT_EQ(password.text(), "SECRET9X");
}

}  // namespace ui_keyboard_test
