#pragma once
// Text of file versions before Unicode: bytes in the drawing's code page, except where a big font
// or a font code's character set implies another page. Decoding reads such bytes into wide text;
// encoding writes MText contents with each run's text in the code page of its font.

#include <string_view>

#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbObjectId;

// The character-set code page of the font code at the start of the bytes ("\fArial|c238;"), or 0.
int codePageFromFontSpec(std::string_view bytes);
OdString decodeTextForStyleCodePage(const OdString& text, OdDbDatabase* database, const OdDbObjectId& styleId);
OdAnsiString encodeMTextForCodePages(const OdString& contents, OdDbDatabase* database, const OdDbObjectId& styleId);
