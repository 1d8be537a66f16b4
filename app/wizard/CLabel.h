#pragma once
// A static text control drawn with its own colours and font, optionally a clickable web or mail
// link, with background gradients, flashing, 3D text and rotated text. Every setter answers the
// label so that calls chain; setters that change the look redraw it.

#include <memory>
#include <optional>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowHandler.h"

class GdiBrush;
class GdiFont;

namespace ui {
class Static;
}

class CLabel : public ui::WindowHandler {
 public:
  // The code of the WM_NOTIFY a link with the notify flag sends its parent.
  static constexpr int labelLinkClicked = 0x8200;
  static constexpr int kFlashTimer = 1;
  static constexpr int kFlashPeriodMs = 500;
  enum LinkType { kNoLink = 0, kWebLink = 1, kMailLink = 2 };
  enum FlashMode { kNoFlash = 0, kFlashText = 1, kFlashBackground = 2 };

  CLabel();
  // Subclasses a static control: the label takes the control's font.
  void attach(ui::Static* control);

  CLabel& setBkColor(GdiColorRef color, GdiColorRef secondColor = 0, bool gradient = false);
  CLabel& setTextColor(GdiColorRef color);
  CLabel& setText(const std::string& text);
  CLabel& setFontBold(bool on);
  CLabel& setFontName(const std::string& face, std::uint8_t charSet = 1);
  CLabel& setFontUnderline(bool on);
  CLabel& setFontItalic(bool on);
  CLabel& setFontSize(int points);
  CLabel& setSunken(bool on);
  CLabel& setBorder(bool on);
  CLabel& setTransparent(bool on);
  CLabel& flashText(bool on);
  CLabel& flashBackground(bool on);
  CLabel& setLink(bool on, bool notify);
  CLabel& setLinkCursor(std::optional<ui::CursorShape> cursor);
  CLabel& setText3D(bool on, bool direction);
  CLabel& setRotationAngle(int degrees, bool on);
  CLabel& setText3DHiliteColor(GdiColorRef color);
  CLabel& setFont(const GdiLogFont& font);
  CLabel& setMailLink(bool on, bool notify);
  CLabel& setLinkTarget(const std::string& target);

  // Fills r with n bands from colour a to colour b.
  static void fillGradient(GdiDC& dc, const GdiRect& r, GdiColorRef a, GdiColorRef b, int n);

  int linkType() const { return m_linkType; }
  int flashMode() const { return m_flashMode; }
  bool flashState() const { return m_flashState; }
  GdiColorRef textColor() const { return m_textColor; }
  const GdiLogFont& logFont() const { return m_logFont; }

  bool onPaint(ui::Window& window, GdiDC& dc) override;
  bool onLButtonDown(ui::Window& window, GdiPoint point) override;
  void onSysColorChange(ui::Window& window) override;
  void onTimer(ui::Window& window, int timerId) override;

 private:
  void reconstructFont();
  void redrawLabel();
  void setClickStyle();
  void stopFlashTimer();

  ui::Static* m_control = nullptr;
  GdiColorRef m_textColor;
  GdiColorRef m_hiliteColor = 0xFFFFFFu;
  std::shared_ptr<GdiBrush> m_systemBrush;
  std::shared_ptr<GdiBrush> m_customBrush;
  GdiColorRef m_customBrushColor = 0;
  GdiLogFont m_logFont;
  std::shared_ptr<GdiFont> m_font;
  bool m_flashState = false;
  bool m_timerRunning = false;
  int m_linkType = kNoLink;
  bool m_transparent = false;
  bool m_text3D = false;
  bool m_notifyParent = false;
  bool m_rotation = false;
  int m_flashMode = kNoFlash;
  std::optional<ui::CursorShape> m_linkCursor;
  bool m_3dDirection = false;
  bool m_gradient = false;
  GdiColorRef m_secondColor = 0;
  GdiColorRef m_bkColor = 0;
  std::string m_linkTarget;
};
