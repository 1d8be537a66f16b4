#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CWizardPage.h"
#include "platform/ui/CWizardSheet.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Resources.h"
#include "tests/ui/UiTestSupport.h"

namespace ui_wizard_sheet_test {

using namespace ui;

namespace {

constexpr int kSheetId = 9001;
constexpr int kPlaceholderId = 1065;
constexpr int kPageIds[] = {9101, 9102, 9103};
constexpr int kPageEdit = 1003;

void registerTemplates() {
  DialogTemplate sheet;
  sheet.caption = "Wizard";
  sheet.cx = 341;
  sheet.cy = 191;
  sheet.fontFace = "Arial";
  sheet.defPushButton("Next", CWizardSheet::kNextId, 217, 170, 50, 13);
  sheet.pushButton("Finish", CWizardSheet::kFinishId, 218, 170, 50, 13);
  sheet.pushButton("Back", CWizardSheet::kBackId, 167, 170, 50, 13);
  sheet.pushButton("Cancel", IDCANCEL, 287, 170, 50, 13);
  sheet.ltext("", kPlaceholderId, 0, 0, 341, 163).style &= ~WS_VISIBLE;
  setDialogResource(kSheetId, sheet);
  for (int id : kPageIds) {
    DialogTemplate page;
    page.cx = 341;
    page.cy = 120;
    page.ltext("Page " + std::to_string(id), IDC_STATIC, 10, 10, 100, 8);
    page.editText(kPageEdit, 10, 30, 100, 12);
    setDialogResource(id, page);
  }
}

// A page whose protocol answers are set by the test, and which logs the calls it gets.
class TestPage : public CWizardPage {
 public:
  TestPage(int id, std::vector<std::string>& log) : CWizardPage(id), m_log(log) {}
  int created = 1, leave = 1, next = 0, back = 0, finish = 1, cancel = 1;
  bool band = true;

  int pageCreated() override { return note("created", created); }
  void pageDestroying() override { note("destroying", 0); }
  int canLeavePage() override { return note("leave", leave); }
  void pageShown() override {
    note("shown", 0);
    CWizardPage::pageShown();
  }
  int canCancel() override { return note("cancel", cancel); }
  int backPressed() override { return note("back", back); }
  int nextPressed() override { return note("next", next); }
  int canFinish() override { return note("finish", finish); }
  void updateStepTexts() override { setStepCaption("Step " + std::to_string(resourceId())); }

 protected:
  bool initPage() override {
    setCaptionBand(band ? 1 : 0);
    return CWizardPage::initPage();
  }

 private:
  int note(const char* what, int answer) {
    m_log.push_back(std::to_string(resourceId()) + " " + what);
    return answer;
  }
  std::vector<std::string>& m_log;
};

class TestSheet : public CWizardSheet {
 public:
  explicit TestSheet(int pages) : CWizardSheet(kSheetId) {
    for (int i = 0; i < pages; ++i) m_pages.push_back(std::make_unique<TestPage>(kPageIds[i], log));
    for (auto& page : m_pages) addPage(page.get(), page->resourceId());
    // What the program's sheet does with Finish after its own prompt.
    onCommand(kFinishId, BN_CLICKED, [this] { onFinish(); });
  }
  ~TestSheet() override { destroy(); }
  TestPage& page(int index) { return *m_pages[static_cast<std::size_t>(index)]; }
  std::vector<std::string> log;

  // Button states as "BNFC": upper case for enabled, lower case for disabled, '-' for hidden.
  std::string buttons() const {
    std::string out;
    for (auto [id, letter] : {std::pair{kBackId, 'b'}, {kNextId, 'n'}, {kFinishId, 'f'}, {IDCANCEL, 'c'}}) {
      Button* b = button(id);
      out.push_back(!b->isVisible() ? '-' : b->isEnabled() ? static_cast<char>(letter - 32) : letter);
    }
    return out;
  }

 protected:
  bool onInitDialog() override {
    setPlaceholderId(kPlaceholderId);
    return CWizardSheet::onInitDialog();
  }

 private:
  std::vector<std::unique_ptr<TestPage>> m_pages;
};

class WizardSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { registerTemplates(); }
  void TearDown() override {
    clearResources();
    processPendingEvents();
  }
};

}  // namespace

TEST_F(WizardSheetTest, NextAndBackWalkThePagesAndSetTheButtons) {
  TestSheet sheet(3);
  ASSERT_TRUE(sheet.create(nullptr));
  EXPECT_EQ(sheet.currentIndex(), 0);
  EXPECT_EQ(sheet.buttons(), "bN-C");
  // Pages are made when first shown.
  EXPECT_TRUE(sheet.page(0).isCreated());
  EXPECT_FALSE(sheet.page(1).isCreated());

  struct Step {
    int button;
    int index;
    const char* buttons;
  };
  const Step steps[] = {
      {CWizardSheet::kNextId, 1, "BN-C"},  // Next from the first page enables Back
      {CWizardSheet::kNextId, 2, "B-fC"},  // the last page: Next hidden, Finish shown disabled
      {CWizardSheet::kBackId, 1, "BN-C"},  // Back from the last page: Next again, Finish hidden
      {CWizardSheet::kBackId, 0, "bN-C"},  // back onto the first page disables Back
  };
  for (const Step& step : steps) {
    sheet.button(step.button)->click();
    EXPECT_EQ(sheet.currentIndex(), step.index);
    EXPECT_EQ(sheet.buttons(), step.buttons) << "after moving to page " << step.index;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sheet.page(i).isCreated() && sheet.page(i).isVisible(), i == step.index);
  }
}

// The host's moves that leave the buttons alone, the move to the next page, and the texts.
TEST_F(WizardSheetTest, DirectMovesAndTexts) {
  TestSheet sheet(3);
  ASSERT_TRUE(sheet.create(nullptr));
  struct Case {
    const char* name;
    std::function<int(TestSheet&)> move;
    int answer;
    int index;
  };
  const Case cases[] = {
      {"by resource number", [](TestSheet& s) { return s.showPageById(kPageIds[2]); }, 1, 2},
      {"an unknown resource number", [](TestSheet& s) { return s.showPageById(1); }, 0, 2},
      {"by index", [](TestSheet& s) { return s.showPageAt(1); }, 1, 1},
      {"the given page", [](TestSheet& s) { return s.showGivenPage(&s.page(0)); }, 1, 0},
      {"to the next page", [](TestSheet& s) { return s.moveToNextPage(); }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.move(sheet), c.answer);
    EXPECT_EQ(sheet.currentIndex(), c.index);
  }
  EXPECT_TRUE(sheet.button(CWizardSheet::kBackId)->isEnabled());  // the move to the next page enables Back

  // A page that refuses to be left keeps the sheet where it is.
  sheet.page(1).leave = 0;
  EXPECT_EQ(sheet.showPageAt(2), 0);
  EXPECT_EQ(sheet.currentIndex(), 1);

  setStringResource(9901, "Done");
  setStringResource(9902, "Converter");
  sheet.setFinishText("End");
  EXPECT_EQ(sheet.itemText(CWizardSheet::kFinishId), "End");
  sheet.setFinishTextFromResource(9901);
  EXPECT_EQ(sheet.itemText(CWizardSheet::kFinishId), "Done");
  sheet.setTitleText("Title");
  EXPECT_EQ(sheet.text(), "Title");
  sheet.setTitleFromResource(9902);
  EXPECT_EQ(sheet.text(), "Converter");

  // A page's step texts from the string table; each answers the text it replaces.
  setStringResource(9903, "Output Options (Step 3/7)");
  setStringResource(9904, "Please select\nthe image size");
  CWizardPage& page = sheet.page(2);
  page.setStepCaption("Before");
  page.setStepHint("Old hint");
  EXPECT_EQ(page.setStepCaptionFromResource(9903), "Before");
  EXPECT_EQ(page.stepCaption(), "Output Options (Step 3/7)");
  EXPECT_EQ(page.setStepHintFromResource(9904), "Old hint");
  EXPECT_EQ(page.stepHint(), "Please select\nthe image size");
  EXPECT_EQ(page.setStepHintFromResource(9999), "Please select\nthe image size");
  EXPECT_EQ(page.stepHint(), "");
}

TEST_F(WizardSheetTest, PagesSitUnderTheBandAndKeepWhatWasTyped) {
  TestSheet sheet(2);
  sheet.page(1).band = false;
  ASSERT_TRUE(sheet.create(nullptr));
  const GdiRect place = sheet.item(kPlaceholderId)->rectInParent();
  EXPECT_EQ(sheet.page(0).rectInParent().top, place.top + CWizardSheet::kCaptionBandHeight + 2);
  sheet.page(0).edit(kPageEdit)->setText("typed");
  sheet.onNext();
  EXPECT_EQ(sheet.page(1).rectInParent().top, place.top);
  EXPECT_EQ(sheet.page(1).rectInParent().left, place.left);
  sheet.onBack();
  EXPECT_EQ(sheet.page(0).edit(kPageEdit)->text(), "typed");
  EXPECT_EQ(sheet.page(0).stepCaption(), "Step 9101");
}

TEST_F(WizardSheetTest, RefusalsLeaveThePageAndButtonsAsTheyWere) {
  TestSheet sheet(3);
  ASSERT_TRUE(sheet.create(nullptr));

  sheet.page(0).next = -1;  // the page stays
  sheet.onNext();
  EXPECT_EQ(sheet.currentIndex(), 0);
  EXPECT_EQ(sheet.buttons(), "bN-C");

  sheet.page(0).next = 4242;  // no page with that number
  sheet.onNext();
  EXPECT_EQ(sheet.currentIndex(), 0);

  sheet.page(0).next = 0;
  sheet.page(1).created = 0;  // the target refuses in pageCreated; its window stays made
  sheet.onNext();
  EXPECT_EQ(sheet.currentIndex(), 0);
  EXPECT_TRUE(sheet.page(1).isCreated());
  EXPECT_FALSE(sheet.page(1).isVisible());
  EXPECT_EQ(sheet.buttons(), "bN-C");

  sheet.page(0).leave = 0;  // the current page refuses to be left
  sheet.onNext();
  EXPECT_EQ(sheet.currentIndex(), 0);
  EXPECT_EQ(sheet.buttons(), "bN-C");
  sheet.page(0).leave = 1;

  sheet.page(0).next = kPageIds[2];  // a jump by resource number
  sheet.onNext();
  EXPECT_EQ(sheet.currentIndex(), 2);
  EXPECT_EQ(sheet.buttons(), "B-fC");
  sheet.page(2).back = kPageIds[0];
  sheet.onBack();
  EXPECT_EQ(sheet.currentIndex(), 0);
  EXPECT_EQ(sheet.buttons(), "bN-C");
}

TEST_F(WizardSheetTest, OnePageShowsFinishDisabledAndHidesNext) {
  TestSheet sheet(1);
  ASSERT_TRUE(sheet.create(nullptr));
  EXPECT_EQ(sheet.buttons(), "b-fC");
}

TEST_F(WizardSheetTest, FinishAndCancelAskEveryCreatedPage) {
  uitest::ScriptedDriver driver;
  uitest::DriverScope scope(driver);
  TestSheet sheet(3);
  std::vector<std::string> afterRefusal;
  driver.modal = [&](Dialog&) {
    sheet.onNext();
    sheet.onNext();
    sheet.enableFinish(true);  // as the last page does after a batch
    sheet.page(1).finish = 0;
    sheet.log.clear();
    sheet.button(CWizardSheet::kFinishId)->click();
    afterRefusal = sheet.log;
    EXPECT_EQ(sheet.currentIndex(), 2);
    sheet.page(0).cancel = 0;
    sheet.button(IDCANCEL)->click();  // refused by the first page: stays open
    EXPECT_EQ(sheet.currentIndex(), 2);
    sheet.page(1).finish = 1;
    sheet.button(CWizardSheet::kFinishId)->click();
  };
  EXPECT_EQ(sheet.doModal(), CWizardSheet::kFinishId);
  // The current page is asked whether it may be left, then every created page in order; the
  // refusal of the second stops there.
  EXPECT_EQ(afterRefusal, (std::vector<std::string>{"9103 leave", "9101 finish", "9102 finish"}));
  // Closing the window destroyed every created page.
  EXPECT_FALSE(sheet.page(0).isCreated());
  EXPECT_NE(std::find(sheet.log.begin(), sheet.log.end(), "9103 destroying"), sheet.log.end());

  sheet.page(0).cancel = 1;
  driver.modal = [&](Dialog&) {
    sheet.log.clear();
    sheet.sendCommand(IDCANCEL);  // Esc and closing the window send the same command
  };
  EXPECT_EQ(sheet.doModal(), IDCANCEL);
  EXPECT_EQ(sheet.log.front(), "9101 cancel");
}

TEST_F(WizardSheetTest, EscapeInsideAPageDoesNotCloseIt) {
  TestSheet sheet(2);
  ASSERT_TRUE(sheet.create(nullptr));
  sheet.page(0).sendCommand(IDCANCEL);
  EXPECT_TRUE(sheet.page(0).isVisible());
  EXPECT_EQ(sheet.currentIndex(), 0);
}

TEST_F(WizardSheetTest, WithoutADisplayOrDriverTheModalSheetEndsAtOnce) {
  TestSheet sheet(2);
  EXPECT_EQ(sheet.doModal(), -1);
  EXPECT_FALSE(sheet.page(0).isCreated());
}

}  // namespace ui_wizard_sheet_test
