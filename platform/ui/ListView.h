#pragma once
// A list view in report view: columns of texts, rows selected singly or several at a time
// (stands in for CListCtrl). Selection changes notify the parent with LVN_ITEMCHANGED, one per
// row whose selected state changed (oldState and newState with LVIS_SELECTED); clicks with
// NM_CLICK.

#include <string>

#include "platform/ui/Window.h"

namespace ui {

class ListView : public Window {
 public:
  ListView() = default;
  // InsertColumn (format LVCFMT_*, width in pixels): the column's index, -1 on failure.
  int insertColumn(int column, const std::string& title, int format, int width);
  // InsertItem: the new row's index (an index past the end appends), -1 on failure.
  int insertItem(int row, const std::string& text);
  // SetItemText and GetItemText (false or empty for a bad row or column).
  bool setItemText(int row, int column, const std::string& text);
  std::string itemText(int row, int column) const;
  // DeleteItem and DeleteAllItems.
  bool deleteItem(int row);
  void deleteAllItems();
  int itemCount() const;
  // GetNextItem(after, LVNI_SELECTED): the first selected row after `after` (-1: from the start),
  // -1 when there is none.
  int nextSelected(int after) const;
  int selectedCount() const;
  // SetItemState and GetItemState with LVIS_SELECTED.
  bool setItemSelected(int row, bool selected);
  // SetExtendedStyle/GetExtendedStyle: LVS_EX_FULLROWSELECT.
  void setExtendedStyle(std::uint32_t exStyle);
};

}  // namespace ui
