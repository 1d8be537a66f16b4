// The output format page: format, TIFF compression, resolution and size, colour depth and
// background, kept consistent while the user edits them.

#include <algorithm>

#include "app/CIMGOpenDwg.h"
#include "devices/gdi/ColorIndexPalette.h"
#include "app/wizard/WizardPages.h"
#include "app/wizard/WizardResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int kWhite = 7;

}  // namespace

COutFormatPage::COutFormatPage(CIMGOpenDwg& settings, const CInputAreaPage& areaPage)
    : CBandPage(wizres::kOutFormatPage, settings, "Output Options (Step 3/7)",
                "Please select output file format and image size"),
      m_areaPage(areaPage) {
  onCommand(1003, ui::EN_CHANGE, [this] { onWidthMmChanged(); });
  onCommand(1031, ui::EN_CHANGE, [this] { onHeightMmChanged(); });
  onCommand(1030, ui::EN_CHANGE, [this] { onDpiChanged(); });
  onCommand(1022, ui::CBN_SELCHANGE, [this] { onFormatChanged(); });
  onCommand(1002, ui::CBN_SELCHANGE, [this] { onTiffOptionChanged(); });
  onCommand(1005, ui::CBN_SELENDOK, [this] { onColourDepthChanged(); });
  onCommand(1010, ui::BN_CLICKED, [this] { onPixelModeToggled(); });
}

void COutFormatPage::doDataExchange(ui::DataExchange& dx) {
  dx.text(1030, dpi);
  dx.minMax(dpi, 1, 20000);
  dx.text(1003, widthMm);
  dx.minMax(widthMm, 1.0, 1200.0);
  dx.text(1031, heightMm);
  dx.minMax(heightMm, 1.0, 1200.0);
  dx.text(1020, pixWidth);
  dx.text(1021, pixHeight);
}

void COutFormatPage::showMembers() {
  m_loading = true;
  updateData(false);
  m_loading = false;
}

void COutFormatPage::showPixelSize() {
  m_loading = true;
  setItemText(1020, std::to_string(pixWidth));
  setItemText(1021, std::to_string(pixHeight));
  m_loading = false;
}

void COutFormatPage::readSettings() {
  m_settings.getColourSettings(backgroundIndex, colourDepth);
  m_settings.getOutputFormat(tiffOption, outputType, dpi, widthMm, heightMm, pixelMode, pixWidth, pixHeight);
  backgroundIndex = clampedPaletteIndex(backgroundIndex);
  if (m_areaPage.layoutChoice > 0) backgroundIndex = kWhite;
  m_blackWhiteForced = false;
}

void COutFormatPage::selectCombos() {
  if (ui::ComboBox* combo = comboBox(1019)) combo->setCurSel(backgroundIndex);
  if (ui::ComboBox* combo = comboBox(1022)) combo->setCurSel(outputType);
  if (ui::ComboBox* combo = comboBox(1005)) combo->setCurSel(colourDepth);
  if (ui::ComboBox* combo = comboBox(1002)) combo->setCurSel(tiffOption);
}

void COutFormatPage::applyFormatRules(int type) {
  ui::ComboBox* options = comboBox(1002);
  ui::ComboBox* depth = comboBox(1005);
  ui::ComboBox* background = comboBox(1019);
  if (!options || !depth || !background) return;
  if (type == 4) {
    options->enable(true);
    applyTiffOption(options->curSel());
    return;
  }
  options->enable(false);
  releaseBlackWhite();
  depth->enable(true);
  background->enable(true);
  if (type == 5 || type == 6) {
    background->setCurSel(kWhite);
    background->enable(false);
  }
}

// The CCITT compressions write one bit per pixel: white and black on white, whether the user chose
// them now or the page shows them again. LZW, PackBits and the encoder's own write every colour
// depth, and give back the one the user had before a CCITT compression took it.
void COutFormatPage::applyTiffOption(int option) {
  ui::ComboBox* depth = comboBox(1005);
  ui::ComboBox* background = comboBox(1019);
  if (!depth || !background) return;
  if (option < 1 || option > 3) {
    releaseBlackWhite();
    depth->enable(true);
    background->enable(true);
    return;
  }
  if (!m_blackWhiteForced) {
    m_blackWhiteForced = true;
    m_depthBeforeBlackWhite = depth->curSel() >= 0 ? depth->curSel() : colourDepth;
    m_backgroundBeforeBlackWhite = background->curSel() >= 0 ? background->curSel() : backgroundIndex;
  }
  colourDepth = 2;
  backgroundIndex = kWhite;
  depth->setCurSel(colourDepth);
  background->setCurSel(kWhite);
  depth->enable(false);
  background->enable(false);
}

// White and black only because a compression needed it: the depth before it comes back, or true
// colours when that was white and black already.
void COutFormatPage::releaseBlackWhite() {
  if (!m_blackWhiteForced) return;
  m_blackWhiteForced = false;
  colourDepth = m_depthBeforeBlackWhite == 2 ? 0 : std::max(m_depthBeforeBlackWhite, 0);
  backgroundIndex = clampedPaletteIndex(m_backgroundBeforeBlackWhite);
  if (ui::ComboBox* depth = comboBox(1005)) depth->setCurSel(colourDepth);
  if (ui::ComboBox* background = comboBox(1019)) background->setCurSel(backgroundIndex);
}

void COutFormatPage::applyPixelMode() {
  const bool pixels = pixelMode != 0;
  for (int id : {1020, 1021})
    if (ui::Edit* edit = this->edit(id)) edit->setReadOnly(!pixels);
  for (int id : {1030, 1003, 1031})
    if (ui::Edit* edit = this->edit(id)) edit->setReadOnly(pixels);
  if (!pixels) {
    pixWidth = CIMGOpenDwg::truncatedPixels(widthMm * pixelsPerMillimetre);
    pixHeight = CIMGOpenDwg::truncatedPixels(heightMm * pixelsPerMillimetre);
  }
  showMembers();
}

bool COutFormatPage::initPage() {
  m_loading = true;
  CBandPage::initPage();
  m_loading = false;
  m_backgroundBox.attach(comboBox(1019));
  readSettings();
  if (ui::ComboBox* background = comboBox(1019)) {
    for (int index = background->count(); index < kColorIndexCount; ++index)
      background->addString(' ' + std::to_string(index) + ' ');
  }
  selectCombos();
  applyFormatRules(outputType);
  if (outputType == 4) applyTiffOption(tiffOption);
  pixelsPerMillimetre = dpi / K;
  pixWidth = CIMGOpenDwg::truncatedPixels(dpi * widthMm / K);
  pixHeight = CIMGOpenDwg::truncatedPixels(dpi * heightMm / K);
  checkButton(1010, pixelMode ? ui::BST_CHECKED : ui::BST_UNCHECKED);
  applyPixelMode();
  m_initialised = true;
  return true;
}

void COutFormatPage::pageShown() {
  CWizardPage::pageShown();
  if (!m_initialised) return;
  readSettings();
  selectCombos();
  applyFormatRules(outputType);
  if (outputType == 4) applyTiffOption(tiffOption);
  pixelsPerMillimetre = dpi / K;
  checkButton(1010, pixelMode ? ui::BST_CHECKED : ui::BST_UNCHECKED);
  applyPixelMode();
}

void COutFormatPage::onFormatChanged() {
  if (ui::ComboBox* combo = comboBox(1022)) applyFormatRules(combo->curSel());
}

void COutFormatPage::onTiffOptionChanged() {
  if (ui::ComboBox* combo = comboBox(1002)) applyTiffOption(combo->curSel());
}

void COutFormatPage::onColourDepthChanged() {
  ui::ComboBox* depth = comboBox(1005);
  if (ui::ComboBox* background = comboBox(1019); depth && background) background->enable(depth->curSel() == 0);
}

void COutFormatPage::onPixelModeToggled() {
  m_loading = true;
  updateData(true);
  m_loading = false;
  pixelMode = !pixelMode;
  applyPixelMode();
}

// The edit being typed into keeps its text as typed; only the pixel size it changes is shown.
void COutFormatPage::onEditChanged(bool width, bool height) {
  if (m_loading || !m_initialised) return;
  m_loading = true;
  updateData(true);
  m_loading = false;
  pixelsPerMillimetre = dpi / K;
  if (pixelMode) return;
  if (width) pixWidth = CIMGOpenDwg::truncatedPixels(widthMm * pixelsPerMillimetre);
  if (height) pixHeight = CIMGOpenDwg::truncatedPixels(heightMm * pixelsPerMillimetre);
  showPixelSize();
}

void COutFormatPage::onWidthMmChanged() { onEditChanged(true, false); }
void COutFormatPage::onHeightMmChanged() { onEditChanged(false, true); }
void COutFormatPage::onDpiChanged() { onEditChanged(true, true); }

void COutFormatPage::storeSettings() {
  m_loading = true;
  updateData(true);
  m_loading = false;
  if (ui::ComboBox* combo = comboBox(1005); combo && combo->curSel() >= 0) colourDepth = combo->curSel();
  if (ui::ComboBox* combo = comboBox(1022); combo && combo->curSel() >= 0) outputType = combo->curSel();
  if (ui::ComboBox* combo = comboBox(1002); combo && combo->curSel() >= 0) tiffOption = combo->curSel();
  if (colourDepth != 0) {
    backgroundIndex = kWhite;
  } else if (ui::ComboBox* combo = comboBox(1019); combo && combo->curSel() >= 0) {
    backgroundIndex = combo->curSel();
  }
  m_settings.setColourSettings(backgroundIndex, colourDepth, pixelsPerMillimetre);
  m_settings.setOutputFormat(tiffOption, outputType, dpi, widthMm, heightMm, pixelMode, pixWidth, pixHeight);
}

int COutFormatPage::nextPressed() {
  m_loading = true;
  const bool taken = updateData(true);
  m_loading = false;
  if (!taken) return -1;
  storeSettings();
  // What Convert Now would refuse is refused here, in its words.
  if (const std::string problem = m_settings.outputSizeProblem(); !problem.empty()) {
    ui::appMessageBox(std::string(kNoPictureText) + problem + ".", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return -1;
  }
  return 0;
}
