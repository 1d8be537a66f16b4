#pragma once
// The base of every wizard page: a child dialog hosted by CWizardSheet, with the page protocol
// through which the sheet asks the page whether it may be left and where Next and Back lead, and
// the step caption, hint and bitmap that the sheet paints in its caption band.

#include <string>

#include "platform/ui/Dialog.h"

class CWizardSheet;

class CWizardPage : public ui::Dialog {
 public:
  explicit CWizardPage(int resourceId);

  // The page protocol, in this order.
  // Called once after the page's window is made; 0 refuses to show the page.
  virtual int pageCreated();
  // Called before the page's window is destroyed.
  virtual void pageDestroying();
  // Whether the page may be hidden (on every move and on Finish); 0 keeps it.
  virtual int canLeavePage();
  // Called each time the page becomes current: sets the step texts and repaints the sheet.
  virtual void pageShown();
  // Asked of every created page on Cancel; 0 keeps the wizard open.
  virtual int canCancel();
  // On Back and Next: 0 goes to the previous or next page of the list, -1 stays, any other
  // value is the resource number of the page to go to.
  virtual int backPressed();
  virtual int nextPressed();
  // Asked of every created page on Finish; 0 keeps the wizard open.
  virtual int canFinish();
  // Sets the step caption and hint of the page.
  virtual void updateStepTexts();

  // The caption band: the page sits under it and it is painted while the page is current.
  int setCaptionBand(int on);
  int hasCaptionBand() const { return m_captionBand; }
  // The step texts; each setter answers the previous text. The hint may hold "\n", which
  // splits it into two lines.
  std::string setStepCaption(const std::string& text);
  std::string setStepHint(const std::string& text);
  // The same with the text of a string resource.
  std::string setStepCaptionFromResource(int stringId);
  std::string setStepHintFromResource(int stringId);
  const std::string& stepCaption() const { return m_stepCaption; }
  const std::string& stepHint() const { return m_stepHint; }
  // The bitmap resource drawn at the right of the band, 0 for none; answers the previous one.
  int setCaptionBitmap(int bitmapId);
  int captionBitmap() const { return m_captionBitmap; }

  CWizardSheet* sheet() const { return m_sheet; }
  bool isCreated() const { return m_created; }
  bool isCurrent() const { return m_current; }
  int resourceId() const { return m_resourceId; }

 protected:
  // The page's window initialisation: each page's own calls this one after setting its band
  // and bitmap. Takes the sheet's font and the page's control colours; true leaves the focus
  // to the system.
  virtual bool initPage();
  // Esc inside a page never closes it.
  void onCancel() override;

 private:
  friend class CWizardSheet;
  bool onInitDialog() final;
  void applyControlColors();

  CWizardSheet* m_sheet = nullptr;
  bool m_created = false;
  bool m_current = false;
  int m_resourceId;
  int m_captionBand = 0;
  std::string m_stepCaption;
  std::string m_stepHint;
  int m_captionBitmap = 0;
};
