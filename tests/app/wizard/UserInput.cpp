#include "tests/app/wizard/UserInput.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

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
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void typeInto(ui::Window* window, const std::string& text) {
  QWidget* widget = widgetOf(window);
  if (!widget) return;
  widget->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_Delete);
  typeKeys(widget, text);
}

void settle(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  do {
    ui::processPendingEvents();
    QTest::qWait(5);
  } while (timer.elapsed() < milliseconds);
}

void Modal::typeAndEnter(const std::string& typed) const {
  auto* edit = widget ? widget->findChild<QLineEdit*>() : nullptr;
  if (!edit) return;
  edit->setFocus(Qt::OtherFocusReason);
  typeKeys(edit, typed);
  QTest::keyClick(edit, Qt::Key_Return);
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
  bool busy = false;

  void tick() {
    if (busy) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      if (owner->m_idle) {
        busy = true;
        owner->m_idle();
        busy = false;
      }
      return;
    }
    if (modal == handled.data()) return;
    handled = modal;
    Modal seen;
    seen.widget = modal;
    seen.title = modal->windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) seen.text = box->text().toStdString();
    for (QLabel* label : modal->findChildren<QLabel*>()) seen.labels += label->text().toStdString() + "\n";
    owner->m_seen.push_back(seen);
    busy = true;
    if (actions.empty()) {
      seen.pressEscape();
    } else {
      const auto action = std::move(actions.front());
      actions.pop_front();
      action(seen);
    }
    busy = false;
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
