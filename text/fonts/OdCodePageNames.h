#pragma once
// The 46 code page names by id, as drawings and system variables write them.

#include "runtime/strings/OdString.h"

inline constexpr int kCodePageNameCount = 46;

// The id of a name, compared case-insensitively; 0 when unknown.
int codePageFromName(const OdString& name);
// The name of an id; OdError 5 for an id above 45.
OdString codePageName(unsigned id);
// The code page of the digit of a "\M+nXXXX" escape: "1" to "5" name the double-byte ANSI pages,
// anything else gives 0.
int codePageFromEscapeDigit(OdChar digit);
