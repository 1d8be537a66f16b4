#pragma once
// A pop-up menu (stands in for CMenu with CreatePopupMenu, AppendMenu and TrackPopupMenu).

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

class Window;

class Menu {
 public:
  // AppendMenu (MF_STRING or MF_SEPARATOR, MF_GRAYED): false for an item without text that is
  // no separator.
  bool appendItem(std::uint32_t flags, int commandId, const std::string& text);
  // GetMenuItemCount, GetMenuItemID (0 for a separator, -1 for a bad position), GetMenuString
  // and GetMenuState.
  int itemCount() const { return static_cast<int>(m_items.size()); }
  int itemId(int position) const;
  std::string itemText(int position) const;
  std::uint32_t itemFlags(int position) const;

  // TrackPopupMenu at a screen point: returns when the menu closes; a chosen item's command
  // goes to the owner as WM_COMMAND first. False when the menu cannot be shown.
  bool trackPopup(std::uint32_t flags, int x, int y, Window& owner) const;

 private:
  struct Item {
    std::uint32_t flags;
    int id;
    std::string text;
  };
  std::vector<Item> m_items;
};

}  // namespace ui
