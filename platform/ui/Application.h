#pragma once
// The user-interface side of the application object (stands in for CWinApp's message loop and
// the global window calls). The display connection is made on first use of a window; without a
// display (no X or Wayland display, or the offscreen platform) windows still exist and can be
// driven from code, but nobody can answer them.

#include <string>

#include "platform/gdi/GdiTypes.h"

namespace ui {

class Window;

// Whether someone can see and answer windows.
bool hasDisplay();
// AfxGetAppName: the caption of message boxes that name none ("" until set).
void setApplicationName(const std::string& name);
std::string applicationName();
// PeekMessage and DispatchMessage until no message is left (painting and timers included).
void processPendingEvents();
// ReleaseCapture.
void releaseCapture();
// WindowFromPoint among this program's windows (screen coordinates); null over anything else.
Window* windowFromPoint(GdiPoint screenPoint);

}  // namespace ui
