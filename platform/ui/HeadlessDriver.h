#pragma once
// Answers for windows that nobody can see: without a display the layer asks the installed
// driver (tests install one) instead of waiting for a user. Stands in for no platform facility.

#include <cstdint>
#include <optional>
#include <string>

namespace ui {

class Dialog;
class FileDialog;
class FolderBrowser;
class Menu;

class HeadlessDriver {
 public:
  virtual ~HeadlessDriver() = default;
  // A modal dialog whose modal loop runs: the driver works its controls and ends it; a dialog
  // left open when this returns ends with -1.
  virtual void runModal(Dialog& dialog);
  // A message box: the button pressed, or nullopt for the default one.
  virtual std::optional<int> answerMessageBox(const std::string& text, const std::string& caption, std::uint32_t type);
  // A file dialog: the chosen path, or nullopt for dismissed.
  virtual std::optional<std::string> chooseFile(const FileDialog& dialog);
  // The folder browser after its BFFM_INITIALIZED callback: the path the user confirms, or
  // nullopt for cancelled. Asked again after a failed validation that keeps the browser open.
  virtual std::optional<std::string> chooseFolder(const FolderBrowser& browser);
  // A pop-up menu: the command chosen, or 0 for none.
  virtual int chooseMenuCommand(const Menu& menu);
  // shellOpen's request.
  virtual bool shellOpen(const std::string& target, const std::string& verb);
};

// Installs the driver (not owned; null removes it).
void setHeadlessDriver(HeadlessDriver* driver);
HeadlessDriver* headlessDriver();

}  // namespace ui
