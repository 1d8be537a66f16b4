#pragma once
// A user at a real display (the tests run under Xvfb): mouse clicks and typed keys through Qt's
// test library on the wizard's own widgets, and answers to the modal windows (message boxes,
// dialogs) as they come up, from a timer that runs inside their loops.

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace ui {
class Window;
}

namespace usertest {

// Whether these tests run at a display of their own (RASTOVA_WIZARD_DISPLAY set under Xvfb).
bool atDisplay();

// A left click in the middle of the window's widget, and keys typed into it (what it held first
// is selected and typed over).
void click(ui::Window* window);
void typeInto(ui::Window* window, const std::string& text);
// Escape pressed where the window has the focus.
void pressEscape(ui::Window* window);
// The window given the focus (as a click gives it) and the key pressed where the focus then is (a
// combo box's own edit), as a user presses it.
void pressEscapeIn(ui::Window* window);
void pressEnterIn(ui::Window* window);
// A combo box's list opened with a click on its arrow, and the item of that text taken in it with
// the arrow keys and Enter, as a user picks one: the toolkit sends its notifications in its own
// order. False when the list did not open or holds no such item.
bool chooseFromList(ui::Window* combo, const std::string& item);
// The combo box's list opened with a click on its arrow and closed again with Escape.
bool openAndDismissList(ui::Window* combo);
// A click on the row of a list view (scrolled into view first).
void clickRow(ui::Window* list, int row);
// Lets the display catch up: pending events and repaints, for the time given.
void settle(int milliseconds = 50);

// What a modal window shows, and the user's part in it.
struct Modal {
  QWidget* widget = nullptr;
  // A message box's text (empty for other windows) and the window's title.
  std::string text;
  std::string title;
  // The texts of the window's labels, one a line (a dialog's prompt).
  std::string labels;
  // Types into the line edit with the focus (else the first on view), over what it held; and presses
  // Enter.
  void type(const std::string& text) const;
  void typeAndEnter(const std::string& text) const;
  // Clicks the button of that text (mnemonics ignored); false when there is none.
  bool clickButton(const std::string& text) const;
  // Takes the item that begins with the text in the window's combo box that holds one (a file
  // dialog's types); false when none does.
  bool chooseItem(const std::string& text) const;
  void pressEnter() const;
  void pressEscape() const;
};

// Answers each modal window that opens, in turn, with the next of the actions; one left without
// an action is answered with Escape and recorded. Lives as long as the answers are wanted.
class ModalAnswers {
 public:
  explicit ModalAnswers(std::vector<std::function<void(const Modal&)>> actions = {});
  ~ModalAnswers();
  ModalAnswers(const ModalAnswers&) = delete;
  ModalAnswers& operator=(const ModalAnswers&) = delete;
  void add(std::function<void(const Modal&)> action);
  // Every modal window seen: its title and text.
  const std::vector<Modal>& seen() const { return m_seen; }
  // Something to do on every tick while no modal window is open (such as watching the status).
  void whileIdle(std::function<void()> watcher) { m_idle = std::move(watcher); }

 private:
  struct State;
  State* m_state;
  std::vector<Modal> m_seen;
  std::function<void()> m_idle;
  friend struct State;
};

}  // namespace usertest
