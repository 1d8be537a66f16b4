#pragma once
// The converter's narrow texts (paths, settings, log lines) are UTF-8; the engine's are wide. A
// narrow text is valid UTF-8: each character whole, a lone surrogate of a wide one as U+FFFD.
// And the program's own folder, where the converter keeps its files.

#include <string>

#include "runtime/strings/OdString.h"

std::string narrowText(const OdString& text);
OdString wideText(const std::string& text);

// The text as a log line or a message quotes it: each control character (C0, DEL and C1) written
// as an escape ("\n", "\r", "\t", "\x1B", "\u009B"), so that a name from a folder or a drawing
// can neither start a line that reads as another's nor drive the terminal, and each byte that
// belongs to no UTF-8 character as one too ("\xE9" of a name in another encoding), so that the
// line is UTF-8. Other text is kept.
std::string escapedText(const std::string& text);

// The folder of the program file, ending in "/"; empty when it cannot be found.
std::string programFolder();
// A file of the program: beside it (a build), else where an installation puts it, in the folder
// of that name beside the program's own ("lib/rastova" for bin/rastova). The first place when the
// file is in neither; empty when the program's folder is unknown.
std::string programFile(const std::string& name, const std::string& installedFolder);
