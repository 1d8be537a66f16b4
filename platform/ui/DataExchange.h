#pragma once
// Dialog data exchange and validation (stands in for CDataExchange with the DDX_ and DDV_
// functions): in the load direction values go into the controls, in the save direction they are
// read back and checked. A refused value shows its message, gives the control the focus and ends
// the exchange (Dialog::updateData answers false); the variables read until then keep their new
// values, the others their old ones.

#include <string>

namespace ui {

class Dialog;
class Window;

class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool save) : m_dialog(dialog), m_save(save) {}

  // m_bSaveAndValidate.
  bool saving() const { return m_save; }
  Dialog& dialog() const { return m_dialog; }

  // DDX_Text: the control's text as it is; as a whole number (written "%d"); as a real number
  // (written with 15 significant digits). A text that is not a number is refused.
  void text(int id, std::string& value);
  void text(int id, int& value);
  void text(int id, double& value);
  // DDX_Check: BST_CHECKED or BST_UNCHECKED.
  void check(int id, int& value);
  // DDX_Radio: the index of the checked button in the group that starts at firstId, -1 for none.
  void radio(int firstId, int& value);
  // DDX_CBIndex: the combo box's selection, -1 for none.
  void comboIndex(int id, int& value);
  // DDX_CBString: the window text; loading selects the item of that text (ignoring case), or
  // sets the edit field of a drop-down when there is none.
  void comboString(int id, std::string& value);

  // DDV_MinMaxInt and DDV_MinMaxDouble of the control exchanged last; checked when saving.
  void minMax(int value, int minimum, int maximum);
  void minMax(double value, double minimum, double maximum);

  // Fail: refuses the exchange with a message about the control exchanged last.
  [[noreturn]] void fail(const std::string& message);

 private:
  Window* control(int id);
  template <class T>
  void number(int id, T& value, const char* refusal);
  Dialog& m_dialog;
  bool m_save;
  int m_lastId = 0;
};

}  // namespace ui
