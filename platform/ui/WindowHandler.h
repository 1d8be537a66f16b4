#pragma once
// What a class that subclasses a window handles of its messages (stands in for replacing a
// window procedure, as MFC's SubclassWindow and the control classes' message maps do). A handler
// answers true when it handled a message, so that the control's own handling is skipped; the
// default answers leave everything to the control.

#include <vector>

#include "platform/ui/UiTypes.h"

class GdiDC;

namespace ui {

class Window;

class WindowHandler {
 public:
  WindowHandler() = default;
  WindowHandler(const WindowHandler&) = delete;
  WindowHandler& operator=(const WindowHandler&) = delete;
  // Detaches from every window it still handles, so none calls it after it is gone.
  virtual ~WindowHandler();

  // WM_PAINT: dc covers the client area and holds what lies under the window; true replaces
  // the control's own painting.
  virtual bool onPaint(Window& window, GdiDC& dc);
  // WM_DRAWITEM of an owner-drawn control (BS_OWNERDRAW, CBS_OWNERDRAWFIXED), reflected to it.
  virtual void drawItem(Window& window, const DrawItemInfo& item, GdiDC& dc);
  // Mouse buttons and moves, in client coordinates.
  virtual bool onLButtonDown(Window& window, GdiPoint point);
  virtual bool onLButtonUp(Window& window, GdiPoint point);
  virtual bool onMouseMove(Window& window, GdiPoint point);
  // WM_SETFOCUS, WM_KILLFOCUS and WM_SYSCOLORCHANGE, after the control's own handling.
  virtual void onSetFocus(Window& window);
  virtual void onKillFocus(Window& window);
  virtual void onSysColorChange(Window& window);
  // WM_TIMER of a timer set on the window.
  virtual void onTimer(Window& window, int timerId);

 private:
  friend class Window;
  std::vector<Window*> m_windows;
};

}  // namespace ui
