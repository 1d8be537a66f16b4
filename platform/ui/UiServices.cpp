// Pop-up menus, the wait cursor, the resource tables and the shell's opener.

#include <QtCore/QProcess>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <limits>
#include <map>

#include "platform/gdi/GdiBitmap.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"

namespace ui {

// ---- Menu ----

bool Menu::appendItem(std::uint32_t flags, int commandId, const std::string& text) {
  // MF_STRING is 0 and cannot be tested as a bit, so whatever is not a separator counts as a text
  // item and needs a text.
  if (!(flags & MF_SEPARATOR) && text.empty()) return false;
  m_items.push_back({flags, (flags & MF_SEPARATOR) ? 0 : commandId, (flags & MF_SEPARATOR) ? "" : text});
  return true;
}

int Menu::itemId(int position) const {
  // Outside the list the answer is -1, while a separator inside it answers 0.
  if (position < 0 || position >= itemCount()) return -1;
  return m_items[static_cast<std::size_t>(position)].id;
}

std::string Menu::itemText(int position) const {
  if (position < 0 || position >= itemCount()) return {};
  return m_items[static_cast<std::size_t>(position)].text;
}

std::uint32_t Menu::itemFlags(int position) const {
  // 0 is also what a plain enabled item has, so the flags alone do not show that a position is out
  // of range.
  if (position < 0 || position >= itemCount()) return 0;
  return m_items[static_cast<std::size_t>(position)].flags;
}

// The result tells whether the menu could be offered, not whether something was chosen: a
// dismissed menu also returns true. The position is in screen coordinates and plays no part in
// headless runs.
bool Menu::trackPopup(std::uint32_t, int x, int y, Window& owner) const {
  int command = 0;
  if (detail::headless()) {
    HeadlessDriver* driver = headlessDriver();
    if (!driver) return false;
    command = driver->chooseMenuCommand(*this);
  } else {
    detail::application();
    QMenu menu(owner.impl()->widget.data());
    for (const Item& item : m_items) {
      if (item.flags & MF_SEPARATOR) {
        menu.addSeparator();
        continue;
      }
      QAction* action = menu.addAction(detail::qs(item.text));
      action->setData(item.id);
      action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    }
    // exec() blocks until the menu closes and gives null when it is dismissed. The id is read here
    // because the actions go away with the menu at the end of this block.
    if (QAction* chosen = menu.exec(QPoint(x, y))) command = chosen->data().toInt();
  }
  // Sent once the menu is gone, so the command may open a window of its own. 0 stands for no
  // choice, so an item with id 0 sends nothing.
  if (command != 0) owner.sendCommand(command, 0);
  return true;
}

// ---- WaitCursor ----

WaitCursor::WaitCursor() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // Qt stacks override cursors, so nested WaitCursor objects each push one and pop one.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  m_shown = true;
}

WaitCursor::~WaitCursor() {
  // The application may have ended before this object does.
  if (m_shown && QCoreApplication::instance()) QGuiApplication::restoreOverrideCursor();
}

bool WaitCursor::isShown() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  // Only the top of the cursor stack is looked at; it is null when nothing overrides the cursor.
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}

// ---- Resources ----

namespace {

struct ResourceTables {
  std::map<int, std::string> strings;
  std::map<int, DialogTemplate> dialogs;
  std::map<int, std::shared_ptr<GdiBitmap>> bitmaps;
};

ResourceTables& resources() {
  // Built on first use, so resources can also be registered while other static objects are being
  // initialised.
  static ResourceTables tables;
  return tables;
}

}  // namespace

void setStringResource(int id, std::string text) { resources().strings[id] = std::move(text); }

std::string loadString(int id) {
  const auto found = resources().strings.find(id);
  return found == resources().strings.end() ? std::string() : found->second;
}

void setDialogResource(int id, DialogTemplate dialog) { resources().dialogs[id] = std::move(dialog); }

const DialogTemplate* findDialogResource(int id) {
  const auto found = resources().dialogs.find(id);
  // The pointer leads into the map. It survives the adding of other ids, but setDialogResource()
  // with the same id changes what it points to, and clearResources() leaves it dangling.
  return found == resources().dialogs.end() ? nullptr : &found->second;
}

void setBitmapResource(int id, std::shared_ptr<GdiBitmap> bitmap) { resources().bitmaps[id] = std::move(bitmap); }

std::shared_ptr<GdiBitmap> loadBitmap(int id) {
  const auto found = resources().bitmaps.find(id);
  return found == resources().bitmaps.end() ? nullptr : found->second;
}

void clearResources() { resources() = ResourceTables{}; }

// ---- Shell ----

bool shellOpen(const std::string& target, const std::string& verb) {
  // A target that reads as an option of the opener is refused.
  if (target.empty() || target.front() == '-') return false;
  if (detail::headless()) {
    HeadlessDriver* driver = headlessDriver();
    return driver && driver->shellOpen(target, verb);
  }
  // True means that the opener was started, not that it could open the target. The verb reaches
  // only the headless driver.
  return QProcess::startDetached(QStringLiteral("xdg-open"), {detail::qs(target)});
}

}  // namespace ui
