#include "platform/ui/CWizardSheet.h"

#include <algorithm>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiPen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CWizardPage.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UserDraw.h"

CWizardSheet::CWizardSheet(int templateId, ui::Window* parent) : ui::Dialog(templateId, parent) {
  onCommand(kNextId, ui::BN_CLICKED, [this] { onNext(); });
  onCommand(kBackId, ui::BN_CLICKED, [this] { onBack(); });
  onCommand(ui::IDCANCEL, ui::BN_CLICKED, [this] { onCancelCommand(); });
}

void CWizardSheet::addPage(CWizardPage* page, int resourceId) {
  if (!page) return;
  page->m_resourceId = resourceId;
  page->setTemplateId(resourceId);
  m_pages.push_back(page);
}

int CWizardSheet::showPage(CWizardPage* page) {
  if (!page) return 0;
  if (!page->exists()) {
    if (!page->create(this)) return 0;
    page->m_created = true;
    page->m_sheet = this;
    if (!page->pageCreated()) return 0;
  }
  if (!hideCurrentPage()) return 0;
  ui::Window* placeholder = item(m_placeholderId);
  const GdiRect r = placeholder ? placeholder->rectInParent() : GdiRect{};
  page->moveTo(r.left, page->hasCaptionBand() ? r.top + kCaptionBandHeight + 2 : r.top);
  page->enable(true);
  page->show(true);
  page->invalidate();
  page->updateNow();
  page->pageShown();
  page->m_current = true;
  return 1;
}

int CWizardSheet::hideCurrentPage() {
  CWizardPage* current = currentPage();
  if (!current) return 1;
  if (!current->canLeavePage()) return 0;
  current->show(false);
  current->m_current = false;
  return 1;
}

int CWizardSheet::destroyPage(CWizardPage* page) {
  if (!page || !page->m_created) return 1;
  if (!page->canLeavePage()) return 0;
  page->pageDestroying();
  page->destroy();
  page->m_created = false;
  page->m_current = false;
  return 1;
}

void CWizardSheet::destroyPages() {
  for (CWizardPage* page : m_pages) destroyPage(page);
}

CWizardPage* CWizardSheet::currentPage() const {
  for (CWizardPage* page : m_pages)
    if (page->m_current) return page;
  return nullptr;
}

CWizardPage* CWizardSheet::firstPage() const { return m_pages.empty() ? nullptr : m_pages.front(); }
CWizardPage* CWizardSheet::lastPage() const { return m_pages.empty() ? nullptr : m_pages.back(); }

CWizardPage* CWizardSheet::findPageById(int resourceId) const {
  for (CWizardPage* page : m_pages)
    if (page->m_resourceId == resourceId) return page;
  return nullptr;
}

CWizardPage* CWizardSheet::pageAt(int index) const {
  return index >= 0 && index < pageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CWizardSheet::currentIndex() const { return indexOfPage(currentPage()); }

int CWizardSheet::indexOfPage(const CWizardPage* page) const {
  if (!page) return -1;
  const auto found = std::find(m_pages.begin(), m_pages.end(), page);
  return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

CWizardPage* CWizardSheet::pageAfterCurrent() const {
  const int index = currentIndex();
  return index < 0 ? nullptr : pageAt(index + 1);
}

int CWizardSheet::showPageById(int resourceId) {
  CWizardPage* page = findPageById(resourceId);
  if (!page || !hideCurrentPage()) return 0;
  return showPage(page);
}

int CWizardSheet::showPageAt(int index) { return showPage(pageAt(index)); }

int CWizardSheet::showGivenPage(CWizardPage* page) {
  showPage(page);
  return 1;
}

int CWizardSheet::moveToNextPage() {
  const int shown = showPage(pageAfterCurrent());
  if (shown) enableBack(true);
  return shown;
}

void CWizardSheet::enableBack(bool on) {
  if (ui::Button* back = button(kBackId)) back->enable(on);
}

void CWizardSheet::showNextButton(bool on) {
  if (ui::Button* next = button(kNextId)) {
    next->show(on);
    next->enable(on);
  }
}

void CWizardSheet::showFinishButton(bool show) {
  if (ui::Button* finish = button(kFinishId)) {
    finish->show(show);
    finish->enable(false);
  }
}

void CWizardSheet::enableFinish(bool on) {
  if (ui::Button* finish = button(kFinishId)) finish->enable(on);
}

void CWizardSheet::enableCancel(bool on) {
  if (ui::Button* cancel = button(ui::IDCANCEL)) cancel->enable(on);
}

void CWizardSheet::setFinishText(const std::string& text) { setItemText(kFinishId, text); }
void CWizardSheet::setFinishTextFromResource(int stringId) { setFinishText(ui::loadString(stringId)); }
void CWizardSheet::setTitleText(const std::string& text) { setText(text); }
void CWizardSheet::setTitleFromResource(int stringId) { setTitleText(ui::loadString(stringId)); }

int CWizardSheet::showFirstPage() {
  CWizardPage* first = firstPage();
  if (!first) return 0;
  if (!hideCurrentPage()) return 0;
  enableBack(false);
  if (pageCount() < 2) {
    showFinishButton(true);
    showNextButton(false);
  } else {
    showFinishButton(false);
    showNextButton(true);
  }
  return showPage(first);
}

bool CWizardSheet::onInitDialog() {
  ui::Dialog::onInitDialog();
  modifyExStyle(0, ui::WS_EX_CONTROLPARENT);
  showFirstPage();
  return true;
}

void CWizardSheet::onNext() {
  CWizardPage* current = currentPage();
  if (!current) return;
  const int r = current->nextPressed();
  if (r == -1) return;
  CWizardPage* target = r != 0 ? findPageById(r) : pageAfterCurrent();
  if (!target || !showPage(target)) return;
  if (target == lastPage()) {
    showNextButton(false);
    showFinishButton(true);
  }
  enableBack(true);
}

void CWizardSheet::onBack() {
  CWizardPage* current = currentPage();
  if (!current) return;
  const int r = current->backPressed();
  if (r == -1) return;
  CWizardPage* target = r != 0 ? findPageById(r) : pageAt(currentIndex() - 1);
  if (!target || !showPage(target)) return;
  if (target == firstPage()) enableBack(false);
  showFinishButton(false);
  showNextButton(true);
}

void CWizardSheet::onFinish() {
  if (CWizardPage* current = currentPage(); current && !current->canLeavePage()) return;
  for (CWizardPage* page : m_pages)
    if (page->m_created && !page->canFinish()) return;
  updateData(true);
  endDialog(kFinishId);
}

void CWizardSheet::onCancelCommand() { onCancel(); }

void CWizardSheet::onCancelRequest() {
  for (CWizardPage* page : m_pages)
    if (page->m_created && !page->canCancel()) return;
  endDialog(ui::IDCANCEL);
}

void CWizardSheet::onCancel() { onCancelRequest(); }

void CWizardSheet::onDestroy() {
  destroyPages();
  ui::Dialog::onDestroy();
}

void CWizardSheet::onPaint(GdiDC& dc) {
  ui::Window* placeholder = item(m_placeholderId);
  if (!placeholder) return;
  const GdiRect r = placeholder->rectInParent();
  const auto grey = GdiPen::create(gdi::PS_SOLID, 1, gdiRgb(128, 128, 128));
  const auto white = GdiPen::create(gdi::PS_SOLID, 1, gdiRgb(255, 255, 255));
  const GdiHandle oldPen = dc.selectObject(grey);
  auto etched = [&](int left, int right, int y) {
    dc.selectObject(grey);
    dc.moveToEx(left, y, nullptr);
    dc.lineTo(right - 1, y);
    dc.selectObject(white);
    dc.moveToEx(left, y + 1, nullptr);
    dc.lineTo(right, y + 1);
  };
  // The etched line under the page area.
  etched(r.left, r.right, r.bottom);

  CWizardPage* current = currentPage();
  if (current && current->hasCaptionBand()) {
    const GdiRect b{r.left, r.top, r.right, r.top + kCaptionBandHeight};
    const GdiHandle oldBrush = dc.selectObject(GdiBrush::createSolid(gdiRgb(255, 255, 255)));
    dc.selectObject(GdiPen::create(gdi::PS_NULL, 0, 0));
    dc.rectangle(b.left, b.top, b.right, b.bottom);
    etched(b.left, b.right, b.bottom);

    if (current->captionBitmap() != 0) {
      if (auto bitmap = ui::loadBitmap(current->captionBitmap())) {
        const int bandHeight = b.bottom - b.top;
        const int w = std::min(b.right - b.left, bitmap->width());
        const int h = std::min(bandHeight, bitmap->height());
        const int y = bitmap->height() < bandHeight ? b.top + (bandHeight - bitmap->height()) / 2 : b.bottom - h;
        if (auto images = ui::ImageList::create(bitmap, bitmap->width(), 1, gdiRgb(0, 255, 255)))
          images->draw(dc, 0, b.right - w - 10, y, ui::ILD_TRANSPARENT, w, h);
      }
    }

    // The band's two fonts are the sheet's own face (its dialog font) at the band's height, so
    // that they read as the rest of the dialog does.
    GdiLogFont font;
    if (const auto sheetFont = std::dynamic_pointer_cast<GdiFont>(dc.currentObject(gdi::OBJ_FONT)))
      std::copy(std::begin(sheetFont->logFont().faceName), std::end(sheetFont->logFont().faceName), font.faceName);
    font.height = 12;
    font.charSet = gdi::DEFAULT_CHARSET;
    font.weight = gdi::FW_BOLD;
    const auto bold = ui::createFont(font);
    font.weight = gdi::FW_NORMAL;
    const auto normal = ui::createFont(font);
    const int oldMode = dc.setBkMode(gdi::TRANSPARENT);
    const GdiHandle oldFont = bold ? dc.selectObject(bold) : GdiHandle();
    ui::textOut(dc, b.left + 20, b.top + 10, current->stepCaption());
    if (normal) dc.selectObject(normal);
    const std::string& hint = current->stepHint();
    const std::size_t split = hint.find('\n');
    ui::textOut(dc, b.left + 40, b.top + 25, hint.substr(0, split));
    if (split != std::string::npos) ui::textOut(dc, b.left + 40, b.top + 35, hint.substr(split + 1));
    dc.setBkMode(oldMode);
    if (oldFont) dc.selectObject(oldFont);
    dc.selectObject(oldBrush);
  }
  dc.selectObject(oldPen);
}
