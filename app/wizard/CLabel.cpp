#include "app/wizard/CLabel.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiPen.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Static.h"
#include "platform/ui/UserDraw.h"

namespace {

int channel(GdiColorRef color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

}  // namespace

CLabel::CLabel()
    : m_textColor(ui::sysColor(ui::COLOR_WINDOWTEXT)), m_systemBrush(ui::sysColorBrush(ui::COLOR_BTNFACE)) {}

void CLabel::attach(ui::Static* control) {
  m_control = control;
  if (!control) return;
  control->setHandler(this);
  m_logFont = control->font();
  reconstructFont();
}

void CLabel::reconstructFont() { m_font = ui::createFont(m_logFont); }

void CLabel::redrawLabel() {
  if (!m_control || !m_control->exists()) return;
  m_control->invalidate();
  m_control->updateNow();
  if (ui::Window* parent = m_control->parent()) {
    parent->invalidate();
    parent->updateNow();
  }
}

CLabel& CLabel::setBkColor(GdiColorRef color, GdiColorRef secondColor, bool gradient) {
  m_bkColor = color;
  m_secondColor = secondColor;
  m_gradient = gradient;
  m_customBrush.reset();
  if (!gradient) {
    m_customBrush = GdiBrush::createSolid(color);
    m_customBrushColor = color;
  }
  redrawLabel();
  return *this;
}

CLabel& CLabel::setTextColor(GdiColorRef color) {
  m_textColor = color;
  redrawLabel();
  return *this;
}

CLabel& CLabel::setText(const std::string& text) {
  if (m_control && m_control->exists()) {
    m_control->setText(text);
    redrawLabel();
  }
  return *this;
}

CLabel& CLabel::setFontBold(bool on) {
  m_logFont.weight = on ? gdi::FW_BOLD : gdi::FW_NORMAL;
  reconstructFont();
  redrawLabel();
  return *this;
}

CLabel& CLabel::setFontName(const std::string& face, std::uint8_t charSet) {
  ui::setFaceName(m_logFont, face);
  m_logFont.charSet = charSet;
  reconstructFont();
  redrawLabel();
  return *this;
}

CLabel& CLabel::setFontUnderline(bool on) {
  m_logFont.underline = on ? 1 : 0;
  reconstructFont();
  redrawLabel();
  return *this;
}

CLabel& CLabel::setFontItalic(bool on) {
  m_logFont.italic = on ? 1 : 0;
  reconstructFont();
  redrawLabel();
  return *this;
}

CLabel& CLabel::setFontSize(int points) {
  std::string face;
  for (char16_t c : m_logFont.faceName) {
    if (c == 0) break;
    face += c < 0x80 ? static_cast<char>(c) : '?';
  }
  const GdiLogFont sized = ui::pointFont(points * 10, face);
  m_logFont.height = sized.height;
  m_logFont.width = sized.width;
  reconstructFont();
  redrawLabel();
  return *this;
}

CLabel& CLabel::setSunken(bool on) {
  if (m_control) m_control->modifyExStyle(on ? 0 : ui::WS_EX_STATICEDGE, on ? ui::WS_EX_STATICEDGE : 0);
  return *this;
}

CLabel& CLabel::setBorder(bool on) {
  if (m_control) m_control->modifyStyle(on ? 0 : ui::WS_BORDER, on ? ui::WS_BORDER : 0);
  return *this;
}

CLabel& CLabel::setTransparent(bool on) {
  m_transparent = on;
  if (m_control) m_control->modifyExStyle(0, ui::WS_EX_TRANSPARENT);
  redrawLabel();
  return *this;
}

void CLabel::stopFlashTimer() {
  if (m_timerRunning && m_control) m_control->killTimer(kFlashTimer);
  m_timerRunning = false;
}

CLabel& CLabel::flashText(bool on) {
  stopFlashTimer();
  if (on) {
    m_flashState = false;
    m_timerRunning = m_control && m_control->setTimer(kFlashTimer, kFlashPeriodMs);
    m_flashMode = kFlashText;
  } else {
    m_flashMode = kNoFlash;
  }
  return *this;
}

CLabel& CLabel::flashBackground(bool on) {
  stopFlashTimer();
  if (on) {
    m_flashState = false;
    m_timerRunning = m_control && m_control->setTimer(kFlashTimer, kFlashPeriodMs);
    m_flashMode = kFlashBackground;
  }
  return *this;
}

void CLabel::setClickStyle() {
  if (!m_control) return;
  if (m_linkType != kNoLink)
    m_control->modifyStyle(0, ui::SS_NOTIFY);
  else
    m_control->modifyStyle(ui::SS_NOTIFY, 0);
}

CLabel& CLabel::setLink(bool on, bool notify) {
  m_linkType = on ? kWebLink : kNoLink;
  m_notifyParent = notify;
  setClickStyle();
  return *this;
}

CLabel& CLabel::setMailLink(bool on, bool notify) {
  m_linkType = on ? kMailLink : kNoLink;
  m_notifyParent = notify;
  setClickStyle();
  return *this;
}

CLabel& CLabel::setLinkCursor(std::optional<ui::CursorShape> cursor) {
  m_linkCursor = cursor;
  if (m_control) m_control->setCursor(cursor);
  return *this;
}

CLabel& CLabel::setText3D(bool on, bool direction) {
  m_text3D = on;
  m_3dDirection = direction;
  redrawLabel();
  return *this;
}

CLabel& CLabel::setRotationAngle(int degrees, bool on) {
  m_logFont.escapement = degrees * 10;
  m_logFont.orientation = degrees * 10;
  m_rotation = on;
  reconstructFont();
  redrawLabel();
  return *this;
}

CLabel& CLabel::setText3DHiliteColor(GdiColorRef color) {
  m_hiliteColor = color;
  redrawLabel();
  return *this;
}

CLabel& CLabel::setFont(const GdiLogFont& font) {
  m_logFont = font;
  reconstructFont();
  redrawLabel();
  return *this;
}

CLabel& CLabel::setLinkTarget(const std::string& target) {
  m_linkTarget = target;
  return *this;
}

void CLabel::fillGradient(GdiDC& dc, const GdiRect& r, GdiColorRef a, GdiColorRef b, int n) {
  const int width = r.right - r.left;
  n = std::min(n, width);
  if (n <= 0) return;
  const int d = n < 2 ? 1 : n;
  int channels[3];
  int steps[3];
  for (int c = 0; c < 3; ++c) {
    channels[c] = channel(a, 8 * c) * 256;
    steps[c] = (channel(b, 8 * c) - channel(a, 8 * c)) * 256 / d;
  }
  const int bandWidth = width / d;
  const GdiHandle oldPen = dc.selectObject(GdiPen::create(gdi::PS_NULL, 0, 0));
  int left = r.left;
  for (int i = 0; i < n; ++i) {
    const int right = i == n - 1 ? r.right : left + bandWidth;
    const GdiColorRef color = gdiRgb(channels[0] / 256, channels[1] / 256, channels[2] / 256);
    dc.fillRect(GdiRect{left, r.top, right + 1, r.bottom}, GdiBrush::createSolid(color));
    for (int c = 0; c < 3; ++c) channels[c] += steps[c];
    left = right;
  }
  if (oldPen) dc.selectObject(oldPen);
}

bool CLabel::onPaint(ui::Window& window, GdiDC& paintDc) {
  const GdiRect client = window.clientRect();
  const std::string text = window.text();
  // An opaque label is drawn into a bitmap of its client size and copied onto the paint context
  // at once, so that it never shows half drawn; a transparent one straight onto what lies under it.
  const std::int32_t width = client.right - client.left, height = client.bottom - client.top;
  std::unique_ptr<GdiMemoryDC> memory;
  if (!m_transparent && width > 0 && height > 0) {
    std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::createCompatible(paintDc, width, height);
    if (bitmap) {
      memory = std::make_unique<GdiMemoryDC>();
      memory->selectObject(bitmap);
    }
  }
  GdiDC& dc = memory ? *memory : paintDc;
  const int oldMode = dc.setBkMode(gdi::TRANSPARENT);
  GdiColorRef color = m_textColor;
  const GdiHandle oldFont = m_font ? dc.selectObject(m_font) : GdiHandle();
  if (!m_transparent) {
    if (m_gradient)
      fillGradient(dc, client, m_bkColor, m_secondColor, 100);
    else
      dc.fillRect(client, m_customBrush ? m_customBrush : m_systemBrush);
  }
  if (m_flashMode == kFlashText && !m_flashState) color = m_customBrush ? m_customBrushColor : 0;
  const GdiColorRef oldColor = dc.setTextColor(color);

  const std::uint32_t style = window.style();
  std::uint32_t format = ui::DT_LEFT | ui::DT_WORDBREAK;
  switch (style & ui::SS_TYPEMASK) {
    case ui::SS_CENTER: format = ui::DT_CENTER | ui::DT_WORDBREAK; break;
    case ui::SS_RIGHT: format = ui::DT_RIGHT | ui::DT_WORDBREAK; break;
    case ui::SS_LEFTNOWORDWRAP: format = ui::DT_LEFT; break;
    default: break;
  }
  if (text.find('\t') != std::string::npos) format |= ui::DT_EXPANDTABS;
  if (style & ui::SS_CENTERIMAGE) {
    format = ui::DT_CENTER;
    if (text.find("\r\n") == std::string::npos) format |= ui::DT_VCENTER | ui::DT_SINGLELINE;
  }
  if (m_rotation) {
    const std::uint32_t oldAlign = dc.setTextAlign(gdi::TA_BASELINE);
    GdiPoint oldOrigin{};
    dc.setViewportOrgEx((client.left + client.right) / 2, (client.top + client.bottom) / 2, &oldOrigin);
    ui::textOut(dc, 0, 0, text);
    dc.setViewportOrgEx(oldOrigin.x, oldOrigin.y, nullptr);
    dc.setTextAlign(oldAlign);
  } else {
    GdiRect r = client;
    ui::drawText(dc, text, r, format);
    if (m_text3D) {
      const int shift = m_3dDirection ? 1 : -1;
      GdiRect shifted{client.left + shift, client.top + shift, client.right + shift, client.bottom + shift};
      dc.setTextColor(m_hiliteColor);
      ui::drawText(dc, text, shifted, format);
    }
  }
  dc.setBkMode(oldMode);
  dc.setTextColor(oldColor);
  if (oldFont) dc.selectObject(oldFont);
  if (memory) paintDc.bitBlt(0, 0, width, height, memory.get(), 0, 0, gdi::SRCCOPY);
  return true;
}

bool CLabel::onLButtonDown(ui::Window& window, GdiPoint) {
  if (m_notifyParent) {
    window.notifyParent(labelLinkClicked);
  } else if (m_linkType == kWebLink) {
    ui::shellOpen(m_linkTarget.empty() ? window.text() : m_linkTarget, "open");
  } else if (m_linkType == kMailLink) {
    ui::shellOpen("mailto:" + window.text(), "");
  }
  return false;
}

void CLabel::onSysColorChange(ui::Window&) {
  m_systemBrush = ui::sysColorBrush(ui::COLOR_BTNFACE);
  redrawLabel();
}

void CLabel::onTimer(ui::Window&, int timerId) {
  if (timerId != kFlashTimer) return;
  m_flashState = !m_flashState;
  redrawLabel();
}
