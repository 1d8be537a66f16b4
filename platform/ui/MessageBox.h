#pragma once
// Message boxes (stands in for MessageBox and AfxMessageBox). The answer is the button pressed
// (IDOK, IDCANCEL, IDYES, IDNO, ...). Without a display the text goes to standard error, followed
// by a line feed, and the answer is the default button's (MB_DEFBUTTONn, the first one when the
// box has fewer buttons), or what a headless driver answers.

#include <cstdint>
#include <string>

#include "platform/ui/UiTypes.h"

namespace ui {

class Window;

// MessageBox: owner may be null; an empty caption reads "Error", as the system's does.
int messageBox(Window* owner, const std::string& text, const std::string& caption, std::uint32_t type);
// AfxMessageBox: the application's name as caption, the active window as owner; by text or by
// string resource.
int appMessageBox(const std::string& text, std::uint32_t type = MB_OK);
int appMessageBox(int stringId, std::uint32_t type = MB_OK);
// The answer of a box of this type that nobody answers: its default button.
int defaultAnswer(std::uint32_t type);

}  // namespace ui
