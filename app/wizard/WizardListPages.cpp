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
#include "app/InputChecks.h"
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
  double shown = 0.0;
  if ((widthOfText(buffer, shown) && shown == width) || !std::isfinite(width)) return buffer;
  // A width of a settings file with more decimals: shown cut, it would be stored cut.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, width, std::chars_format::fixed);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string(buffer);
}

std::string CPenSettingPage::notAWidthText(const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos)
    return "No width is given: write one with a point, in millimetres (such as 0.35).";
  const std::size_t first = text.find_first_not_of(" \t");
  double magnitude = 0.0;
  if (text[first] == '-' && widthOfText(text.substr(first + 1), magnitude))
    return text + " is not a width: a pen width is not negative.";
  return text + " is not a width: write it with a point, in millimetres (such as 0.35).";
}

// ---- CPenSettingPage ----

CPenSettingPage::CPenSettingPage(CIMGOpenDwg& settings)
    : CBandPage(wizres::kPenSettingPage, settings, "Pen Width (Setp 4/7)", "Please set pens' width") {
  onNotify(1025, ui::LVN_ITEMCHANGED, [this](const ui::NotifyInfo& info) {
    if ((info.oldState ^ info.newState) & ui::LVIS_SELECTED) onSelectionChanged();
  });
  onNotify(1025, ui::NM_CLICK, [this](const ui::NotifyInfo&) { onListClick(); });
  onCommand(1023, ui::BN_CLICKED, [this] { onModify(); });
  // A choice from the width list is applied when it is confirmed: a toolkit may close the list
  // before it moves the selection (Qt does), so the close-up still sees the previous choice.
  onCommand(1005, ui::CBN_SELENDOK, [this] { onWidthChosen(); });
  onCommand(1005, ui::CBN_CLOSEUP, [this] { onWidthListClosed(); });
  onCommand(1010, ui::BN_CLICKED, [this] { onUseDefaultLineweight(); });
}

bool CPenSettingPage::widthOfText(const std::string& text, double& width) {
  return ConverterSettings::penWidthOfText(text, width);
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
  showRowInEditors(list->nextSelected(-1));
}

void CPenSettingPage::showRowInEditors(int row) {
  ui::ListView* list = listView(1025);
  if (!list || row < 0 || row >= kRows) return;
  m_swatch.setColorIndex(row);
  ui::ComboBox* width = comboBox(1005);
  if (!width) return;
  // The list opens on the row's width, or on the widest item below it when none is the width (0.02
  // of a new file), so that the arrow keys move on from there and not from the empty item.
  const std::string text = list->itemText(row, 1);
  int index = width->findStringExact(text);
  double value = 0.0;
  if (index < 0 && widthOfText(text, value)) {
    double best = -1.0;
    for (int item = 0; item < width->count(); ++item)
      if (double itemWidth = 0.0;
          widthOfText(width->itemText(item), itemWidth) && itemWidth <= value && itemWidth > best) {
        best = itemWidth;
        index = item;
      }
  }
  width->setCurSel(index);
  width->setText(text);
}

// What is no width is said, and the row keeps its width: stored, it would be 0.
bool CPenSettingPage::onModify() {
  ui::ListView* list = listView(1025);
  ui::ComboBox* width = comboBox(1005);
  if (!list || !width || list->selectedCount() == 0) return true;
  const std::string text = width->text();
  double value = 0.0;
  if (!widthOfText(text, value)) {
    ui::appMessageBox(notAWidthText(text), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    width->setFocus();
    return false;
  }
  for (int row = list->nextSelected(-1); row >= 0; row = list->nextSelected(row)) list->setItemText(row, 1, text);
  return true;
}

// The list's empty item is no width: the rows keep theirs.
void CPenSettingPage::onWidthChosen() {
  ui::ListView* list = listView(1025);
  ui::ComboBox* width = comboBox(1005);
  if (!list || !width || width->curSel() < 0) return;
  const std::string text = width->itemText(width->curSel());
  double value = 0.0;
  if (!widthOfText(text, value)) return;
  for (int row = list->nextSelected(-1); row >= 0; row = list->nextSelected(row)) list->setItemText(row, 1, text);
}

// Enter in the width box is Modify; the page stays.
bool CPenSettingPage::onEnterKey(ui::Window& control) {
  if (control.controlId() != 1005) return false;
  onModify();
  return true;
}

// A width typed into the box that is none is said before the page is left, as Modify says it.
int CPenSettingPage::nextPressed() {
  if (ui::ComboBox* width = comboBox(1005)) {
    const std::string text = width->text();
    double value = 0.0;
    if (text.find_first_not_of(" \t") != std::string::npos && !widthOfText(text, value)) {
      ui::appMessageBox(notAWidthText(text), ui::MB_OK | ui::MB_ICONEXCLAMATION);
      width->setFocus();
      return -1;
    }
  }
  return CBandPage::nextPressed();
}

// Closing the list without a choice (Escape, a click elsewhere) changes nothing; a choice came as
// its own notification.
void CPenSettingPage::onWidthListClosed() {}

void CPenSettingPage::onUseDefaultLineweight() {
  useDefaultWidth = !useDefaultWidth;
  if (ui::ListView* list = listView(1025)) list->enable(useDefaultWidth == 0);
}

// A row that holds no width keeps the width it had.
void CPenSettingPage::storeSettings() {
  if (ui::ListView* list = listView(1025))
    for (int index = 0; index < kRows; ++index)
      if (double width = 0.0; widthOfText(list->itemText(index, 1), width)) m_settings.setPenWidth(index, width);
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
  ui::ListView* list = listView(1029);
  if (!list) return;
  // A folder listed already is searched already: it is selected, not listed twice.
  const auto bare = [](std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
  };
  for (int row = 0; row < list->itemCount(); ++row)
    if (bare(list->itemText(row, 0)) == bare(folder)) {
      for (int other = 0; other < list->itemCount(); ++other) list->setItemSelected(other, other == row);
      return;
    }
  list->insertItem(0, folder);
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
  onCommand(1008, ui::BN_CLICKED, [this] { onSameName(); });
  onCommand(1009, ui::BN_CLICKED, [this] { onNamePlusPostfix(); });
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
  outputFolder = homeExpandedPath(itemText(1003));
  CFolderDialog dialog("Output directories:", startFolderOf(outputFolder), this, ui::BIF_RETURNONLYFSDIRS);
  if (dialog.doModal() != CFolderDialog::kChosen) return;
  outputFolder = dialog.selectedPath();
  setItemText(1003, outputFolder);
}

int COutputFileNamePage::nextPressed() {
  if (!updateData(true)) return -1;
  expandHome(*this, 1003, outputFolder);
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
  expandHome(*this, 1003, outputFolder);
  m_settings.setOutputNaming(outputFolder, naming);
}
