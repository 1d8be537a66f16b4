/*
 * Moves values between a dialog's controls and a plain struct through one exchange routine:
 * updateData(false) loads the controls, updateData(true) reads them back. The fixture registers a
 * dialog template, creates the dialog from it, which already runs one load, and takes both down
 * after each test. The tests then change one side, run an exchange and compare the other. The
 * order of calls inside the exchange routine matters, since a refused value ends the exchange and
 * leaves the later variables unread.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Resources.h"
#include "tests/ui/UiTestSupport.h"

namespace ui_data_exchange_test {

using namespace ui;

namespace {

constexpr int kDialogId = 9201;
// The ids count up from 1001, so the three radio buttons are 1005 to 1007.
enum : int { kName = 1001, kCount, kWidth, kCheck, kRadio0, kRadio1, kRadio2, kArea, kPen, kLog, kPassword };

void registerTemplate() {
  DialogTemplate t;
  t.caption = "Exchange";
  t.cx = 250;
  t.cy = 200;
  t.editText(kName, 5, 5, 100, 12);
  t.editText(kCount, 5, 20, 100, 12);
  t.editText(kWidth, 5, 35, 100, 12);
  t.autoCheckBox("Check", kCheck, 5, 50, 100, 10);
  // WS_GROUP opens the radio group here, and the same style on the combo box below closes it.
  // Without the second one the group would not end at kRadio2.
  t.autoRadioButton("A", kRadio0, 5, 62, 50, 10).style |= WS_GROUP;
  t.autoRadioButton("B", kRadio1, 5, 74, 50, 10);
  t.autoRadioButton("C", kRadio2, 5, 86, 50, 10);
  t.comboBox(kArea, 120, 5, 100, 60, CBS_DROPDOWNLIST).style |= WS_GROUP;
  // The items go to the control added last, so this must directly follow its comboBox call. Their
  // order gives the index that is exchanged: 2 is "Zoom All".
  t.controls.back().items = {"Zoom Extents", "Last saved view", "Zoom All"};
  // CBS_DROPDOWN has an edit field, so this box also takes text outside its list and is exchanged
  // as a string, not as an index.
  t.comboBox(kPen, 120, 25, 100, 60, CBS_DROPDOWN);
  t.controls.back().items = {"0", "0.18", "0.25"};
  t.editText(kLog, 120, 45, 120, 60, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL);
  t.editText(kPassword, 120, 110, 100, 12, ES_PASSWORD | ES_UPPERCASE | ES_AUTOHSCROLL);
  t.defPushButton("OK", IDOK, 120, 180, 50, 14);
  t.pushButton("Cancel", IDCANCEL, 180, 180, 50, 14);
  setDialogResource(kDialogId, t);
}

struct Values {
  std::string name = "plan.dwg";
  int count = 10;
  double width = 297.5;
  int check = BST_CHECKED;
  // Position within the group, from zero: 1 means kRadio1, and -1 means that no button is checked.
  int radio = 1;
  int area = 2;
  std::string pen = "0.18";
  std::string log = "first\r\nsecond";
};

class ExchangeDialog : public Dialog {
 public:
  ExchangeDialog() : Dialog(kDialogId) {}
  // Takes the window down while this class is still whole; from the base destructor, virtual calls
  // would no longer reach the override below.
  ~ExchangeDialog() override { destroy(); }
  Values v;

 protected:
  // Runs for both directions. Each minMax stands right after the text call of its variable,
  // because it checks what that call has just read.
  void doDataExchange(DataExchange& dx) override {
    dx.text(kName, v.name);
    dx.text(kCount, v.count);
    dx.minMax(v.count, 1, 1000);
    dx.text(kWidth, v.width);
    dx.minMax(v.width, 1.0, 1200.0);
    dx.check(kCheck, v.check);
    dx.radio(kRadio0, v.radio);
    dx.comboIndex(kArea, v.area);
    dx.comboString(kPen, v.pen);
    dx.text(kLog, v.log);
  }
};

class DataExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialog member was constructed before this with only its id; the template has to be there
    // by the time create runs.
    registerTemplate();
    ASSERT_TRUE(dialog.create(nullptr));  // initialisation loads the values
  }
  void TearDown() override {
    // The window goes before the resources it was made from, and events still queued are handled
    // here, not during the next test.
    dialog.destroy();
    clearResources();
    processPendingEvents();
  }
  ExchangeDialog dialog;
};

}  // namespace

TEST_F(DataExchangeTest, LoadingShowsEachValueInItsControl) {
  EXPECT_EQ(dialog.itemText(kName), "plan.dwg");
  EXPECT_EQ(dialog.itemText(kCount), "10");
  EXPECT_EQ(dialog.itemText(kWidth), "297.5");
  EXPECT_EQ(dialog.isButtonChecked(kCheck), BST_CHECKED);
  EXPECT_EQ(dialog.isButtonChecked(kRadio0), BST_UNCHECKED);
  EXPECT_EQ(dialog.isButtonChecked(kRadio1), BST_CHECKED);
  EXPECT_EQ(dialog.comboBox(kArea)->curSel(), 2);
  EXPECT_EQ(dialog.comboBox(kArea)->text(), "Zoom All");
  EXPECT_EQ(dialog.comboBox(kPen)->curSel(), 1);
  EXPECT_EQ(dialog.itemText(kLog), "first\r\nsecond");
}

TEST_F(DataExchangeTest, SavingReadsBackWhatTheControlsHold) {
  dialog.edit(kName)->setText("other.dxf");
  // Blanks around a number are accepted: " 250 " is read as 250.
  dialog.edit(kCount)->setText(" 250 ");
  dialog.edit(kWidth)->setText("12.25");
  // The box was loaded as checked, so one click unchecks it.
  dialog.button(kCheck)->click();
  dialog.button(kRadio2)->click();
  dialog.comboBox(kArea)->setCurSel(0);
  dialog.comboBox(kPen)->setText("0.3");  // typed: no item of that text
  dialog.edit(kLog)->setText("first\r\nsecond\r\nthird");
  ASSERT_TRUE(dialog.updateData(true));
  EXPECT_EQ(dialog.v.name, "other.dxf");
  EXPECT_EQ(dialog.v.count, 250);
  EXPECT_DOUBLE_EQ(dialog.v.width, 12.25);
  EXPECT_EQ(dialog.v.check, BST_UNCHECKED);
  EXPECT_EQ(dialog.v.radio, 2);
  EXPECT_EQ(dialog.v.area, 0);
  EXPECT_EQ(dialog.v.pen, "0.3");
  EXPECT_EQ(dialog.v.log, "first\r\nsecond\r\nthird");

  // And the other way round: what was saved loads back unchanged.
  const Values saved = dialog.v;
  ASSERT_TRUE(dialog.updateData(false));
  ASSERT_TRUE(dialog.updateData(true));
  EXPECT_EQ(dialog.v.name, saved.name);
  EXPECT_EQ(dialog.v.count, saved.count);
  EXPECT_DOUBLE_EQ(dialog.v.width, saved.width);
  EXPECT_EQ(dialog.v.radio, saved.radio);
  EXPECT_EQ(dialog.v.pen, saved.pen);
  EXPECT_EQ(dialog.v.log, saved.log);
}

TEST_F(DataExchangeTest, ClickingARadioButtonUnchecksItsGroupAndNotifies) {
  std::vector<int> clicked;
  for (int id : {kRadio0, kRadio1, kRadio2})
    dialog.onCommand(id, BN_CLICKED, [&clicked, id] { clicked.push_back(id); });
  dialog.button(kRadio0)->click();
  // The second click changes no state but still notifies, so kRadio0 is recorded twice. kRadio1,
  // unchecked by the first click, sends nothing.
  dialog.button(kRadio0)->click();  // a checked radio button stays checked
  EXPECT_EQ(dialog.isButtonChecked(kRadio0), BST_CHECKED);
  EXPECT_EQ(dialog.isButtonChecked(kRadio1), BST_UNCHECKED);
  EXPECT_EQ(clicked, (std::vector<int>{kRadio0, kRadio0}));
  // The check box after the group is no part of it.
  EXPECT_EQ(dialog.radioGroup(kRadio0).size(), 3u);
  dialog.v.radio = -1;
  dialog.updateData(false);
  for (int id : {kRadio0, kRadio1, kRadio2}) {
    EXPECT_EQ(dialog.isButtonChecked(id), BST_UNCHECKED);
  }
}

TEST_F(DataExchangeTest, ARefusedValueShowsItsMessageAndEndsTheExchange) {
  // A text that is no number leaves the variable as it was; a number out of range has been
  // read into it before the check refuses it, as the framework does.
  struct Case {
    int id;
    const char* text;
    const char* message;
    // A double, so that one field can hold the expected count as well as the expected width.
    double after;
  };
  const Case cases[] = {
      {kCount, "12x", "Enter a whole number.\n", 10},
      {kCount, "", "Enter a whole number.\n", 10},
      {kCount, "99999999999", "99999999999 is too large for a whole number: enter one of at most 2147483647.\n", 10},
      {kCount, "-99999999999", "-99999999999 is too small for a whole number: enter one of at least -2147483648.\n",
       10},
      {kCount, "0", "Enter a whole number from 1 to 1000.\n", 0},
      {kWidth, "wide", "Enter a number.\n", 297.5},
      {kWidth, "1200.5", "Enter a number from 1 to 1200.\n", 1200.5},
  };
  for (const Case& c : cases) {
    // Starts each case afresh on both sides, since an out-of-range number stays in the variable:
    // after the "0" case the count is 0, not 10.
    dialog.v = Values();
    dialog.updateData(false);
    dialog.edit(c.id)->setText(c.text);
    // Makes the control differ from v.check. If the exchange went on past the refused value,
    // v.check would turn to BST_UNCHECKED.
    dialog.button(kCheck)->click();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(dialog.updateData(true)) << c.text;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
    EXPECT_DOUBLE_EQ(c.id == kCount ? dialog.v.count : dialog.v.width, c.after) << c.text;
    // The exchange ended there: the check box after the refused control was not read.
    EXPECT_EQ(dialog.v.check, BST_CHECKED) << c.text;
  }
}

TEST_F(DataExchangeTest, EditsNotifyEveryChangeOfTheirText) {
  int changes = 0;
  dialog.onCommand(kName, EN_CHANGE, [&changes] { ++changes; });
  // Replaces "plan.dwg", so this is the first change; "b" below is the second.
  dialog.edit(kName)->setText("a");
  dialog.edit(kName)->setText("a");  // the same text is no change
  dialog.edit(kName)->setText("b");
  EXPECT_EQ(changes, 2);
}

TEST_F(DataExchangeTest, OkSavesTheDataAndEndsTheModalDialog) {
  uitest::ScriptedDriver driver;
  uitest::DriverScope scope(driver);
  ExchangeDialog modal;
  // Plays the user while doModal runs. The first OK reads 0, which the range 1 to 1000 refuses, so
  // the dialog stays; the second reads 77 and ends it.
  driver.modal = [](Dialog& d) {
    d.edit(kCount)->setText("0");
    d.button(IDOK)->click();  // refused: stays open
    EXPECT_TRUE(d.isVisible());
    d.edit(kCount)->setText("77");
    d.button(IDOK)->click();
  };
  // Keeps the message of the refused 0 out of the test output.
  testing::internal::CaptureStderr();
  EXPECT_EQ(modal.doModal(), IDOK);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(modal.v.count, 77);
  EXPECT_FALSE(modal.exists());

  driver.modal = [](Dialog& d) {
    d.edit(kCount)->setText("5");
    // Cancel ends the dialog without an exchange, so the typed 5 never reaches the variable and 77
    // remains.
    d.sendCommand(IDCANCEL);
  };
  EXPECT_EQ(modal.doModal(), IDCANCEL);
  EXPECT_EQ(modal.v.count, 77);
}

}  // namespace ui_data_exchange_test
