/*
 * Draws and handles the mouse for three kinds of dialog controls: a colour swatch, a combo box row
 * with swatch and text, and a button with a picture and a menu arrow. Each class is hooked to its
 * control by attach, after which painting and mouse events arrive through the handler methods.
 * Colours come from the shared palette through paletteColor, which clamps the index first. For the
 * button, the mouse methods change the pressed and menu-open flags and invalidate the window, and
 * drawItem turns those flags into its look.
 */
#include "app/wizard/WizardControls.h"

#include <algorithm>

#include "devices/gdi/ColorIndexPalette.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiPen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Static.h"
#include "platform/ui/UserDraw.h"

namespace {

// A negative amount grows the rectangle instead, as drawItem of the button uses for the sunken
// edge round its arrow.
GdiRect shrunk(const GdiRect& r, int by) { return GdiRect{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

void line(GdiDC& dc, int x0, int y0, int x1, int y1) {
  dc.moveToEx(x0, y0, nullptr);
  dc.lineTo(x1, y1);
}

}  // namespace

// With 256 entries, -5 becomes 0 and 300 becomes 255, so the result can index the palette
// directly.
int clampedPaletteIndex(int index) { return std::clamp(index, 0, kColorIndexCount - 1); }

GdiColorRef paletteColor(int index) {
  return g_colorIndexPalette[static_cast<std::size_t>(clampedPaletteIndex(index))];
}

// ---- CColorStatic ----

void CColorStatic::attach(ui::Static* control) {
  m_control = control;
  // A null control is accepted: it leaves nothing hooked, and setColorIndex then just remembers
  // the index.
  if (control) control->setHandler(this);
}

void CColorStatic::setColorIndex(int index) {
  // Negative values collapse to -1, the mark for no colour, before the clamp could turn them into
  // index 0; 300 is kept as 255.
  m_colorIndex = index < 0 ? -1 : clampedPaletteIndex(index);
  if (m_colorIndex < 0 || !m_control) return;
  const auto brush = GdiBrush::createSolid(paletteColor(m_colorIndex));
  ui::Static* control = m_control;
  control->paintNow([&](GdiDC& dc) { dc.fillRect(control->clientRect(), brush); });
}

bool CColorStatic::onPaint(ui::Window& window, GdiDC& dc) {
  // With no colour set nothing is drawn here, and false reports that.
  if (m_colorIndex < 0) return false;
  dc.fillRect(window.clientRect(), GdiBrush::createSolid(paletteColor(m_colorIndex)));
  return true;
}

// ---- CComColor256Box ----

void CComColor256Box::attach(ui::ComboBox* control) {
  m_control = control;
  if (control) control->setHandler(this);
}

void CComColor256Box::drawItem(ui::Window& window, const ui::DrawItemInfo& item, GdiDC& dc) {
  const GdiColorRef windowColor = ui::sysColor(ui::COLOR_WINDOW);
  const GdiColorRef highlight = ui::sysColor(ui::COLOR_HIGHLIGHT);
  GdiColorRef textColor = ui::sysColor(ui::COLOR_WINDOWTEXT);
  const GdiRect& r = item.rcItem;
  // The swatch is a square with a margin of 3 pixels: a row 16 high gives a side of 10, from 3 to
  // 13 both ways.
  const int side = (r.bottom - r.top) - 6;
  const GdiRect swatch{r.left + 3, r.top + 3, r.left + 3 + side, r.bottom - 3};
  const GdiRect textArea{r.left + swatch.right + 5, r.top, r.right, r.bottom};
  const auto black = GdiBrush::createSolid(0);
  if (item.itemState & ui::ODS_SELECTED) {
    // The inverted colour shows up against the highlight: black 0 becomes 0xFFFFFF. The mask
    // clears the top byte, which is no part of the red, green and blue values.
    textColor = (~textColor) & 0xFFFFFFu;
    dc.setBkColor(highlight);
    dc.fillRect(textArea, GdiBrush::createSolid(highlight));
  } else {
    dc.setBkColor(windowColor);
    dc.fillRect(textArea, GdiBrush::createSolid(windowColor));
  }
  if (item.itemState & ui::ODS_FOCUS) ui::drawFocusRect(dc, textArea);
  // A negative id stands for no item, so the row ends with its background and focus frame; going
  // on would show the swatch of index 0, to which the palette clamps it.
  if (item.itemId < 0) return;
  auto* combo = dynamic_cast<ui::ComboBox*>(&window);
  const std::string text = combo ? combo->itemText(item.itemId) : std::string();
  GdiColorRef swatchColor = paletteColor(item.itemId);
  // This comes after the selection test, so a disabled row loses the inverted text colour too.
  if (item.itemState & ui::ODS_DISABLED) {
    swatchColor = ui::sysColor(ui::COLOR_INACTIVECAPTIONTEXT);
    textColor = swatchColor;
  }
  dc.setTextColor(textColor);
  const int oldMode = dc.setBkMode(gdi::TRANSPARENT);
  // Centred in the item's height with the combo box's own font.
  GdiRect textBox = textArea;
  ui::drawText(dc, text, textBox, ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
  dc.setBkMode(oldMode);
  if (item.itemId != 0) {
    dc.fillRect(swatch, GdiBrush::createSolid(swatchColor));
    ui::frameRect(dc, swatch, black);
    return;
  }
  // Index 0 follows the background: its swatch is hatched over its upper-right half.
  ui::frameRect(dc, swatch, black);
  const int w = swatch.right - swatch.left;
  const int h = swatch.bottom - swatch.top;
  // The first line is the diagonal from the upper left to the lower right; later ones move towards
  // the upper-right corner. In a swatch of 10 by 10, step 500 runs from 5 right of the left edge
  // to 5 above the bottom. Many steps repeat the same line, which leaves no gaps in larger
  // swatches.
  for (int i = 0; i < 1000; ++i)
    line(dc, swatch.left + w * i / 1000, swatch.top, swatch.right, swatch.bottom - h * i / 1000);
}

// ---- CCoolBtn ----

void CCoolBtn::attach(ui::Button* control, ui::Window* menuOwner) {
  m_control = control;
  m_menuOwner = menuOwner;
  if (control) control->setHandler(this);
}

int CCoolBtn::setBitmap(int bitmapId, GdiColorRef maskColor) {
  m_bitmap = ui::loadBitmap(bitmapId);
  if (!m_bitmap) return m_hasBitmap ? 1 : 0;
  m_imageList = ui::ImageList::create(m_bitmap, m_bitmap->width(), 1, maskColor);
  m_hasBitmap = true;
  m_maskColor = maskColor;
  // The disabled look is drawn from a separate copy in which the mask colour is replaced by white.
  m_disabledBitmap = ui::createMappedBitmap(*m_bitmap, maskColor, 0xFFFFFFu);
  return 1;
}

bool CCoolBtn::addMenuItem(int commandId, const std::string& text, std::uint32_t flags) {
  const bool added = m_menu.appendItem(flags, commandId, text);
  // One item that was added is enough to make onLButtonDown open the menu instead of pressing the
  // body.
  if (added) m_hasMenu = true;
  return added;
}

void CCoolBtn::drawItem(ui::Window& window, const ui::DrawItemInfo& item, GdiDC& dc) {
  if (item.ctlType != ui::ODT_BUTTON) return;
  const GdiRect& R = item.rcItem;
  const int pressed = m_bodyPressed ? 1 : 0;
  dc.fillRect(R, ui::sysColorBrush(ui::COLOR_BTNFACE));
  const bool isDefault = (window.style() & ui::BS_TYPEMASK) == ui::BS_DEFPUSHBUTTON;
  const bool isDisabled = (item.itemState & ui::ODS_DISABLED) != 0;
  const GdiRect F = isDefault ? shrunk(R, 1) : R;
  GdiRect C = shrunk(F, 4);
  // The content moves one pixel right and down while the body is pressed; the 16 pixels then taken
  // off the right are the arrow's strip. A default button of 100 by 30 at 0,0 has its content from
  // 5 to 79 across, or 6 to 80 when pressed.
  if (!m_menuOpen) C = GdiRect{C.left + pressed, C.top + pressed, C.right + pressed, C.bottom + pressed};
  C.right -= 16;
  if (!(m_bodyPressed && !m_menuOpen)) ui::drawFrameControl(dc, F, ui::DFC_BUTTON, ui::DFCS_BUTTONPUSH);
  const auto black = GdiBrush::createSolid(0);
  if ((isDefault || m_bodyPressed) && !isDisabled) {
    ui::frameRect(dc, R, black);
    if (m_bodyPressed && !m_menuOpen) ui::frameRect(dc, F, black);
  }
  if (((item.itemState & ui::ODS_FOCUS) || m_bodyPressed) && !m_menuOpen) ui::drawFocusRect(dc, C);
  if ((item.itemAction & ui::ODA_FOCUS) && !m_menuOpen) ui::drawFocusRect(dc, C);

  // The flag stays set once a picture has loaded, while a later load can leave the pointer null,
  // so both are tested.
  if (m_hasBitmap && m_bitmap) {
    if (isDisabled && m_disabledBitmap)
      ui::drawState(dc, *m_disabledBitmap, pressed + 6, pressed + 6, m_bitmap->width(), m_bitmap->height(),
                    ui::DST_BITMAP | ui::DSS_DISABLED);
    else if (m_imageList)
      m_imageList->draw(dc, 0, pressed + 6, pressed + 3, ui::ILD_NORMAL, m_bitmap->width(), m_bitmap->height());
  }

  C.left += (m_hasBitmap && m_bitmap ? m_bitmap->width() : 0) + 2;
  // The button's own font (the dialog's), selected by the owner-draw call.
  const int oldMode = dc.setBkMode(gdi::TRANSPARENT);
  dc.setBkColor(ui::sysColor(ui::COLOR_BTNFACE));
  const std::string text = window.text();
  constexpr std::uint32_t kFormat = ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE;
  if (isDisabled) {
    GdiRect shifted{C.left + 1, C.top + 1, C.right + 1, C.bottom + 1};
    dc.setTextColor(ui::sysColor(ui::COLOR_WINDOW));
    ui::drawText(dc, text, shifted, kFormat);
    dc.setTextColor(ui::sysColor(ui::COLOR_GRAYTEXT));
    ui::drawText(dc, text, C, kFormat);
  } else {
    dc.setTextColor(ui::sysColor(ui::COLOR_WINDOWTEXT));
    ui::drawText(dc, text, C, kFormat);
  }
  dc.setBkMode(oldMode);

  GdiRect A = shrunk(F, 2);
  A.right -= 16;
  // The pen found here is kept and put back at the end; the pens selected in between need no
  // keeping.
  const GdiHandle oldPen = dc.selectObject(GdiPen::create(gdi::PS_SOLID, 1, ui::sysColor(ui::COLOR_BTNSHADOW)));
  line(dc, A.right, A.top, A.right, A.bottom);
  dc.selectObject(GdiPen::create(gdi::PS_SOLID, 1, ui::sysColor(ui::COLOR_BTNHIGHLIGHT)));
  line(dc, A.right + 1, A.top, A.right + 1, A.bottom);

  A.left = A.right;
  A.right += 16;
  const int px = (A.left + A.right) / 2 + pressed;
  const int py = (A.top + A.bottom) / 2 + pressed;
  dc.selectObject(
      GdiPen::create(gdi::PS_SOLID, 1, ui::sysColor(isDisabled ? ui::COLOR_GRAYTEXT : ui::COLOR_WINDOWTEXT)));
  dc.setPixel(px, py, 0);
  // Three rows of 3, 5 and 7 pixels widen upwards from the tip at px, py, making an arrow that
  // points down. The extra 1 is there because a GDI line leaves out its end point.
  for (int k = 1; k <= 3; ++k) line(dc, px - k, py - k, px - k + 2 * k + 1, py - k);
  if (oldPen) dc.selectObject(oldPen);
  if (m_menuOpen && !isDisabled) ui::drawEdge(dc, shrunk(A, -1), ui::BDR_SUNKENOUTER, ui::BF_RECT);
}

bool CCoolBtn::onLButtonDown(ui::Window& window, GdiPoint point) {
  if (m_menuOpen) {
    m_menuOpen = false;
    window.invalidate();
    return true;
  }
  // The window rectangle is in screen coordinates, so the point is converted before the two are
  // compared.
  const GdiPoint screen = window.clientToScreen(point);
  const GdiRect rect = window.windowRect();
  const bool inside = screen.x >= rect.left && screen.x < rect.right && screen.y >= rect.top && screen.y < rect.bottom;
  if (m_hasMenu && inside) {
    // Set before the popup and cleared after it, so that a repaint during the call shows the
    // button with its menu open.
    m_menuOpen = true;
    window.invalidate();
    if (m_menuOwner) m_menu.trackPopup(ui::TPM_LEFTBUTTON, rect.left, rect.bottom, *m_menuOwner);
    m_menuOpen = false;
  } else {
    m_bodyPressed = true;
  }
  window.invalidate();
  return false;
}

bool CCoolBtn::onLButtonUp(ui::Window& window, GdiPoint) {
  if (m_bodyPressed) {
    m_bodyPressed = false;
    ui::releaseCapture();
    window.invalidate();
  }
  return false;
}

bool CCoolBtn::onMouseMove(ui::Window& window, GdiPoint point) {
  // Dragging off the button ends the press, and coming back does not renew it: only onLButtonDown
  // sets the flag.
  if (m_bodyPressed && ui::windowFromPoint(window.clientToScreen(point)) != &window) {
    m_bodyPressed = false;
    ui::releaseCapture();
    window.invalidate();
  }
  return false;
}

void CCoolBtn::onSetFocus(ui::Window& window) { window.invalidate(); }
// The system colours are read anew at each draw, so a repaint is enough to pick up the change.
void CCoolBtn::onSysColorChange(ui::Window& window) { window.invalidate(); }
