#pragma once
// The window manager's drawing calls over a device context (stands in for GetSysColor,
// GetSysColorBrush, FrameRect, DrawFocusRect, TextOut, DrawText, DrawFrameControl, DrawEdge,
// DrawState, CreateMappedBitmap, the DEFAULT_GUI_FONT stock font and CreatePointFont). Paint and
// owner-draw callbacks get a memory context over the window's pixels with the window's font
// selected; these calls draw into it with GDI's rules. Texts are UTF-8.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/GdiTypes.h"

class GdiBitmap;
class GdiBrush;
class GdiDC;
class GdiFont;

namespace ui {

// GetSysColor and GetSysColorBrush (COLOR_*), from the display's palette.
GdiColorRef sysColor(int index);
std::shared_ptr<GdiBrush> sysColorBrush(int index);

// FrameRect: a one-pixel frame inside the rectangle with the brush.
bool frameRect(GdiDC& dc, const GdiRect& rect, const std::shared_ptr<GdiBrush>& brush);
// DrawFocusRect: inverts every other pixel of the rectangle's edge, so a second call on the
// same rectangle takes the first away.
bool drawFocusRect(GdiDC& dc, const GdiRect& rect);
// TextOut with the selected font, colours, background mode and text alignment.
bool textOut(GdiDC& dc, int x, int y, const std::string& text);
// DrawText with DT_LEFT, DT_CENTER, DT_RIGHT, DT_VCENTER and DT_BOTTOM (single line),
// DT_WORDBREAK, DT_SINGLELINE, DT_EXPANDTABS, DT_NOPREFIX, DT_NOCLIP and DT_CALCRECT (rect gets
// the text's extent, nothing is drawn). "&" marks a mnemonic and "&&" stands for "&" unless
// DT_NOPREFIX. The answer is the text's height, 0 without a font.
int drawText(GdiDC& dc, const std::string& text, GdiRect& rect, std::uint32_t format);
// DrawFrameControl with DFC_BUTTON and DFCS_BUTTONPUSH (DFCS_PUSHED): the classic raised push
// button, its face filled with COLOR_BTNFACE.
bool drawFrameControl(GdiDC& dc, const GdiRect& rect, std::uint32_t type, std::uint32_t state);
// DrawEdge with BDR_* edges on the BF_* sides.
bool drawEdge(GdiDC& dc, const GdiRect& rect, std::uint32_t edge, std::uint32_t flags);
// DrawState with DST_BITMAP: DSS_NORMAL copies; DSS_DISABLED embosses every pixel that is not
// white, in COLOR_BTNHIGHLIGHT one pixel down and right, then in COLOR_BTNSHADOW.
bool drawState(GdiDC& dc, const GdiBitmap& bitmap, int x, int y, int cx, int cy, std::uint32_t flags);
// CreateMappedBitmap with one colour mapping: a copy with every pixel of `from` made `to`.
std::shared_ptr<GdiBitmap> createMappedBitmap(const GdiBitmap& bitmap, GdiColorRef from, GdiColorRef to);

// The LOGFONT of DEFAULT_GUI_FONT, of CreatePointFont (tenths of a point on the screen), and
// one with a face name given in UTF-8.
GdiLogFont defaultGuiFont();
GdiLogFont pointFont(int tenthsOfPoint, const std::string& faceName);
void setFaceName(GdiLogFont& font, const std::string& faceName);
// CreateFontIndirect as the display does it: a face that is not installed falls back to the
// display's own face, so text is always drawn.
std::shared_ptr<GdiFont> createFont(const GdiLogFont& font);

}  // namespace ui
