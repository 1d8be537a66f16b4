#pragma once
// A pop-up menu as a handle (stands in for CreatePopupMenu, InsertMenuItemW by position and
// DestroyMenu): the items are kept for the host that shows the menu.

#include <cstddef>
#include <string>
#include <vector>

namespace ui {

struct PopupMenuItem {
  unsigned int commandId;
  std::u16string text;
};

class PopupMenu {
 public:
  // InsertMenuItemW by position: a position past the end appends.
  void insertItem(std::size_t position, unsigned int commandId, const std::u16string& text);
  std::size_t itemCount() const { return m_items.size(); }
  const PopupMenuItem& item(std::size_t position) const { return m_items.at(position); }

 private:
  std::vector<PopupMenuItem> m_items;
};

// CreatePopupMenu and DestroyMenu; a menu handle is the menu's address.
void* createPopupMenu();
void destroyPopupMenu(void* menu);
PopupMenu* popupMenuOf(void* menu);

}  // namespace ui
