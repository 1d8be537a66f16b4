#pragma once
// The wizard's owner-drawn controls: a swatch of one colour index, a combo box of colour indices
// drawn as swatches with their texts, and a push button with a picture and a drop-down menu. Each
// subclasses a control of a dialog (attach) and draws it with the colour-index palette.

#include <memory>
#include <string>

#include "platform/ui/Menu.h"
#include "platform/ui/WindowHandler.h"

class GdiBitmap;

namespace ui {
class Button;
class ComboBox;
class ImageList;
class Static;
class Window;
}  // namespace ui

// An index into the 256-entry palette, clamped into it.
int clampedPaletteIndex(int index);
// The palette colour of an index (clamped).
GdiColorRef paletteColor(int index);

class CColorStatic : public ui::WindowHandler {
 public:
  CColorStatic() = default;
  void attach(ui::Static* control);
  // Fills the control with the colour of the index at once; -1 shows nothing. Other indices
  // outside the palette are clamped into it.
  void setColorIndex(int index);
  int colorIndex() const { return m_colorIndex; }
  // The swatch is painted again with the control, so that it does not vanish when the window is.
  bool onPaint(ui::Window& window, GdiDC& dc) override;

 private:
  ui::Static* m_control = nullptr;
  int m_colorIndex = -1;
};

class CComColor256Box : public ui::WindowHandler {
 public:
  CComColor256Box() = default;
  void attach(ui::ComboBox* control);
  void drawItem(ui::Window& window, const ui::DrawItemInfo& item, GdiDC& dc) override;

 private:
  ui::ComboBox* m_control = nullptr;
};

class CCoolBtn : public ui::WindowHandler {
 public:
  CCoolBtn() = default;
  // Subclasses an owner-drawn button; its menu's commands go to menuOwner.
  void attach(ui::Button* control, ui::Window* menuOwner);
  void setMenuOwner(ui::Window* owner) { m_menuOwner = owner; }
  // The picture from a bitmap resource, mask the transparent colour; answers whether it loaded.
  int setBitmap(int bitmapId, GdiColorRef maskColor);
  // Appends a menu item (MF_SEPARATOR for a separator); answers whether it was added.
  bool addMenuItem(int commandId, const std::string& text, std::uint32_t flags);
  const ui::Menu& menu() const { return m_menu; }
  bool bodyPressed() const { return m_bodyPressed; }
  bool menuOpen() const { return m_menuOpen; }

  void drawItem(ui::Window& window, const ui::DrawItemInfo& item, GdiDC& dc) override;
  bool onLButtonDown(ui::Window& window, GdiPoint point) override;
  bool onLButtonUp(ui::Window& window, GdiPoint point) override;
  bool onMouseMove(ui::Window& window, GdiPoint point) override;
  void onSetFocus(ui::Window& window) override;
  void onSysColorChange(ui::Window& window) override;

 private:
  ui::Button* m_control = nullptr;
  ui::Menu m_menu;
  std::shared_ptr<GdiBitmap> m_bitmap;
  std::shared_ptr<ui::ImageList> m_imageList;
  std::shared_ptr<GdiBitmap> m_disabledBitmap;
  bool m_bodyPressed = false;
  bool m_menuOpen = false;
  bool m_hasMenu = false;
  bool m_hasBitmap = false;
  ui::Window* m_menuOwner = nullptr;
  GdiColorRef m_maskColor = 0;
};
