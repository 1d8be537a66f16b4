#pragma once
// What the database asks of the text library above it, which decodes text by font: the library's
// entry function installs the hooks and its exit removes them. Without them texts stay as the
// loader decoded them, in the drawing's code page.

class OdDbDatabase;
class OdDbObjectId;
class OdString;

struct OdDbTextHooks {
  // A text that an older file held in the drawing's code page, re-read in the code page of the
  // text style's font. Without the text library: the text unchanged.
  OdString (*decodeTextForStyleCodePage)(const OdString& text, OdDbDatabase* database, const OdDbObjectId& styleId);
  // The reverse, for a file before Unicode: the text with each run in the code page of its font
  // (the bytes carried as text of the drawing's code page). Without the text library: unchanged.
  OdString (*encodeTextForStyleCodePage)(const OdString& text, OdDbDatabase* database, const OdDbObjectId& styleId);
};

// Installs the hooks (they must outlive their installation); null puts back the ones without the
// text library.
void odDbInstallTextHooks(const OdDbTextHooks* hooks);
// The installed hooks.
const OdDbTextHooks& odDbTextHooks();
