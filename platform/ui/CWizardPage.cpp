/*
 * Gives the page protocol permissive defaults, so a derived page overrides only the steps it cares
 * about. Window creation runs from onInitDialog into the virtual initPage, while pageShown
 * refreshes the texts the sheet paints.
 */
#include "platform/ui/CWizardPage.h"

#include <utility>

#include "platform/ui/CWizardSheet.h"
#include "platform/ui/Resources.h"

CWizardPage::CWizardPage(int resourceId) : ui::Dialog(resourceId), m_resourceId(resourceId) {}

int CWizardPage::pageCreated() { return 1; }
void CWizardPage::pageDestroying() {}
int CWizardPage::canLeavePage() { return 1; }

void CWizardPage::pageShown() {
  updateStepTexts();
  // Invalidated after the virtual updateStepTexts, so the band is painted with the new texts.
  if (m_sheet) m_sheet->invalidate();
}

int CWizardPage::canCancel() { return 1; }
int CWizardPage::backPressed() { return 0; }
int CWizardPage::nextPressed() { return 0; }
int CWizardPage::canFinish() { return 1; }
void CWizardPage::updateStepTexts() {}

int CWizardPage::setCaptionBand(int on) {
  const int previous = m_captionBand;
  m_captionBand = on;
  // Before the window exists only the flag is kept; initPage applies the colours later.
  if (exists()) applyControlColors();
  return previous;
}

// Only stores the text, without invalidating the sheet: a change on the current page shows at the
// next repaint.
std::string CWizardPage::setStepCaption(const std::string& text) { return std::exchange(m_stepCaption, text); }
std::string CWizardPage::setStepHint(const std::string& text) { return std::exchange(m_stepHint, text); }

std::string CWizardPage::setStepCaptionFromResource(int stringId) { return setStepCaption(ui::loadString(stringId)); }
std::string CWizardPage::setStepHintFromResource(int stringId) { return setStepHint(ui::loadString(stringId)); }

int CWizardPage::setCaptionBitmap(int bitmapId) { return std::exchange(m_captionBitmap, bitmapId); }

bool CWizardPage::onInitDialog() { return initPage(); }

bool CWizardPage::initPage() {
  ui::Dialog::onInitDialog();
  // Without an existing parent the page keeps its own font.
  if (ui::Window* owner = parent(); owner && owner->exists()) setFont(owner->font());
  applyControlColors();
  return true;
}

// Under the caption band the page keeps the system's dialog colours; without it the page and
// its controls are black on white.
void CWizardPage::applyControlColors() {
  if (m_captionBand)
    setColors(std::nullopt, std::nullopt);
  else
    setColors(GdiColorRef{0}, gdiRgb(255, 255, 255));
}

// Does not call the base handler, so the page's window stays.
void CWizardPage::onCancel() {}
