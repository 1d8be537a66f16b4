// The welcome page, the input files page and the input area page, and the base of the pages under
// the caption band.

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/CFinishPage.h"
#include "app/CIMGOpenDwg.h"
#include "app/InputChecks.h"
#include "app/wizard/CWizardDialogs.h"
#include "app/wizard/WizardPages.h"
#include "app/wizard/WizardResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/MessageBox.h"

// ---- CBandPage ----

CBandPage::CBandPage(int resourceId, CIMGOpenDwg& settings, const char* caption, const char* hint)
    : CWizardPage(resourceId), m_settings(settings), m_caption(caption), m_hint(hint) {}

void CBandPage::updateStepTexts() {
  setStepCaption(m_caption);
  setStepHint(m_hint);
}

int CBandPage::backPressed() {
  if (!updateData(true)) return -1;
  storeSettings();
  return 0;
}

int CBandPage::nextPressed() {
  if (!updateData(true)) return -1;
  storeSettings();
  return 0;
}

bool CBandPage::initPage() {
  setCaptionBand(1);
  setCaptionBitmap(wizres::kCaptionBitmap);
  return CWizardPage::initPage();
}

// ---- CWelcomePage ----

CWelcomePage::CWelcomePage(CIMGOpenDwg& settings) : CWizardPage(wizres::kWelcomePage), m_settings(settings) {
  onCommand(1001, ui::BN_CLICKED, [this] { onNewConfiguration(); });
  onCommand(1002, ui::BN_CLICKED, [this] { onOpenConfiguration(); });
  onCommand(1004, ui::BN_CLICKED, [this] { onBrowseSettingsFile(); });
}

bool CWelcomePage::initPage() {
  CWizardPage::initPage();
  checkRadioButton(1001, 1002, 1001);
  return true;
}

void CWelcomePage::doDataExchange(ui::DataExchange& dx) { dx.text(1003, settingsFilePath); }

void CWelcomePage::onBrowseSettingsFile() {
  ui::FileDialog dialog(true, "qcf", "", ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, wizres::kSettingsFileFilter,
                        this);
  dialog.setInitialFolder(startFolderOf(homeExpandedPath(itemText(1003))));
  if (dialog.doModal() != ui::IDOK) return;
  settingsFilePath = dialog.pathName();
  setItemText(1003, settingsFilePath);
  readSettingsFile();
}

namespace {

// The warnings one a line, as many as a box shows with its button on the screen.
std::string warningLines(const std::vector<std::string>& warnings) {
  constexpr std::size_t kShown = 12;
  std::string text;
  for (std::size_t i = 0; i < warnings.size() && i < kShown; ++i) text += "\n" + warnings[i];
  if (warnings.size() > kShown) text += "\n(and " + std::to_string(warnings.size() - kShown) + " more)";
  return text;
}

}  // namespace

bool CWelcomePage::readSettingsFile() {
  // A file that is refused leaves the settings as they were, and says why (with the lines that tell
  // what was meant).
  std::string message;
  if (!m_settings.readSettingsFile(settingsFilePath, message)) {
    ui::appMessageBox(message + warningLines(m_settings.settingsWarnings), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return false;
  }
  loadedSettingsPath = settingsFilePath;
  // What the file holds that was not used, and the lines used with a warning, in one box, each
  // under its heading: otherwise other values would show unexplained.
  std::vector<std::string> unused, used;
  const std::vector<std::string>& warnings = m_settings.settingsWarnings;
  for (std::size_t i = 0; i < warnings.size(); ++i)
    (i < m_settings.settingsWarningLineUsed.size() && m_settings.settingsWarningLineUsed[i] ? used : unused)
        .push_back(warnings[i]);
  std::string text;
  if (!unused.empty())
    text = "Some lines of the settings file " + settingsFilePath + " were not used:" + warningLines(unused);
  if (!used.empty())
    text += (text.empty() ? "" : "\n\n") + std::string("Some lines of the settings file ") + settingsFilePath +
            " were used, with a warning:" + warningLines(used);
  if (!text.empty()) ui::appMessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  return true;
}

bool CWelcomePage::mayWriteSettingsFile() const {
  if (settingsFilePath.empty()) return false;
  if (settingsFilePath == loadedSettingsPath) return true;
  // A name typed for a new file overwrites nothing.
  std::error_code error;
  return !std::filesystem::exists(settingsFilePath, error) && !error;
}

void expandHome(CWizardPage& page, int id, std::string& path) {
  const std::string expanded = homeExpandedPath(path);
  if (expanded == path) return;
  path = expanded;
  page.setItemText(id, path);
}

int CWelcomePage::nextPressed() {
  if (!updateData(true)) return -1;
  expandHome(*this, 1003, settingsFilePath);
  // A typed path of an existing file is read, as a chosen one is.
  std::error_code error;
  const bool exists = !settingsFilePath.empty() && std::filesystem::exists(settingsFilePath, error);
  if (exists && settingsFilePath != loadedSettingsPath && !readSettingsFile()) return -1;
  if (settingsFilePath.empty() && newConfiguration != 1) {
    ui::appMessageBox(wizres::kNoSettingsFileText, ui::MB_OK);
    return -1;
  }
  // A file to open that is not there is a mistyped name as often as a new one: the user says which,
  // before the pages show defaults and the end writes a file of that name.
  if (!exists && newConfiguration == 0 && settingsFilePath != m_newFileAccepted) {
    const int answer =
        ui::appMessageBox("The settings file " + settingsFilePath + " does not exist.\n\n" + kMissingFileQuestion,
                          ui::MB_YESNO | ui::MB_ICONEXCLAMATION);
    if (answer != ui::IDYES) return -1;
    m_newFileAccepted = settingsFilePath;
  }
  return 0;
}

// ---- CInputFilePage ----

CInputFilePage::CInputFilePage(CIMGOpenDwg& settings)
    : CBandPage(wizres::kInputFilePage, settings, "Input Files (Setp 1/7)",
                "Please select a folder or file to be converted") {
  onCommand(1013, ui::BN_CLICKED, [this] { onSingleFile(); });
  onCommand(1015, ui::BN_CLICKED, [this] { onSubfolders(); });
  onCommand(1010, ui::BN_CLICKED, [this] { onDwgFiles(); });
  onCommand(1011, ui::BN_CLICKED, [this] { onDxfFiles(); });
  onCommand(1012, ui::BN_CLICKED, [this] { onDwfFiles(); });
  onCommand(1018, ui::BN_CLICKED, [this] { onBrowse(); });
}

void CInputFilePage::doDataExchange(ui::DataExchange& dx) { dx.text(1017, inputPath); }

void CInputFilePage::loadFromSettings() {
  m_settings.getInputSettings(singleFile, subFolder, inputPath, dwg, dxf);
  dwf = m_settings.DWF;
}

void CInputFilePage::showFlags() {
  checkButton(1013, singleFile ? ui::BST_CHECKED : ui::BST_UNCHECKED);
  checkButton(1015, subFolder ? ui::BST_CHECKED : ui::BST_UNCHECKED);
  checkButton(1010, dwg ? ui::BST_CHECKED : ui::BST_UNCHECKED);
  checkButton(1011, dxf ? ui::BST_CHECKED : ui::BST_UNCHECKED);
  checkButton(1012, dwf ? ui::BST_CHECKED : ui::BST_UNCHECKED);
  for (int id : {1015, 1010, 1011, 1012})
    if (ui::Window* box = item(id)) box->enable(singleFile == 0);
}

bool CInputFilePage::initPage() {
  CBandPage::initPage();
  loadFromSettings();
  showFlags();
  updateData(false);
  m_initialised = true;
  return true;
}

void CInputFilePage::pageShown() {
  CWizardPage::pageShown();
  if (!m_initialised) return;
  loadFromSettings();
  showFlags();
  updateData(false);
  // The page is there for its path: typing goes into it.
  if (ui::Window* box = item(1017)) box->setFocus();
}

void CInputFilePage::onSingleFile() {
  singleFile = !singleFile;
  for (int id : {1015, 1010, 1011, 1012})
    if (ui::Window* box = item(id)) box->enable(singleFile == 0);
}

void CInputFilePage::onBrowse() {
  // The dialogs open where the path typed so far leads.
  inputPath = homeExpandedPath(itemText(1017));
  if (singleFile) {
    ui::FileDialog dialog(true, "dwg", "", ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, kDrawingFileFilter, this);
    dialog.setInitialFolder(startFolderOf(inputPath));
    if (dialog.doModal() == ui::IDOK) inputPath = dialog.pathName();
  } else {
    CFolderDialog dialog("Select the folder you want convert to:", startFolderOf(inputPath), this,
                         ui::BIF_RETURNONLYFSDIRS);
    if (dialog.doModal() == CFolderDialog::kChosen) inputPath = dialog.selectedPath();
  }
  setItemText(1017, inputPath);
}

int CInputFilePage::nextPressed() {
  if (!updateData(true)) return -1;
  expandHome(*this, 1017, inputPath);
  if (inputPath.empty()) {
    ui::appMessageBox(wizres::kNoInputPathText, ui::MB_OK);
    return -1;
  }
  // A path that leads nowhere is said here, where it can be mended, not after the batch found it.
  if (const std::string problem = missingInputProblem(inputPath, singleFile == 0); !problem.empty()) {
    ui::appMessageBox(problem + ".", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return -1;
  }
  // So is a file named for a folder job, or a folder for a single file.
  if (const std::string problem = inputKindProblem(); !problem.empty()) {
    ui::appMessageBox(problem, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return -1;
  }
  storeSettings();
  // A folder none of whose drawings the ticked boxes take would convert nothing: the user says
  // whether that is meant (drawings may come later).
  if (const std::string note = noDrawingsNote(); !note.empty()) {
    const int answer = ui::appMessageBox(note + "\n\n" + kNoDrawingsQuestion, ui::MB_YESNO | ui::MB_ICONEXCLAMATION);
    if (answer != ui::IDYES) return -1;
  }
  return 0;
}

std::string CInputFilePage::noDrawingsNote() const {
  if (singleFile != 0) return std::string();
  std::ostringstream quiet;
  CFinishPage lister(m_settings, quiet, quiet);
  lister.buildFileList();
  // An empty folder misreads nothing: the batch says it found no drawing.
  const auto& skipped = lister.skippedByType();
  if (!lister.fileList().empty() || std::all_of(skipped.begin(), skipped.end(), [](int n) { return n == 0; }))
    return std::string();
  static const char* const kTypes[] = {"DWG", "DXF", "DWF"};
  const int ticked[] = {dwg, dxf, dwf};
  std::string boxes;
  for (std::size_t type = 0; type < 3; ++type)
    if (ticked[type]) boxes += std::string(boxes.empty() ? "" : ", ") + kTypes[type] + " Files";
  std::string others;
  for (std::size_t type = 0; type < lister.skippedByType().size(); ++type)
    if (const int count = lister.skippedByType()[type]; count > 0)
      others += std::string(others.empty() ? "" : ", ") + std::to_string(count) + " " + kTypes[type] +
                (count == 1 ? " file" : " files");
  std::string note = "The folder " + inputPath + (subFolder ? " and its subfolders hold" : " holds") +
                     " no drawing of the ticked types (" + (boxes.empty() ? std::string("none is ticked") : boxes) +
                     ")";
  return note + ": it holds " + others + ".";
}

std::string CInputFilePage::inputKindProblem() const {
  std::string path = inputPath;
  if (singleFile == 0)
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t' || path.back() == '\r' || path.back() == '\n'))
      path.pop_back();
  const bool folder = inputIsFolder(path);
  if (singleFile == 0 && !folder)
    return "The path " + path + " is a file, not a folder. Tick \"" + std::string(kSingleFileBoxText) +
           "\" to convert this file, or choose a folder of drawings.";
  if (singleFile != 0 && folder)
    return "The path " + path + " is a folder, not a file. Untick \"" + std::string(kSingleFileBoxText) +
           "\" to convert the drawings in this folder, or choose one drawing.";
  return std::string();
}

void CInputFilePage::storeSettings() {
  updateData(true);
  expandHome(*this, 1017, inputPath);
  m_settings.setInputSettings(singleFile, subFolder, inputPath, dwg, dxf);
  m_settings.DWF = dwf;
}

// ---- CInputAreaPage ----

CInputAreaPage::CInputAreaPage(CIMGOpenDwg& settings)
    : CBandPage(wizres::kInputAreaPage, settings, "Input options (Step 2/7)", "Please select layout and zoom options") {
  onCommand(1042, ui::CBN_SELENDOK, [this] { onAreaChanged(); });
  onCommand(1067, ui::CBN_SELENDOK, [this] { onLayoutChanged(); });
}

void CInputAreaPage::doDataExchange(ui::DataExchange& dx) {
  dx.comboIndex(1042, areaChoice);
  dx.comboIndex(1067, layoutChoice);
  dx.text(1037, layoutName);
  dx.text(1003, arcQuality);
  dx.minMax(arcQuality, 1, 1000);
  dx.text(1033, edgeQuality);
  dx.minMax(edgeQuality, 1, 1000);
}

void CInputAreaPage::loadFromSettings() {
  m_settings.getAreaSettings(areaChoice, layoutChoice, layoutName);
  m_settings.getCurveQualities(arcQuality, edgeQuality);
  // The quality edits are hidden: a value from a settings file outside their range would keep the
  // page from moving on with a message about controls nobody can see.
  arcQuality = std::clamp(arcQuality, 1, 1000);
  edgeQuality = std::clamp(edgeQuality, 1, 1000);
}

void CInputAreaPage::enableLayoutName() {
  for (int id : {1037, 1038})
    if (ui::Window* control = item(id)) control->enable(layoutChoice == 3);
}

bool CInputAreaPage::initPage() {
  CBandPage::initPage();
  loadFromSettings();
  updateData(false);
  enableLayoutName();
  m_initialised = true;
  return true;
}

void CInputAreaPage::pageShown() {
  CWizardPage::pageShown();
  if (!m_initialised) return;
  loadFromSettings();
  updateData(false);
  enableLayoutName();
}

void CInputAreaPage::onAreaChanged() {
  if (ui::ComboBox* combo = comboBox(1042)) areaChoice = combo->curSel();
}

void CInputAreaPage::onLayoutChanged() {
  if (ui::ComboBox* combo = comboBox(1067)) layoutChoice = combo->curSel();
  enableLayoutName();
}

int CInputAreaPage::nextPressed() {
  if (!updateData(true)) return -1;
  if (layoutChoice == 3 && layoutName.empty()) {
    ui::appMessageBox(wizres::kLayoutNameEmptyText, ui::MB_OK);
    return -1;
  }
  storeSettings();
  return 0;
}

void CInputAreaPage::storeSettings() {
  updateData(true);
  m_settings.setAreaType(areaChoice);
  m_settings.setLayoutChoice(layoutChoice, layoutName);
  m_settings.setCurveQualities(arcQuality, edgeQuality);
}
