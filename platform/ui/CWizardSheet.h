#pragma once
// The wizard's page host: a dialog that keeps an ordered list of pages, makes each page's window
// the first time it is shown, places it over the placeholder control, runs the page protocol on
// every move, enables and shows Back, Next, Finish and Cancel, and paints the caption band with
// the current page's step caption, hint and bitmap. The pages belong to the derived sheet.
//
// The sheet's template has the buttons Back (12323), Next (12324), Finish (12325) and Cancel
// (IDCANCEL), and a hidden placeholder control whose rectangle is where pages go. The sheet
// handles Next, Back and Cancel; the derived sheet maps Finish (to onFinish, after what it does
// first).

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class CWizardPage;

class CWizardSheet : public ui::Dialog {
 public:
  static constexpr int kBackId = 12323;
  static constexpr int kNextId = 12324;
  static constexpr int kFinishId = 12325;
  static constexpr int kCaptionBandHeight = 60;

  explicit CWizardSheet(int templateId, ui::Window* parent = nullptr);

  // Appends a page and records its dialog resource number in it.
  void addPage(CWizardPage* page, int resourceId);
  // 1 when the page is on view; 0 when it cannot be made, refused in pageCreated, or the
  // current page refused to be left.
  int showPage(CWizardPage* page);
  // 1 when no page is current or the current page was hidden, 0 when it refused.
  int hideCurrentPage();
  // 0 only when a created page refused canLeavePage.
  int destroyPage(CWizardPage* page);
  // Every page in list order, when the sheet's window is destroyed.
  void destroyPages();

  CWizardPage* currentPage() const;
  CWizardPage* firstPage() const;
  CWizardPage* lastPage() const;
  CWizardPage* findPageById(int resourceId) const;
  CWizardPage* pageAt(int index) const;
  int pageCount() const { return static_cast<int>(m_pages.size()); }
  // -1 when there is none.
  int currentIndex() const;
  int indexOfPage(const CWizardPage* page) const;
  CWizardPage* pageAfterCurrent() const;

  // Moves that leave the buttons alone (showGivenPage always answers 1), and the move to the
  // page after the current one that enables Back.
  int showPageById(int resourceId);
  int showPageAt(int index);
  int showGivenPage(CWizardPage* page);
  int moveToNextPage();

  // The buttons: Back enabled; Next shown and enabled, or hidden and disabled; Finish shown or
  // hidden and always left disabled; Finish enabled; Cancel enabled.
  void enableBack(bool on);
  void showNextButton(bool on);
  void showFinishButton(bool show);
  void enableFinish(bool on);
  void enableCancel(bool on);
  void setFinishText(const std::string& text);
  void setFinishTextFromResource(int stringId);
  void setTitleText(const std::string& text);
  void setTitleFromResource(int stringId);

  void setPlaceholderId(int id) { m_placeholderId = id; }
  int placeholderId() const { return m_placeholderId; }
  // The first display: no Back, Finish or Next by the page count, the first page shown.
  int showFirstPage();

  void onNext();
  void onBack();
  void onFinish();
  // Cancel (IDCANCEL): the sheet's cancel operation, called virtually.
  void onCancelCommand();
  // Every created page allows it: the dialog ends as cancelled.
  void onCancelRequest();

 protected:
  bool onInitDialog() override;
  void onCancel() override;
  void onDestroy() override;
  void onPaint(GdiDC& dc) override;

 private:
  std::vector<CWizardPage*> m_pages;
  int m_placeholderId = 0;
};
