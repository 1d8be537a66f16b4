/*
 * Lets a test answer the modal dialogs, message boxes, choosers, menus and shell calls that would
 * otherwise need a user. A test fills in the callbacks of a ScriptedDriver and installs it with a
 * DriverScope; the interface library then calls the overrides, which pass the request to the
 * matching callback. A callback left empty gives a neutral answer, so a test sets just those it
 * needs.
 */
#pragma once
// Shared pieces of the user-interface tests: a headless driver made of callbacks, installed for
// the length of a scope.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/HeadlessDriver.h"

namespace uitest {

struct ScriptedDriver : ui::HeadlessDriver {
  std::function<void(ui::Dialog&)> modal;
  std::function<std::optional<int>(const std::string&, const std::string&, std::uint32_t)> messageBox;
  std::function<std::optional<std::string>(const ui::FileDialog&)> file;
  std::function<std::optional<std::string>(const ui::FolderBrowser&)> folder;
  std::function<int(const ui::Menu&)> menu;
  std::function<bool(const std::string&, const std::string&)> shell;

  void runModal(ui::Dialog& dialog) override {
    // With no callback the modal run returns at once, without touching the dialog.
    if (modal) modal(dialog);
  }
  std::optional<int> answerMessageBox(const std::string& text, const std::string& caption,
                                      std::uint32_t type) override {
    return messageBox ? messageBox(text, caption, type) : std::nullopt;
  }
  std::optional<std::string> chooseFile(const ui::FileDialog& dialog) override {
    return file ? file(dialog) : std::nullopt;
  }
  std::optional<std::string> chooseFolder(const ui::FolderBrowser& browser) override {
    return folder ? folder(browser) : std::nullopt;
  }
  // 0 stands for no command chosen.
  int chooseMenuCommand(const ui::Menu& m) override { return menu ? menu(m) : 0; }
  bool shellOpen(const std::string& target, const std::string& verb) override { return shell && shell(target, verb); }
};

// Installs a driver while it lives.
class DriverScope {
 public:
  // Only a pointer is handed over, so the driver must outlive the scope; declare it first.
  explicit DriverScope(ui::HeadlessDriver& driver) { ui::setHeadlessDriver(&driver); }
  // Clears the driver rather than restoring an earlier one, so scopes are not for nesting.
  ~DriverScope() { ui::setHeadlessDriver(nullptr); }
  // A copy would uninstall the driver when it died, while the original scope was still running.
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;
};

}  // namespace uitest
