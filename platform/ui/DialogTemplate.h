#pragma once
// A dialog resource written in code (stands in for a DIALOGEX template of the resource script):
// caption, size and font, and the controls in tab order with their numbers, texts, places and
// styles. Places and sizes are in dialog units of the dialog's font, as in the resource script.
// The statements add the styles the resource compiler gives them (visible, tab stops, the
// control's kind); callers change `style` afterwards for NOT WS_VISIBLE and the like.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace ui {

enum class ControlClass { kStatic, kButton, kEdit, kComboBox, kListView };

struct ControlTemplate {
  ControlClass controlClass = ControlClass::kStatic;
  int id = IDC_STATIC;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  // SS_BITMAP: the bitmap resource shown.
  int imageId = 0;
  // Combo box strings given with the dialog (DLGINIT), in order.
  std::vector<std::string> items;
};

struct DialogTemplate {
  std::string caption;
  int cx = 0, cy = 0;
  std::string fontFace = "MS Shell Dlg";
  int fontPoints = 8;
  std::vector<ControlTemplate> controls;

  // LTEXT, CTEXT, RTEXT.
  ControlTemplate& ltext(const std::string& text, int id, int x, int y, int cx, int cy);
  // CONTROL with SS_BITMAP (a bitmap resource) and with SS_ETCHEDHORZ.
  ControlTemplate& bitmap(int imageId, int id, int x, int y, int cx, int cy);
  ControlTemplate& etchedLine(int id, int x, int y, int cx, int cy);
  // PUSHBUTTON, DEFPUSHBUTTON, CONTROL with BS_OWNERDRAW, AUTOCHECKBOX, AUTORADIOBUTTON (the
  // first of a group gets WS_GROUP from the caller), GROUPBOX.
  ControlTemplate& pushButton(const std::string& text, int id, int x, int y, int cx, int cy);
  ControlTemplate& defPushButton(const std::string& text, int id, int x, int y, int cx, int cy);
  ControlTemplate& ownerDrawButton(const std::string& text, int id, int x, int y, int cx, int cy);
  ControlTemplate& autoCheckBox(const std::string& text, int id, int x, int y, int cx, int cy);
  ControlTemplate& autoRadioButton(const std::string& text, int id, int x, int y, int cx, int cy);
  ControlTemplate& groupBox(const std::string& text, int id, int x, int y, int cx, int cy);
  // EDITTEXT (ES_* styles added to the default ES_LEFT | WS_BORDER | WS_TABSTOP).
  ControlTemplate& editText(int id, int x, int y, int cx, int cy, std::uint32_t style = 0);
  // COMBOBOX (CBS_DROPDOWNLIST or CBS_DROPDOWN, with CBS_OWNERDRAWFIXED | CBS_HASSTRINGS as
  // wanted); cy is the height with the list dropped, as in the resource script.
  ControlTemplate& comboBox(int id, int x, int y, int cx, int cy, std::uint32_t style);
  // CONTROL "SysListView32" (LVS_* styles).
  ControlTemplate& listView(int id, int x, int y, int cx, int cy, std::uint32_t style);
};

}  // namespace ui
