// The pen width page, the SHX font folders page and the output folder page.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "app/CIMGOpenDwg.h"
#include "app/OutputFolder.h"
#include "app/wizard/CWizardDialogs.h"
#include "app/wizard/WizardPages.h"
#include "app/wizard/WizardResources.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Static.h"

namespace {

const char* const kPenNames[] = {"Black", "Red", "Yellow", "Green", "Cyan", "Blue", "Magenta", "White"};

}  // namespace

std::string CPenSettingPage::textOfWidth(double width) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", width);
  if (widthOfText(buffer) == width || !std::isfinite(width)) return buffer;
  // A width of a settings file with more decimals: shown cut, it would be stored cut.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, width, std::chars_format::fixed);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string(buffer);
}

// ---- CPenSettingPage ----

CPenSettingPage::CPenSettingPage(CIMGOpenDwg& settings)
    : CBandPage(wizres::kPenSettingPage, settings, "Pen Width (Setp 4/7)", "Please set pens' width") {
  onNotify(1025, ui::LVN_ITEMCHANGED, [this](const ui::NotifyInfo& info) {
    if ((info.oldState ^ info.newState) & ui::LVIS_SELECTED) onSelectionChanged();
  });
  onNotify(1025, ui::NM_CLICK, [](const ui::NotifyInfo&) {});
  onCommand(1023, ui::BN_CLICKED, [this] { onModify(); });
  // A choice from the width list is applied when it is confirmed: a toolkit may close the list
  // before it moves the selection (Qt does), so the close-up still sees the previous choice.
  onCommand(1005, ui::CBN_SELENDOK, [this] { onWidthChosen(); });
  onCommand(1005, ui::CBN_CLOSEUP, [this] { onWidthListClosed(); });
  onCommand(1010, ui::BN_CLICKED, [this] { onUseDefaultLineweight(); });
}

double CPenSettingPage::widthOfText(const std::string& text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  // Only a decimal number counts: digits, one point, an exponent (no "inf", "nan" or hex).
  std::size_t end = start;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  const std::size_t digitsStart = end;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end < text.size() && text[end] == '.') ++end;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end == digitsStart || (end == digitsStart + 1 && text[digitsStart] == '.')) return 0.0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) {
      while (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) ++exponent;
      end = exponent;
    }
  }
  const std::string number = text.substr(start, end - start);
  const double value = cLocale ? strtod_l(number.c_str(), nullptr, cLocale) : std::atof(number.c_str());
  return std::isfinite(value) ? value : 0.0;
}

void CPenSettingPage::loadPenWidths() {
  if (ui::ListView* list = listView(1025))
    for (int index = 0; index < kRows; ++index) list->setItemText(index, 1, textOfWidth(m_settings.penWidth(index)));
  useDefaultWidth = m_settings.getUseDefaultWidth();
}

bool CPenSettingPage::initPage() {
  CBandPage::initPage();
  m_swatch.attach(staticText(1026));
  ui::ListView* list = listView(1025);
  if (!list) return true;
  list->insertColumn(0, ui::loadString(wizres::kPenColorText), ui::LVCFMT_LEFT, 100);
  list->insertColumn(1, "Pen Width", ui::LVCFMT_LEFT, 100);
  for (int index = 0; index < kRows; ++index)
    list->insertItem(index, index < 8 ? std::string(kPenNames[index]) : std::to_string(index));
  loadPenWidths();
  list->setExtendedStyle(ui::LVS_EX_FULLROWSELECT);
  if (useDefaultWidth) {
    list->enable(false);
    checkButton(1010, ui::BST_CHECKED);
  }
  m_initialised = true;
  return true;
}

void CPenSettingPage::pageShown() {
  CWizardPage::pageShown();
  if (!m_initialised) return;
  loadPenWidths();
  checkButton(1010, useDefaultWidth ? ui::BST_CHECKED : ui::BST_UNCHECKED);
  if (ui::ListView* list = listView(1025)) list->enable(useDefaultWidth == 0);
}

void CPenSettingPage::onSelectionChanged() {
  ui::ListView* list = listView(1025);
  if (!list || list->selectedCount() == 0) return;
  const int row = list->nextSelected(-1);
  m_swatch.setColorIndex(row);
  if (ui::ComboBox* width = comboBox(1005)) width->setText(list->itemText(row, 1));
}

void CPenSettingPage::onModify() {
  ui::ListView* list = listView(1025);
  ui::ComboBox* width = comboBox(1005);
  if (!list || !width || list->selectedCount() == 0) return;
  list->setItemText(list->nextSelected(-1), 1, width->text());
}

void CPenSettingPage::onWidthChosen() {
  ui::ListView* list = listView(1025);
  ui::ComboBox* width = comboBox(1005);
  if (!list || !width || width->curSel() < 0) return;
  const std::string text = width->itemText(width->curSel());
  for (int row = list->nextSelected(-1); row >= 0; row = list->nextSelected(row)) list->setItemText(row, 1, text);
}

// Closing the list without a choice (Escape, a click elsewhere) changes nothing; a choice came as
// its own notification.
void CPenSettingPage::onWidthListClosed() {}

void CPenSettingPage::onUseDefaultLineweight() {
  useDefaultWidth = !useDefaultWidth;
  if (ui::ListView* list = listView(1025)) list->enable(useDefaultWidth == 0);
}

void CPenSettingPage::storeSettings() {
  if (ui::ListView* list = listView(1025))
    for (int index = 0; index < kRows; ++index) m_settings.setPenWidth(index, widthOfText(list->itemText(index, 1)));
  m_settings.setUseDefaultWidth(useDefaultWidth);
}

// ---- CFontSettingPage ----

CFontSettingPage::CFontSettingPage(CIMGOpenDwg& settings)
    : CBandPage(wizres::kFontSettingPage, settings, "Font Path (Step 5/7)", "Please add shx font path") {
  onCommand(1027, ui::BN_CLICKED, [this] { onAddFolder(); });
  onCommand(1028, ui::BN_CLICKED, [this] { onRemoveFolder(); });
  onCommand(1010, ui::BN_CLICKED, [this] { trueTypeChoice = !trueTypeChoice; });
}

void CFontSettingPage::fillList() {
  ui::ListView* list = listView(1029);
  if (!list) return;
  std::vector<std::string> folders;
  m_settings.getFontFolders(folders, trueTypeChoice);
  for (const std::string& folder : folders) list->insertItem(list->itemCount(), folder);
}

bool CFontSettingPage::initPage() {
  CBandPage::initPage();
  if (ui::ListView* list = listView(1029))
    list->insertColumn(0, ui::loadString(wizres::kShxFoldersText), ui::LVCFMT_LEFT, 200);
  fillList();
  checkButton(1010, trueTypeChoice ? ui::BST_CHECKED : ui::BST_UNCHECKED);
  m_initialised = true;
  return true;
}

void CFontSettingPage::pageShown() {
  CWizardPage::pageShown();
  if (!m_initialised) return;
  if (ui::ListView* list = listView(1029)) list->deleteAllItems();
  fillList();
  checkButton(1010, trueTypeChoice ? ui::BST_CHECKED : ui::BST_UNCHECKED);
}

void CFontSettingPage::onAddFolder() {
  // It opens at the folder selected in the list, or the first one.
  std::string start;
  if (ui::ListView* list = listView(1029); list && list->itemCount() > 0)
    start = startFolderOf(list->itemText(std::max(list->nextSelected(-1), 0), 0));
  CFolderDialog dialog(ui::loadString(wizres::kShxFoldersText), start, this, ui::BIF_RETURNONLYFSDIRS);
  if (dialog.doModal() != CFolderDialog::kChosen) return;
  std::string folder = dialog.selectedPath();
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  if (ui::ListView* list = listView(1029)) list->insertItem(0, folder);
}

// Every selected folder goes; each deletion moves the rows below it up, so the search starts over.
void CFontSettingPage::onRemoveFolder() {
  ui::ListView* list = listView(1029);
  if (!list) return;
  for (int row = list->nextSelected(-1); row >= 0; row = list->nextSelected(-1))
    if (!list->deleteItem(row)) break;
}

void CFontSettingPage::storeSettings() {
  std::vector<std::string> folders;
  if (ui::ListView* list = listView(1029))
    for (int row = 0; row < list->itemCount(); ++row) folders.push_back(list->itemText(row, 0));
  m_settings.setFontFolders(folders, trueTypeChoice);
}

// ---- COutputFileNamePage ----

COutputFileNamePage::COutputFileNamePage(CIMGOpenDwg& settings)
    : CBandPage(wizres::kOutputFileNamePage, settings, "Output Folder (Step 6/7)",
                "Please select a folder for output files") {
  onCommand(1018, ui::BN_CLICKED, [this] { onBrowse(); });
  onCommand(1008, ui::BN_CLICKED, [this] { naming = 0; });
  onCommand(1009, ui::BN_CLICKED, [this] { naming = 1; });
}

void COutputFileNamePage::doDataExchange(ui::DataExchange& dx) { dx.text(1003, outputFolder); }

void COutputFileNamePage::loadFromSettings() {
  m_settings.getOutputNaming(outputFolder, naming);
  checkRadioButton(1008, 1009, naming == 0 ? 1008 : 1009);
  updateData(false);
}

bool COutputFileNamePage::initPage() {
  CBandPage::initPage();
  loadFromSettings();
  m_initialised = true;
  return true;
}

void COutputFileNamePage::pageShown() {
  CWizardPage::pageShown();
  if (m_initialised) loadFromSettings();
}

void COutputFileNamePage::onBrowse() {
  outputFolder = itemText(1003);
  CFolderDialog dialog("Output directories:", startFolderOf(outputFolder), this, ui::BIF_RETURNONLYFSDIRS);
  if (dialog.doModal() != CFolderDialog::kChosen) return;
  outputFolder = dialog.selectedPath();
  setItemText(1003, outputFolder);
}

int COutputFileNamePage::nextPressed() {
  if (!updateData(true)) return -1;
  if (outputFolder.empty()) {
    ui::appMessageBox(wizres::kNoOutputFolderText, ui::MB_OK);
    return -1;
  }
  // A folder Convert Now could not make or write into is said here, in its words.
  if (const std::string problem = outputFolderProblem(CFinishWizardPage::outputFolderOf(outputFolder));
      !problem.empty()) {
    ui::appMessageBox(problem + ".", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return -1;
  }
  storeSettings();
  return 0;
}

void COutputFileNamePage::storeSettings() {
  updateData(true);
  m_settings.setOutputNaming(outputFolder, naming);
}
