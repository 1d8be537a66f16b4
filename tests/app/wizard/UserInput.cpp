#include "tests/app/wizard/UserInput.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "platform/ui/Application.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Window.h"

namespace usertest {

namespace {

QWidget* widgetOf(ui::Window* window) { return window && window->impl() ? window->impl()->widget.data() : nullptr; }

// Keys as a keyboard sends them: letters beyond ASCII come as key events that carry their text.
void typeKeys(QWidget* widget, const std::string& text) {
  for (const QChar c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
    if (c.unicode() < 0x80)
      QTest::keyClick(widget, static_cast<char>(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

QString plain(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char('&'));
  return out;
}

}  // namespace

bool atDisplay() { return std::getenv("RASTOVA_WIZARD_DISPLAY") != nullptr && ui::hasDisplay(); }

void click(ui::Window* window) {
  QWidget* widget = widgetOf(window);
  if (!widget) return;
  // A check box or radio button takes a click on its box and label only, not on the rest of its
  // width: it is clicked on its box.
  QPoint at = widget->rect().center();
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(check);
    at = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check).center();
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(radio);
    at = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center();
  }
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void typeInto(ui::Window* window, const std::string& text) {
  QWidget* widget = widgetOf(window);
  if (!widget) return;
  widget->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_Delete);
  typeKeys(widget, text);
}

void pressEscape(ui::Window* window) {
  if (QWidget* widget = widgetOf(window)) QTest::keyClick(widget, Qt::Key_Escape);
}

namespace {

void pressAtFocus(ui::Window* window, Qt::Key key) {
  QWidget* widget = widgetOf(window);
  if (!widget) return;
  widget->setFocus(Qt::MouseFocusReason);
  settle(20);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : widget, key);
}

}  // namespace

void pressEscapeIn(ui::Window* window) { pressAtFocus(window, Qt::Key_Escape); }
void pressEnterIn(ui::Window* window) { pressAtFocus(window, Qt::Key_Return); }

namespace {

// The list of the combo box open on screen after a click on its arrow; null when it did not open.
QAbstractItemView* openList(QComboBox* combo) {
  if (!combo) return nullptr;
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.subControls = QStyle::SC_All;
  const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
  QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, arrow.center());
  QAbstractItemView* view = combo->view();
  for (int waited = 0; view && !view->isVisible() && waited < 2000; waited += 10) settle(10);
  if (!view || !view->isVisible()) return nullptr;
  // The list takes no click as soon as it opened (that would be the opening click's release).
  settle(QApplication::doubleClickInterval() + 100);
  return view;
}

}  // namespace

bool chooseFromList(ui::Window* window, const std::string& item) {
  auto* combo = qobject_cast<QComboBox*>(widgetOf(window));
  if (!combo) return false;
  const int row = combo->findText(QString::fromStdString(item), Qt::MatchExactly);
  if (row < 0) return false;
  QAbstractItemView* view = openList(combo);
  if (!view) return false;
  // The item is reached with the arrow keys in the open list and taken with Enter, as a user may
  // (clicks synthesised this close to the opening click can read as a double click).
  for (int step = 0; step <= combo->count() && view->currentIndex().row() != row; ++step) {
    QTest::keyClick(view, view->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    settle(5);
  }
  if (view->currentIndex().row() != row) return false;
  QTest::keyClick(view, Qt::Key_Return);
  settle(50);
  return !view->isVisible();
}

bool openAndDismissList(ui::Window* window) {
  QAbstractItemView* view = openList(qobject_cast<QComboBox*>(widgetOf(window)));
  if (!view) return false;
  QTest::keyClick(view, Qt::Key_Escape);
  settle(50);
  return !view->isVisible();
}

void clickRow(ui::Window* window, int row) {
  auto* list = qobject_cast<QTreeWidget*>(widgetOf(window));
  QTreeWidgetItem* item = list ? list->topLevelItem(row) : nullptr;
  if (!item) return;
  list->scrollToItem(item);
  settle(20);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
  settle(20);
}

void settle(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  do {
    ui::processPendingEvents();
    QTest::qWait(5);
  } while (timer.elapsed() < milliseconds);
}

namespace {

// Types into the line edit with the focus (a file dialog's name), else the first on view, over what
// it held; the edit, or null when there is none.
QLineEdit* typeIntoModal(QWidget* widget, const std::string& typed) {
  auto* edit = widget ? qobject_cast<QLineEdit*>(widget->focusWidget()) : nullptr;
  // A file dialog opened to read holds hidden edits before its name's.
  if (!edit && widget)
    for (QLineEdit* shown : widget->findChildren<QLineEdit*>())
      if (shown->isVisible()) {
        edit = shown;
        break;
      }
  if (!edit) return nullptr;
  edit->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  // A key at a time, with the window's own work between them: a file dialog follows the name typed
  // in its list, and a burst of keys would leave it there with the folders passed on the way.
  for (const QChar c : QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size()))) {
    typeKeys(edit, QString(c).toStdString());
    QTest::qWait(2);
  }
  // Its completer offers names in a popup, which would take the next click or key.
  if (QCompleter* completer = edit->completer(); completer && completer->popup()) completer->popup()->hide();
  return edit;
}

}  // namespace

void Modal::type(const std::string& typed) const { typeIntoModal(widget, typed); }

void Modal::typeAndEnter(const std::string& typed) const {
  if (QLineEdit* edit = typeIntoModal(widget, typed)) QTest::keyClick(edit, Qt::Key_Return);
}

bool Modal::clickButton(const std::string& label) const {
  if (!widget) return false;
  for (QAbstractButton* button : widget->findChildren<QAbstractButton*>())
    if (plain(button->text()) == QString::fromStdString(label)) {
      QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
      return true;
    }
  return false;
}

bool Modal::chooseItem(const std::string& text) const {
  if (!widget) return false;
  for (QComboBox* combo : widget->findChildren<QComboBox*>()) {
    const int row = combo->findText(QString::fromStdString(text), Qt::MatchStartsWith);
    if (row < 0) continue;
    combo->setCurrentIndex(row);
    emit combo->activated(row);
    return true;
  }
  return false;
}

void Modal::pressEnter() const {
  if (QWidget* target = widget ? (widget->focusWidget() ? widget->focusWidget() : widget) : nullptr)
    QTest::keyClick(target, Qt::Key_Return);
}

void Modal::pressEscape() const {
  if (widget) QTest::keyClick(widget, Qt::Key_Escape);
}

struct ModalAnswers::State {
  ModalAnswers* owner = nullptr;
  QTimer timer;
  std::deque<std::function<void(const Modal&)>> actions;
  QPointer<QWidget> handled;
  QElapsedTimer handledFor;
  bool busy = false;
  // How long an answered window may stay open before the answer counts as not taken (a file dialog
  // whose completer took the Enter meant for it): the test fails there and the window is closed,
  // where the wizard would otherwise wait for it until ctest's timeout.
  static constexpr qint64 kAnswerTakesMs = 30000;

  // An action may open the next modal window inside its own (Yes in a box that opens a file
  // dialog): that one is answered from within, so only the idle watcher is kept from running twice.
  void tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      if (owner->m_idle && !busy) {
        busy = true;
        owner->m_idle();
        busy = false;
      }
      return;
    }
    if (modal == handled.data()) {
      if (handledFor.elapsed() < kAnswerTakesMs) return;
      ADD_FAILURE() << "the window \"" << modal->windowTitle().toStdString() << "\" stayed open after its answer";
      handledFor.restart();
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
      return;
    }
    handled = modal;
    handledFor.start();
    Modal seen;
    seen.widget = modal;
    seen.title = modal->windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) seen.text = box->text().toStdString();
    // Without the zero-width spaces at which a word wider than its line may break.
    for (QLabel* label : modal->findChildren<QLabel*>())
      seen.labels += label->text().remove(QChar(0x200B)).toStdString() + "\n";
    owner->m_seen.push_back(seen);
    if (actions.empty()) {
      seen.pressEscape();
    } else {
      const auto action = std::move(actions.front());
      actions.pop_front();
      action(seen);
    }
  }
};

ModalAnswers::ModalAnswers(std::vector<std::function<void(const Modal&)>> actions) : m_state(new State) {
  m_state->owner = this;
  for (auto& action : actions) m_state->actions.push_back(std::move(action));
  QObject::connect(&m_state->timer, &QTimer::timeout, [state = m_state] { state->tick(); });
  m_state->timer.start(15);
}

ModalAnswers::~ModalAnswers() { delete m_state; }

void ModalAnswers::add(std::function<void(const Modal&)> action) { m_state->actions.push_back(std::move(action)); }

}  // namespace usertest
