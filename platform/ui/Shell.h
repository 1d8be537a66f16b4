#pragma once
// Opening a document, folder or link with the desktop's program for it (stands in for
// ShellExecute with the "open" and "explore" verbs and mailto: links), through xdg-open.

#include <string>

namespace ui {

// True when the opener was started. Without a display nothing is opened (a headless driver may
// take the request).
bool shellOpen(const std::string& target, const std::string& verb = "open");

}  // namespace ui
