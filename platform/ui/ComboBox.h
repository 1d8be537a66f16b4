#pragma once
// A combo box: drop-down list, or drop-down with an edit field; with CBS_OWNERDRAWFIXED its
// items and its selection field are drawn by the handler's drawItem (stands in for CComboBox).
//
// Notifications to the parent: CBN_SELCHANGE when the user moves the selection, CBN_CLOSEUP when
// the list closes, CBN_SELENDOK when the user confirms an item, CBN_EDITCHANGE when the user edits
// the text. Setting the selection from code sends none of them.

#include <string>

#include "platform/ui/Window.h"

namespace ui {

class ComboBox : public Window {
 public:
  ComboBox() = default;
  // CB_ADDSTRING and CB_INSERTSTRING (-1 appends): the item's index, -1 on failure.
  int addString(const std::string& text);
  int insertString(int index, const std::string& text);
  // CB_DELETESTRING: the count left, -1 for a bad index. CB_RESETCONTENT.
  int deleteString(int index);
  void resetContent();
  // CB_GETCOUNT and CB_GETLBTEXT (empty for a bad index).
  int count() const;
  std::string itemText(int index) const;
  // CB_FINDSTRINGEXACT from the start, ignoring case: the index or -1.
  int findStringExact(const std::string& text) const;
  // CB_GETCURSEL (-1 for none, and after the user edited the text) and CB_SETCURSEL (-1 clears;
  // false for a bad index).
  int curSel() const;
  bool setCurSel(int index);
  // CB_SETITEMHEIGHT and CB_GETITEMHEIGHT of the list items, in pixels.
  void setItemHeight(int pixels);
  int itemHeight() const;
  // CB_SHOWDROPDOWN and CB_GETDROPPEDSTATE.
  void showDropDown(bool show);
  bool isDroppedDown() const;
  // The window text: the edit field, or the selected item of a drop-down list.
  void setText(const std::string& text) override;
  std::string text() const override;
};

}  // namespace ui
