/*
 * Holds menu items in order and converts between menus and untyped handles, which must come from
 * createPopupMenu.
 */
#include "platform/PopupMenu.h"

namespace ui {

void PopupMenu::insertItem(std::size_t position, unsigned int commandId, const std::u16string& text) {
  if (position > m_items.size()) position = m_items.size();
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), PopupMenuItem{commandId, text});
}

void* createPopupMenu() { return new PopupMenu; }

// A null handle does nothing; any other may be destroyed only once.
void destroyPopupMenu(void* menu) { delete static_cast<PopupMenu*>(menu); }

PopupMenu* popupMenuOf(void* menu) { return static_cast<PopupMenu*>(menu); }

}  // namespace ui
