#include "app/wizard/CWizardSheetEx.h"

#include <filesystem>

#include "app/AppText.h"
#include "app/CIMGOpenDwg.h"
#include "app/CRastovaApp.h"
#include "app/wizard/CWizardDialogs.h"
#include "app/wizard/WizardResources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Shell.h"

CWizardSheetEx::CWizardSheetEx(CIMGOpenDwg& settings)
    : CWizardSheet(wizres::kWizardSheet), m_settings(settings), m_welcome(settings), m_inputFile(settings),
      m_inputArea(settings), m_outFormat(settings, m_inputArea), m_penSetting(settings), m_fontSetting(settings),
      m_outputFileName(settings), m_finish(settings, *this) {
  wizres::registerWizardResources();
  addPage(&m_welcome, wizres::kWelcomePage);
  addPage(&m_inputFile, wizres::kInputFilePage);
  addPage(&m_inputArea, wizres::kInputAreaPage);
  addPage(&m_outFormat, wizres::kOutFormatPage);
  addPage(&m_penSetting, wizres::kPenSettingPage);
  addPage(&m_fontSetting, wizres::kFontSettingPage);
  addPage(&m_outputFileName, wizres::kOutputFileNamePage);
  addPage(&m_finish, wizres::kFinishPage);
  onCommand(kFinishId, ui::BN_CLICKED, [this] { onFinishCommand(); });
  onCommand(wizres::kHelpCommand, ui::BN_CLICKED, [this] { openHelp(); });
  onCommand(wizres::kAboutCommand, ui::BN_CLICKED, [this] { onAbout(); });
}

// The pages go with the sheet's window, before the members they are.
CWizardSheetEx::~CWizardSheetEx() {
  if (exists()) destroy();
}

bool CWizardSheetEx::onInitDialog() {
  setPlaceholderId(wizres::kPlaceholder);
  CWizardSheet::onInitDialog();
  m_helpButton.attach(button(wizres::kHelpButton), this);
  m_helpButton.setBitmap(wizres::kHelpBitmap, gdiRgb(255, 0, 255));
  m_helpButton.addMenuItem(wizres::kHelpCommand, "&Help", ui::MF_STRING);
  m_helpButton.addMenuItem(wizres::kAboutCommand, ui::loadString(wizres::kAboutMenuText), ui::MF_STRING);
  m_helpButton.addMenuItem(0, "", ui::MF_SEPARATOR);
  setIcon(ui::loadBitmap(wizres::kAppIcon));
  return true;
}

int CWizardSheetEx::askSaveSettings() {
  if (m_settings.finishPageReached == 0) return 1;
  // What is written is what the pages show, the page on view included.
  storeAllPages();
  // Written without asking only to the file read on the welcome page (or a new one named there):
  // a file the user neither loaded nor chose is never overwritten unasked.
  std::string target = m_welcome.mayWriteSettingsFile() ? m_welcome.settingsFilePath : std::string();
  if (target.empty()) {
    const int answer = ui::messageBox(this, "Save the configuration file?", "Rastova", ui::MB_YESNOCANCEL);
    if (answer == ui::IDCANCEL) return 0;
    if (answer != ui::IDYES) return 1;
    if (!chooseSettingsFile(target, std::string())) return 0;
  }
  // A file that cannot be written (read-only, a colleague's, on a read-only share) does not keep
  // the wizard from closing: the user saves under another name, leaves without saving, or goes
  // back, so that the settings are neither lost unseen nor a trap.
  // Another name gets what this file would have been written as: its notes, lines and sections.
  const std::string original = target;
  for (;;) {
    std::string message;
    if (m_settings.writeSettingsFileAs(target, original, message)) return 1;
    const int answer = ui::messageBox(this, message + "\n\n" + kUnwritableQuestion, "Rastova",
                                      ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION);
    if (answer == ui::IDNO) return 1;
    // The dialog proposes the file's own name, for another folder.
    if (answer != ui::IDYES || !chooseSettingsFile(target, std::filesystem::path(target).filename().string())) return 0;
  }
}

bool CWizardSheetEx::chooseSettingsFile(std::string& path, const std::string& proposedName) {
  ui::FileDialog dialog(false, "qcf", proposedName, ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY,
                        wizres::kSettingsFileFilter, this);
  // Where the settings file is, not where the last picker was (a font folder, say).
  std::string folder = startFolderOf(path.empty() ? m_welcome.settingsFilePath : path);
  std::error_code error;
  if (folder.empty()) folder = std::filesystem::current_path(error).string();
  dialog.setInitialFolder(folder);
  if (dialog.doModal() != ui::IDOK) return false;
  path = dialog.pathName();
  return true;
}

void CWizardSheetEx::onFinishCommand() {
  if (m_finish.batchRunning()) return;
  if (askSaveSettings()) onFinish();
}

void CWizardSheetEx::onCancel() {
  if (m_finish.batchRunning()) {
    m_finish.requestStop();
    return;
  }
  if (askSaveSettings()) onCancelRequest();
}

// Closing asks once and ends as Cancel does, without a second prompt through IDCANCEL.
void CWizardSheetEx::onClose() {
  if (m_finish.batchRunning()) {
    m_finish.requestStop();
    return;
  }
  if (askSaveSettings()) onCancelRequest();
}

bool CWizardSheetEx::onHelp() {
  openHelp();
  return true;
}

std::string CWizardSheetEx::helpPagePath() { return programFile(kHelpPageName, "share/doc/rastova"); }

void CWizardSheetEx::openHelp() { openHelpPage(helpPagePath()); }

void CWizardSheetEx::openHelpPage(const std::string& page) {
  std::error_code error;
  if (page.empty() || !std::filesystem::is_regular_file(page, error)) {
    ui::messageBox(this, "The help page " + (page.empty() ? std::string(kHelpPageName) : page) + " was not found.",
                   "Rastova", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  if (!ui::shellOpen(page, "open"))
    ui::messageBox(this,
                   "The help page " + page + " could not be opened: no program to show it was started (xdg-open).",
                   "Rastova", ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

void CWizardSheetEx::onAbout() {
  CAboutDlg about;
  about.doModal();
}

void CWizardSheetEx::storeAllPages() {
  if (m_inputFile.isCreated()) m_inputFile.storeSettings();
  if (m_inputArea.isCreated()) m_inputArea.storeSettings();
  if (m_outFormat.isCreated()) m_outFormat.storeSettings();
  if (m_penSetting.isCreated()) m_penSetting.storeSettings();
  if (m_fontSetting.isCreated()) m_fontSetting.storeSettings();
  if (m_outputFileName.isCreated()) m_outputFileName.storeSettings();
}

MyServices::PromptAnswer askPasswordWithDialog(const OdString& drawingName, bool wrongBefore, OdString& password) {
  CPasswordDlg dialog;
  // A long path shows its file name whole.
  dialog.passwordPrompt = CPasswordDlg::shownDrawingName(narrowText(drawingName));
  // The prompt comes back for the same drawing only after a password that did not open it.
  // Appended piece by piece, as g++ 12 warns falsely of a literal put before a temporary string.
  if (wrongBefore) dialog.passwordPrompt.append("\n").append(CPasswordDlg::kWrongPasswordText);
  const int result = dialog.doModal();
  if (result == -1) return MyServices::PromptAnswer::kCannotAsk;
  if (result != ui::IDOK) return MyServices::PromptAnswer::kCancelled;
  password = dialog.drawingPassword;
  return MyServices::PromptAnswer::kGiven;
}

bool runWizard(CRastovaApp& app, int& exitStatus) {
  if (!ui::hasDisplay()) return false;
  wizres::registerWizardResources();
  ui::setApplicationName("Rastova");
  MyServices::setPasswordPrompt(&askPasswordWithDialog);
  {
    CWizardSheetEx wizard(app.settings);
    const int result = wizard.doModal();
    exitStatus = 0;
    if (result == -1) {
      MyServices::setPasswordPrompt(nullptr);
      return false;
    }
  }
  MyServices::setPasswordPrompt(nullptr);
  return true;
}

// The entry the program finds when it loads the wizard module.
extern "C" __attribute__((visibility("default"))) bool rastovaRunWizard(CRastovaApp& app, int& exitStatus) {
  return runWizard(app, exitStatus);
}

// The password dialog for a command-line job on a display.
extern "C" __attribute__((visibility("default"))) int rastovaAskPassword(const OdString& drawingName, bool wrongBefore,
                                                                         OdString& password) {
  if (!ui::hasDisplay()) return static_cast<int>(MyServices::PromptAnswer::kCannotAsk);
  wizres::registerWizardResources();
  ui::setApplicationName("Rastova");
  return static_cast<int>(askPasswordWithDialog(drawingName, wrongBefore, password));
}
