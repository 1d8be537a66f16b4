#include "app/wizard/CWizardDialogs.h"

#include <filesystem>

#include "app/AppText.h"
#include "app/wizard/WizardResources.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Static.h"

// ---- CPasswordDlg ----

CPasswordDlg::CPasswordDlg(ui::Window* parent) : ui::Dialog(wizres::kPasswordDialog, parent) {
  wizres::registerWizardResources();
}

// The password stays no longer than the dialog.
CPasswordDlg::~CPasswordDlg() { drawingPassword = OdString(); }

namespace {

// Characters, not bytes: a UTF-8 continuation byte starts none.
std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::string CPasswordDlg::shownDrawingName(const std::string& path) {
  if (characterCount(path) <= kShownNameLength) return path;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  static const std::string kLeftOut = "\xE2\x80\xA6/";
  // The first folder ("/home/") tells where the path starts, when there is room for it.
  const std::size_t firstEnd = path.find('/', path[0] == '/' ? 1 : 0);
  const std::string head =
      firstEnd != std::string::npos && firstEnd < slash ? path.substr(0, firstEnd + 1) : std::string();
  std::string tail = path.substr(slash + 1);
  std::size_t at = slash;
  // Whole folders from the last one up, while they fit beside the head.
  while (at > 0) {
    const std::size_t previous = path.rfind('/', at - 1);
    const std::size_t start = previous == std::string::npos ? 0 : previous + 1;
    const std::string longer = path.substr(start, at - start + 1) + tail;
    if (start <= head.size() || characterCount(head + kLeftOut + longer) > kShownNameLength) break;
    tail = longer;
    at = previous == std::string::npos ? 0 : previous;
  }
  if (characterCount(head + kLeftOut + tail) <= kShownNameLength) return head + kLeftOut + tail;
  return kLeftOut + tail;
}

bool CPasswordDlg::onInitDialog() {
  ui::Dialog::onInitDialog();
  // A file name longer than a line wraps, and the dialog grows to show it whole.
  growToShowText(1101);
  if (ui::Edit* edit = this->edit(1064)) edit->setLimitText(kMaxPasswordLength);
  return true;
}

void CPasswordDlg::doDataExchange(ui::DataExchange& dx) {
  if (!dx.saving()) {
    setItemText(1101, passwordPrompt);
    return;
  }
  std::string typed;
  dx.text(1064, typed);
  const OdString wide = wideText(typed);
  if (wide.getLength() > kMaxPasswordLength)
    dx.fail("The password is too long: a drawing password has at most " + std::to_string(kMaxPasswordLength) +
            " characters.");
  drawingPassword = wide;
}

// ---- CAboutDlg ----

CAboutDlg::CAboutDlg() : ui::Dialog(wizres::kAboutDialog) { wizres::registerWizardResources(); }

bool CAboutDlg::onInitDialog() {
  ui::Dialog::onInitDialog();
  // The labels are there for an address; none is shown that leads nowhere (see the resource).
  m_mail.attach(staticText(1024));
  m_web.attach(staticText(1013));
  return true;
}

// ---- CFolderDialog ----

std::string startFolderOf(const std::string& path) {
  if (path.empty()) return std::string();
  std::filesystem::path folder(path);
  std::error_code error;
  // Each step takes one name off the path, which ends at its root.
  for (int guard = 0; guard < 4096 && !folder.empty(); ++guard) {
    if (std::filesystem::is_directory(folder, error)) return folder.string();
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return std::string();
}

CFolderDialog::CFolderDialog(std::string title, std::string initialFolder, ui::Window* owner, std::uint32_t flags)
    : m_title(std::move(title)), m_initial(std::move(initialFolder)), m_owner(owner), m_flags(flags) {}

int CFolderDialog::doModal() {
  ui::BrowseInfo info;
  info.owner = m_owner;
  info.title = m_title;
  info.flags = m_flags;
  std::string confirmed;
  info.callback = [this, &confirmed](ui::FolderBrowser& browser, int event, const std::string& path) {
    if (event == ui::BFFM_INITIALIZED && !m_initial.empty()) browser.setSelection(m_initial);
    if (event == ui::BFFM_VALIDATEFAILED) {
      const int answer = ui::messageBox(m_owner, ui::loadString(wizres::kPathNotValidText), ui::applicationName(),
                                        ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2);
      if (answer != ui::IDYES) return 1;
      // "Continue" with the path typed: it is what the field gets.
      confirmed = path;
      return 0;
    }
    return 0;
  };
  const std::optional<std::string> chosen = ui::browseForFolder(info);
  if (!chosen && confirmed.empty()) return kCancelled;
  m_selected = chosen ? *chosen : confirmed;
  return kChosen;
}
