#pragma once
// The wizard's small dialogs: the password of an encrypted drawing, the about box, and the
// folder picker over the shell's folder browser.

#include <cstddef>
#include <memory>
#include <string>

#include "app/wizard/CLabel.h"
#include "platform/ui/Dialog.h"
#include "runtime/strings/OdString.h"

class CPasswordDlg : public ui::Dialog {
 public:
  // The longest password the dialog hands on, in UTF-16 code units; longer input is refused.
  static constexpr int kMaxPasswordLength = 259;
  // Under the drawing's name when the password typed before did not open it.
  static constexpr const char* kWrongPasswordText = "The password is incorrect: type it again.";

  // The characters of a drawing's name the prompt shows on one line.
  static constexpr std::size_t kShownNameLength = 48;

  explicit CPasswordDlg(ui::Window* parent = nullptr);
  ~CPasswordDlg() override;

  // The drawing's path as the prompt shows it: whole when it fits, else its file name whole with as
  // many of its last folders as fit, the others left out ("/home/…/plans/secret.dwg").
  static std::string shownDrawingName(const std::string& path);

  // Shown under "Enter password for the drawing:".
  std::string passwordPrompt;
  // Filled on OK, as typed: a drawing's password is compared as its writer stored it.
  OdString drawingPassword;

 protected:
  bool onInitDialog() override;
  void doDataExchange(ui::DataExchange& dx) override;
};

class CAboutDlg : public ui::Dialog {
 public:
  CAboutDlg();
  CLabel& mailLink() { return m_mail; }
  CLabel& webLink() { return m_web; }

 protected:
  bool onInitDialog() override;

 private:
  CLabel m_mail;
  CLabel m_web;
};

// The folder a dialog for a field opens in: the field's folder, or the nearest folder above it that
// exists (a file's own folder); empty when there is none.
std::string startFolderOf(const std::string& path);

class CFolderDialog {
 public:
  enum Result { kChosen = 1, kNoPath = 2, kCancelled = -1 };
  CFolderDialog(std::string title, std::string initialFolder, ui::Window* owner, std::uint32_t flags);
  // 1 when a folder was chosen, or a typed path that is no folder was confirmed with Yes (the
  // conversion makes an output folder that is missing); -1 when the user cancelled.
  int doModal();
  const std::string& selectedPath() const { return m_selected; }

 private:
  std::string m_title;
  std::string m_initial;
  ui::Window* m_owner;
  std::uint32_t m_flags;
  std::string m_selected;
};
