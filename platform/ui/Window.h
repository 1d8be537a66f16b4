#pragma once
// A window (stands in for HWND with CWnd's calls on it). Dialogs and their controls are windows;
// the layer creates them and owns them, and a Window is a handle that answers quietly (false, 0,
// empty) once its window is gone. Texts are UTF-8. Everything runs on the user-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/UiTypes.h"

class GdiBitmap;
class GdiDC;

namespace ui {

class WindowHandler;
namespace detail {
struct WindowImpl;
}

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  // IsWindow.
  bool exists() const;
  // GetDlgCtrlID (IDC_STATIC for controls without a number, 0 for dialogs).
  int controlId() const;
  // GetParent: the dialog of a control, the owner of a page; null for top-level windows.
  Window* parent() const;

  // ShowWindow with SW_SHOW or SW_HIDE, and the window's own WS_VISIBLE flag.
  void show(bool visible);
  bool isVisible() const;
  // EnableWindow and IsWindowEnabled.
  void enable(bool on);
  bool isEnabled() const;
  // SetWindowText and GetWindowText.
  virtual void setText(const std::string& text);
  virtual std::string text() const;
  // WM_SETFONT (redrawn) and the LOGFONT of WM_GETFONT.
  void setFont(const GdiLogFont& font);
  GdiLogFont font() const;

  // GetClientRect; GetWindowRect (screen); the window rectangle in its parent's client
  // coordinates (GetWindowRect with ScreenToClient).
  GdiRect clientRect() const;
  GdiRect windowRect() const;
  GdiRect rectInParent() const;
  // ClientToScreen.
  GdiPoint clientToScreen(GdiPoint point) const;
  // SetWindowPos with SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE.
  void moveTo(int x, int y);

  // Invalidate (with erase) and UpdateWindow (paint now what is invalid).
  void invalidate();
  void updateNow();
  // Drawing outside WM_PAINT (GetDC, then ReleaseDC): fn draws over the window as it stands,
  // and is not repeated when the window is painted again.
  void paintNow(const std::function<void(GdiDC&)>& fn);
  // The window's pixels as the screen would show them (PrintWindow); null when it has none.
  std::shared_ptr<GdiBitmap> snapshot() const;

  // SetFocus and GetFocus() == this.
  void setFocus();
  bool hasFocus() const;

  // GetStyle/GetExStyle, and ModifyStyle/ModifyStyleEx (frame changed). Of the styles only
  // WS_VISIBLE, WS_DISABLED, WS_BORDER, WS_EX_STATICEDGE, WS_EX_TRANSPARENT and SS_NOTIFY act
  // after creation; the others are kept for callers that read them.
  std::uint32_t style() const;
  std::uint32_t exStyle() const;
  void modifyStyle(std::uint32_t remove, std::uint32_t add);
  void modifyExStyle(std::uint32_t remove, std::uint32_t add);

  // WM_CTLCOLOR* answered once for all: the text colour and the background of the window and
  // of the controls in it; nullopt keeps the system colour.
  void setColors(std::optional<GdiColorRef> text, std::optional<GdiColorRef> background);
  // WM_SETCURSOR answered with a cursor; nullopt restores the window's own.
  void setCursor(std::optional<CursorShape> cursor);
  // WM_SETICON, large and small.
  void setIcon(const std::shared_ptr<GdiBitmap>& icon);

  // SetTimer (an existing id restarts) and KillTimer; ticks reach the handler's onTimer.
  bool setTimer(int timerId, int milliseconds);
  void killTimer(int timerId);

  // Subclassing: messages go to the handler first (null removes it). Not owned.
  void setHandler(WindowHandler* handler);
  WindowHandler* handler() const;

  // The message map: WM_COMMAND of a control or menu item (code BN_CLICKED, EN_CHANGE, CBN_*)
  // and WM_NOTIFY of a control (LVN_ITEMCHANGED, NM_CLICK, or a code of the caller's own).
  // A later entry for the same id and code replaces the earlier one.
  void onCommand(int id, int code, std::function<void()> fn);
  void onNotify(int id, int code, std::function<void(const NotifyInfo&)> fn);
  // SendMessage(WM_COMMAND) to this window; true when an entry or the default handling took it.
  bool sendCommand(int id, int code = BN_CLICKED);
  // SendMessage(WM_NOTIFY) from this control to its parent with the control's number.
  bool notifyParent(int code);
  bool sendNotify(const NotifyInfo& info);

  detail::WindowImpl* impl() const { return m_impl.get(); }

 protected:
  Window();
  // Commands without an entry (IDOK and IDCANCEL of a dialog); false when nothing took it.
  virtual bool defaultCommand(int id, int code);

 private:
  friend class WindowHandler;
  std::unique_ptr<detail::WindowImpl> m_impl;
};

}  // namespace ui
