// Subclassed windows: owner drawing with its states, painting, timers and notifications.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiDC.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Static.h"
#include "platform/ui/UserDraw.h"
#include "platform/ui/WindowHandler.h"

namespace ui_window_handler_test {

using namespace ui;

namespace {

constexpr int kDialogId = 9401;
constexpr int kHelp = 1014, kColors = 1019, kLabel = 1024, kOk = IDOK;
constexpr GdiColorRef kRed = 0x0000FF, kGreen = 0x00FF00;

void registerTemplate() {
  DialogTemplate t;
  t.caption = "Owner drawn";
  t.cx = 200;
  t.cy = 120;
  t.defPushButton("OK", kOk, 140, 100, 50, 14);
  t.ownerDrawButton("Help", kHelp, 9, 100, 52, 13);
  // CBS_HASSTRINGS makes the box keep its strings although a handler draws the items, so text()
  // and itemText() still work.
  t.comboBox(kColors, 9, 10, 100, 100, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  // The tests rely on this order and count: index 3 is Green, index 5 is Blue, and there are eight
  // items.
  t.controls.back().items = {"Black", "Red", "Yellow", "Green", "Cyan", "Blue", "Magenta", "White"};
  t.ltext("info@example.com", kLabel, 9, 40, 80, 10);
  setDialogResource(kDialogId, t);
}

// Records every owner-draw call and fills the item red, so that the pixels show it.
struct Recorder : WindowHandler {
  std::vector<DrawItemInfo> items;
  int paints = 0;
  std::vector<int> ticks;
  bool paintLabel = false;

  void drawItem(Window&, const DrawItemInfo& item, GdiDC& dc) override {
    items.push_back(item);
    dc.fillRect(item.rcItem, GdiBrush::createSolid(kRed));
    // The focus rectangle inverts edge pixels only, so the centre that centrePixel reads stays
    // red.
    if (item.itemState & ODS_FOCUS) drawFocusRect(dc, item.rcItem);
  }
  bool onPaint(Window& window, GdiDC& dc) override {
    ++paints;
    // The call is counted either way. Answering false leaves the painting to the control itself,
    // while true means that the handler has done it all.
    if (!paintLabel) return false;
    dc.fillRect(window.clientRect(), GdiBrush::createSolid(kGreen));
    return true;
  }
  void onTimer(Window&, int id) override { ticks.push_back(id); }
};

// The top byte is masked off so that the result compares with plain colours. Without a snapshot
// the answer is 0xFFFFFFFF, which no masked pixel can equal.
GdiColorRef centrePixel(const Window& window) {
  auto pixels = window.snapshot();
  if (!pixels) return 0xFFFFFFFF;
  return pixels->pixel(pixels->width() / 2, pixels->height() / 2) & 0xFFFFFF;
}

class WindowHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTemplate();
    ASSERT_TRUE(dialog.create(nullptr));
    dialog.show(true);
    processPendingEvents();
  }
  void TearDown() override {
    // The window goes first, while the recorder that its controls may still point to is alive, and
    // before the templates are cleared.
    dialog.destroy();
    clearResources();
    processPendingEvents();
  }
  Dialog dialog{kDialogId};
  Recorder recorder;
};

}  // namespace

TEST_F(WindowHandlerTest, OwnerDrawnButtonsAreDrawnWithTheirState) {
  Button* help = dialog.button(kHelp);
  ASSERT_TRUE(help);
  EXPECT_FALSE(help->isDefault());
  EXPECT_TRUE(dialog.button(kOk)->isDefault());
  help->setHandler(&recorder);

  // Drops the calls made so far, so that what is checked below comes from this update.
  recorder.items.clear();
  help->updateNow();
  ASSERT_FALSE(recorder.items.empty());
  DrawItemInfo last = recorder.items.back();
  EXPECT_EQ(last.ctlType, ODT_BUTTON);
  EXPECT_EQ(last.ctlId, kHelp);
  EXPECT_EQ(last.itemAction, ODA_DRAWENTIRE);
  // The whole state is compared, not one bit: an idle button is neither selected, focused nor
  // disabled.
  EXPECT_EQ(last.itemState, 0u);
  EXPECT_EQ(last.rcItem.right - last.rcItem.left, help->clientRect().right);
  EXPECT_EQ(centrePixel(*help), kRed);

  help->setPushed(true);
  help->updateNow();
  last = recorder.items.back();
  // A change of the pushed state is reported as ODA_SELECT instead of a full draw.
  EXPECT_EQ(last.itemAction, ODA_SELECT);
  EXPECT_EQ(last.itemState, ODS_SELECTED);
  help->setPushed(false);

  help->enable(false);
  help->updateNow();
  // An exact match again, so it also shows that the release above cleared ODS_SELECTED.
  EXPECT_EQ(recorder.items.back().itemState, ODS_DISABLED);
  help->enable(true);

  help->setFocus();
  // The focus has to have arrived before the redraw, or the state would lack ODS_FOCUS.
  processPendingEvents();
  ASSERT_TRUE(help->hasFocus());
  help->updateNow();
  EXPECT_EQ(recorder.items.back().itemState & ODS_FOCUS, ODS_FOCUS);

  // Without a handler the button draws itself again.
  help->setHandler(nullptr);
  // With the records cleared, a list still empty after the update shows that the old handler is no
  // longer called.
  recorder.items.clear();
  help->updateNow();
  EXPECT_TRUE(recorder.items.empty());
  EXPECT_NE(centrePixel(*help), kRed);
}

TEST_F(WindowHandlerTest, OwnerDrawnComboBoxesDrawTheSelectionFieldAndTheListItems) {
  ComboBox* colors = dialog.comboBox(kColors);
  ASSERT_TRUE(colors);
  colors->setHandler(&recorder);
  colors->setItemHeight(16);
  EXPECT_EQ(colors->itemHeight(), 16);
  ASSERT_TRUE(colors->setCurSel(3));

  recorder.items.clear();
  colors->updateNow();
  ASSERT_FALSE(recorder.items.empty());
  // Copied, because the records are cleared before the list is opened.
  const DrawItemInfo field = recorder.items.back();
  EXPECT_EQ(field.ctlType, ODT_COMBOBOX);
  EXPECT_EQ(field.ctlId, kColors);
  EXPECT_EQ(field.itemId, 3);
  // This flag tells the selection field from a row of the list; in the field, itemId is the
  // current selection.
  EXPECT_EQ(field.itemState & ODS_COMBOBOXEDIT, ODS_COMBOBOXEDIT);
  const GdiRect client = colors->clientRect();
  EXPECT_GE(field.rcItem.left, 0);
  EXPECT_LE(field.rcItem.right, client.right);

  int closed = 0;
  // Registered before the list opens, so that the one closing below is counted.
  dialog.onCommand(kColors, CBN_CLOSEUP, [&closed] { ++closed; });
  recorder.items.clear();
  colors->showDropDown(true);
  processPendingEvents();
  EXPECT_TRUE(colors->isDroppedDown());
  // One counter for each of the eight items, to show that none was left out.
  std::vector<int> drawn(8, 0);
  for (const DrawItemInfo& item : recorder.items) {
    // The field may be drawn again while the list is open; only the rows of the list count here.
    if (item.itemState & ODS_COMBOBOXEDIT) continue;
    // The id is about to index drawn, and a -1 cast to std::size_t would be far out of range, so
    // the test stops here instead.
    ASSERT_GE(item.itemId, 0);
    ASSERT_LT(item.itemId, 8);
    ++drawn[static_cast<std::size_t>(item.itemId)];
    EXPECT_EQ(item.rcItem.bottom - item.rcItem.top, 16);
    if (item.itemId == 3) {
      EXPECT_EQ(item.itemState & ODS_SELECTED, ODS_SELECTED);
    } else {
      EXPECT_EQ(item.itemState & ODS_SELECTED, 0u) << item.itemId;
    }
  }
  for (int i = 0; i < 8; ++i) {
    // At least once, not exactly once: a row may be drawn more than once while the list opens.
    EXPECT_GT(drawn[static_cast<std::size_t>(i)], 0) << i;
  }
  colors->showDropDown(false);
  EXPECT_EQ(closed, 1);
  // Selecting from code notifies nobody.
  int changes = 0;
  // Stays registered to the end of the test, so the last check of changes also covers the
  // additions, selections and deletions below.
  dialog.onCommand(kColors, CBN_SELCHANGE, [&changes] { ++changes; });
  colors->setCurSel(5);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(colors->text(), "Blue");

  // Adding to an empty list selects nothing; deleting the selected item leaves none selected.
  colors->resetContent();
  EXPECT_EQ(colors->addString(" 8 "), 0);
  // Inserting at 0 pushes " 8 " to index 1, so the list is now " 9 ", " 8 ".
  EXPECT_EQ(colors->insertString(0, " 9 "), 0);
  EXPECT_EQ(colors->curSel(), -1);
  colors->setCurSel(1);
  // Removes the selected " 8 ". The answer is the number of items left, here 1, whereas an index
  // outside the list, such as 3 below, gives -1.
  EXPECT_EQ(colors->deleteString(1), 1);
  EXPECT_EQ(colors->curSel(), -1);
  EXPECT_EQ(colors->itemText(0), " 9 ");
  EXPECT_EQ(colors->deleteString(3), -1);
  EXPECT_EQ(changes, 0);
}

TEST_F(WindowHandlerTest, APaintHandlerReplacesTheControlsOwnPainting) {
  Static* label = dialog.staticText(kLabel);
  ASSERT_TRUE(label);
  label->setHandler(&recorder);
  recorder.paintLabel = true;
  label->updateNow();
  EXPECT_GT(recorder.paints, 0);
  EXPECT_EQ(centrePixel(*label), kGreen);
  // The handler stays attached but now answers false, so the label's own painting must cover the
  // green.
  recorder.paintLabel = false;
  label->updateNow();
  EXPECT_NE(centrePixel(*label), kGreen);
}

TEST_F(WindowHandlerTest, TimersTickUntilKilled) {
  Static* label = dialog.staticText(kLabel);
  label->setHandler(&recorder);
  ASSERT_TRUE(label->setTimer(1, 5));
  // Waits for two ticks rather than a fixed time, as a busy machine may deliver them late; the
  // deadline keeps a dead timer from hanging the test. Events are processed on each turn so that
  // ticks can arrive.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (recorder.ticks.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    processPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GE(recorder.ticks.size(), 2u);
  EXPECT_EQ(recorder.ticks.front(), 1);
  label->killTimer(1);
  const std::size_t count = recorder.ticks.size();
  // Six periods of the 5 ms timer, so one still running would be due when the events are
  // processed.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  processPendingEvents();
  EXPECT_EQ(recorder.ticks.size(), count);
}

TEST_F(WindowHandlerTest, ControlsNotifyTheirDialogAndStylesChange) {
  Static* label = dialog.staticText(kLabel);
  std::vector<NotifyInfo> notes;
  dialog.onNotify(kLabel, 0x8200, [&notes](const NotifyInfo& info) { notes.push_back(info); });
  // The result tells whether the dialog had a handler for that code: 0x8200 was registered above,
  // 0x8201 was not.
  EXPECT_TRUE(label->notifyParent(0x8200));
  EXPECT_FALSE(label->notifyParent(0x8201));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].idFrom, kLabel);

  EXPECT_EQ(label->style() & SS_NOTIFY, 0u);
  // The first argument holds the bits to remove, the second those to add.
  label->modifyStyle(0, SS_NOTIFY);
  EXPECT_EQ(label->style() & SS_NOTIFY, SS_NOTIFY);
  label->modifyExStyle(0, WS_EX_STATICEDGE);
  EXPECT_EQ(label->exStyle(), WS_EX_STATICEDGE);
  label->setText("&About");
  // The text comes back with its mnemonic mark, which matters only in drawing.
  EXPECT_EQ(label->text(), "&About");
}

TEST_F(WindowHandlerTest, ControlsMadeAtRunTimeJoinTheDialog) {
  ControlTemplate button;
  button.controlClass = ControlClass::kButton;
  button.id = 2001;
  button.text = "More";
  button.style = BS_OWNERDRAW | WS_VISIBLE | WS_TABSTOP;
  // The rectangle gives edges, not a size: right is 70, so the button is 60 wide, and
  // rectInParent() answers in the same terms.
  Window* made = dialog.createControl(button, GdiRect{10, 10, 70, 32});
  ASSERT_TRUE(made);
  // Once made, the control is found by its id like those from the template.
  EXPECT_EQ(dialog.button(2001), made);
  EXPECT_EQ(made->rectInParent().right, 70);
  EXPECT_TRUE(made->isVisible());
  made->setHandler(&recorder);
  made->updateNow();
  ASSERT_FALSE(recorder.items.empty());
  EXPECT_EQ(recorder.items.back().ctlId, 2001);
  int clicks = 0;
  dialog.onCommand(2001, BN_CLICKED, [&clicks] { ++clicks; });
  // The cast is valid because the control was made with ControlClass::kButton. The click then
  // reaches the dialog's command handler by the control's id.
  static_cast<Button*>(made)->click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowHandlerTest, AHandlerThatGoesAwayDetachesItself) {
  Button* help = dialog.button(kHelp);
  {
    // The recorder dies at the end of this block while the button lives on, and must take itself
    // off the button as it goes.
    Recorder temporary;
    help->setHandler(&temporary);
    help->updateNow();
    EXPECT_FALSE(temporary.items.empty());
  }
  EXPECT_EQ(help->handler(), nullptr);
  // Would call into a destroyed object if the button still held the old pointer.
  help->updateNow();
}

}  // namespace ui_window_handler_test
