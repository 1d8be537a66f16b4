// Message boxes: shown on a display, written to standard error without one.

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// The buttons of a box type, left to right, as their answers.
std::vector<int> buttonsOf(std::uint32_t type) {
  // The mask drops the icon and default-button bits. Unknown types get a single OK, so the list is
  // never empty and defaultAnswer can rely on its first entry.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

QMessageBox::StandardButton standardButton(int answer) {
  switch (answer) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

QMessageBox::Icon iconOf(std::uint32_t type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int defaultAnswer(std::uint32_t type) {
  const std::vector<int> buttons = buttonsOf(type);
  // The default-button bits hold a zero-based position: 0x100 gives 1, which is IDNO in a yes/no
  // box. A position past the last button falls back to the first.
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int messageBox(Window* owner, const std::string& text, const std::string& caption, std::uint32_t type) {
  const std::string title = caption.empty() ? std::string("Error") : caption;
  if (detail::headless()) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // A driver may supply the answer; without a driver, or if it gives none, the default button's
    // answer is returned without waiting.
    if (HeadlessDriver* driver = headlessDriver())
      if (const std::optional<int> answer = driver->answerMessageBox(text, title, type)) return *answer;
    return defaultAnswer(type);
  }
  detail::application();
  // The box is attached to the owner's top-level window, or to nothing if the owner has no widget.
  QWidget* parent = owner && owner->impl()->widget ? owner->impl()->widget->window() : nullptr;
  QMessageBox box(iconOf(type), detail::qs(title), detail::qs(text), QMessageBox::NoButton, parent);
  // Otherwise Qt would guess the format, and text that looks like markup would be rendered as
  // such.
  box.setTextFormat(Qt::PlainText);
  const std::vector<int> answers = buttonsOf(type);
  // Runs parallel to answers, so a button's index gives its answer after the box closes.
  std::vector<QAbstractButton*> buttons;
  for (int answer : answers) buttons.push_back(box.addButton(standardButton(answer)));
  const int wanted = defaultAnswer(type);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i] == wanted) box.setDefaultButton(static_cast<QPushButton*>(buttons[i]));
    // Escape gives Cancel where there is one, and a lone button is also its own way out.
    if (answers[i] == IDCANCEL || answers.size() == 1) box.setEscapeButton(buttons[i]);
  }
  box.exec();
  for (std::size_t i = 0; i < answers.size(); ++i)
    if (box.clickedButton() == buttons[i]) return answers[i];
  // Reached when the clicked button is none of those added above.
  return answers.size() == 1 ? answers.front() : IDCANCEL;
}

int appMessageBox(const std::string& text, std::uint32_t type) {
  Window* active = nullptr;
  // Without an application object there is no active window to ask for, and the box goes without
  // an owner.
  if (QCoreApplication::instance()) active = detail::windowOf(QApplication::activeWindow());
  return messageBox(active, text, applicationName(), type);
}

int appMessageBox(int stringId, std::uint32_t type) { return appMessageBox(loadString(stringId), type); }

}  // namespace ui
