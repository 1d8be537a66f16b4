#pragma once
// A dialog made from a dialog resource (stands in for CDialog): run modally, or created as a
// child or modeless window. Its controls are made from the template when its window is made and
// are reached by their numbers (GetDlgItem); they live as long as the window.
//
// Message flow as in the system's dialogs: Enter presses the default push button (IDOK when
// there is none; inside a page, that of the dialog holding the page) unless the dialog takes it for
// the control with the focus (onEnterKey), Esc and closing the window send IDCANCEL (Esc inside a
// page to the dialog holding the page), F1 reaches onHelp, and IDOK and IDCANCEL without an entry
// of the message map reach onOK and onCancel.
//
// Without a display a modal dialog cannot be answered: doModal returns -1 at once, unless a
// headless driver (HeadlessDriver.h) answers it.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"

namespace ui {

class Button;
class ComboBox;
class DataExchange;
class Edit;
class ListView;
class Static;
struct ControlTemplate;
struct DialogTemplate;

class Dialog : public Window {
 public:
  // The template is found by its resource number (Resources.h) when the window is made.
  explicit Dialog(int templateId, Window* parent = nullptr);
  ~Dialog() override;

  int templateId() const { return m_templateId; }
  void setTemplateId(int templateId) { m_templateId = templateId; }

  // DoModal: the result given to endDialog; -1 when the template is missing or the dialog
  // cannot be shown. The window is destroyed before it returns.
  int doModal();
  // Create: a child of parent (a page), or a hidden top-level window when parent is null;
  // onInitDialog runs before it returns. False when the template is missing.
  bool create(Window* parent);
  // EndDialog: ends the modal loop with the result; a modeless dialog is hidden.
  void endDialog(int result);
  // The result given to endDialog last (-1 before).
  int result() const;
  // DestroyWindow: onDestroy, then the window and its controls go.
  void destroy();

  // UpdateData: doDataExchange in the save direction (true) or the load direction; false when
  // a value was refused (its message has been shown and the control has the focus).
  bool updateData(bool save);

  // CWnd::Create of a control at run time: its place in pixels of the dialog's client area,
  // styles as in a template (WS_VISIBLE to show it). Null when the dialog has no window.
  Window* createControl(const ControlTemplate& control, const GdiRect& place);

  // A static text that needs more lines than its place holds (a word wider than a line breaks where
  // the line ends): the static grows to show it whole, and the controls below it and the dialog
  // grow by as much.
  void growToShowText(int id);

  // GetDlgItem, and the control as its kind (null when absent or of another kind).
  Window* item(int id) const;
  Button* button(int id) const;
  Edit* edit(int id) const;
  Static* staticText(int id) const;
  ComboBox* comboBox(int id) const;
  ListView* listView(int id) const;
  // SetDlgItemText, GetDlgItemText, CheckDlgButton, IsDlgButtonChecked, CheckRadioButton.
  void setItemText(int id, const std::string& text);
  std::string itemText(int id) const;
  void checkButton(int id, int state);
  int isButtonChecked(int id) const;
  void checkRadioButton(int firstId, int lastId, int checkId);
  // The automatic radio buttons of the group of firstId, from firstId to the group's end
  // (GetNextDlgGroupItem).
  std::vector<Button*> radioGroup(int firstId) const;

  // Inside the layer only.
  struct Private;

 protected:
  // WM_INITDIALOG (OnInitDialog): the base loads the data (updateData(false)); true leaves the
  // focus to the system.
  virtual bool onInitDialog();
  // DoDataExchange: one call per exchanged control.
  virtual void doDataExchange(DataExchange& dx);
  // IDOK: the data are saved, and when they pass the dialog ends with IDOK.
  virtual void onOK();
  // IDCANCEL: the dialog ends with IDCANCEL.
  virtual void onCancel();
  // WM_CLOSE: sends IDCANCEL.
  virtual void onClose();
  // WM_DESTROY: before the window and its controls go.
  virtual void onDestroy();
  // WM_PAINT of the dialog's own surface, under its controls; dc holds the background. The
  // base draws nothing, and an override does not call it.
  virtual void onPaint(GdiDC& dc);
  // WM_TIMER of the dialog's timers.
  virtual void onTimer(int timerId);
  // WM_HELP (the F1 key): true when handled; otherwise a page passes it on to the dialog that
  // holds it.
  virtual bool onHelp();
  // Enter where a control of this dialog has the focus (a control of a combo box's own included):
  // true when the dialog took it for that control, so that no default button is pressed.
  virtual bool onEnterKey(Window& control);

  bool defaultCommand(int id, int code) override;

 private:
  int m_templateId = 0;
  Window* m_parent = nullptr;
  std::unique_ptr<Private> m_private;
  bool build(Window* parent, bool modal);
};

}  // namespace ui
