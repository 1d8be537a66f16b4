#pragma once
// The escapes inside text strings: "\U+XXXX" (a Unicode code point) and "\M+nXXXX" (a code of the
// double-byte code page that the digit n names). Tests read at most `available` units; -1 means
// up to the terminating zero.

#include "runtime/strings/OdString.h"

bool isUnicodeEscape(const OdChar* text, int available = -1);
bool isCodePageEscape(const OdChar* text, int available = -1);
// The four digits of a "\U+XXXX" escape; false (code untouched) when the text is none.
bool parseUnicodeEscape(const OdChar* text, OdUInt16& code, int available = -1);
// "\U+" and four upper-case digits: 7, or 0 with nothing written when size < 7.
int formatUnicodeEscape(OdUInt16 code, char* buffer, int size);
// "\M+", the digit of the code page and four upper-case digits: 8, or 0 when size < 8.
int formatCodePageEscape(OdUInt16 code, int codePage, char* buffer, int size);
// True when the code page is not double-byte and the text holds no backslash: the writer may then
// escape byte by byte.
bool mbcsScanNotNeeded(const char* text, int length, int codePage);
